/*
 * Implements the family's common loop device. The constructor copies the model row's electrical
 * values, flags, activation points, bases and subtypes into the device. It then builds the base
 * that the row's gate picks for the panel. The channel accessors narrow the generic slots to the
 * family's channel types. The NAC and panel-settings operations walk the output slots and act only
 * on programmable outputs. Setting NAC pulls its activation from the panel's first output, found
 * through the owner chain. XML writing and reading first delegate to TLoopDevice, then handle the
 * family attributes and the list of allowed bases.
 */
#include "family/devices/zr_loop_device.h"

#include "family/devices/loop_device_gates.h"
#include "family/owner_chain.h"

#include "platform/program_error.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <algorithm>
#include <string_view>

namespace zrc {

using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

// The activation flags an output shares with the panel's first output when set as NAC.
void CopyGeneralFlags(const halvec::TGeneralEventMask &from, halvec::TGeneralEventMask &to)
{
    // Only these five flags are copied; any other member of the target mask keeps its value.
    to.Alarm = from.Alarm;
    to.Prealarm = from.Prealarm;
    to.Warning = from.Warning;
    to.Fault = from.Fault;
    to.WalkTest = from.WalkTest;
}

// Copies the activation of the panel output into a loop device output, so a NAC-set output fires
// on the same zones, trigger points and events as the panel's output.
void CopyNacActivation(const TZRPanelOut &from, TZROutChannel &to)
{
    // Slot by slot, so the output keeps the number of zones and trigger points it was made with.
    std::copy_n(from.zones.begin(), std::min(from.zones.size(), to.zones.size()), to.zones.begin());
    // Same bounded copy as the zones. With 8 zones on the panel and 4 on the output, only the
    // first 4 are copied. With 4 on the panel and 8 on the output, output slots 4 to 7 keep their
    // old values.
    std::copy_n(from.triggerDevices.begin(), std::min(from.triggerDevices.size(), to.triggerDevices.size()),
                to.triggerDevices.begin());
    CopyGeneralFlags(from.OptionsZone, to.OptionsZone);
    // DoubleKnock is taken only from the zone options; the point, panel and network masks get just
    // the five general flags.
    to.OptionsZone.DoubleKnock = from.OptionsZone.DoubleKnock;
    CopyGeneralFlags(from.OptionsPoint, to.OptionsPoint);
    CopyGeneralFlags(from.OptionsPanel, to.OptionsPanel);
    // If either side lacks network options, the target's network flags are left as they were.
    if (from.HasNetwork() && to.HasNetwork())
        CopyGeneralFlags(*from.OptionsNetwork(), *to.OptionsNetwork());
    to.Silenceable = from.Silenceable;
    to.LinkedDelay = from.LinkedDelay;
    to.ActiveOnDisablement = from.ActiveOnDisablement;
    to.Monostable = from.Monostable;
    to.PulseOnPrealarm = from.PulseOnPrealarm;
    to.PulseOnWarning = from.PulseOnWarning;
    to.PulseOnDetectorAlarm = from.PulseOnDetectorAlarm;
    to.UsePanelSettings = from.UsePanelSettings;
    to.TimedWarning = from.TimedWarning;
}

} // namespace

// Declared noreturn; SetOppoIf calls it on models that do not override it.
void RaiseAbstractError()
{
    throw halvec::EProgramError(QStringLiteral("Abstract Error"));
}

TZRLoopDevice::TZRLoopDevice(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                             int32_t idxOnParent, halvec::ELoopDeviceFamily_Type family, uint8_t nZones,
                             uint8_t nInputChan, uint8_t nOutputChan, uint16_t address, halvec::Epanel_Type panelType,
                             const halvec::TVersionNumber &panelVersion)
    : TLoopDevice(name, owner, idxOnParent, static_cast<uint8_t>(family), model.rawCode, nZones, nInputChan,
                  nOutputChan),
      FRtStatus(std::make_unique<halvec::TRealTimeStatus>()),
      FModel(&model)
{
    // The variant comes from the row, so DeviceType() decodes FtypeCode together with this
    // variant.
    FTypeVariant = model.variantWritten;
    FRtStatus->SetHistoryLogActive(true);
    FalarmCurrent_mA = model.electrical.alarm_mA;
    FstbyCurrent_mA = model.electrical.stby_mA;
    FloadingUnitsAc = model.electrical.loadingUnitsAc;
    FloadingUnitsDc = model.electrical.loadingUnitsDc;
    FhasALed = model.Has(mfLed);
    FintegratedIsolator = model.Has(mfIsolator);
    FHasOwnPwrSupply = model.Has(mfOwnSupply);
    FIsOppoIf = model.Has(mfOppoCapable);
    FnumActivationPoints = model.activationPoints;
    FneedsABase = model.base != EModelBase::None;
    FAvailableBases = model.Bases();
    // Every subtype in the row becomes available and the first one becomes current; with no
    // subtypes in the row, FSubtype stays dstNONE.
    for (ELoopDeviceSub_Type subtype : model.subtypes)
        FAvailableSubTypes.Include(subtype);
    if (model.subtypes.count > 0)
        FSubtype = *model.subtypes.begin();
    // Must run after FAvailableBases is filled, because the ZR640 branch removes btSOUNDER from
    // it; running it earlier would have that exclusion overwritten by model.Bases().
    CreateModelBase(panelType, panelVersion);
    FaddressOnLoop = address;
}

void TZRLoopDevice::CreateModelBase(halvec::Epanel_Type panelType, const halvec::TVersionNumber &panelVersion)
{
    const QString baseOutput = QStringLiteral("Base Output");
    switch (FModel->base) {
    case EModelBase::None:
        break;
    case EModelBase::WithOutput:
        CreateBase(baseOutput);
        break;
    case EModelBase::WithFixedOutput:
        CreateBase(baseOutput, false);
        break;
    // An empty name makes CreateBase build a base with no output, so on panels without a separate
    // beacon the base has none.
    case EModelBase::OutputWhereBeaconApart:
        CreateBase(PanelDrivesSeparateBeacon(panelType, panelVersion) ? baseOutput : QString());
        break;
    case EModelBase::OutputExceptOnZR640:
        // On ZR640 the base has no output, and sounder bases are no longer offered.
        if (panelType == halvec::Epanel_Type::ptZR640) {
            CreateBase();
            FAvailableBases.Exclude(ELoopDeviceBase_Type::btSOUNDER);
        } else {
            CreateBase(baseOutput);
        }
        break;
    }
}

TZRInputChannel *TZRLoopDevice::GetInputChannel(int idx) const
{
    // Null both for an empty or out-of-range slot and for a slot holding a channel that is not a
    // family input channel.
    return dynamic_cast<TZRInputChannel *>(InputChannel(idx));
}

void TZRLoopDevice::SetInputChannel(int idx, std::unique_ptr<TZRInputChannel> channel)
{
    TLoopDevice::SetInputChannel(idx, std::move(channel));
}

TZROutChannel *TZRLoopDevice::GetOutputChannel(int idx) const
{
    return dynamic_cast<TZROutChannel *>(OutputChannel(idx));
}

void TZRLoopDevice::SetOutputChannel(int idx, std::unique_ptr<TZROutChannel> channel)
{
    TLoopDevice::SetOutputChannel(idx, std::move(channel));
}

halvec::THalvecPanel *TZRLoopDevice::GetPanel() const
{
    return PanelAbove(this, 2);
}

IZRPanelInfo *TZRLoopDevice::GetPanelInfo() const
{
    return PanelInfoAbove(this, 2);
}

ELoopDeviceBase_Type TZRLoopDevice::BaseType() const
{
    const TZRLoopDeviceBase *base = Base();
    return base ? base->BaseType() : ELoopDeviceBase_Type::btNONE;
}

void TZRLoopDevice::SetBaseType(ELoopDeviceBase_Type value)
{
    if (TZRLoopDeviceBase *base = Base())
        base->SetBaseType(value);
}

TZRDeviceBaseOut *TZRLoopDevice::BaseOutput() const
{
    const TZRLoopDeviceBase *base = Base();
    return base ? base->BaseOutput() : nullptr;
}

void TZRLoopDevice::SetDevZone(uint16_t value)
{
    if (!Fzones.empty())
        Fzones.front() = value;
}

void TZRLoopDevice::SetOppoIf(bool)
{
    RaiseAbstractError();
}

void TZRLoopDevice::SetSubtype(ELoopDeviceSub_Type value)
{
    if (FAvailableSubTypes.Contains(value))
        FSubtype = value;
}

bool TZRLoopDevice::SetAsNacFire() const
{
    // Outputs that are not programmable are skipped even if their flag is set, so they never make
    // this true.
    for (int i = 0; i < MAX_OUT_CHANNELS(); ++i) {
        const TZROutChannel *out = GetOutputChannel(i);
        if (out && out->IsProgrammable() && out->SetAsNacFire)
            return true;
    }
    return false;
}

void TZRLoopDevice::SetSetAsNacFire(bool value)
{
    // The panel is looked up only when setting the flag, so clearing it keeps each output's copied
    // activation. Without panel info or a slot-0 output, the flag is still set but nothing is
    // copied.
    const IZRPanelInfo *panel = value ? GetPanelInfo() : nullptr;
    const TZRPanelOut *panelOut = panel ? panel->GetOutputBySlot(0) : nullptr;
    for (int i = 0; i < MAX_OUT_CHANNELS(); ++i) {
        TZROutChannel *out = GetOutputChannel(i);
        if (!out || !out->IsProgrammable())
            continue;
        out->SetAsNacFire = value;
        if (panelOut)
            CopyNacActivation(*panelOut, *out);
    }
}

TZROutChannel *TZRLoopDevice::FirstProgrammableSounderOutput() const
{
    for (int i = 0; i < MAX_OUT_CHANNELS(); ++i) {
        TZROutChannel *out = GetOutputChannel(i);
        // The first match in slot order wins; both UsePanelSettings accessors work on this one
        // output only.
        if (out && out->IsProgrammable() && out->IsSounderOut())
            return out;
    }
    return nullptr;
}

bool TZRLoopDevice::UsePanelSettings() const
{
    const TZROutChannel *out = FirstProgrammableSounderOutput();
    return out && out->UsePanelSettings;
}

void TZRLoopDevice::SetUsePanelSettings(bool value)
{
    if (TZROutChannel *out = FirstProgrammableSounderOutput())
        out->UsePanelSettings = value;
}

void TZRLoopDevice::CreateBase(const QString &outputName, bool outputProgrammable)
{
    // The output is created only for a non-empty name; SetRawBase then takes ownership of the
    // base.
    auto base = std::make_unique<TZRLoopDeviceBase>(this);
    if (!outputName.isEmpty())
        base->SetOutput(std::make_unique<TZRDeviceBaseOut>(outputName, base.get(), 4, 3, true, outputProgrammable));
    SetRawBase(std::move(base));
}

void TZRLoopDevice::CreateRemoteLedOutput()
{
    SetRemoteLedOutput(std::make_unique<TZRRemoteLedOut>(QStringLiteral("RemoteLedOutput"), this, 4, 3, true, true));
}

void TZRLoopDevice::SetOwnDefaults()
{
    Fenabled = true;
    // The LED blinks by default only on models whose row gives them an LED.
    FledBlinking = FhasALed;
}

void TZRLoopDevice::ToXmlNode(pugi::xml_node dest) const
{
    // A null node writes nothing, not even the base-class attributes.
    if (!dest)
        return;
    TLoopDevice::ToXmlNode(dest);
    halvec::XmlWriteAttr(dest, "deviceType", static_cast<int32_t>(DeviceType()));
    halvec::XmlWriteBoolAttr(dest, "extPwrSet", FExtPower);
    halvec::XmlWriteBoolAttr(dest, "isOppoIf", FIsOppoIf);
    halvec::XmlWriteBoolAttr(dest, "setAsOppoIf", FOppoIF);
    halvec::XmlWriteAttr(dest, "subType", static_cast<int32_t>(FSubtype));
    halvec::XmlWriteAttr(dest, "numWarnVer", static_cast<int32_t>(FNumVerificheAvviso));
    halvec::XmlWriteAttr(dest, "numAlmVer", static_cast<int32_t>(FNumVerificheAllarme));
    // The allowedBases element is omitted for an empty set. Otherwise there is one base child per
    // member, with its enum value; a set holding values 0 and 2 gives two children.
    if (!FAvailableBases.IsEmpty()) {
        pugi::xml_node bases = dest.append_child("allowedBases");
        for (size_t b = 0; b < halvec::SLoopDeviceBaseSet_Type::kSize; ++b) {
            if (FAvailableBases.Contains(static_cast<ELoopDeviceBase_Type>(b)))
                halvec::XmlWriteAttr(bases.append_child("base"), "value", static_cast<int32_t>(b));
        }
    }
}

void TZRLoopDevice::FromXmlNode(pugi::xml_node source)
{
    if (!source)
        return;
    TLoopDevice::FromXmlNode(source);
    // The file keeps only the base's type; its loading units follow from it.
    if (TZRLoopDeviceBase *base = Base())
        base->ApplyElectricalValues();

    halvec::XmlReadBoolAttr(source, "extPwrSet", FExtPower);
    halvec::XmlReadBoolAttr(source, "isOppoIf", FIsOppoIf);
    halvec::XmlReadBoolAttr(source, "setAsOppoIf", FOppoIF);
    halvec::XmlReadEnumAttr(source, "subType", FSubtype, ELoopDeviceSub_Type::dst351AVW);
    halvec::XmlReadByteAttr(source, "numWarnVer", FNumVerificheAvviso);
    halvec::XmlReadByteAttr(source, "numAlmVer", FNumVerificheAllarme);

    // The set is cleared and rebuilt from the file, replacing what the constructor derived. A file
    // without allowedBases leaves no bases available.
    FAvailableBases = halvec::SLoopDeviceBaseSet_Type();
    for (pugi::xml_node base : halvec::XmlChildElements(halvec::XmlChild(source, "allowedBases"))) {
        uint8_t value = 0;
        // Children with another name, or without a readable value, are skipped.
        if (std::string_view(base.name()) == "base" && halvec::XmlReadByteAttr(base, "value", value))
            FAvailableBases.Include(static_cast<ELoopDeviceBase_Type>(value));
    }
}

} // namespace zrc
