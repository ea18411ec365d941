#pragma once

// The simulated IP interface board: its option sections laid out in the board memory of the
// simulated panel, the command section that resets it (taking over the board code and key of
// its sections) or restores its factory settings, and the firmware area written sub-page by
// sub-page. Installed on a SimulatedPanel by InstallSimIpBoard; everything else the board
// answers (section requests, memory reads, faults) is the panel's generic handling.

#include <QByteArray>

#include <cstdint>
#include <map>

namespace zrc::sim {

class SimulatedPanel;

struct SSimIpBoard {
    // The code and key the board works with now; sections 6, 4 and 5 take effect at a reset.
    int code = 1234;
    QByteArray key = QByteArray(32, '0');
    int resets = 0;
    // The board port it restarted on (section 19 at its last reset); 0 before any reset.
    // A listener that moves with the board port follows it (SSimTcpLink::movesWithBoardPort).
    uint16_t port = 0;
    int factoryResets = 0;
    // A board passes the panel's frames through and keeps no note of which client asked: an
    // answer the panel gives after the client that asked has closed its connection goes to
    // the client connected now (the newest connection of the same port), as it would once the
    // program has reconnected to retry. Off: such an answer is dropped with its connection.
    bool passesLateAnswersOn = false;
    // The firmware area: the first sub-page (section 709's address) and the sub-page size
    // (section 711); each write there stores one sub-page.
    uint16_t firmwareStart = 0x4000;
    uint16_t subPageSize = 256;
    std::map<uint16_t, QByteArray> firmwarePages;
};

// Lays the board out with its factory settings, code and key, and answers its command and
// firmware writes. The board's code and key also serve every listener that follows the
// board (SSimTcpLink::followsBoard).
void InstallSimIpBoard(SimulatedPanel &panel, int code, const QByteArray &key);

// The two ports of the board, listening on loopback: the pass-through port toward the panel
// and the board's own port (stuffed frames behind the board header), both with the code and key
// the board holds. 0 for a port that could not be opened.
struct SSimBoardPorts {
    uint16_t passThrough = 0;
    uint16_t board = 0;
};
SSimBoardPorts ListenAsIpBoard(SimulatedPanel &panel);

// The bytes a section holds now (empty for a section the board does not have). Call under
// the panel's lock, that is inside WithImage.
struct SSimPanelImage;
QByteArray SimBoardSection(const SSimPanelImage &image, uint16_t section);
void SetSimBoardSection(SSimPanelImage &image, uint16_t section, const QByteArray &bytes);

} // namespace zrc::sim
