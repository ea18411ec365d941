#pragma once

// The IP interface board: its network settings, its three receivers, the trouble options
// and the codes through which the program reaches it. The board code and the encryption
// key are secrets: nothing here logs them or puts them in an error message.

#include "family/zr_address_book_entry.h"
#include "family/zr_communicator.h"

#include "platform/version_number.h"

#include <QByteArray>

#include <array>

namespace zrc {

class TZR640IP : public TZRCommunicator
{
public:
    static constexpr int kReceivers = 3;
    static constexpr int kKeyLength = 32;

    TZR640IP(const QString &name, halvec::TNamed *owner, int32_t idxOnParent);

    // The version of the board's firmware record; null when the board has none.
    const halvec::TVersionNumber *FirmwareVersion() const;
    // Copies value into the firmware record; nothing happens without one.
    void SetFirmwareVersion(const halvec::TVersionNumber &value);

    // Null for an index out of range.
    TZR640IpAddBkEntry *Receiver(int idx) const;

    // The key as the 32 hexadecimal characters the link uses.
    QByteArray EncryptionKeyText() const { return QByteArray(EncryptionKey.data(), kKeyLength); }

    const char *ClassName() const override { return "TZR640IP"; }
    // Every attribute but "mcAddrBrd"; a key shorter than 32 characters replaces only the
    // characters it has. A board code outside 0..9999 or a key with characters that are not
    // hexadecimal digits is refused with a note (halvec::XmlNoteRefusedAttr) that never
    // repeats it, and the value stays.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

    bool Dhcp = true;
    QString IpAddressBoard;
    QString SubnetMaskBoard = QStringLiteral("255.0.0.0");
    QString GatewayBoard = QStringLiteral("0.0.0.0");
    bool AutoSpeed = true;
    uint16_t SpeedMbps = 100;
    bool FullDuplex = true;
    int32_t IpBoardPort = 3064;
    // Four decimal digits; starts from the configured default.
    int32_t IpBoardCode;
    // The port through which the program reaches the panel.
    int32_t PassThroughPort = 3062;
    uint8_t IdleTimeout_s = 20;
    // 32 '0' characters mean the link is not encrypted.
    std::array<char, kKeyLength> EncryptionKey;
    bool LedTroubleNoNetwork = true;
    bool LedTroublePalvo = false;
    bool OutputTroubleNoNetwork = true;
    bool OutputTroublePalvo = false;
    bool OutputCloseOnTrouble = false;
    QString MacAddressBoard = QStringLiteral("00-00-00-00-00-00");
    halvec::TVersionNumber BootLoaderVersion{QStringLiteral("0.0.0.0")};
    QString CurrentIpAddress = QStringLiteral("0.0.0.0");
    uint16_t rxFailureTime_s = 70;
    uint16_t rxRestoralTime_s = 70;
};

// The fixed address a new board gets, on a private network.
inline constexpr const char *kDefaultIpBoardAddress = "192.168.1.100";

} // namespace zrc
