#pragma once

// The IP interface board's option sections: which sections hold which setting of the IP
// communicator, how each is encoded, and the board's fixed command values. Pure: the board
// operations of the exchange engine move these bytes, this unit only makes and reads them.

#include "platform/version_number.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zrc {

class TZR640IP;

inline constexpr uint16_t kIpSectionProgrammingAccess = 712;
// The value section 712 must hold for the panel to be programmed through the board.
inline constexpr uint8_t kIpProgrammingAccessOpen = 5;
inline constexpr uint16_t kIpSectionBoardCode = 6;
inline constexpr uint16_t kIpSectionFirmwareVersion = 806;
inline constexpr uint16_t kIpSectionPassThroughPort = 21;
inline constexpr uint16_t kIpSectionCommand = 700;
inline constexpr uint16_t kIpSectionFirmwareArea = 709;
inline constexpr uint16_t kIpSectionSubPageSize = 711;
inline constexpr uint16_t kIpSectionKeyFirst = 4;
inline constexpr uint16_t kIpSectionKeySecond = 5;

// The two commands the board carries out when they are written to its command section. The
// board's firmware defines them; these are the program's defaults, which the program's settings
// (Comms/IpBoardResetCommand, Comms/IpBoardFactoryResetCommand) replace for a board that
// expects others. The simulated board takes them from here.
inline constexpr std::array<uint8_t, 4> kIpBoardResetCommand{0xA5, 0x5A, 0x00, 0x01};
inline constexpr std::array<uint8_t, 4> kIpBoardFactoryResetCommand{0xA5, 0x5A, 0x00, 0xFD};
QByteArray IpBoardCommandBytes(const std::array<uint8_t, 4> &command);

// The commands the engine writes. confirmed says whether they are the board's own: while they
// are not (the setting Comms/IpBoardCommandsConfirmed set to false), every operation that
// resets the board (the reset, the factory reset, the writing of the board's programming and
// its firmware upload, after which the link takes the board's new code and key) is refused
// before anything is sent or asked.
struct SIpBoardCommands
{
    std::array<uint8_t, 4> reset;
    std::array<uint8_t, 4> factoryReset;
    bool confirmed;
};
// The program's defaults, confirmed: any 4-byte values serve as long as the board has the same.
inline constexpr SIpBoardCommands kIpBoardCommands{kIpBoardResetCommand, kIpBoardFactoryResetCommand, true};

// The reason those operations are refused while the commands are not confirmed; it names the
// settings that confirm them.
inline constexpr const char *kIpBoardCommandsUnconfirmedText =
    "The reset commands of the IP board are not confirmed in the program's settings: set Comms/IpBoardResetCommand "
    "and Comms/IpBoardFactoryResetCommand to the board's own values and Comms/IpBoardCommandsConfirmed to true.";

// The receivers' failure and restoral times the program always writes, in seconds.
inline constexpr uint16_t kIpReceiverTime_s = 70;

struct SIpReceiverSettings
{
    QString number; // IPv4 address
    uint16_t localPort = 0;
    uint16_t remotePort = 0;
};

// What the board's sections hold, as the IP communicator keeps it.
struct SIpBoardSettings
{
    bool Dhcp = true;
    QString IpAddressBoard;
    QString SubnetMaskBoard;
    QString GatewayBoard;
    bool AutoSpeed = true;
    uint16_t SpeedMbps = 100;
    bool FullDuplex = true;
    QByteArray EncryptionKey; // 32 hexadecimal characters
    int32_t IpBoardPort = 0;
    int32_t PassThroughPort = 0;
    int32_t IpBoardCode = 0;
    uint8_t IdleTimeout_s = 0;
    QString MacAddressBoard;
    halvec::TVersionNumber FirmwareVersion;
    halvec::TVersionNumber BootLoaderVersion;
    QString CurrentIpAddress;
    QString customerCode; // of every receiver; the first receiver's is written
    std::array<SIpReceiverSettings, 3> receivers;
    bool SupervisionEnabled = false;
    int32_t SupervisionPeriod_s = 0;
    uint16_t rxFailureTime_s = 0;
    uint16_t rxRestoralTime_s = 0;
    bool OutputCloseOnTrouble = false;
    bool LedTroublePalvo = false;
    bool LedTroubleNoNetwork = false;
    bool OutputTroublePalvo = false;
    bool OutputTroubleNoNetwork = false;
};

SIpBoardSettings IpBoardSettingsOf(const TZR640IP &ip);
void ApplyIpBoardSettings(const SIpBoardSettings &settings, TZR640IP &ip);

// The trouble-LED sections for a board firmware version: 716 and 717 above 0.9.12, 35 and 36
// otherwise, none while the version is unknown (0.0.0.0).
std::optional<std::pair<uint16_t, uint16_t>> IpLedSections(const halvec::TVersionNumber &boardFirmware);

// A slot of the order in which sections are read or written: a section number, or one of the
// two trouble-LED settings, whose section depends on the board's firmware version. A read
// learns that version on the way (section 806 comes before the LED slots).
inline constexpr uint16_t kIpLedPalvoSlot = 0xFFF0;
inline constexpr uint16_t kIpLedNetworkSlot = 0xFFF1;
const std::vector<uint16_t> &IpBoardReadOrder();
// Without the board code (6), which is written last and only when it changes.
const std::vector<uint16_t> &IpBoardWriteOrder();
// The section of a slot; nothing for an LED slot while the version is unknown.
std::optional<uint16_t> IpSectionOfSlot(uint16_t slot, const halvec::TVersionNumber &boardFirmware);

// How many bytes a section read for the configuration must hold; 0 for a section outside it.
int IpBoardSectionSize(uint16_t section);

// Stores what a section holds; false when the bytes are too few or not a valid value (a board
// code whose nibbles are not decimal digits).
bool DecodeIpBoardSection(uint16_t section, const QByteArray &bytes, SIpBoardSettings &settings);
QByteArray EncodeIpBoardSection(uint16_t section, const SIpBoardSettings &settings);

// The first setting that cannot be written as it stands, named by its field (never its value:
// the key and the board code are secrets); empty when every one can.
QString IpBoardSettingsProblem(const SIpBoardSettings &settings);

// A dotted IPv4 text as the board stores it: empty is 0.0.0.0; otherwise exactly four decimal
// parts of 0..255.
std::optional<QByteArray> IpV4Bytes(const QString &text);

} // namespace zrc
