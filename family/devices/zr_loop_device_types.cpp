/*
 * Holds one constant descriptor row per loop-device model and one name per subtype, and answers
 * every lookup by indexing or scanning these tables. Row i must be enumeration value i.
 * Compile-time checks enforce that order, and also that no stored code and variant pair names two
 * models, that each model's written pair reads back as itself, and that every older model has a
 * class. Reading a stored pair scans all rows of the code: a row listing the variant wins, else
 * the code's catch-all row unless it refuses the variant. Values outside the tables fall back to
 * the dtUNKNOWN row or "UNKNOWN".
 */
#include "family/devices/zr_loop_device_types.h"

#include "family/devices/loop_device_gates.h"
#include "family/devices/zr_call_point_models.h"
#include "family/devices/zr_detector_models.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_sounder_models.h"

#include <array>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

// One instantiation per class named through ZRC_MODEL_CLASS, and its address fits
// TLoopDeviceCreator. Every model class therefore needs a constructor taking these six arguments
// in this order, and must convert to a TZRLoopDevice owner.
template <typename T>
std::unique_ptr<TZRLoopDevice> Create(const QString &name, halvec::TNamed *owner, int32_t idxOnParent,
                                      uint16_t addressOnLoop, halvec::Epanel_Type panelType,
                                      const halvec::TVersionNumber &panelVersion)
{
    return std::make_unique<T>(name, owner, idxOnParent, addressOnLoop, panelType, panelVersion);
}

// The class of a row, named once.
#define ZRC_MODEL_CLASS(cls) .className = #cls, .create = &Create<cls>

using enum ELoopDevice_Type;
using enum ELoopDeviceSub_Type;
using A = halvec::EInputAlgorithm_Type;
using S = halvec::EInputSensitivity_Type;
using B = halvec::ELoopDeviceBase_Type;

// Every base type but btNONE and btRELAY. The detector rows that offer a base accept any of these,
// while the GEX sounder row allows only btSOUNDER.
constexpr uint64_t kAnyBase = MaskOf({B::btNORMAL, B::btISOLATOR, B::btSOUNDER, B::btADDRESSABLE});
// Smoke or CO algorithm choice of the PH, CH and ZR310PH rows: disabled, default or enhanced.
constexpr uint64_t kOffDefaultEnhanced = MaskOf({A::atDISABLED, A::atDEFAULT, A::atENHANCED});
// Low, normal or high sensitivity for the smoke channels of the PH, P and ZR310PH rows and the CO
// channel of the CH row.
constexpr uint64_t kLowNormalHigh = MaskOf({S::isLOW, S::isNORMAL, S::isHIGH});
// Heat choices for rows that have another sensing channel as well (PH, CH, ZR310PH), where the
// heat channel may be disabled. kHeatAlone, used by the heat-only H rows, offers atCR in its
// place.
constexpr uint64_t kHeatWithPartner = MaskOf({A::atA1R, A::atA2S, A::atDISABLED});
constexpr uint64_t kHeatAlone = MaskOf({A::atA1R, A::atA2S, A::atCR});
// Volume steps in dB, quietest first, filling two of the four slots. kTwoLevels serves every set A
// sounder and kFourLevels the set B ones, except the AVB rows, which take kAvLevels.
constexpr SShortList<uint8_t, 4> kTwoLevels{90, 100};
constexpr SShortList<uint8_t, 4> kFourLevels{60, 70, 80, 90};
constexpr SShortList<uint8_t, 4> kAvLevels{60, 90};
// Flags of the self-powered modules (HAP, HAT, YEB, YER, WOQ); WOQ adds mfOppoCapable on top.
constexpr uint8_t kSelfPowered = mfLed | mfIsolator | mfOwnSupply;

// One row per model, in the order of the enumeration.
constexpr std::array<SLoopDeviceModel, halvec::kLoopDeviceTypeCount> kModels{{
    {.type = dtNONE, .rawCode = 0, .readBack = AnyVariantExcept(), .name = "NONE"},
    {.type = dt533PH, .rawCode = 10, .variantWritten = 5, .readBack = OnlyVariants({5}), .takenForBareCode = true,
     .name = "ZR378PH", .description = {89019, 89020}, ZRC_MODEL_CLASS(TZRD533PH),
     .electrical = {3.72, 0.25, 1.0, 1.0}, .flags = mfLed, .activationPoints = 1, .base = EModelBase::WithOutput,
     .bases = kAnyBase, .smokeAlgorithms = kOffDefaultEnhanced, .smokeSensitivities = kLowNormalHigh,
     .heatAlgorithms = kHeatWithPartner},
    {.type = dt546P, .rawCode = 15, .variantWritten = 6, .readBack = OnlyVariants({6}), .takenForBareCode = true,
     .name = "ZR378P", .description = {89016, 89017}, ZRC_MODEL_CLASS(TZRD546P),
     .electrical = {3.72, 0.25, 1.0, 1.0}, .flags = mfLed, .activationPoints = 1,
     .base = EModelBase::OutputExceptOnZR640, .bases = kAnyBase, .smokeAlgorithms = MaskOf({A::atDEFAULT}),
     .smokeSensitivities = kLowNormalHigh},
    {.type = dt533H, .rawCode = 20, .variantWritten = 7, .readBack = OnlyVariants({7}), .takenForBareCode = true,
     .name = "ZR378H", .description = {89013, 89014}, ZRC_MODEL_CLASS(TZRD533H),
     .electrical = {3.67, 0.2, 1.0, 1.0}, .flags = mfLed, .activationPoints = 1, .base = EModelBase::WithOutput,
     .bases = kAnyBase, .heatAlgorithms = kHeatAlone},
    {.type = dt533CH, .rawCode = 30, .readBack = AnyVariantExcept(), .name = "ZR310CH",
     .description = {89010, 89011}, ZRC_MODEL_CLASS(TZRD533CH), .electrical = {3.72, 0.25, 1.0, 1.0},
     .flags = mfLed, .activationPoints = 1, .base = EModelBase::WithOutput, .bases = kAnyBase,
     .heatAlgorithms = kHeatWithPartner, .coAlgorithms = kOffDefaultEnhanced, .coSensitivities = kLowNormalHigh},
    {.type = dt533PC, .rawCode = 70, .variantWritten = 8, .readBack = OnlyVariants({8}), .takenForBareCode = true,
     .name = "ZR378PC", .description = {89022, 89023}, ZRC_MODEL_CLASS(TZRD533PC),
     .electrical = {3.86, 0.39, 1.0, 1.2}, .flags = mfLed, .activationPoints = 1, .base = EModelBase::WithOutput,
     .bases = kAnyBase, .smokeAlgorithms = MaskOf({A::atUNIVERSAL, A::atHIGH_IMMUNITY}),
     .smokeSensitivities = MaskOf({S::isKALDOVEN}), .heatAlgorithms = MaskOf({A::atA2S}),
     .coAlgorithms = MaskOf({A::atDEFAULT}), .coSensitivities = MaskOf({S::isLOW, S::isKALDOVEN})},
    {.type = dtGEX520, .rawCode = 80, .readBack = AnyVariantExcept(), .name = "ZR342GEX",
     .description = {89025, 89026}, ZRC_MODEL_CLASS(TZROGEX520), .electrical = {0.25, 0.25, 1.0, 1.0},
     .base = EModelBase::WithFixedOutput, .bases = MaskOf({B::btSOUNDER}), .outputs = ESounderOutputs::SingleSounder,
     .outputPrefix = "GEX", .soundDefaults = ESounderDefaults::SounderBaseOutput0},
    {.type = dtGEW520, .rawCode = 81, .readBack = AnyVariantExcept(), .name = "ZR342GEW",
     .description = {89028, 89029}, ZRC_MODEL_CLASS(TZROGEW520), .electrical = {12.68, 0.19, 1.0, 48.0},
     .base = EModelBase::OutputWhereBeaconApart, .bases = kAnyBase, .outputs = ESounderOutputs::SingleBeacon,
     .outputPrefix = "GEW", .soundDefaults = ESounderDefaults::BlinkingBeacon},
    {.type = dtGEW533, .rawCode = 82, .readBack = AnyVariantExcept(), .name = "ZR342GEW",
     .description = {89028, 89029}, ZRC_MODEL_CLASS(TZROGEW533), .electrical = {3.26, 0.25, 1.0, 15.0},
     .base = EModelBase::OutputWhereBeaconApart, .bases = kAnyBase, .outputs = ESounderOutputs::SingleBeacon,
     .outputPrefix = "GEW", .soundDefaults = ESounderDefaults::BlinkingBeacon},
    {.type = dtNUK520, .rawCode = 128, .readBack = AnyVariantExcept(), .name = "ZR325NUK",
     .description = {89046, 89047}, ZRC_MODEL_CLASS(TZRIONUK520), .electrical = {3.77, 0.3, 1.0, 1.1},
     .flags = mfLed, .activationPoints = 1},
    {.type = dtCP558, .rawCode = 129, .readBack = AnyVariantExcept(), .name = "ZR336CP",
     .description = {89004, 89005}, ZRC_MODEL_CLASS(TZRCP558), .electrical = {4.5, 0.46, 1.0, 1.1}, .flags = mfLed,
     .activationPoints = 1},
    {.type = dtCP561, .rawCode = 130, .readBack = AnyVariantExcept(), .name = "ZR337CP",
     .description = {89007, 89008}, ZRC_MODEL_CLASS(TZRCP561), .electrical = {4.5, 0.46, 1.0, 1.1}, .flags = mfLed,
     .activationPoints = 1},
    {.type = dtNUF520, .rawCode = 145, .readBack = AnyVariantExcept(), .name = "ZR325NUF",
     .description = {89049, 89050}, ZRC_MODEL_CLASS(TZRIONUF520), .electrical = {3.78, 0.3, 1.0, 1.0},
     .flags = mfLed | mfOppoCapable, .activationPoints = 2},
    {.type = dtNUD520, .rawCode = 146, .readBack = AnyVariantExcept(), .name = "ZR325NUD",
     .description = {89052, 89053}, ZRC_MODEL_CLASS(TZRIONUD520), .electrical = {3.78, 0.1, 1.0, 1.0},
     .flags = mfLed, .activationPoints = 2},
    {.type = dtWOJ520, .rawCode = 148, .readBack = AnyVariantExcept(), .name = "ZR325WOJ",
     .description = {89055, 89056}, ZRC_MODEL_CLASS(TZRIOWOJ520), .electrical = {3.78, 0.3, 1.0, 1.0},
     .flags = mfLed, .activationPoints = 1},
    // 32 activation points as a line of conventional detectors; its configuration changes them.
    {.type = dtHAP520, .rawCode = 149, .readBack = AnyVariantExcept(), .name = "ZR325HAP",
     .description = {89058, 89059}, ZRC_MODEL_CLASS(TZRIOHAP520), .electrical = {80.0, 11.0, 5.0, 1.0},
     .flags = kSelfPowered, .activationPoints = 32},
    {.type = dtNUR520, .rawCode = 161, .readBack = AnyVariantExcept(), .name = "ZR325NUR",
     .description = {89061, 89062}, ZRC_MODEL_CLASS(TZRONUR520), .electrical = {3.78, 0.3, 1.0, 1.2},
     .flags = mfLed},
    {.type = dtHAT520, .rawCode = 165, .readBack = AnyVariantExcept(), .name = "ZR325HAT",
     .description = {89064, 89065}, ZRC_MODEL_CLASS(TZRIOHAT520), .electrical = {3.78, 0.43, 1.2, 1.7},
     .flags = kSelfPowered, .activationPoints = 1},
    {.type = dtYEB574, .rawCode = 166, .readBack = AnyVariantExcept(), .name = "ZR325YEB",
     .description = {89067, 89068}, ZRC_MODEL_CLASS(TZRIOYEB574), .electrical = {6.7, 2.1, 2.0, 1.6},
     .flags = kSelfPowered},
    {.type = dtYER574, .rawCode = 167, .readBack = AnyVariantExcept(), .name = "ZR325YER",
     .description = {89070, 89071}, ZRC_MODEL_CLASS(TZRIOYER574), .electrical = {5.9, 1.1, 2.0, 1.5},
     .flags = kSelfPowered},
    {.type = dtHAS520, .rawCode = 177, .readBack = AnyVariantExcept(), .name = "ZR325HAS",
     .description = {89031, 89032}, ZRC_MODEL_CLASS(TZRIOHAS520), .electrical = {3.78, 0.5, 1.0, 1.5},
     .flags = mfLed},
    {.type = dtHAB520, .rawCode = 181, .readBack = AnyVariantExcept(), .name = "ZR325HAB",
     .description = {89076, 89077}, ZRC_MODEL_CLASS(TZRIOHAB520), .electrical = {35.0, 5.0, 1.0, 140.0},
     .flags = mfLed, .activationPoints = 1},
    {.type = dtVOTA5xx, .rawCode = 183, .readBack = AnyVariantExcept(), .name = "ZR325VOTA",
     .description = {89034, 89035}, ZRC_MODEL_CLASS(TZROVOTA5xx), .electrical = {8.5, 0.45, 1.0, 32.4},
     .flags = mfIsolator, .outputs = ESounderOutputs::SingleSounder, .outputPrefix = "VOTA",
     .subtypes = {dstVOTA520R, dstVOTA520W, dstVOTA574}, .tones = kTonesSetA, .volumes_dB = kTwoLevels},
    {.type = dtVOTE5xx, .rawCode = 184, .readBack = AnyVariantExcept(), .name = "ZR325VOTE",
     .description = {89037, 89038}, ZRC_MODEL_CLASS(TZROVOTE5xx), .electrical = {13.0, 0.45, 1.0, 52.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::PairWhereBeaconApart, .outputPrefix = "VOTE",
     .soundDefaults = ESounderDefaults::AllOutputs, .subtypes = {dstVOTE520R, dstVOTE520W, dstVOTE574},
     .tones = kTonesSetA, .volumes_dB = kTwoLevels},
    {.type = dtVOTI9k, .rawCode = 185, .readBack = AnyVariantExcept(), .name = "ZR342VOTI",
     .description = {89040, 89041}, ZRC_MODEL_CLASS(TZROVOTI9k), .electrical = {4.4, 0.35, 1.0, 16.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::SingleSounder, .outputPrefix = "VOTI", .tones = kTonesSetB,
     .volumes_dB = kFourLevels},
    {.type = dtVOTE9k, .rawCode = 186, .readBack = AnyVariantExcept(), .name = "ZR342VOTUB",
     .description = {89043, 89044}, ZRC_MODEL_CLASS(TZROVOTE9k), .electrical = {8.6, 0.35, 1.0, 33.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::PairWhereBeaconApart, .outputPrefix = "VOTUB",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetB, .volumes_dB = kFourLevels},
    {.type = dtWOK520, .rawCode = 194, .readBack = AnyVariantExcept(), .name = "ZR325WOK",
     .description = {89073, 89074}, ZRC_MODEL_CLASS(TZRIOWOK520), .electrical = {6.25, 0.7, 1.2, 1.6},
     .flags = mfLed | mfOppoCapable, .activationPoints = 3},
    // As many activation points as inputs, which the panel type decides.
    {.type = dtWOQ574, .rawCode = 195, .readBack = AnyVariantExcept(), .name = "ZR325WOQ",
     .description = {89079, 89080}, ZRC_MODEL_CLASS(TZRIOWOQ574), .electrical = {5.9, 1.1, 2.0, 1.5},
     .flags = kSelfPowered | mfOppoCapable},
    {.type = dtVOTO520, .rawCode = 187, .readBack = AnyVariantExcept(), .name = "ZR325VOTO",
     .description = {89085, 89086}, ZRC_MODEL_CLASS(TZROVOTO520), .electrical = {15.3, 0.35, 1.0, 61.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::PairWhereVotoBeaconApart, .outputPrefix = "VOTO",
     .soundDefaults = ESounderDefaults::AllOutputs, .subtypes = {dstVOTO520R, dstVOTO520W}, .tones = kTonesSetA,
     .volumes_dB = kTwoLevels},
    {.type = dtVOTO589, .rawCode = 188, .readBack = AnyVariantExcept(), .name = "ZR325VOTO-IP65",
     .description = {89088, 89089}, ZRC_MODEL_CLASS(TZROVOTO589), .electrical = {15.3, 0.35, 1.0, 61.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::PairWhereVotoBeaconApart, .outputPrefix = "VOTO",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetA, .volumes_dB = kTwoLevels},
    {.type = dtVOTO9k, .rawCode = 189, .readBack = AnyVariantExcept(), .name = "ZR342VOTOB",
     .description = {89082, 89083}, ZRC_MODEL_CLASS(TZROVOTO9k), .electrical = {11.3, 0.35, 1.0, 45.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::PairWhereBeaconApart, .outputPrefix = "VOTOB",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetB, .volumes_dB = kFourLevels},
    {.type = dtZR310PH, .rawCode = 10, .readBack = AnyVariantExcept({1}), .name = "ZR310PH",
     .description = {89019, 89011}, ZRC_MODEL_CLASS(TZRD310PH), .electrical = {2.96, 0.25, 1.0, 1.0}, .flags = mfLed, .activationPoints = 1,
     .base = EModelBase::WithOutput, .bases = kAnyBase, .smokeAlgorithms = kOffDefaultEnhanced,
     .smokeSensitivities = kLowNormalHigh, .heatAlgorithms = kHeatWithPartner},
    {.type = dtZR310P, .rawCode = 15, .readBack = AnyVariantExcept(), .name = "ZR310P"},
    {.type = dtZR310H, .rawCode = 20, .readBack = AnyVariantExcept(), .name = "ZR310H",
     .description = {89013, 89011}, ZRC_MODEL_CLASS(TZRD310H),
     .electrical = {2.91, 0.2, 1.0, 1.0}, .flags = mfLed, .activationPoints = 1, .base = EModelBase::WithOutput,
     .bases = kAnyBase, .heatAlgorithms = kHeatAlone},
    {.type = dtZR310PC, .rawCode = 70, .readBack = AnyVariantExcept(), .name = "ZR310PC"},
    // Without an indicator; it draws its stand-by current in alarm as well.
    {.type = dtZR336PS, .rawCode = 129, .variantWritten = 128, .readBack = OnlyVariants({128}), .name = "ZR336PS",
     .description = {89091, 89092}, ZRC_MODEL_CLASS(TZRCP336PS), .electrical = {0.46, 0.46, 1.0, 1.1}, .activationPoints = 1},
    {.type = dtZR351SB, .rawCode = 185, .variantWritten = 58, .readBack = OnlyVariants({58, 50}), .name = "ZR351SB",
     .description = {89094, 89095}, ZRC_MODEL_CLASS(TZRO351SB), .olderModel = dtVOTI9k,
     .electrical = {8.35, 0.37, 1.0, 33.0}, .flags = mfIsolator, .outputs = ESounderOutputs::SingleSounder,
     .outputPrefix = "ZR351SB", .tones = kTonesSetB, .volumes_dB = kFourLevels},
    {.type = dtZR351Sx, .rawCode = 183, .variantWritten = 59, .readBack = OnlyVariants({59, 51}), .name = "ZR35xSx",
     .description = {89097, 89098}, ZRC_MODEL_CLASS(TZRO351Sx), .olderModel = dtVOTA5xx,
     .electrical = {8.5, 0.37, 1.0, 33.0}, .flags = mfIsolator, .outputs = ESounderOutputs::SingleSounder,
     .outputPrefix = "ZR351Sx", .subtypes = {dst351SR, dst351SW, dst355SR}, .tones = kTonesSetA,
     .volumes_dB = kTwoLevels},
    {.type = dtZR351AIB, .rawCode = 186, .variantWritten = 62, .readBack = OnlyVariants({62}), .name = "ZR351AIB",
     .description = {89100, 89101}, ZRC_MODEL_CLASS(TZRO351AIB), .olderModel = dtVOTE9k,
     .electrical = {12.87, 0.37, 1.0, 51.0}, .flags = mfIsolator, .outputs = ESounderOutputs::Pair,
     .outputPrefix = "ZR351AIB", .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetB,
     .volumes_dB = kFourLevels},
    {.type = dtZR351AIx, .rawCode = 184, .variantWritten = 63, .readBack = OnlyVariants({55, 63, 64, 65}),
     .name = "ZR35xAIx", .description = {89103, 89104}, ZRC_MODEL_CLASS(TZRO351AIx), .olderModel = dtVOTE5xx,
     .electrical = {12.87, 0.37, 1.0, 51.0}, .flags = mfIsolator, .outputs = ESounderOutputs::Pair,
     .outputPrefix = "ZR351AIx", .soundDefaults = ESounderDefaults::AllOutputs,
     .subtypes = {dst351AIR, dst351AIW, dst355AIR}, .tones = kTonesSetA, .volumes_dB = kTwoLevels},
    {.type = dtZR351AVB, .rawCode = 190, .variantWritten = 68, .readBack = AnyVariantExcept(), .name = "ZR351AVB",
     .description = {89106, 89107}, ZRC_MODEL_CLASS(TZRO351AVB), .electrical = {27.5, 0.62, 1.0, 110.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::Pair, .outputPrefix = "ZR351AVB",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetB, .volumes_dB = kAvLevels},
    {.type = dtZR352AVB, .rawCode = 191, .variantWritten = 69, .readBack = AnyVariantExcept(), .name = "ZR352AVB",
     .description = {89109, 89110}, ZRC_MODEL_CLASS(TZRO352AVB), .electrical = {27.5, 0.62, 1.0, 110.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::Pair, .outputPrefix = "ZR352AVB",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetB, .volumes_dB = kAvLevels},
    {.type = dtZR351AVx, .rawCode = 192, .variantWritten = 70, .readBack = AnyVariantExcept(), .name = "ZR351AVx",
     .description = {89112, 89113}, ZRC_MODEL_CLASS(TZRO351AVx), .electrical = {27.5, 0.62, 1.0, 110.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::Pair, .outputPrefix = "ZR351AVx",
     .soundDefaults = ESounderDefaults::AllOutputs, .subtypes = {dst351AVR, dst351AVW}, .tones = kTonesSetA,
     .volumes_dB = kTwoLevels},
    {.type = dtZR355AVR, .rawCode = 196, .variantWritten = 70, .readBack = AnyVariantExcept(), .name = "ZR355AVR",
     .description = {89115, 89116}, ZRC_MODEL_CLASS(TZRO355AVR), .electrical = {27.5, 0.62, 1.0, 110.0},
     .flags = mfIsolator, .outputs = ESounderOutputs::Pair, .outputPrefix = "ZR355AVR",
     .soundDefaults = ESounderDefaults::AllOutputs, .tones = kTonesSetA, .volumes_dB = kTwoLevels},
    {.type = dt574PH},
    {.type = dt574P},
    {.type = dt574H},
    {.type = dt574PC},
    {.type = dtUNKNOWN},
}};

#undef ZRC_MODEL_CLASS

// Display name of one subtype. kSubtypes holds one per enumeration value, so the subtype value is
// its index.
struct SLoopDeviceSubtype
{
    ELoopDeviceSub_Type subtype;
    // "" for dstNONE, which GetDeviceSubtypeTypeString turns into an empty string.
    const char *name;
};

constexpr std::array<SLoopDeviceSubtype, halvec::kLoopDeviceSubtypeCount> kSubtypes{{
    {dstNONE, ""},
    {dstVOTA520R, "ZR325VOTAR"},
    {dstVOTA520W, "ZR325VOTAW"},
    {dstVOTA574, "ZR325VOTA"},
    {dstVOTE520R, "ZR325VOTER"},
    {dstVOTE520W, "ZR325VOTEW"},
    {dstVOTE574, "ZR325VOTE"},
    {dstVOTO520R, "ZR325VOTOR"},
    {dstVOTO520W, "ZR325VOTOW"},
    {dst351SR, "ZR351SR"},
    {dst351SW, "ZR351SW"},
    {dst355SR, "ZR355SR"},
    {dst351AIR, "ZR351AIR"},
    {dst351AIW, "ZR351AIW"},
    {dst355AIR, "ZR355AIR"},
    {dst351AVR, "ZR351AVR"},
    {dst351AVW, "ZR351AVW"},
}};

// Reading a stored code: the model that lists the variant, else the model of that code that
// takes the other variants, unless it refuses this one. A code no row reads names no model.
constexpr ELoopDevice_Type TypeFromRaw(uint8_t code, uint8_t variant)
{
    // The code's catch-all row is only remembered while scanning, because a listing row may come
    // after it. For code 129, dtCP558 (any variant) precedes dtZR336PS (only 128).
    const SLoopDeviceModel *others = nullptr;
    for (const SLoopDeviceModel &row : kModels) {
        if (row.rawCode != code)
            continue;
        // A listing row wins at once, so (129, 128) returns dtZR336PS even though dtCP558 was met
        // first.
        if (row.readBack.kind == SReadBack::EKind::OnlyVariants && row.readBack.variants.Contains(variant))
            return row.type;
        // Never rows match neither test. EachCodeReadsOneWay guarantees at most one catch-all per
        // code, so this pointer is never overwritten by a second one.
        if (row.readBack.kind == SReadBack::EKind::AnyOtherVariant)
            others = &row;
    }
    // Worked cases: (10, 0) gives dtZR310PH; (10, 1) gives dtUNKNOWN because dtZR310PH refuses 1;
    // (200, 0) gives dtUNKNOWN since no row has code 200.
    if (others == nullptr || others->readBack.variants.Contains(variant))
        return dtUNKNOWN;
    // (15, 3) gives dtZR310P, a row without a class, for which the factory then returns null.
    return others->type;
}

// Row i must describe enumeration value i in both tables. LoopDeviceModel,
// GetDeviceSubtypeTypeString and OlderModelsHaveClasses index by value and rely on it, so a row
// inserted out of place fails here.
constexpr bool RowsFollowTheEnumeration()
{
    for (size_t i = 0; i < kModels.size(); ++i)
        if (static_cast<size_t>(kModels[i].type) != i)
            return false;
    for (size_t i = 0; i < kSubtypes.size(); ++i)
        if (static_cast<size_t>(kSubtypes[i].subtype) != i)
            return false;
    return true;
}
static_assert(RowsFollowTheEnumeration(), "one row per model and per subtype, in the order of the enumeration");

// A code has at most one model that takes the variants no other model lists, and at most one
// model that a file giving the code alone means.
constexpr bool EachCodeReadsOneWay()
{
    // Compares each pair of rows once, and rows of different codes never conflict. The 574 rows
    // and dtUNKNOWN all keep the default code 255 but pass, being Never rows with empty lists and
    // no bare-code claim.
    for (size_t i = 0; i < kModels.size(); ++i) {
        for (size_t j = i + 1; j < kModels.size(); ++j) {
            const SLoopDeviceModel &a = kModels[i];
            const SLoopDeviceModel &b = kModels[j];
            if (a.rawCode != b.rawCode)
                continue;
            // With two catch-alls, TypeFromRaw would keep the later row, so the answer would hang
            // on row order.
            if (a.readBack.kind == SReadBack::EKind::AnyOtherVariant
                && b.readBack.kind == SReadBack::EKind::AnyOtherVariant)
                return false;
            // With two bare-code rows, GetDeviceDefaultRawTypeVariant would return whichever comes
            // first.
            if (a.takenForBareCode && b.takenForBareCode)
                return false;
            // A variant listed by two rows of one code would read as whichever TypeFromRaw meets
            // first. Checking a's list against b's covers every shared variant, since the pair is
            // visited once.
            for (uint8_t v : a.readBack.variants)
                if (a.readBack.kind == SReadBack::EKind::OnlyVariants
                    && b.readBack.kind == SReadBack::EKind::OnlyVariants && b.readBack.variants.Contains(v))
                    return false;
        }
    }
    return true;
}
static_assert(EachCodeReadsOneWay(), "two models claim the same stored code and variant");

// Whatever a new device of a readable model stores reads back as that model.
constexpr bool EveryReadableModelReadsBackAsItself()
{
    // Runs TypeFromRaw on each readable row's rawCode and variantWritten, so a new device saved
    // and loaded keeps its model. For example, dtZR336PS writes (129, 128), which must come back
    // as dtZR336PS rather than the catch-all dtCP558.
    for (const SLoopDeviceModel &row : kModels)
        if (row.readBack.kind != SReadBack::EKind::Never && TypeFromRaw(row.rawCode, row.variantWritten) != row.type)
            return false;
    return true;
}
static_assert(EveryReadableModelReadsBackAsItself(), "a model's written code and variant read back as another");

// The gated older class of a model is a class too.
constexpr bool OlderModelsHaveClasses()
{
    // Indexing kModels by the older model's value is valid because the order check holds. For
    // example, dtZR351SB names dtVOTI9k, whose row must carry TZROVOTI9k, or building on an older
    // panel would return null.
    for (const SLoopDeviceModel &row : kModels)
        if (row.olderModel != dtNONE && kModels[static_cast<size_t>(row.olderModel)].create == nullptr)
            return false;
    return true;
}
static_assert(OlderModelsHaveClasses(), "an older model named without a class");

} // namespace

// A value at or past the row count gets the dtUNKNOWN row, whose defaults give code 255, name
// "UNKNOWN" and no class.
const SLoopDeviceModel &LoopDeviceModel(ELoopDevice_Type type)
{
    const auto i = static_cast<size_t>(type);
    return i < kModels.size() ? kModels[i] : kModels[static_cast<size_t>(dtUNKNOWN)];
}

// A view over the constant table, which lives for the whole program.
std::span<const SLoopDeviceModel> LoopDeviceModels()
{
    return kModels;
}

// Only one step is taken: the older model's row is returned as is. The older models in the table
// (dtVOTI9k, dtVOTA5xx, dtVOTE9k, dtVOTE5xx) name none of their own.
const SLoopDeviceModel &LoopDeviceModelToBuild(ELoopDevice_Type type, halvec::Epanel_Type panelType,
                                               const halvec::TVersionNumber &panelVersion)
{
    const SLoopDeviceModel &model = LoopDeviceModel(type);
    // For example, dtZR351AIB on a panel that fails PanelTakesNewerSounderModels yields the
    // dtVOTE9k row, so the device is built as TZROVOTE9k.
    if (model.olderModel != dtNONE && !PanelTakesNewerSounderModels(panelType, panelVersion))
        return LoopDeviceModel(model.olderModel);
    return model;
}

// The public entry to the constexpr TypeFromRaw, which the compile-time checks above also run.
ELoopDevice_Type GetDeviceTypeFromRaw(uint8_t typeCode, uint8_t typeVariant)
{
    return TypeFromRaw(typeCode, typeVariant);
}

// Code 255 for dtUNKNOWN, the 574 rows and any value outside the enumeration, as they keep the
// default rawCode.
uint8_t GetDeviceRawType(ELoopDevice_Type type)
{
    return LoopDeviceModel(type).rawCode;
}

// 0 for rows that set no variantWritten, such as dtCP558 or dtZR310PH.
uint8_t GetDeviceRawTypeVariant(ELoopDevice_Type type)
{
    return LoopDeviceModel(type).variantWritten;
}

// Takes the first bare-code row of the code. Only the 533PH, 546P, 533H and 533PC rows claim one,
// so code 10 gives 5 and reads as dt533PH rather than dtZR310PH. Other codes give 0, so code 129
// then reads as dtCP558, since dtZR336PS lists only 128.
uint8_t GetDeviceDefaultRawTypeVariant(uint8_t deviceRawTypeCode)
{
    for (const SLoopDeviceModel &row : kModels)
        if (row.rawCode == deviceRawTypeCode && row.takenForBareCode)
            return row.variantWritten;
    return 0;
}

// The 574 rows keep the default name, so they too show "UNKNOWN". Models sharing a name, such as
// dtGEW520 and dtGEW533 ("ZR342GEW"), give the same text.
QString GetDeviceTypeString(ELoopDevice_Type type)
{
    return QString::fromLatin1(LoopDeviceModel(type).name);
}

// Out-of-range values give "UNKNOWN"; dstNONE gives an empty string from its "" name.
QString GetDeviceSubtypeTypeString(ELoopDeviceSub_Type subtype)
{
    const auto i = static_cast<size_t>(subtype);
    return QString::fromLatin1(i < kSubtypes.size() ? kSubtypes[i].name : "UNKNOWN");
}

} // namespace zrc
