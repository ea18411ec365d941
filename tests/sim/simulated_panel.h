#pragma once

// A panel of the family for the exchange tests. It listens on TCP loopback and on a
// pseudo-terminal, decodes every request, answers from a programming image held in memory
// and can be told to misbehave, request by request.
//
// A new command is one handler in the table: SetHandler(word, handler). A handler gets the
// decoded request and the image and returns the reply payload (or an error reply); it runs on
// the panel's thread with the panel's lock held, so it may use the image freely but must not
// call back into the SimulatedPanel.

#include "tests/sim/sim_bridge.h"
#include "tests/sim/sim_full_panel.h"
#include "tests/sim/sim_ip_board.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zrc::sim {

struct SSimFrame;

// Command words of the requests the default table answers.
inline constexpr uint16_t kReadVersion = 0xBE01;
inline constexpr uint16_t kReadParameters = 0xBE02;
inline constexpr uint16_t kWriteSinglePage = 0xBE03;
inline constexpr uint16_t kWriteBlockPage = 0xBE04;
inline constexpr uint16_t kWritingEnd = 0xBE05;
inline constexpr uint16_t kFactoryDefaults = 0xBE0D;
inline constexpr uint16_t kRtPanel = 0xBE15;
inline constexpr uint16_t kRtZone = 0xBE16;
inline constexpr uint16_t kKeyboardCommand = 0xBE1A;
inline constexpr uint16_t kErrorReply = 0xBE5A;

// Frame commands of the IP board's own generic messages.
inline constexpr uint16_t kPalvoAck = 4;
inline constexpr uint16_t kPalvoNack = 5;
inline constexpr uint16_t kProgDataRqst = 8;
inline constexpr uint16_t kProgDataReply = 9;
inline constexpr uint16_t kEepromReadRqst = 10;
inline constexpr uint16_t kEepromReadReply = 11;
inline constexpr uint16_t kEepromWrite = 12;

// Codes of the panel's error reply that the simulated panel itself uses.
inline constexpr uint8_t kErrNotABeCommand = 3;
inline constexpr uint8_t kErrWrongPalvoChecksum = 4;
inline constexpr uint8_t kErrWrongFirstByte = 9;
inline constexpr uint8_t kErrWrongCommand = 25;

// Where a section of the IP board's programming lies in its memory; size 0: no such section.
struct SSimBoardSection {
    uint8_t dataType = 0;
    uint16_t address = 0;
    uint8_t size = 0;
};

// How a TCP port of the simulated board dresses its frames. The pass-through port carries the
// panel's frames as they are; the board's own port puts the header (0x00, length, 0x01, the
// board code in packed decimal) before each frame. With a key other than 32 zero digits every
// frame is enciphered with AES-128, and on the board port everything after the first two bytes.
struct SSimTcpLink {
    bool stuffed = false;
    bool boardHeader = false;
    int boardCode = 1234;
    QByteArray encryptionKey = QByteArray(32, '0');
    // The code and key are those the simulated IP board holds when a connection is accepted
    // (SSimPanelImage::ipBoard), so they change when the board takes over new ones.
    bool followsBoard = false;
    // The board's own port: when the board restarts on another port (SSimIpBoard::port), the
    // listener moves there, before the restart is acknowledged.
    bool movesWithBoardPort = false;
};

struct SSimPanelImage {
    QByteArray version = QByteArray(29, 0);      // READ_VERSION reply payload
    QByteArray panelStatus = QByteArray(2, 0);   // RT_PANEL reply payload
    QByteArray zoneStatus = QByteArray(256, 0);  // one state byte per zone, 64 per RT_ZONE block
    std::map<uint32_t, QByteArray> pages;        // programming pages by PageKey
    std::vector<QByteArray> keypadCommands;      // payloads of the keypad commands carried out
    int writingEnds = 0;                         // batches of block writes closed
    int factoryResets = 0;                       // factory defaults carried out
    std::map<uint16_t, SSimBoardSection> boardSections; // the IP board's sections by number
    QByteArray boardMemory = QByteArray(4096, 0);       // the IP board's programming memory
    SSimIpBoard ipBoard;                                // the IP board's own state (sim_ip_board.h)
    SSimBootloader bootloader;                          // the peripheral bridge and bootloader (sim_bridge.h)
    SSimBridgeMode bridgeMode;                          // the controllers' bridge mode (sim_bridge.h)
    SSimFullPanel full;                                 // a whole panel of one model (sim_full_panel.h)

    static uint32_t PageKey(uint8_t kind, uint8_t param1, uint8_t param2)
    {
        return (uint32_t(kind) << 16) | (uint32_t(param1) << 8) | param2;
    }
};

struct SSimRequest {
    uint16_t frameCommand = 0; // 7 for a panel command
    uint16_t word = 0;         // panel command word
    QByteArray payload;        // the bytes after the command word
    QByteArray data;           // the whole frame data, for the board's generic messages
};

// The answer to a generic message of the IP board: a frame command and its data.
struct SSimRawReply {
    uint16_t command = kPalvoNack;
    QByteArray data;
};

using SimRawHandler = std::function<SSimRawReply(const SSimRequest &request, SSimPanelImage &image)>;

struct SSimReply {
    uint16_t word = 0;
    QByteArray payload;

    static SSimReply Ok(uint16_t word, QByteArray payload = {}) { return {word, std::move(payload)}; }
    static SSimReply Error(uint8_t code) { return {kErrorReply, QByteArray(1, char(code))}; }
};

using SimHandler = std::function<SSimReply(const SSimRequest &request, SSimPanelImage &image)>;

enum class SimFault {
    None,
    ErrorReply,    // the panel's error reply with errorCode instead of the answer
    Silence,       // no answer at all
    SplitReply,    // the answer in `pieces` writes, gapMs apart
    GarbageBefore, // `garbage` bytes, then the answer
    BadChecksum,   // the answer with its checksum off by one
    SlowReply,     // the answer after delayMs (on TCP, when the board passes late answers on,
                   // held back meanwhile as OutOfOrder is, so that a reconnection is taken)
    Nack,          // a NACK frame instead of the answer
    Hangup,        // no answer; the TCP connection is closed, as a board that gives up would, or
                   // the pseudo-terminal goes away, as an adapter pulled out would
    UnknownWord,   // the answer carries a command word no reply has
    ShortReply,    // the answer without its payload
    EchoRequest,   // the request frame itself comes back, as a line that echoes would send it
    LateAnswer,    // the answer after delayMs (set it past the caller's time-out), as a panel
                   // that was busy would send it; the next request, the caller's retry, is
                   // then answered on time, retryDelayMs after the panel reads it
    PageCheckOff,  // the answer's last payload byte off by one: a page fails its check byte
    PageCutShort,  // the answer without its last payload byte: a page of the wrong size
    LostRequest,   // the request never reaches the panel: nothing is carried out, nothing answered
    WrongLength,   // the answer's length field one more than the frame holds (its checksum right)
    OutOfOrder,    // the answer leaves delayMs after its request while the panel goes on answering
                   // the requests that follow at once: they overtake it, as answers held back in a
                   // busy panel or a USB adapter's buffer would
    Doubled,       // the answer as usual, and a copy of it delayMs after it, as an adapter or a
                   // board that sends a frame twice would
    CopyBefore,    // a copy of the last answer written on the link comes just ahead of the answer
                   // (a copy that was late): with pieces 1 both in one write, as one read takes
                   // them; else in two writes gapMs apart (0: back to back), so that the copy is
                   // read alone and the answer comes between that read and the next request.
                   // On an unpaced line, answers not held back.
};

struct SSimFault {
    SimFault kind = SimFault::None;
    uint8_t errorCode = kErrWrongCommand;
    int pieces = 3;
    int gapMs = 5;
    int delayMs = 0;
    int retryDelayMs = 100;
    QByteArray garbage = QByteArray::fromHex("0055AA");
    // A pushed fault waits for its request: 0 takes the next request, any other word the next
    // request of that command word (and, when payloadPrefix is not empty, whose payload begins
    // with it), after letting `skip` of them pass.
    uint16_t word = 0;
    int skip = 0;
    QByteArray payloadPrefix = {};
    // The time the panel takes over the request before its answer, whatever the fault above does
    // to it, starts on its way, reading on meanwhile: a panel slower than its line.
    int turnaroundMs = 0;

    static SSimFault On(uint16_t word, SimFault kind, int skip = 0, uint8_t errorCode = kErrWrongCommand)
    {
        SSimFault fault;
        fault.kind = kind;
        fault.word = word;
        fault.skip = skip;
        fault.errorCode = errorCode;
        return fault;
    }
};

class SimulatedPanel {
public:
    // How long a board that passes late answers on keeps one whose client has gone, waiting for
    // the client to connect again.
    static constexpr std::chrono::milliseconds kPassOnWait{2000};

    SimulatedPanel();
    ~SimulatedPanel();
    SimulatedPanel(const SimulatedPanel &) = delete;
    SimulatedPanel &operator=(const SimulatedPanel &) = delete;

    // Ends the panel's thread and waits for it: no handler or fault chooser runs after it, so a
    // rig can let go of what they capture. The panel answers nothing more; the destructor
    // does it too.
    void Stop();

    // Starts listening on 127.0.0.1 at a port the system picks; returns the port, 0 on failure.
    // Frames are stuffed or not as the panel's link would send them on that port.
    uint16_t ListenTcp(bool stuffed = false);
    // Another listening port (the board's own, or one more pass-through) dressed as told.
    // port 0: a port the system picks.
    uint16_t ListenTcp(const SSimTcpLink &link, uint16_t port = 0);
    // Opens a pseudo-terminal and returns the device path the program opens as its serial
    // port; empty on failure. Serial frames are always stuffed.
    QString OpenPseudoTerminal();
    // Drops the TCP connections accepted so far, as a board that restarts would.
    void DropTcpClients();
    // Closes the pseudo-terminal, as an adapter pulled out would: its device disappears.
    void HangUpPseudoTerminal();

    void SetHandler(uint16_t word, SimHandler handler);
    // The handler of a generic message of frame command `command` (not a panel command).
    void SetRawHandler(uint16_t command, SimRawHandler handler);
    // The next requests, one fault each, in the order pushed.
    void PushFault(const SSimFault &fault);
    // The fault of every request that finds no pushed one; SimFault::None clears it.
    void SetStandingFault(const SSimFault &fault);
    // Chooses the fault of every request that finds no pushed one, in place of the standing
    // fault (a soak draws them at random); an empty chooser puts the standing fault back. It
    // runs on the panel's thread with the panel's lock held.
    using SimFaultChooser = std::function<SSimFault(const SSimRequest &request)>;
    void SetFaultChooser(SimFaultChooser chooser);

    // Runs fn on the image under the panel's lock.
    void WithImage(const std::function<void(SSimPanelImage &)> &fn);

    int RequestCount() const;
    int RequestCount(uint16_t word) const;
    std::vector<SSimRequest> Requests() const;
    int RepliesSent() const { return FRepliesSent.load(); }
    // Copies written ahead of an answer (SimFault::CopyBefore).
    int CopiesSentAhead() const { return FCopiesAhead.load(); }
    // Answers as a panel on a serial line of that many baud would: each answer leaves once the
    // request and the answer would have crossed the line (10 bits a byte), while the panel goes
    // on reading, so that an answer due meanwhile (a late one) leaves before it. 0: at once.
    void SetLineSpeed(int baud) { FBaud = baud; }
    // On a paced line the panel takes one request at a time, and that many milliseconds
    // between two answers: an answer (a late one too) leaves no sooner than that after the one
    // before it has crossed the line. 0: as soon as the line is free.
    void SetAnswerGap(int ms) { FAnswerGapMs = ms; }
    // The bytes of every request and answer so far, and the time they take on a line of that
    // speed.
    long long WireBytes() const { return FWireBytes.load(); }
    double WireSeconds(int baud) const { return baud > 0 ? double(FWireBytes.load()) * 10.0 / baud : 0.0; }
    int TcpConnectionsAccepted() const { return FAccepted.load(); }
    // Late answers the board wrote onto a newer connection than the one that asked
    // (SSimIpBoard::passesLateAnswersOn).
    int LateAnswersPassedOn() const { return FPassedOn.load(); }
    // TCP connections the panel still holds.
    int TcpConnectionsOpen() const;
    // Nothing left to say: no answer held back or on its way, and no request waiting to be read.
    bool Quiet() const;

private:
    struct SConnection;

    void Run();
    void Wake();
    void Serve(SConnection &connection, const QByteArray &bytes);
    void Answer(SConnection &connection, const SSimFrame &frame);
    void WriteAnswer(SConnection &connection, const SSimFault &fault, QByteArray frameBytes,
                     std::chrono::microseconds pace = {});
    // The connection a held answer goes on when it is due: its own while it is open; when the
    // program has closed it and the board passes late answers on, the newest open connection
    // of the same listener; else none.
    SConnection *HeldAnswerTarget(uint64_t connectionId, int listenerFd);
    void WriteAll(int fd, const QByteArray &bytes);
    SSimFault TakeFault(const SSimRequest &request);
    // Writes the held-back answers whose time has come; returns the microseconds until the
    // next one is due (-1: none held).
    long long WriteDueAnswers();

    // Answers held back (SimFault::OutOfOrder, or crossing a paced line), written by the
    // panel's thread when due.
    struct SHeldAnswer {
        // The connection it answers, by its own number: a descriptor is taken again by the
        // next connection once closed, and an answer must not follow it there unasked.
        uint64_t connection = 0;
        int listener = -1; // the listener that accepted it; -1: the pseudo-terminal
        std::chrono::steady_clock::time_point due;
        // The answer undressed: dressed for the connection it is written on when due.
        QByteArray bytes;
        // On a paced line, the time the answer itself takes on the line and the panel's gap
        // between two answers: it leaves no sooner than that after the answer written before it.
        std::chrono::microseconds wire{};
    };
    std::vector<SHeldAnswer> FHeld;
    // On a paced line: when the panel is through with the answer it is working on (it takes
    // one request at a time), and when the last answer written finished crossing the line.
    std::chrono::steady_clock::time_point FPanelFreeAt;
    std::chrono::steady_clock::time_point FLastWrittenAt;

    mutable std::recursive_mutex FLock;
    SSimPanelImage FImage;
    std::map<uint16_t, SimHandler> FHandlers;
    std::map<uint16_t, SimRawHandler> FRawHandlers;
    std::deque<SSimFault> FPushedFaults;
    SSimFault FStandingFault;
    SimFaultChooser FFaultChooser;
    std::vector<SSimRequest> FRequests;
    std::vector<std::unique_ptr<SConnection>> FConnections;
    struct SListener {
        int fd = -1;
        SSimTcpLink link;
        uint16_t port = 0;
    };
    // Under the lock: the board's listeners to the port the board now listens on.
    void MoveBoardListeners();
    std::vector<SListener> FListeners;
    int FWakeFds[2] = {-1, -1};
    std::atomic<bool> FStop{false};
    std::atomic<bool> FDropClients{false};
    std::atomic<bool> FHangUpPty{false};
    std::atomic<int> FRepliesSent{0};
    std::atomic<int> FCopiesAhead{0};
    std::atomic<int> FAccepted{0};
    std::atomic<int> FPassedOn{0};
    // For Quiet(): the panel's thread is at work (not waiting for the lines), and how many
    // answers it holds back.
    std::atomic<bool> FAtWork{false};
    std::atomic<int> FHeldCount{0};
    uint64_t FNextConnectionId = 1;
    std::atomic<int> FBaud{0};
    std::atomic<int> FAnswerGapMs{0};
    std::atomic<long long> FWireBytes{0};
    std::thread FThread;
};

} // namespace zrc::sim
