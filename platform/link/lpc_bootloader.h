#pragma once

// Frames of the bootloader that runs on the LPC2103 peripheral boards, the check of its
// replies, and the 32 KB flash image made from an Intel HEX file. The frames travel through
// the panel's bridge; this unit only builds and checks bytes.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace halvec {

// The 5-byte guard patterns the bootloader demands with its erase-all, boot-start and start
// commands and echoes back when it accepts them. These are the program's defaults: stand-ins
// chosen for this program, not read from the boards' bootloader, which the program's settings
// (Comms/BootloaderEraseGuard, Comms/BootloaderBootGuard, Comms/BootloaderStartGuard) replace
// with the bootloader's own. A board that does not recognise a pattern refuses the command.
using TLpcGuardPattern = std::array<uint8_t, 5>;
inline constexpr TLpcGuardPattern kLpcEraseGuard{0x45, 0x52, 0x41, 0x53, 0x45};
inline constexpr TLpcGuardPattern kLpcBootGuard{0x42, 0x4F, 0x4F, 0x54, 0x4C};
inline constexpr TLpcGuardPattern kLpcStartGuard{0x53, 0x54, 0x41, 0x52, 0x54};

// The three patterns a frame builder puts in its commands. confirmed says whether they are the
// bootloader's own: a peripheral upgrade is refused while they are not, since a board would
// refuse the start command part way through the sequence. Tests hand the builders patterns of
// their own, confirmed, to drive the simulated bootloader through the whole sequence.
struct SLpcGuardPatterns
{
    TLpcGuardPattern erase;
    TLpcGuardPattern boot;
    TLpcGuardPattern start;
    bool confirmed;
};
// Not confirmed: nothing tells the bootloader's own patterns; the setting
// Comms/BootloaderGuardsConfirmed confirms the ones set.
inline constexpr SLpcGuardPatterns kLpcGuardPatterns{kLpcEraseGuard, kLpcBootGuard, kLpcStartGuard, false};

// The reason a peripheral upgrade is refused while the patterns are not confirmed; it names the
// settings that confirm them.
inline constexpr const char *kLpcGuardPatternsUnconfirmedText =
    "The guard patterns of the peripheral boards' bootloader are not confirmed in the program's settings: set "
    "Comms/BootloaderEraseGuard, Comms/BootloaderBootGuard and Comms/BootloaderStartGuard to the bootloader's own "
    "patterns and Comms/BootloaderGuardsConfirmed to true.";

class TPhilipsLpcARM7
{
public:
    static constexpr uint8_t kCmdStatus = 0x3C;    // '<'
    static constexpr uint8_t kCmdStop = 0xC3;
    static constexpr uint8_t kCmdCRC = 0xCC;
    static constexpr uint8_t kCmdCopyFlash = 0x33; // '3'
    static constexpr uint8_t kCmdWriteRam = 0x5A;  // 'Z'
    static constexpr uint8_t kCmdEraseAll = 0xA5;
    static constexpr uint8_t kCmdStartBoot = 0x55;
    static constexpr uint8_t kCmdStart = 0xAA;

    static constexpr int kFrameSize = 8;
    static constexpr int kSegmentSize = 128;
    static constexpr int kBlockSize = 1024;
    static constexpr int kImageSize = 32768;

    // CRC-16/XMODEM: polynomial 0x1021, initial value 0, no reflection, no final XOR.
    static uint16_t Crc16(const QByteArray &data);

    static QByteArray BuildStatus();
    static QByteArray BuildStop();
    static QByteArray BuildCRC();
    static QByteArray BuildEraseAll(const SLpcGuardPatterns &guards = kLpcGuardPatterns);
    static QByteArray BuildStartBoot(const SLpcGuardPatterns &guards = kLpcGuardPatterns);
    static QByteArray BuildStart(const SLpcGuardPatterns &guards = kLpcGuardPatterns);
    static QByteArray BuildCopyFlash(uint8_t seg, uint8_t block);
    // The 8-byte frame followed by dataBlock.
    static QByteArray BuildWriteRam(const QByteArray &dataBlock, uint8_t seg, uint8_t block);
    // The 128 bytes at block * 1024 + seg * 128 followed by their CRC-16. Throws EProgramError
    // "Exception: Occurred Building block:<block> segment:<seg>" when the image is too short.
    static QByteArray BuildBlock(const QByteArray &sourceBinaryFile, uint8_t seg, uint8_t block);

    // The status byte (byte 3) of a reply already accepted by ValidateBootLoaderReceivedData;
    // 0 for a reply too short to hold one.
    static uint8_t GetStatus(const QByteArray &rxStsMsg);
    static bool ValidateBootLoaderReceivedData(const QByteArray &dataSent, const QByteArray &dataReceived);

    // The 32 KB flash image of an Intel HEX text, with the vector checksum at 0x14 and the
    // CRC-32s of the areas chosen by index (6: one over the whole image; any other: one over
    // 0x0000..0x6FFF and one over 0x7000..0x7FFF). Throws EProgramError naming the line for a
    // record that is malformed, cut short, fails its checksum or lies outside the image, and
    // for a text without an end-of-file record: no image is made from a damaged file.
    static QByteArray ImageFromHex(const QByteArray &hexText, uint8_t index);
    // Writes ImageFromHex of the file to theHexFile + ".bin". Throws EProgramError when the
    // file cannot be read or written or holds a bad record; the output is then not created.
    static void BuildBinFromHex(const QString &theHexFile, uint8_t index);
};

} // namespace halvec
