/*
 * Simulates a panel bridging to a peripheral's bootloader, plus a separate block-transfer bridge
 * mode, as handlers installed on a SimulatedPanel. The Ph2 start opens a session. After that, each
 * activate request carries an 8-byte bootloader frame (command, five bytes, CRC-16); the frame is
 * checked, matched against scripted faults, carried out on the image's bootloader state and
 * answered in the same 8-byte shape. The bootloader requires a status request before start, guard
 * patterns for start and erase, eight CRC-checked 128-byte RAM segments per block, and a flash
 * copy of each block in order. Bridge mode takes 256-byte blocks in sequence and stores the image
 * on stop. Breaches are recorded as text in the state rather than thrown.
 */
#include "tests/sim/sim_bridge.h"

#include "tests/sim/simulated_panel.h"

#include <algorithm>

namespace zrc::sim {

namespace {

constexpr uint8_t kErrNoAnswerFromPeripheral = 12;
constexpr uint8_t kErrUpgradeNotStarted = 17;

constexpr uint8_t kCmdStatus = 0x3C;
constexpr uint8_t kCmdStop = 0xC3;
constexpr uint8_t kCmdCrc = 0xCC;
constexpr uint8_t kCmdCopyFlash = 0x33;
constexpr uint8_t kCmdWriteRam = 0x5A;
constexpr uint8_t kCmdEraseAll = 0xA5;
constexpr uint8_t kCmdStartBoot = 0x55;
constexpr uint8_t kCmdStart = 0xAA;

constexpr int kSegment = 128;
constexpr int kKilobyte = 1024;

// Reads two bytes at at, high byte first, without a size check; every caller here checks the size
// before calling.
uint16_t Be16(const QByteArray &b, int at)
{
    return static_cast<uint16_t>((uint8_t(b.at(at)) << 8) | uint8_t(b.at(at + 1)));
}

uint8_t At(const QByteArray &b, int at)
{
    // Positions past the end read as 0, so a short payload yields zeros instead of failing.
    return at < b.size() ? uint8_t(b.at(at)) : 0;
}

QByteArray GuardBytes(const SimGuard &guard)
{
    // The five guard bytes as a QByteArray, for comparing with a frame.
    return QByteArray(reinterpret_cast<const char *>(guard.data()), 5);
}

// The bootloader's 8-byte answer: the command, five bytes, their CRC.
QByteArray BootAnswer(uint8_t command, const QByteArray &five, bool spoilCrc)
{
    // five is cut or zero-padded to exactly 5 bytes, so every answer is 8 bytes with the CRC over
    // the first six.
    QByteArray answer(1, char(command));
    answer.append(five.left(5).leftJustified(5, '\0'));
    uint16_t crc = SimCrc16(answer);
    // XOR with 0x0101 flips one bit in each CRC byte, so the answer's CRC no longer matches.
    if (spoilCrc)
        crc ^= 0x0101;
    answer.append(char(crc >> 8));
    answer.append(char(crc & 0xFF));
    return answer;
}

void Violate(SSimBootloader &bl, const QString &what)
{
    // Only the first breach is kept; later ones are dropped.
    if (bl.violation.isEmpty())
        bl.violation = what;
}

// Maps a command byte to the step that scripted faults name. kCmdCrc has no step, so it is never
// counted or faulted.
std::optional<SimBootStep> StepOf(uint8_t command)
{
    switch (command) {
    case kCmdStatus: return SimBootStep::Status;
    case kCmdStart: return SimBootStep::Start;
    case kCmdStartBoot: return SimBootStep::BootStart;
    case kCmdEraseAll: return SimBootStep::EraseAll;
    case kCmdWriteRam: return SimBootStep::WriteRam;
    case kCmdCopyFlash: return SimBootStep::CopyFlash;
    case kCmdStop: return SimBootStep::Stop;
    default: return std::nullopt;
    }
}

// Carries a frame out; false when the bootloader refuses it (and why, for a breach).
bool CarryOut(SSimBootloader &bl, const QByteArray &f, QByteArray &five)
{
    const uint8_t command = At(f, 0);
    // Compares frame bytes 1 to 5 with the guard; on a mismatch it records the breach and leaves
    // five zeroed.
    const auto guarded = [&](const SimGuard &guard, const char *what) {
        if (f.mid(1, 5) != GuardBytes(guard)) {
            Violate(bl, QStringLiteral("%1 with a wrong guard pattern").arg(QLatin1String(what)));
            five = QByteArray(5, '\0');
            return false;
        }
        five = f.mid(1, 5);
        return true;
    };
    // Every answer starts as five zero bytes, and each case fills in only what it reports.
    five = QByteArray(5, '\0');
    switch (command) {
    case kCmdStatus:
        bl.statusAsked = true;
        // The status goes in the third of the five answer bytes.
        five[2] = char(bl.status);
        return true;
    case kCmdCrc:
        return true;
    case kCmdStart:
    case kCmdStartBoot:
        if (!guarded(command == kCmdStart ? bl.startGuard : bl.bootGuard, command == kCmdStart ? "start" : "boot start"))
            return false;
        // Start is refused until a status request has been seen, even with the right guard.
        if (!bl.statusAsked) {
            Violate(bl, QStringLiteral("start before the status was asked"));
            return false;
        }
        bl.running = true;
        return true;
    case kCmdEraseAll:
        if (!guarded(bl.eraseGuard, "erase all"))
            return false;
        bl.erased = true;
        bl.flash.fill(char(0xFF));
        return true;
    case kCmdWriteRam: {
        // Length is at bytes 2-3, the segment at 4 and the block at 5, and the data follows the
        // 8-byte header. The data must be a 128-byte segment plus its 2-byte CRC, 130 bytes in
        // all.
        const int length = Be16(f, 2);
        const int seg = At(f, 4);
        const int block = At(f, 5);
        const QByteArray data = f.mid(8);
        if (!bl.running) {
            Violate(bl, QStringLiteral("RAM write outside a session"));
        } else if (length != kSegment + 2 || data.size() != length) {
            Violate(bl, QStringLiteral("RAM write of %1 bytes announcing %2").arg(data.size()).arg(length));
        } else if (SimCrc16(data.left(kSegment)) != Be16(data, kSegment)) {
            Violate(bl, QStringLiteral("RAM write of block %1 segment %2 with a wrong CRC").arg(block).arg(seg));
        } else if (seg > 7 || block != bl.copies) {
            Violate(bl, QStringLiteral("RAM write of block %1 segment %2 out of sequence").arg(block).arg(seg));
        } else {
            // Moving to a new block forgets which segments the old one had.
            if (bl.ramBlock != block) {
                bl.ramBlock = block;
                bl.ramSegments = 0;
            }
            bl.ram.replace(seg * kSegment, kSegment, data.left(kSegment));
            // ramSegments holds one bit per segment, so all eight written gives 0xFF.
            bl.ramSegments = uint8_t(bl.ramSegments | (1u << seg));
            ++bl.writes;
            return true;
        }
        // A refused RAM write answers 0x0F in the first byte.
        five[0] = 0x0F;
        return false;
    }
    case kCmdCopyFlash: {
        const int seg = At(f, 4);
        const int block = At(f, 5);
        // A copy must name segment 7 and the current block, all eight segments must be in RAM, and
        // the block must fit in flash; e.g. a 4096-byte flash takes blocks 0 to 3.
        if (!bl.running || seg != 7 || block != bl.copies || block != bl.ramBlock || bl.ramSegments != 0xFF ||
            block >= bl.flash.size() / kKilobyte) {
            Violate(bl, QStringLiteral("flash copy of block %1 out of sequence").arg(block));
            five[0] = 0x0F;
            return false;
        }
        // copies counts finished blocks, so it also names the block the next RAM writes must
        // target.
        bl.flash.replace(block * kKilobyte, kKilobyte, bl.ram);
        bl.ramSegments = 0;
        ++bl.copies;
        return true;
    }
    case kCmdStop:
        bl.running = false;
        return true;
    default:
        Violate(bl, QStringLiteral("unknown command 0x%1").arg(command, 2, 16, QLatin1Char('0')));
        five[0] = 0x0F;
        return false;
    }
}

SSimReply Activate(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBootloader &bl = image.bootloader;
    // Without a session opened by the Ph2 start, the request fails with the upgrade-not-started
    // error.
    if (!bl.bridgeOpen)
        return SSimReply::Error(kErrUpgradeNotStarted);
    const QByteArray &f = request.payload;
    ++bl.framesSeen;
    const uint8_t command = At(f, 0);
    // A frame must have its 8-byte header with a CRC-16 of bytes 0-5 in bytes 6-7. A bad frame is
    // answered 0x0F and is never carried out or logged as a step.
    if (f.size() < 8 || SimCrc16(f.left(6)) != Be16(f, 6)) {
        Violate(bl, QStringLiteral("frame with a wrong CRC"));
        return SSimReply::Ok(kActivateBridgePeripheral, BootAnswer(command, QByteArray::fromHex("0F"), false));
    }
    std::optional<SimBootFailure> failure;
    if (const auto step = StepOf(command)) {
        // seen counts earlier frames of the same step, so occurrence 1 means the first such frame
        // and occurrence 0 matches every one. A later matching fault in the list overrides an
        // earlier one.
        int seen = 0;
        for (const QByteArray &earlier : bl.stepLog)
            seen += StepOf(uint8_t(earlier.at(0))) == step ? 1 : 0;
        // The step is logged before faults apply, so faulted frames still count as occurrences.
        bl.stepLog.push_back(f.left(1));
        for (const SSimBootFault &fault : bl.faults) {
            if (fault.step == *step && (fault.occurrence == 0 || fault.occurrence == seen + 1))
                failure = fault.failure;
        }
    }
    if (failure == SimBootFailure::NoAnswer)
        return SSimReply::Error(kErrNoAnswerFromPeripheral);
    QByteArray five;
    // Refuse answers 0x0F without touching the bootloader state.
    if (failure == SimBootFailure::Refuse) {
        five = QByteArray::fromHex("0F00000000");
        return SSimReply::Ok(kActivateBridgePeripheral, BootAnswer(command, five, false));
    }
    // Under a BadCrc fault the frame still takes effect; only the answer's CRC is spoiled.
    CarryOut(bl, f, five);
    return SSimReply::Ok(kActivateBridgePeripheral, BootAnswer(command, five, failure == SimBootFailure::BadCrc));
}

SSimReply StartPh2(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBootloader &bl = image.bootloader;
    // Opens the session for Activate and echoes the panel and peripheral bytes, unless
    // ph2EchoPanel or ph2EchoPeripheral script other values.
    bl.bridgeOpen = true;
    bl.bridgePeripheral = At(request.payload, 1);
    QByteArray payload;
    payload.append(char(bl.ph2EchoPanel.value_or(At(request.payload, 0))));
    payload.append(char(bl.ph2EchoPeripheral.value_or(At(request.payload, 1))));
    return SSimReply::Ok(kStartBridgePeripheralPh2, payload);
}

SSimReply StopUpgrade(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBootloader &bl = image.bootloader;
    // Stopping with no open session is a wrong command. Otherwise the session closes, and
    // stopResult follows the echoed first byte.
    if (!bl.bridgeOpen)
        return SSimReply::Error(kErrWrongCommand);
    bl.bridgeOpen = false;
    QByteArray payload;
    payload.append(char(At(request.payload, 0)));
    payload.append(char(bl.stopResult));
    return SSimReply::Ok(kStopUpgradeFwPeripheral, payload);
}

SSimReply StartBridgeMode(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBridgeMode &bm = image.bridgeMode;
    const QByteArray &p = request.payload;
    if (p.size() < 7)
        return SSimReply::Error(kErrWrongCommand);
    bm.panelIdx = At(p, 0);
    bm.peripheral = At(p, 1);
    // Bytes 3 to 6 hold the image length high byte first, e.g. 00 01 00 00 gives 65536.
    bm.imageLength = (uint32_t(Be16(p, 3)) << 16) | Be16(p, 5);
    bm.received.clear();
    bm.nextBlock = 0;
    // A nonzero scripted startOutcome is reported and leaves bridge mode closed.
    bm.open = bm.startOutcome == 0;
    QByteArray payload = p.left(2);
    payload.append(char(bm.startOutcome));
    return SSimReply::Ok(kStartBridgeMode, payload);
}

SSimReply BridgeModeData(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBridgeMode &bm = image.bridgeMode;
    const QByteArray &p = request.payload;
    if (!bm.open)
        return SSimReply::Error(kErrUpgradeNotStarted);
    // 0xFFFF marks a payload too short to hold a block number.
    const uint16_t block = p.size() >= 3 ? Be16(p, 1) : 0xFFFF;
    // A block is the peripheral byte, a 16-bit block number and exactly 256 data bytes. A repeat
    // of the last block with the same data is accepted without appending, and any other
    // out-of-order block is a breach. Unlike the bootloader's, a later breach here overwrites an
    // earlier one.
    if (p.size() != 3 + 256 || At(p, 0) != bm.peripheral)
        bm.violation = QStringLiteral("malformed block %1").arg(block);
    else if (block + 1 == bm.nextBlock && bm.received.endsWith(p.mid(3)))
        ; // the last block again, its answer lost: it lands where it was
    else if (block != bm.nextBlock)
        bm.violation = QStringLiteral("block %1 where %2 was due").arg(block).arg(bm.nextBlock);
    else {
        bm.received.append(p.mid(3));
        ++bm.nextBlock;
    }
    QByteArray payload(1, char(At(p, 0)));
    // blockEchoOffset lets a test make the echoed block number wrong; with 0 the request's number
    // is echoed.
    const auto echoed = static_cast<uint16_t>(block + bm.blockEchoOffset);
    payload.append(char(echoed >> 8));
    payload.append(char(echoed & 0xFF));
    return SSimReply::Ok(kBridgeModeData, payload);
}

SSimReply StopBridgeMode(const SSimRequest &request, SSimPanelImage &image)
{
    SSimBridgeMode &bm = image.bridgeMode;
    if (!bm.open)
        return SSimReply::Error(kErrUpgradeNotStarted);
    bm.open = false;
    // The length rounds up to whole 256-byte blocks. For example, 300 bytes needs 2 blocks, so 512
    // bytes must have arrived, and stored keeps only the first 300.
    const qsizetype blocks = (qsizetype(bm.imageLength) + 255) / 256;
    const bool whole = bm.received.size() == blocks * 256 && bm.violation.isEmpty();
    bm.stored = bm.received.left(qsizetype(bm.imageLength));
    QByteArray payload = request.payload.left(2);
    // A scripted finalOutcome overrides the computed result, which is 0 when the transfer is whole
    // and 1 otherwise.
    payload.append(char(bm.finalOutcome.value_or(whole ? 0 : 1)));
    return SSimReply::Ok(kStopBridgeMode, payload);
}

} // namespace

// CRC-16 with polynomial 0x1021, initial value 0, bits taken most significant first and no final
// XOR; it checks both the frames and the answers here.
uint16_t SimCrc16(const QByteArray &data)
{
    uint16_t crc = 0;
    for (const char c : data) {
        crc = static_cast<uint16_t>(crc ^ (uint8_t(c) << 8));
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

// Registers the six bridge handlers on the panel; they share the image's bootloader and
// bridge-mode state.
void InstallSimBridges(SimulatedPanel &panel)
{
    panel.SetHandler(kActivateBridgePeripheral, Activate);
    panel.SetHandler(kStartBridgePeripheralPh2, StartPh2);
    panel.SetHandler(kStopUpgradeFwPeripheral, StopUpgrade);
    panel.SetHandler(kStartBridgeMode, StartBridgeMode);
    panel.SetHandler(kBridgeModeData, BridgeModeData);
    panel.SetHandler(kStopBridgeMode, StopBridgeMode);
}

} // namespace zrc::sim
