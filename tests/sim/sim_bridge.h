#pragma once

// The simulated panel's firmware paths: bridge mode, which takes a controller's image in
// numbered blocks and judges it at the end, and the peripheral bridge to a board's bootloader,
// emulated here frame by frame. The emulator checks every frame's CRC, the guard patterns,
// each RAM segment's CRC and the order of the flash sequence (status, start, the eight
// segments of a kilobyte before its copy, kilobytes in order, stop), and can be told to fail
// at any step. Installed on a SimulatedPanel by InstallSimBridges.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zrc::sim {

class SimulatedPanel;

inline constexpr uint16_t kActivateBridgePeripheral = 0xBE0A;
inline constexpr uint16_t kStopUpgradeFwPeripheral = 0xBE0C;
inline constexpr uint16_t kStartBridgePeripheralPh2 = 0xBE1B;
inline constexpr uint16_t kStartBridgeMode = 0xBE1C;
inline constexpr uint16_t kBridgeModeData = 0xBE1D;
inline constexpr uint16_t kStopBridgeMode = 0xBE1E;

// The guard patterns of the simulated bootloader; tests give the program the same ones.
using SimGuard = std::array<uint8_t, 5>;
inline constexpr SimGuard kSimEraseGuard{0x11, 0x22, 0x33, 0x44, 0x55};
inline constexpr SimGuard kSimBootGuard{0x66, 0x77, 0x88, 0x99, 0xAA};
inline constexpr SimGuard kSimStartGuard{0xBB, 0xCC, 0xDD, 0xEE, 0xF1};

enum class SimBootStep { Status, Start, BootStart, EraseAll, WriteRam, CopyFlash, Stop };

enum class SimBootFailure {
    Refuse,    // the bootloader answers with a non-zero result (or a wrong echo)
    BadCrc,    // the answer's CRC is wrong
    NoAnswer,  // the bootloader is silent: the panel answers "no answer from peripheral"
};

// Fails the n-th frame (from 1) of a step, counted over the whole session; occurrence 0 fails
// every frame of the step.
struct SSimBootFault {
    SimBootStep step = SimBootStep::Status;
    int occurrence = 1;
    SimBootFailure failure = SimBootFailure::Refuse;
};

struct SSimBootloader {
    SimGuard eraseGuard = kSimEraseGuard;
    SimGuard bootGuard = kSimBootGuard;
    SimGuard startGuard = kSimStartGuard;
    uint8_t status = 1; // what the status frame reports
    std::vector<SSimBootFault> faults;

    // The peripheral bridge opened by the panel (phase 2) and not yet closed.
    bool bridgeOpen = false;
    uint8_t bridgePeripheral = 0;
    // Echoes of the phase-2 answer; nothing: the request's own.
    std::optional<uint8_t> ph2EchoPanel;
    std::optional<uint8_t> ph2EchoPeripheral;
    // The result the bridge close reports.
    uint8_t stopResult = 0;

    // A session started (start or boot-start accepted) and not stopped.
    bool running = false;
    bool statusAsked = false;
    bool erased = false;
    QByteArray flash = QByteArray(32768, char(0xFF));
    QByteArray ram = QByteArray(1024, char(0xFF));
    uint8_t ramSegments = 0; // bit s: segment s of the current kilobyte is in RAM
    int ramBlock = -1;       // the kilobyte the RAM segments belong to
    int copies = 0;          // kilobytes copied to flash, in order
    int framesSeen = 0;
    int writes = 0;
    std::vector<QByteArray> stepLog; // the command byte of every frame taken, in order
    // The first breach of the protocol the emulator saw; empty when none.
    QString violation;
};

struct SSimBridgeMode {
    bool open = false;
    uint8_t panelIdx = 0;
    uint8_t peripheral = 0;
    uint32_t imageLength = 0;
    QByteArray received;     // the blocks in the order received
    uint16_t nextBlock = 0;
    uint8_t startOutcome = 0;
    int blockEchoOffset = 0; // added to the echoed block number
    std::optional<uint8_t> finalOutcome; // nothing: 0 when the image arrived whole and in order
    QByteArray stored;       // the image judged at the stop
    QString violation;
};

// The handlers of both paths. The bootloader state lives in the panel's image
// (SSimPanelImage::bootloader, ::bridgeMode).
void InstallSimBridges(SimulatedPanel &panel);

// CRC-16/XMODEM, written apart from the program's.
uint16_t SimCrc16(const QByteArray &data);

} // namespace zrc::sim
