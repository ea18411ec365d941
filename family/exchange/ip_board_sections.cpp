/*
 * Translates an IP board's settings between the model's TZR640IP, the flat SIpBoardSettings and
 * the raw bytes of the board's numbered sections. IpBoardSettingsOf and ApplyIpBoardSettings copy
 * between the model and the settings. DecodeIpBoardSection and EncodeIpBoardSection turn one
 * section into fields and back, and IpBoardSectionSize gives the length both must agree on. The
 * read and write orders list the sections in sequence, with two LED slots that IpSectionOfSlot
 * maps to section numbers by the board's firmware version. IpBoardSettingsProblem names the first
 * invalid field, or gives empty text when there is none.
 */
#include "family/exchange/ip_board_sections.h"

#include "family/zr_ip_communicator.h"

#include "platform/byte_utils.h"

#include <QStringList>

#include <algorithm>

namespace zrc {

namespace {

// Sections 4 and 5 each hold half of the 32-character key text: 16 hex characters packed into 8
// bytes.
constexpr int kKeyHalf = 16;
// Customer code text is padded to this many hex digits, which pack into the 5 bytes of section 3.
constexpr int kCustomerCodeDigits = 10;

// Gives the value of one hex character in either case; -1 marks any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool AllHex(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return HexDigit(c) >= 0; });
}

// Two hexadecimal characters per byte, the first in the high nibble.
QByteArray PackHexPairs(const QByteArray &text)
{
    QByteArray bytes;
    // An odd last character is dropped: "1A3" packs to the single byte 0x1A.
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        bytes.append(char(HexDigit(text.at(i)) * 16 + HexDigit(text.at(i + 1))));
    return bytes;
}

QByteArray UpperHex(const QByteArray &bytes)
{
    // Gives two uppercase hex characters per byte: the bytes 0x0a 0xff give "0AFF".
    return bytes.toHex().toUpper();
}

QString Dotted(const QByteArray &bytes)
{
    // Gives the first four bytes as decimal dotted text, as in 10.0.0.5.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(halvec::ByteAt(bytes, 0))
        .arg(halvec::ByteAt(bytes, 1))
        .arg(halvec::ByteAt(bytes, 2))
        .arg(halvec::ByteAt(bytes, 3));
}

QByteArray Be16(int value)
{
    QByteArray b;
    // The value is big-endian: 502 becomes 0x01 0xF6.
    halvec::AppendBE16(b, static_cast<uint16_t>(value));
    return b;
}

QByteArray OneByte(int value)
{
    // Only the low byte is kept: 300 becomes 0x2C.
    return QByteArray(1, char(value & 0xFF));
}

QByteArray Address(const QString &text)
{
    // Text that is not a valid address is written as four zero bytes, the same as empty text.
    return IpV4Bytes(text).value_or(QByteArray(4, '\0'));
}

// The receiver slot of a section: 7, 9, 10 for the first receiver, 11, 13, 14 for the second,
// 15, 17, 18 for the third.
struct SReceiverSection
{
    int receiver;
    enum { Address, LocalPort, RemotePort } field;
};

std::optional<SReceiverSection> ReceiverSection(uint16_t section)
{
    switch (section) {
    case 7: return SReceiverSection{0, SReceiverSection::Address};
    case 9: return SReceiverSection{0, SReceiverSection::LocalPort};
    case 10: return SReceiverSection{0, SReceiverSection::RemotePort};
    case 11: return SReceiverSection{1, SReceiverSection::Address};
    case 13: return SReceiverSection{1, SReceiverSection::LocalPort};
    case 14: return SReceiverSection{1, SReceiverSection::RemotePort};
    case 15: return SReceiverSection{2, SReceiverSection::Address};
    case 17: return SReceiverSection{2, SReceiverSection::LocalPort};
    case 18: return SReceiverSection{2, SReceiverSection::RemotePort};
    // Any other section number gives nullopt and is handled by the plain switches.
    default: return std::nullopt;
    }
}

} // namespace

QByteArray IpBoardCommandBytes(const std::array<uint8_t, 4> &command)
{
    // Gives the four command bytes as they are, in order.
    return QByteArray(reinterpret_cast<const char *>(command.data()), 4);
}

std::optional<QByteArray> IpV4Bytes(const QString &text)
{
    if (text.isEmpty())
        return QByteArray(4, '\0');
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    QByteArray bytes;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            return std::nullopt;
        const int value = part.toInt();
        if (value > 255)
            return std::nullopt;
        bytes.append(char(value));
    }
    return bytes;
}

SIpBoardSettings IpBoardSettingsOf(const TZR640IP &ip)
{
    SIpBoardSettings s;
    s.Dhcp = ip.Dhcp;
    s.IpAddressBoard = ip.IpAddressBoard;
    s.SubnetMaskBoard = ip.SubnetMaskBoard;
    s.GatewayBoard = ip.GatewayBoard;
    s.AutoSpeed = ip.AutoSpeed;
    s.SpeedMbps = ip.SpeedMbps;
    s.FullDuplex = ip.FullDuplex;
    s.EncryptionKey = ip.EncryptionKeyText();
    s.IpBoardPort = ip.IpBoardPort;
    s.PassThroughPort = ip.PassThroughPort;
    s.IpBoardCode = ip.IpBoardCode;
    s.IdleTimeout_s = ip.IdleTimeout_s;
    s.MacAddressBoard = ip.MacAddressBoard;
    // Without a firmware version in the model, the default-constructed version stays.
    if (const halvec::TVersionNumber *fw = ip.FirmwareVersion())
        s.FirmwareVersion = *fw;
    s.BootLoaderVersion = ip.BootLoaderVersion;
    s.CurrentIpAddress = ip.CurrentIpAddress;
    for (int i = 0; i < TZR640IP::kReceivers; ++i) {
        const TZR640IpAddBkEntry *r = ip.Receiver(i);
        // Receivers missing from the model keep their default settings.
        if (r == nullptr)
            continue;
        // Only the first receiver's customer code is read; ApplyIpBoardSettings writes it back to
        // every receiver.
        if (i == 0)
            s.customerCode = r->customerCode;
        s.receivers[size_t(i)] = {r->number, r->localPort, r->remotePort};
    }
    s.SupervisionEnabled = ip.SupervisionEnabled;
    s.SupervisionPeriod_s = ip.SupervisionPeriod_s;
    s.rxFailureTime_s = ip.rxFailureTime_s;
    s.rxRestoralTime_s = ip.rxRestoralTime_s;
    s.OutputCloseOnTrouble = ip.OutputCloseOnTrouble;
    s.LedTroublePalvo = ip.LedTroublePalvo;
    s.LedTroubleNoNetwork = ip.LedTroubleNoNetwork;
    s.OutputTroublePalvo = ip.OutputTroublePalvo;
    s.OutputTroubleNoNetwork = ip.OutputTroubleNoNetwork;
    return s;
}

void ApplyIpBoardSettings(const SIpBoardSettings &s, TZR640IP &ip)
{
    ip.Dhcp = s.Dhcp;
    ip.IpAddressBoard = s.IpAddressBoard;
    ip.SubnetMaskBoard = s.SubnetMaskBoard;
    ip.GatewayBoard = s.GatewayBoard;
    ip.AutoSpeed = s.AutoSpeed;
    ip.SpeedMbps = s.SpeedMbps;
    ip.FullDuplex = s.FullDuplex;
    // At most kKeyLength characters are copied; a shorter key leaves the model's remaining
    // characters unchanged.
    std::copy_n(s.EncryptionKey.constData(), std::min<qsizetype>(s.EncryptionKey.size(), TZR640IP::kKeyLength),
                ip.EncryptionKey.begin());
    ip.IpBoardPort = s.IpBoardPort;
    ip.PassThroughPort = s.PassThroughPort;
    ip.IpBoardCode = s.IpBoardCode;
    ip.IdleTimeout_s = s.IdleTimeout_s;
    ip.MacAddressBoard = s.MacAddressBoard;
    ip.SetFirmwareVersion(s.FirmwareVersion);
    ip.BootLoaderVersion = s.BootLoaderVersion;
    ip.CurrentIpAddress = s.CurrentIpAddress;
    for (int i = 0; i < TZR640IP::kReceivers; ++i) {
        TZR640IpAddBkEntry *r = ip.Receiver(i);
        if (r == nullptr)
            continue;
        // The one customer code is written to every receiver present.
        r->customerCode = s.customerCode;
        r->number = s.receivers[size_t(i)].number;
        r->localPort = s.receivers[size_t(i)].localPort;
        r->remotePort = s.receivers[size_t(i)].remotePort;
    }
    ip.SupervisionEnabled = s.SupervisionEnabled;
    ip.SupervisionPeriod_s = s.SupervisionPeriod_s;
    ip.rxFailureTime_s = s.rxFailureTime_s;
    ip.rxRestoralTime_s = s.rxRestoralTime_s;
    ip.OutputCloseOnTrouble = s.OutputCloseOnTrouble;
    ip.LedTroublePalvo = s.LedTroublePalvo;
    ip.LedTroubleNoNetwork = s.LedTroubleNoNetwork;
    ip.OutputTroublePalvo = s.OutputTroublePalvo;
    ip.OutputTroubleNoNetwork = s.OutputTroubleNoNetwork;
}

std::optional<std::pair<uint16_t, uint16_t>> IpLedSections(const halvec::TVersionNumber &boardFirmware)
{
    if (boardFirmware.compareTo(halvec::TVersionNumber(QStringLiteral("0.0.0.0"))) == 0)
        return std::nullopt;
    // Only boards above 0.9.12 use sections 716 and 717: 0.9.13 gets those, while 0.9.12 itself
    // gets 35 and 36.
    if (boardFirmware.compareTo(halvec::TVersionNumber(QStringLiteral("0.9.12"))) > 0)
        return std::make_pair(uint16_t(716), uint16_t(717));
    return std::make_pair(uint16_t(35), uint16_t(36));
}

const std::vector<uint16_t> &IpBoardReadOrder()
{
    // The two LED entries are slots, not sections, and must go through IpSectionOfSlot. Sections
    // 6, 805, 806, 808 and 901 appear only in this list.
    static const std::vector<uint16_t> order = {
        1,  2,  8,  703, 4,  5,  19, 21, 6,  702, 805, 806, 808, 901, 3,  7,  9, 10,
        11, 13, 14, 15,  17, 18, 23, 701, 24, 25,  713, kIpLedPalvoSlot, kIpLedNetworkSlot, 33, 34,
    };
    return order;
}

const std::vector<uint16_t> &IpBoardWriteOrder()
{
    // This is the read sequence without sections 6, 805, 806, 808 and 901.
    static const std::vector<uint16_t> order = {
        1,  2,  8,  703, 4,  5,  19, 21, 702, 3,  7,  9, 10, 11,
        13, 14, 15, 17,  18, 23, 701, 24, 25, 713, kIpLedPalvoSlot, kIpLedNetworkSlot, 33, 34,
    };
    return order;
}

std::optional<uint16_t> IpSectionOfSlot(uint16_t slot, const halvec::TVersionNumber &boardFirmware)
{
    // Every other slot is its own section number.
    if (slot != kIpLedPalvoSlot && slot != kIpLedNetworkSlot)
        return slot;
    const auto leds = IpLedSections(boardFirmware);
    if (!leds)
        return std::nullopt;
    return slot == kIpLedPalvoSlot ? leds->first : leds->second;
}

int IpBoardSectionSize(uint16_t section)
{
    // Receiver addresses take 4 bytes and their ports 2.
    if (ReceiverSection(section))
        return ReceiverSection(section)->field == SReceiverSection::Address ? 4 : 2;
    switch (section) {
    case 1: case 2: case 8: case 806: case 808: case 901:
        return 4;
    case 4: case 5:
        return 8;
    case 805:
        return 6;
    case 3:
        return 5;
    case 6: case 19: case 21: case 24: case 25:
        return 2;
    case 703: case 702: case 23: case 701: case 713: case 716: case 717: case 35: case 36: case 33: case 34:
    case kIpSectionProgrammingAccess:
        return 1;
    // Size 0 marks a section that DecodeIpBoardSection refuses.
    default:
        return 0;
    }
}

bool DecodeIpBoardSection(uint16_t section, const QByteArray &bytes, SIpBoardSettings &s)
{
    const int size = IpBoardSectionSize(section);
    // Shorter answers are refused, and the settings stay untouched; longer ones are read only up
    // to the section's size.
    if (size == 0 || bytes.size() < size)
        return false;
    const uint8_t b0 = halvec::ByteAt(bytes, 0);
    if (const auto rs = ReceiverSection(section)) {
        SIpReceiverSettings &r = s.receivers[size_t(rs->receiver)];
        if (rs->field == SReceiverSection::Address)
            r.number = Dotted(bytes);
        else if (rs->field == SReceiverSection::LocalPort)
            r.localPort = halvec::GetBE16(bytes, 0);
        else
            r.remotePort = halvec::GetBE16(bytes, 0);
        return true;
    }
    switch (section) {
    case 1:
        // An all-zero address means DHCP, and the board address is then left as it was.
        s.Dhcp = bytes.left(4) == QByteArray(4, '\0');
        if (!s.Dhcp)
            s.IpAddressBoard = Dotted(bytes);
        return true;
    case 2: s.SubnetMaskBoard = Dotted(bytes); return true;
    case 8: s.GatewayBoard = Dotted(bytes); return true;
    case 703:
        // With bit 0 clear, speed is automatic and speed and duplex keep their old values. With
        // bit 0 set, bit 1 picks 100 Mbps over 10 and bit 2 full duplex. Example: 0x07 is a fixed
        // 100 Mbps at full duplex.
        if ((b0 & 0x01) == 0) {
            s.AutoSpeed = true;
        } else {
            s.AutoSpeed = false;
            s.SpeedMbps = (b0 & 0x02) ? 100 : 10;
            s.FullDuplex = (b0 & 0x04) != 0;
        }
        return true;
    case 4:
    case 5: {
        // The key is first padded or cut to 32 characters, so each half can be replaced in place
        // whichever of sections 4 and 5 comes first. Section 4 fills characters 0 to 15 and
        // section 5 fills 16 to 31.
        s.EncryptionKey = s.EncryptionKey.leftJustified(2 * kKeyHalf, '0', true);
        s.EncryptionKey.replace(section == 4 ? 0 : kKeyHalf, kKeyHalf, UpperHex(bytes.left(8)));
        return true;
    }
    case 19:
    case 21: {
        // The channel goes on through these ports; port 0 would leave it unable to connect.
        const uint16_t port = halvec::GetBE16(bytes, 0);
        if (port == 0)
            return false;
        (section == 19 ? s.IpBoardPort : s.PassThroughPort) = port;
        return true;
    }
    case 6: {
        int code = 0;
        // Two BCD bytes, high nibble first: 0x12 0x34 gives 1234. A nibble above 9 refuses the
        // section and keeps the old code.
        for (int i = 0; i < 2; ++i) {
            const uint8_t b = halvec::ByteAt(bytes, i);
            if ((b >> 4) > 9 || (b & 0x0F) > 9)
                return false;
            code = code * 100 + (b >> 4) * 10 + (b & 0x0F);
        }
        s.IpBoardCode = code;
        return true;
    }
    case 702: s.IdleTimeout_s = b0; return true;
    case 805: {
        QStringList pairs;
        // The six bytes become uppercase pairs joined by dashes, as in 00-1A-2B-3C-4D-5E.
        for (int i = 0; i < 6; ++i)
            pairs.append(QString::fromLatin1(UpperHex(bytes.mid(i, 1))));
        s.MacAddressBoard = pairs.join(QLatin1Char('-'));
        return true;
    }
    case 806: s.FirmwareVersion.FromString(Dotted(bytes)); return true;
    case 808: s.BootLoaderVersion.FromString(Dotted(bytes)); return true;
    case 901: s.CurrentIpAddress = Dotted(bytes); return true;
    // Five bytes give ten uppercase hex digits, with leading zeros kept.
    case 3: s.customerCode = QString::fromLatin1(UpperHex(bytes.left(5))); return true;
    case 23: s.SupervisionEnabled = b0 != 0; return true;
    case 701: s.SupervisionPeriod_s = b0; return true;
    case 24: s.rxFailureTime_s = halvec::GetBE16(bytes, 0); return true;
    case 25: s.rxRestoralTime_s = halvec::GetBE16(bytes, 0); return true;
    case 713: s.OutputCloseOnTrouble = b0 == 1; return true;
    // The older and newer LED sections share one layout, with bit 1 carrying the flag; section 33
    // uses bit 2 and section 34 bit 0.
    case 716: case 35: s.LedTroublePalvo = (b0 & 0x02) != 0; return true;
    case 717: case 36: s.LedTroubleNoNetwork = (b0 & 0x02) != 0; return true;
    case 33: s.OutputTroublePalvo = (b0 & 0x04) != 0; return true;
    case 34: s.OutputTroubleNoNetwork = (b0 & 0x01) != 0; return true;
    default: return true; // 712: checked by the caller
    }
}

QByteArray EncodeIpBoardSection(uint16_t section, const SIpBoardSettings &s)
{
    // This mirrors DecodeIpBoardSection; each branch must write the number of bytes that
    // IpBoardSectionSize gives for its section.
    if (const auto rs = ReceiverSection(section)) {
        const SIpReceiverSettings &r = s.receivers[size_t(rs->receiver)];
        if (rs->field == SReceiverSection::Address)
            return Address(r.number);
        return Be16(rs->field == SReceiverSection::LocalPort ? r.localPort : r.remotePort);
    }
    switch (section) {
    // DHCP is written as the all-zero address, which decoding reads back as DHCP.
    case 1: return s.Dhcp ? QByteArray(4, '\0') : Address(s.IpAddressBoard);
    case 2: return Address(s.SubnetMaskBoard);
    case 8: return Address(s.GatewayBoard);
    // The speed and duplex bits are sent even with automatic speed; a fixed 100 Mbps at full
    // duplex gives 0x07.
    case 703: return OneByte((s.AutoSpeed ? 0 : 0x01) | (s.SpeedMbps == 100 ? 0x02 : 0) | (s.FullDuplex ? 0x04 : 0));
    case 4: return PackHexPairs(s.EncryptionKey.left(kKeyHalf));
    case 5: return PackHexPairs(s.EncryptionKey.mid(kKeyHalf, kKeyHalf));
    case 19: return Be16(s.IpBoardPort);
    case 21: return Be16(s.PassThroughPort);
    // Code 56 becomes "0056" and packs to 0x00 0x56, the BCD form decoding expects.
    case 6: return PackHexPairs(QString::number(s.IpBoardCode).rightJustified(4, QLatin1Char('0')).toLatin1());
    case 702: return OneByte(s.IdleTimeout_s);
    // Shorter codes get leading zeros. rightJustified does not cut, so a code longer than 10
    // digits gives more than 5 bytes; IpBoardSettingsProblem refuses such codes.
    case 3: return PackHexPairs(s.customerCode.rightJustified(kCustomerCodeDigits, QLatin1Char('0')).toLatin1());
    case 23: return OneByte(s.SupervisionEnabled ? 1 : 0);
    case 701: return OneByte(s.SupervisionPeriod_s);
    case 24: case 25: return Be16(kIpReceiverTime_s);
    case 713: return OneByte(s.OutputCloseOnTrouble ? 0x01 : 0);
    case 716: case 35: return OneByte(s.LedTroublePalvo ? 0x02 : 0);
    case 717: case 36: return OneByte(s.LedTroubleNoNetwork ? 0x02 : 0);
    case 33: return OneByte(s.OutputTroublePalvo ? 0x04 : 0);
    case 34: return OneByte(s.OutputTroubleNoNetwork ? 0x01 : 0);
    // The open value is written whatever the settings hold.
    case kIpSectionProgrammingAccess: return OneByte(kIpProgrammingAccessOpen);
    // Unknown sections give an empty array.
    default: return {};
    }
}

// Returns the name of the first field that fails, checked in this order, or an empty string when
// all of them pass.
QString IpBoardSettingsProblem(const SIpBoardSettings &s)
{
    if (s.IpBoardCode < 0 || s.IpBoardCode > 9999)
        return QStringLiteral("IpBoardCode");
    if (s.EncryptionKey.size() != 2 * kKeyHalf || !AllHex(s.EncryptionKey))
        return QStringLiteral("EncryptionKey");
    // With DHCP, the board address is not checked.
    if (!s.Dhcp && !IpV4Bytes(s.IpAddressBoard))
        return QStringLiteral("IpAddressBoard");
    if (!IpV4Bytes(s.SubnetMaskBoard))
        return QStringLiteral("SubnetMaskBoard");
    if (!IpV4Bytes(s.GatewayBoard))
        return QStringLiteral("GatewayBoard");
    if (s.IpBoardPort < 1 || s.IpBoardPort > 65535)
        return QStringLiteral("IpBoardPort");
    if (s.PassThroughPort < 1 || s.PassThroughPort > 65535)
        return QStringLiteral("PassThroughPort");
    // An empty code is allowed; a code longer than 10 characters or with any non-hex character is
    // not.
    if (s.customerCode.size() > kCustomerCodeDigits || !AllHex(s.customerCode.toLatin1()))
        return QStringLiteral("customerCode");
    for (const SIpReceiverSettings &r : s.receivers) {
        // Empty receiver addresses pass, since IpV4Bytes takes them as 0.0.0.0.
        if (!IpV4Bytes(r.number))
            return QStringLiteral("number");
    }
    if (s.SupervisionPeriod_s < 0 || s.SupervisionPeriod_s > 255)
        return QStringLiteral("SupervisionPeriod_s");
    return {};
}

} // namespace zrc
