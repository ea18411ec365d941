/*
 * Builds the sounder and beacon models from their SLoopDeviceModel row. The output count is
 * settled in the base initializer, from the row's outputs kind and, for some kinds, from the panel
 * type and version. The constructor body then installs either a sounder channel plus a beacon
 * channel, or one channel flagged according to the kind, and copies the row's tones and dB levels.
 * SetAtDefault lays the row's defaults over the shared output-module defaults. Each concrete model
 * only passes its row to TZRSounderModel and then applies the factory settings.
 */
#include "family/devices/zr_sounder_models.h"

#include "family/devices/loop_device_gates.h"

namespace zrc {

using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

namespace {

// Whether the model gets a separate sounder and beacon output on that panel.
bool HasOutputPair(const SLoopDeviceModel &model, Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    // Pair is unconditional, the two Apart kinds depend on the panel, and every other kind gets a
    // single output.
    switch (model.outputs) {
    case ESounderOutputs::PairWhereBeaconApart:
        return PanelDrivesSeparateBeacon(panelType, panelVersion);
    case ESounderOutputs::PairWhereVotoBeaconApart:
        return PanelDrivesSeparateVotoBeacon(panelType, panelVersion);
    case ESounderOutputs::Pair:
        return true;
    default:
        return false;
    }
}

uint8_t OutputCount(const SLoopDeviceModel &model, Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    // This runs in the constructor's base initializer, before the body. The body calls
    // HasOutputPair again with the same arguments, so the channel count matches the channels it
    // installs.
    return HasOutputPair(model, panelType, panelVersion) ? 2 : 1;
}

} // namespace

TZRSounderModel::TZRSounderModel(const SLoopDeviceModel &model, const QString &name, halvec::TNamed *owner,
                                 int32_t idxOnParent, uint16_t address, Epanel_Type panelType,
                                 const TVersionNumber &panelVersion)
    : TZROutModDevice(model, name, owner, idxOnParent, address, panelType, panelVersion,
                      OutputCount(model, panelType, panelVersion))
{
    const QString prefix = QString::fromLatin1(model.outputPrefix);
    // In the pair case channel 0 is the sounder and channel 1 the beacon. isSounder and isBeacon
    // find them by flag, not by index.
    if (HasOutputPair(model, panelType, panelVersion)) {
        // The name is the row's prefix plus a role word such as " Sounder". The remaining
        // constructor arguments are the same for all three channels built here.
        auto sounder = std::make_unique<TZRMultiOutputModuleOut>(prefix + QStringLiteral(" Sounder"), this, 0, 4, 3,
                                                                 true, true);
        sounder->SetIsSounderOut(true);
        SetOutputChannel(0, std::move(sounder));
        auto beacon = std::make_unique<TZRMultiOutputModuleOut>(prefix + QStringLiteral(" Beacon"), this, 1, 4, 3,
                                                                true, true);
        beacon->SetIsBeaconOut(true);
        SetOutputChannel(1, std::move(beacon));
    } else {
        // A single output gets its flags from the kind. SingleSounder flags only the sounder and
        // SingleBeacon only the beacon. Any other kind gets both flags, including a pair kind on a
        // panel that does not drive the beacon separately.
        auto out = std::make_unique<TZRSingleOutputModuleOut>(prefix + QStringLiteral(" Output"), this, 0, 4, 3, true,
                                                              true);
        out->SetIsSounderOut(model.outputs != ESounderOutputs::SingleBeacon);
        out->SetIsBeaconOut(model.outputs != ESounderOutputs::SingleSounder);
        SetOutputChannel(0, std::move(out));
    }
    // The row's dB levels are copied into a vector, and its length becomes FNumVolumes.
    SetTonesAndVolumes(model.Tones(), std::vector<uint8_t>(model.volumes_dB.begin(), model.volumes_dB.end()));
}

void TZRSounderModel::SetAtDefault()
{
    // The shared defaults run first: tones, alarm volumes and blinking, which rely on the channels
    // and volume table the constructor installed.
    TZROutModDevice::SetAtDefault();
    SetOwnDefaults();
    // Only two kinds change the base type. BlinkingBeacon also turns on the beacon mode that
    // ToXmlNode stores as SabBcnMode.
    switch (Model().soundDefaults) {
    case ESounderDefaults::SounderBaseOutput0:
        SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
        break;
    case ESounderDefaults::BlinkingBeacon:
        SetBaseType(ELoopDeviceBase_Type::btNORMAL);
        FSabBeaconMode = true;
        break;
    case ESounderDefaults::Output0:
    case ESounderDefaults::AllOutputs:
        break;
    }
    // AllOutputs visits every channel slot; the other kinds reset just channel 0. Empty slots are
    // skipped, so a single-output model under AllOutputs still resets only its one channel.
    const int outputs = Model().soundDefaults == ESounderDefaults::AllOutputs ? MAX_OUT_CHANNELS() : 1;
    for (int i = 0; i < outputs; ++i) {
        if (TZROutChannel *out = GetOutputChannel(i)) {
            out->SetAtDefault();
            // This is set after the channel's own reset, so it holds whatever that reset assigned.
            out->OptionsPanel.Alarm = true;
        }
    }
}

// Each model constructor passes its row to the base and then calls SetAtDefault. By then the base
// constructor has installed the outputs and volume table that SetAtDefault reads. The leaf has no
// override, so the call resolves to TZRSounderModel::SetAtDefault.
TZROGEX520::TZROGEX520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtGEX520), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROGEW520::TZROGEW520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtGEW520), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROGEW533::TZROGEW533(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtGEW533), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTA5xx::TZROVOTA5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTA5xx), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTE5xx::TZROVOTE5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTE5xx), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTI9k::TZROVOTI9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTI9k), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTE9k::TZROVOTE9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTE9k), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

// As with every model here, one or two outputs depend on the row's outputs kind together with the
// panel passed in.
TZROVOTO520::TZROVOTO520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTO520), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTO589::TZROVOTO589(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTO589), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTO9k::TZROVOTO9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtVOTO9k), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

// The panel type and version are forwarded unchanged, because HasOutputPair may depend on them.
TZRO351SB::TZRO351SB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351SB), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351Sx::TZRO351Sx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351Sx), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AIB::TZRO351AIB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351AIB), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AIx::TZRO351AIx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351AIx), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AVB::TZRO351AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351AVB), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

// Whatever separates this model from the neighbouring 351 variants lies in its row, not in code
// here.
TZRO352AVB::TZRO352AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR352AVB), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AVx::TZRO351AVx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR351AVx), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

// As with the others, a newly constructed device already carries its factory settings, so callers
// need not call SetAtDefault themselves.
TZRO355AVR::TZRO355AVR(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(LoopDeviceModel(ELoopDevice_Type::dtZR355AVR), name, owner, idxOnParent, address,
                      panelType, panelVersion)
{
    SetAtDefault();
}

} // namespace zrc
