/*
 * Implements the common output channel and its five kinds. The constructor turns the channel on,
 * creates its live status with history logging, and creates the network mask only when a network
 * is available. Each kind's constructor fixes the output type. Each kind's SetAtDefault runs
 * SetAtDefaultCommon and then sets its own silence and activation defaults. GetPanel climbs the
 * owner chain by a fixed number of steps for each kind. XML reading and writing share the common
 * attributes and option masks, and the panel output adds its type, terminal and telephone backup.
 */
#include "family/zr_out_channel.h"

#include "family/family_settings.h"
#include "family/owner_chain.h"

#include <algorithm>

namespace zrc {

using halvec::EOutput_Type;
using halvec::EpanelOutput_Type;
using halvec::TGeneralEventMask;

namespace {

// Only these five activation flags are cleared; any other field of the mask is left alone, which
// is why SetAtDefaultCommon clears the zone mask's DoubleKnock separately.
void ClearActivationFlags(TGeneralEventMask &mask)
{
    mask.Warning = false;
    mask.Fault = false;
    mask.Prealarm = false;
    mask.Alarm = false;
    mask.WalkTest = false;
}

// Steps from an output to its panel, by where its owner sits.
constexpr int kStepsFromPanelOutput = 1;
// A module output or a remote LED sits under a device, a logic loop and then the panel, three
// steps in all; a base output has one step more because the base sits under the device.
constexpr int kStepsFromDeviceOutput = 3;
constexpr int kStepsFromBaseOutput = 4;

// The terminal of the Dutch panels whose NAC output may not be silenced.
constexpr uint8_t kNonSilenceableNacTerminal = 2;

} // namespace

// When networkAvailable is false FOptionsNetwork stays null, so HasNetwork reports false and both
// XML methods skip the optsNetwork element.
TZROutChannel::TZROutChannel(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                             int nTriggerPts, bool networkAvailable, bool programmable)
    : halvec::TOutputChannel(name, owner, idxOnParent, nZones, nTriggerPts, programmable),
      FRtStatus(std::make_unique<halvec::TRealTimeAnalogChannel>())
{
    FEnabled = true;
    if (networkAvailable)
        FOptionsNetwork = std::make_unique<TGeneralEventMask>();
    FRtStatus->SetHistoryLogActive(true);
}

void TZROutChannel::SetAtDefaultCommon()
{
    FEnabled = true;
    // The zone list keeps its size and only its entries are zeroed; trigger points are pointed at
    // loop 0, address 0 rather than removed.
    std::fill(zones.begin(), zones.end(), 0);
    for (halvec::SDeviceRef &pt : triggerDevices) {
        pt.logicloopIdx = 0;
        pt.Address = 0;
    }
    ClearActivationFlags(OptionsZone);
    ClearActivationFlags(OptionsPoint);
    ClearActivationFlags(OptionsPanel);
    if (FOptionsNetwork)
        ClearActivationFlags(*FOptionsNetwork);
    OptionsZone.DoubleKnock = false;
}

void TZROutChannel::FromXmlNode(pugi::xml_node source)
{
    // A null node leaves the channel exactly as it was.
    if (!source)
        return;
    halvec::TOutputChannel::FromXmlNode(source);
    halvec::XmlReadBoolAttr(source, "silenceable", Silenceable);
    halvec::XmlReadIntAttr(source, "delay", LinkedDelay);
    halvec::XmlReadBoolAttr(source, "asNacFire", SetAsNacFire);
    halvec::XmlReadBoolAttr(source, "activeOnDisablement", ActiveOnDisablement);
    halvec::XmlReadBoolAttr(source, "monostable", Monostable);
    halvec::XmlReadBoolAttr(source, "timedWarning", TimedWarning);
    halvec::XmlReadBoolAttr(source, "usePanelSettings", UsePanelSettings);
    halvec::XmlReadBoolAttr(source, "pulseOnPrealarm", PulseOnPrealarm);
    halvec::XmlReadBoolAttr(source, "pulseOnWarning", PulseOnWarning);
    halvec::XmlReadBoolAttr(source, "pulseOnDetectorAlarm", PulseOnDetectorAlarm);
    // Each mask is read only when its child element is present; otherwise the mask keeps its
    // current flags.
    if (const pugi::xml_node n = source.child("optsZone"))
        OptionsZone.FromXmlNode(n);
    if (const pugi::xml_node n = source.child("optsPoint"))
        OptionsPoint.FromXmlNode(n);
    if (const pugi::xml_node n = source.child("optsPanel"))
        OptionsPanel.FromXmlNode(n);
    // A file written by a networked panel still loads into a channel without a network mask; its
    // optsNetwork element is simply ignored.
    if (const pugi::xml_node n = source.child("optsNetwork"); n && FOptionsNetwork)
        FOptionsNetwork->FromXmlNode(n);
}

void TZROutChannel::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    halvec::TOutputChannel::ToXmlNode(dest);
    halvec::XmlWriteBoolAttr(dest, "silenceable", Silenceable);
    halvec::XmlWriteAttr(dest, "delay", LinkedDelay);
    halvec::XmlWriteBoolAttr(dest, "asNacFire", SetAsNacFire);
    halvec::XmlWriteBoolAttr(dest, "activeOnDisablement", ActiveOnDisablement);
    halvec::XmlWriteBoolAttr(dest, "monostable", Monostable);
    halvec::XmlWriteBoolAttr(dest, "timedWarning", TimedWarning);
    halvec::XmlWriteBoolAttr(dest, "usePanelSettings", UsePanelSettings);
    halvec::XmlWriteBoolAttr(dest, "pulseOnPrealarm", PulseOnPrealarm);
    halvec::XmlWriteBoolAttr(dest, "pulseOnWarning", PulseOnWarning);
    halvec::XmlWriteBoolAttr(dest, "pulseOnDetectorAlarm", PulseOnDetectorAlarm);
    // The three masks are always written, and optsNetwork only when the mask exists, matching what
    // FromXmlNode expects to find.
    OptionsZone.ToXmlNode(dest.append_child("optsZone"));
    OptionsPoint.ToXmlNode(dest.append_child("optsPoint"));
    OptionsPanel.ToXmlNode(dest.append_child("optsPanel"));
    if (FOptionsNetwork)
        FOptionsNetwork->ToXmlNode(dest.append_child("optsNetwork"));
}

TZRPanelOut::TZRPanelOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, int nZones,
                         int nTriggerPts, EpanelOutput_Type oType, uint8_t oTerminal, bool networkAvailable,
                         bool programmable, const QString &terminalLabel)
    : TZROutChannel(name, owner, idxOnParent, nZones, nTriggerPts, networkAvailable, programmable),
      FPanelOutputType(oType), FOutputTerminal(oTerminal), FTerminalLabel(terminalLabel)
{
    FOutputType = static_cast<uint8_t>(EOutput_Type::otPANEL);
    ActiveOnDisablement = false;
    BackupPSTNLine = false;
}

void TZRPanelOut::SetAtDefault()
{
    SetAtDefaultCommon();
    ActiveOnDisablement = false;
    SetAsNacFire = false;
    BackupPSTNLine = false;
    // Example: on a Dutch configuration, a potNAC output on terminal 2 becomes non-silenceable.
    // The same terminal in any other country, or a dry relay on terminal 2 in the Netherlands,
    // stays silenceable.
    Silenceable = !(ConfiguredCountryCode() == kCountryNetherlands && FPanelOutputType == EpanelOutput_Type::potNAC &&
                    FOutputTerminal == kNonSilenceableNacTerminal);
}

halvec::THalvecPanel *TZRPanelOut::GetPanel() const
{
    // The owner of a panel terminal is the panel itself, one step up.
    return PanelAbove(this, kStepsFromPanelOutput);
}

void TZRPanelOut::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TZROutChannel::FromXmlNode(source);
    halvec::XmlReadEnumAttr(source, "panelOutType", FPanelOutputType, EpanelOutput_Type::potDRY_RELAY);
    // The terminal label is neither read nor written here; it comes only from the constructor.
    halvec::XmlReadByteAttr(source, "pin", FOutputTerminal);
    halvec::XmlReadBoolAttr(source, "backupPSTNLine", BackupPSTNLine);
}

void TZRPanelOut::ToXmlNode(pugi::xml_node dest) const
{
    if (!dest)
        return;
    TZROutChannel::ToXmlNode(dest);
    // The enum and the byte are widened to int32 for writing and are read back by the enum and
    // byte readers in FromXmlNode.
    halvec::XmlWriteAttr(dest, "panelOutType", static_cast<int32_t>(FPanelOutputType));
    halvec::XmlWriteAttr(dest, "pin", static_cast<int32_t>(FOutputTerminal));
    halvec::XmlWriteBoolAttr(dest, "backupPSTNLine", BackupPSTNLine);
}

TZRSingleOutputModuleOut::TZRSingleOutputModuleOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                                   int nZones, int nTriggerPts, bool networkAvailable,
                                                   bool programmable)
    : TZROutChannel(name, owner, idxOnParent, nZones, nTriggerPts, networkAvailable, programmable)
{
    FOutputType = static_cast<uint8_t>(EOutput_Type::otOUTPUT_MODULE);
}

void TZRSingleOutputModuleOut::SetAtDefault()
{
    SetAtDefaultCommon();
    Silenceable = true;
}

halvec::THalvecPanel *TZRSingleOutputModuleOut::GetPanel() const
{
    return PanelAbove(this, kStepsFromDeviceOutput);
}

TZRMultiOutputModuleOut::TZRMultiOutputModuleOut(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                                 int nZones, int nTriggerPts, bool networkAvailable, bool programmable)
    : TZROutChannel(name, owner, idxOnParent, nZones, nTriggerPts, networkAvailable, programmable)
{
    FOutputType = static_cast<uint8_t>(EOutput_Type::otMULTI_IO_MODULE);
}

void TZRMultiOutputModuleOut::SetAtDefault()
{
    SetAtDefaultCommon();
    Silenceable = true;
}

halvec::THalvecPanel *TZRMultiOutputModuleOut::GetPanel() const
{
    return PanelAbove(this, kStepsFromDeviceOutput);
}

// A base output takes no index argument and passes -1 to the base class as its index on the
// parent.
TZRDeviceBaseOut::TZRDeviceBaseOut(const QString &name, halvec::TNamed *owner, int nZones, int nTriggerPts,
                                   bool networkAvailable, bool programmable)
    : TZROutChannel(name, owner, -1, nZones, nTriggerPts, networkAvailable, programmable)
{
    FOutputType = static_cast<uint8_t>(EOutput_Type::otBASE);
}

void TZRDeviceBaseOut::SetAtDefault()
{
    SetAtDefaultCommon();
    Silenceable = true;
    // Unlike the other kinds, a base output starts with the panel Alarm flag on after the common
    // reset.
    OptionsPanel.Alarm = true;
}

halvec::THalvecPanel *TZRDeviceBaseOut::GetPanel() const
{
    return PanelAbove(this, kStepsFromBaseOutput);
}

TZRRemoteLedOut::TZRRemoteLedOut(const QString &name, halvec::TNamed *owner, int nZones, int nTriggerPts,
                                 bool networkAvailable, bool programmable)
    : TZROutChannel(name, owner, -1, nZones, nTriggerPts, networkAvailable, programmable)
{
    FOutputType = static_cast<uint8_t>(EOutput_Type::otREMOTE_LED);
}

void TZRRemoteLedOut::SetAtDefault()
{
    SetAtDefaultCommon();
    // A remote LED is the only kind whose default is non-silenceable for every configuration.
    Silenceable = false;
}

halvec::THalvecPanel *TZRRemoteLedOut::GetPanel() const
{
    return PanelAbove(this, kStepsFromDeviceOutput);
}

} // namespace zrc
