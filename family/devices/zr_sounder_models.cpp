#include "family/devices/zr_sounder_models.h"

#include "family/devices/loop_device_gates.h"

#include <array>

namespace zrc {

using halvec::ECantaraTone_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceSub_Type;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::TVersionNumber;

enum class ESounderOutputs : uint8_t {
    SingleSounder,
    SingleBeacon,
    // A sounder and a beacon output where the panel drives them apart, else one output that
    // is both; the two rules differ on the ZR674.
    Rule1,
    Rule2,
    // Always a sounder and a beacon output.
    Pair,
};

enum class ESounderTones : uint8_t { None, SetA, SetB };

enum class ESounderBase : uint8_t {
    None,
    // Mounted on a sounder base, whose output is not programmable.
    SounderOnly,
    // Mounted on any base; the base output is programmable where the panel drives the beacon
    // apart.
    Beacon,
};

enum class ESounderDefaults : uint8_t { Gex, Gew, Output0, AllOutputs };

struct SSounderModel
{
    const char *className;
    ELoopDevice_Type type;
    ESounderOutputs outputs;
    const char *outputPrefix;
    double alarm_mA;
    double stby_mA;
    double loadingUnitsAc;
    double loadingUnitsDc;
    std::array<ELoopDeviceSub_Type, 3> subtypes;
    uint8_t subtypeCount;
    ESounderTones tones;
    std::array<uint8_t, 4> volumes_dB;
    uint8_t volumeCount;
    ESounderBase base;
    ESounderDefaults defaults;
};

namespace {

using enum ELoopDeviceSub_Type;

// Outputs, electrical values (alarm and stand-by mA, loading units AC and DC), subtypes
// (the default first), tones, volume levels in dB, base and factory settings of each model.
constexpr SSounderModel kOGEX520{
    "TZROGEX520", ELoopDevice_Type::dtGEX520, ESounderOutputs::SingleSounder, "GEX",
    0.25, 0.25, 1.0, 1.0,
    {{}}, 0,
    ESounderTones::None, {{}}, 0, ESounderBase::SounderOnly, ESounderDefaults::Gex};
constexpr SSounderModel kOGEW520{
    "TZROGEW520", ELoopDevice_Type::dtGEW520, ESounderOutputs::SingleBeacon, "GEW",
    12.68, 0.19, 1.0, 48.0,
    {{}}, 0,
    ESounderTones::None, {{}}, 0, ESounderBase::Beacon, ESounderDefaults::Gew};
constexpr SSounderModel kOGEW533{
    "TZROGEW533", ELoopDevice_Type::dtGEW533, ESounderOutputs::SingleBeacon, "GEW",
    3.26, 0.25, 1.0, 15.0,
    {{}}, 0,
    ESounderTones::None, {{}}, 0, ESounderBase::Beacon, ESounderDefaults::Gew};
constexpr SSounderModel kOVOTA5xx{
    "TZROVOTA5xx", ELoopDevice_Type::dtVOTA5xx, ESounderOutputs::SingleSounder, "VOTA",
    8.5, 0.45, 1.0, 32.4,
    {{dstVOTA520R, dstVOTA520W, dstVOTA574}}, 3,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::Output0};
constexpr SSounderModel kOVOTE5xx{
    "TZROVOTE5xx", ELoopDevice_Type::dtVOTE5xx, ESounderOutputs::Rule1, "VOTE",
    13.0, 0.45, 1.0, 52.0,
    {{dstVOTE520R, dstVOTE520W, dstVOTE574}}, 3,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kOVOTI9k{
    "TZROVOTI9k", ELoopDevice_Type::dtVOTI9k, ESounderOutputs::SingleSounder, "VOTI",
    4.4, 0.35, 1.0, 16.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 70, 80, 90}}, 4, ESounderBase::None, ESounderDefaults::Output0};
constexpr SSounderModel kOVOTE9k{
    "TZROVOTE9k", ELoopDevice_Type::dtVOTE9k, ESounderOutputs::Rule1, "VOTUB",
    8.6, 0.35, 1.0, 33.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 70, 80, 90}}, 4, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kOVOTO520{
    "TZROVOTO520", ELoopDevice_Type::dtVOTO520, ESounderOutputs::Rule2, "VOTO",
    15.3, 0.35, 1.0, 61.0,
    {{dstVOTO520R, dstVOTO520W}}, 2,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kOVOTO589{
    "TZROVOTO589", ELoopDevice_Type::dtVOTO589, ESounderOutputs::Rule2, "VOTO",
    15.3, 0.35, 1.0, 61.0,
    {{}}, 0,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kOVOTO9k{
    "TZROVOTO9k", ELoopDevice_Type::dtVOTO9k, ESounderOutputs::Rule1, "VOTOB",
    11.3, 0.35, 1.0, 45.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 70, 80, 90}}, 4, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO351SB{
    "TZRO351SB", ELoopDevice_Type::dtZR351SB, ESounderOutputs::SingleSounder, "ZR351SB",
    8.35, 0.37, 1.0, 33.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 70, 80, 90}}, 4, ESounderBase::None, ESounderDefaults::Output0};
constexpr SSounderModel kO351Sx{
    "TZRO351Sx", ELoopDevice_Type::dtZR351Sx, ESounderOutputs::SingleSounder, "ZR351Sx",
    8.5, 0.37, 1.0, 33.0,
    {{dst351SR, dst351SW, dst355SR}}, 3,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::Output0};
constexpr SSounderModel kO351AIB{
    "TZRO351AIB", ELoopDevice_Type::dtZR351AIB, ESounderOutputs::Pair, "ZR351AIB",
    12.87, 0.37, 1.0, 51.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 70, 80, 90}}, 4, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO351AIx{
    "TZRO351AIx", ELoopDevice_Type::dtZR351AIx, ESounderOutputs::Pair, "ZR351AIx",
    12.87, 0.37, 1.0, 51.0,
    {{dst351AIR, dst351AIW, dst355AIR}}, 3,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO351AVB{
    "TZRO351AVB", ELoopDevice_Type::dtZR351AVB, ESounderOutputs::Pair, "ZR351AVB",
    27.5, 0.62, 1.0, 110.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 90}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO352AVB{
    "TZRO352AVB", ELoopDevice_Type::dtZR352AVB, ESounderOutputs::Pair, "ZR352AVB",
    27.5, 0.62, 1.0, 110.0,
    {{}}, 0,
    ESounderTones::SetB, {{60, 90}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO351AVx{
    "TZRO351AVx", ELoopDevice_Type::dtZR351AVx, ESounderOutputs::Pair, "ZR351AVx",
    27.5, 0.62, 1.0, 110.0,
    {{dst351AVR, dst351AVW}}, 2,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};
constexpr SSounderModel kO355AVR{
    "TZRO355AVR", ELoopDevice_Type::dtZR355AVR, ESounderOutputs::Pair, "ZR355AVR",
    27.5, 0.62, 1.0, 110.0,
    {{}}, 0,
    ESounderTones::SetA, {{90, 100}}, 2, ESounderBase::None, ESounderDefaults::AllOutputs};

halvec::SDeviceTonesSet_Type TonesOf(ESounderTones tones)
{
    halvec::SDeviceTonesSet_Type set;
    switch (tones) {
    case ESounderTones::None:
        break;
    case ESounderTones::SetA:
        for (int t = 1; t <= 16; ++t)
            set.Include(static_cast<ECantaraTone_Type>(t));
        break;
    case ESounderTones::SetB:
        for (int t = 1; t <= 17; ++t)
            set.Include(static_cast<ECantaraTone_Type>(t));
        set.Exclude(ECantaraTone_Type::stTEMPORAL_3);
        set.Exclude(ECantaraTone_Type::stCONTINUOUS_850);
        break;
    }
    return set;
}

// Whether the model gets a separate sounder and beacon output on that panel.
bool HasOutputPair(const SSounderModel &model, Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    switch (model.outputs) {
    case ESounderOutputs::Rule1:
        return PanelDrivesSeparateBeacon(panelType, panelVersion);
    case ESounderOutputs::Rule2:
        return PanelDrivesSeparateVotoBeacon(panelType, panelVersion);
    case ESounderOutputs::Pair:
        return true;
    default:
        return false;
    }
}

uint8_t OutputCount(const SSounderModel &model, Epanel_Type panelType, const TVersionNumber &panelVersion)
{
    return HasOutputPair(model, panelType, panelVersion) ? 2 : 1;
}

} // namespace

TZRSounderModel::TZRSounderModel(const SSounderModel &model, const QString &name, halvec::TNamed *owner,
                                 int32_t idxOnParent, uint16_t address, Epanel_Type panelType,
                                 const TVersionNumber &panelVersion)
    : TZROutModDevice(name, owner, idxOnParent, model.type, OutputCount(model, panelType, panelVersion)),
      FModel(model)
{
    FalarmCurrent_mA = model.alarm_mA;
    FstbyCurrent_mA = model.stby_mA;
    FloadingUnitsAc = model.loadingUnitsAc;
    FloadingUnitsDc = model.loadingUnitsDc;
    FhasALed = false;
    FneedsABase = model.base != ESounderBase::None;
    FintegratedIsolator = model.base == ESounderBase::None;

    const QString prefix = QString::fromLatin1(model.outputPrefix);
    if (HasOutputPair(model, panelType, panelVersion)) {
        auto sounder = std::make_unique<TZRMultiOutputModuleOut>(prefix + QStringLiteral(" Sounder"), this, 0, 4, 3,
                                                                 true, true);
        sounder->SetIsSounderOut(true);
        SetOutputChannel(0, std::move(sounder));
        auto beacon = std::make_unique<TZRMultiOutputModuleOut>(prefix + QStringLiteral(" Beacon"), this, 1, 4, 3,
                                                                true, true);
        beacon->SetIsBeaconOut(true);
        SetOutputChannel(1, std::move(beacon));
    } else {
        auto out = std::make_unique<TZRSingleOutputModuleOut>(prefix + QStringLiteral(" Output"), this, 0, 4, 3, true,
                                                              true);
        out->SetIsSounderOut(model.outputs != ESounderOutputs::SingleBeacon);
        out->SetIsBeaconOut(model.outputs != ESounderOutputs::SingleSounder);
        SetOutputChannel(0, std::move(out));
    }

    switch (model.base) {
    case ESounderBase::None:
        break;
    case ESounderBase::SounderOnly:
        FAvailableBases = {ELoopDeviceBase_Type::btSOUNDER};
        CreateBase(QStringLiteral("Base Output"), false);
        break;
    case ESounderBase::Beacon:
        FAvailableBases = {ELoopDeviceBase_Type::btNORMAL, ELoopDeviceBase_Type::btISOLATOR,
                           ELoopDeviceBase_Type::btSOUNDER, ELoopDeviceBase_Type::btADDRESSABLE};
        CreateBase(PanelDrivesSeparateBeacon(panelType, panelVersion) ? QStringLiteral("Base Output") : QString());
        break;
    }

    for (uint8_t i = 0; i < model.subtypeCount; ++i)
        FAvailableSubTypes.Include(model.subtypes[i]);
    if (model.subtypeCount > 0)
        FSubtype = model.subtypes[0];
    SetTonesAndVolumes(TonesOf(model.tones),
                       std::vector<uint8_t>(model.volumes_dB.begin(), model.volumes_dB.begin() + model.volumeCount));
    FaddressOnLoop = address;
}

const char *TZRSounderModel::ClassName() const
{
    return FModel.className;
}

void TZRSounderModel::SetAtDefault()
{
    TZROutModDevice::SetAtDefault();
    SetOwnDefaults();
    switch (FModel.defaults) {
    case ESounderDefaults::Gex:
        SetBaseType(ELoopDeviceBase_Type::btSOUNDER);
        break;
    case ESounderDefaults::Gew:
        SetBaseType(ELoopDeviceBase_Type::btNORMAL);
        FSabBeaconMode = true;
        break;
    default:
        break;
    }
    const int outputs = FModel.defaults == ESounderDefaults::AllOutputs ? MAX_OUT_CHANNELS() : 1;
    for (int i = 0; i < outputs; ++i) {
        if (TZROutChannel *out = GetOutputChannel(i)) {
            out->SetAtDefault();
            out->OptionsPanel.Alarm = true;
        }
    }
}

TZROGEX520::TZROGEX520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOGEX520, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROGEW520::TZROGEW520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOGEW520, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROGEW533::TZROGEW533(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOGEW533, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTA5xx::TZROVOTA5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTA5xx, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTE5xx::TZROVOTE5xx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTE5xx, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTI9k::TZROVOTI9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTI9k, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTE9k::TZROVOTE9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTE9k, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTO520::TZROVOTO520(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTO520, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTO589::TZROVOTO589(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                         Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTO589, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZROVOTO9k::TZROVOTO9k(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kOVOTO9k, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351SB::TZRO351SB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351SB, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351Sx::TZRO351Sx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                     Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351Sx, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AIB::TZRO351AIB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351AIB, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AIx::TZRO351AIx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351AIx, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AVB::TZRO351AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351AVB, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO352AVB::TZRO352AVB(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO352AVB, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO351AVx::TZRO351AVx(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO351AVx, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

TZRO355AVR::TZRO355AVR(const QString &name, halvec::TNamed *owner, int32_t idxOnParent, uint16_t address,
                       Epanel_Type panelType, const TVersionNumber &panelVersion)
    : TZRSounderModel(kO355AVR, name, owner, idxOnParent, address, panelType, panelVersion)
{
    SetAtDefault();
}

} // namespace zrc
