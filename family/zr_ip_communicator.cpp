/*
 * Models the IP interface board as a communicator and moves its settings to and from an XML node.
 * The constructor gives a new board one firmware record, three receivers with fixed port pairs,
 * supervision switched on and one internal event for a logic fault. The firmware version accessors
 * always go through the first firmware record, so they find nothing until one exists. FromXmlNode
 * and ToXmlNode first let the communicator base handle its own attributes, then handle the board's
 * attributes.
 */
#include "family/zr_ip_communicator.h"

#include "family/family_settings.h"

#include "platform/link/board_access.h"
#include "platform/model/mcu_firmware.h"

#include <algorithm>

namespace zrc {

namespace {

constexpr int32_t kSupervisionPeriod_s = 5;
constexpr uint8_t kLogicFaultVoiceMessage = 4;

struct SReceiver
{
    const char *name;
    uint16_t localPort;
    uint16_t remotePort;
};

// Default name and port pair for each receiver, in receiver order; the constructor reads entry i
// for receiver i.
constexpr std::array<SReceiver, TZR640IP::kReceivers> kReceiverDefaults{{
    {"Main Receiver", 3060, 3061},
    {"Backup Receiver", 3065, 3066},
    {"Third Receiver", 40000, 40001},
}};

} // namespace

// The receiver count given to the base is kReceivers, so the constructor can fill address book
// slots 0 to 2.
TZR640IP::TZR640IP(const QString &name, halvec::TNamed *owner, int32_t idxOnParent)
    : TZRCommunicator(name, owner, idxOnParent, halvec::EPanelCommunicator_Type::pcIP, kReceivers, 1, 1),
      IpAddressBoard(QString::fromLatin1(kDefaultIpBoardAddress)), IpBoardCode(DefaultIpBoardCode())
{
    // Filling the key with '0' characters starts a new board with an unencrypted link.
    EncryptionKey.fill('0');

    // The firmware record is owned by the board after AddFirmware. Being the first record, it is
    // the one FirmwareVersion and the "fwVer" attribute use.
    auto fw = std::make_unique<halvec::TMcuFirmware>(QStringLiteral("IP COMMUNICATOR"), this, 0,
                                                     QStringLiteral("0.0.0.0"));
    fw->SetMcu_Id(halvec::EMcuId_Type::mfIP);
    AddFirmware(std::move(fw));

    // Each receiver starts as a telemonitoring entry with zeroed customer codes, no number and the
    // ports from kReceiverDefaults. For example, receiver 1 gets local port 3065 and remote port
    // 3066.
    for (int i = 0; i < kReceivers; ++i) {
        const SReceiver &d = kReceiverDefaults[static_cast<size_t>(i)];
        auto r = std::make_unique<TZR640IpAddBkEntry>(QString::fromLatin1(d.name), this, i);
        r->SetBehaviour(halvec::EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        r->customerCode = QStringLiteral("0000000000");
        r->SiaCustomerCode = QStringLiteral("0000");
        r->number.clear();
        r->localPort = d.localPort;
        r->remotePort = d.remotePort;
        SetAddressBookEntry(i, std::move(r));
    }

    // By default the board is supervised every 5 seconds.
    SupervisionPeriod_s = kSupervisionPeriod_s;
    SupervisionEnabled = true;

    // The only internal event, in slot 0, fires on the internal logic fault flag and carries voice
    // message 4 and fixed SIA and CID codes.
    auto e = std::make_unique<TZR640IP_Event>(halvec::EEventOwner_Type::evoCOMM_INTERNAL,
                                              static_cast<uint8_t>(halvec::EPanelEvent_Type::peAUTO_LOGIC_FAULT),
                                              QStringLiteral("IP_Logic Fault"), this);
    e->Trigger_Mask.CommInternal.InternalLogicFault = true;
    e->Id_Vocale = kLogicFaultVoiceMessage;
    e->SiaCode = {'L', 'F'};
    e->CidCode = 0x571;
    SetInternalEvent(0, std::move(e));
}

const halvec::TVersionNumber *TZR640IP::FirmwareVersion() const
{
    return FirmwareCount() > 0 ? &GetFirmware(0)->Version() : nullptr;
}

void TZR640IP::SetFirmwareVersion(const halvec::TVersionNumber &value)
{
    // The version is copied through its dotted text form, so the record keeps its own version
    // object.
    if (FirmwareCount() > 0)
        GetFirmware(0)->Version().FromString(value.AsString(QLatin1Char('.')), QLatin1Char('.'));
}

TZR640IpAddBkEntry *TZR640IP::Receiver(int idx) const
{
    // The cast also yields null when the entry at idx is not an IP receiver entry.
    return dynamic_cast<TZR640IpAddBkEntry *>(GetAddressBookEntry(idx));
}

void TZR640IP::FromXmlNode(pugi::xml_node source)
{
    // A null node leaves every field as it is. The base reads first, then the board's own
    // attributes.
    if (!source)
        return;
    TZRCommunicator::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "dhcp", Dhcp);
    halvec::XmlReadStringAttr(source, "ipAddrBrd", IpAddressBoard);
    halvec::XmlReadStringAttr(source, "subMskBrd", SubnetMaskBoard);
    halvec::XmlReadStringAttr(source, "gtwyBrd", GatewayBoard);
    halvec::XmlReadBoolAttr(source, "autoSpd", AutoSpeed);
    halvec::XmlReadWordAttr(source, "spdMbps", SpeedMbps);
    halvec::XmlReadBoolAttr(source, "fllDplx", FullDuplex);
    halvec::XmlReadIntAttr(source, "ipBrdPrt", IpBoardPort);
    halvec::XmlReadBoardCodeAttr(source, "ipBrdCd", IpBoardCode);
    halvec::XmlReadIntAttr(source, "pssThruPrt", PassThroughPort);
    halvec::XmlReadByteAttr(source, "idlTimeout", IdleTimeout_s);
    // The key is overwritten only when the attribute was read. That read decides whether the text
    // is taken.
    QByteArray key;
    if (halvec::XmlReadLinkKeyAttr(source, "encKey", key))
        std::copy_n(key.constData(), key.size(), EncryptionKey.begin());
    halvec::XmlReadBoolAttr(source, "ledTrblNoNet", LedTroubleNoNetwork);
    halvec::XmlReadBoolAttr(source, "ledTrblPvlk", LedTroublePalvo);
    halvec::XmlReadBoolAttr(source, "outTrblNoNet", OutputTroubleNoNetwork);
    halvec::XmlReadBoolAttr(source, "outTrblPvlk", OutputTroublePalvo);
    halvec::XmlReadBoolAttr(source, "outClsOnTrbl", OutputCloseOnTrouble);
    QString text;
    // The firmware version is taken only when the attribute is present and a firmware record
    // exists to hold it.
    if (halvec::XmlReadStringAttr(source, "fwVer", text) && FirmwareCount() > 0)
        GetFirmware(0)->Version().FromString(text, QLatin1Char('.'));
    if (halvec::XmlReadStringAttr(source, "btLdrVer", text))
        BootLoaderVersion.FromString(text, QLatin1Char('.'));
    halvec::XmlReadStringAttr(source, "currIpAddr", CurrentIpAddress);
    halvec::XmlReadWordAttr(source, "rxRestoral", rxRestoralTime_s);
    halvec::XmlReadWordAttr(source, "rxFailure", rxFailureTime_s);
}

void TZR640IP::ToXmlNode(pugi::xml_node dest) const
{
    // A null node gets nothing written.
    if (!dest)
        return;
    TZRCommunicator::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "dhcp", Dhcp);
    halvec::XmlWriteAttr(dest, "ipAddrBrd", IpAddressBoard);
    halvec::XmlWriteAttr(dest, "subMskBrd", SubnetMaskBoard);
    halvec::XmlWriteAttr(dest, "gtwyBrd", GatewayBoard);
    halvec::XmlWriteBoolAttr(dest, "autoSpd", AutoSpeed);
    halvec::XmlWriteAttr(dest, "spdMbps", static_cast<int32_t>(SpeedMbps));
    halvec::XmlWriteBoolAttr(dest, "fllDplx", FullDuplex);
    halvec::XmlWriteAttr(dest, "ipBrdPrt", IpBoardPort);
    halvec::XmlWriteAttr(dest, "ipBrdCd", IpBoardCode);
    halvec::XmlWriteAttr(dest, "pssThruPrt", PassThroughPort);
    halvec::XmlWriteAttr(dest, "idlTimeout", static_cast<int32_t>(IdleTimeout_s));
    // The key is written as its full 32-character text, including an all-'0' key.
    halvec::XmlWriteAnsiStringAttr(dest, "encKey", EncryptionKeyText());
    halvec::XmlWriteBoolAttr(dest, "ledTrblNoNet", LedTroubleNoNetwork);
    halvec::XmlWriteBoolAttr(dest, "ledTrblPvlk", LedTroublePalvo);
    halvec::XmlWriteBoolAttr(dest, "outTrblNoNet", OutputTroubleNoNetwork);
    halvec::XmlWriteBoolAttr(dest, "outTrblPvlk", OutputTroublePalvo);
    halvec::XmlWriteBoolAttr(dest, "outClsOnTrbl", OutputCloseOnTrouble);
    // The MAC address is written here but FromXmlNode does not read it back.
    halvec::XmlWriteAttr(dest, "mcAddrBrd", MacAddressBoard);
    // "fwVer" is left out when the board has no firmware record.
    if (const halvec::TVersionNumber *fw = FirmwareVersion())
        halvec::XmlWriteAttr(dest, "fwVer", fw->AsString(QLatin1Char('.')));
    halvec::XmlWriteAttr(dest, "btLdrVer", BootLoaderVersion.AsString(QLatin1Char('.')));
    halvec::XmlWriteAttr(dest, "currIpAddr", CurrentIpAddress);
    halvec::XmlWriteAttr(dest, "rxRestoral", static_cast<int32_t>(rxRestoralTime_s));
    halvec::XmlWriteAttr(dest, "rxFailure", static_cast<int32_t>(rxFailureTime_s));
}

} // namespace zrc
