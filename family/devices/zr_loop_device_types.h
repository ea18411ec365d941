#pragma once

// Every loop-device model of the family as one descriptor row: how the panel's loop-device
// page and the installation file store it (raw type code and variant), the names and texts
// the user sees, the class that serves it, its electrical constants and flags, what it allows
// on its base, channels and sounder, and the panel-type and firmware gates that shape it. The
// lookups below, the family constructors and the device factory all read these rows; a new
// model is a new row, and a class of its own only where it behaves differently.

#include "platform/panel_enums.h"
#include "platform/version_number.h"

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

namespace halvec {
class TNamed;
}

namespace zrc {

class TZRLoopDevice;

// Makes a device of a model class: name, owner, index on the owner, address on the loop, and
// the panel type and firmware version the device is built for.
using TLoopDeviceCreator = std::unique_ptr<TZRLoopDevice> (*)(const QString &name, halvec::TNamed *owner,
                                                               int32_t idxOnParent, uint16_t addressOnLoop,
                                                               halvec::Epanel_Type panelType,
                                                               const halvec::TVersionNumber &panelVersion);

// Up to N values of a row, in the order given.
template <typename T, std::size_t N>
struct SShortList
{
    std::array<T, N> items{};
    uint8_t count = 0;

    constexpr SShortList() = default;
    constexpr SShortList(std::initializer_list<T> values)
    {
        for (T v : values)
            items[count++] = v; // more than N values do not compile in a constant expression
    }
    constexpr const T *begin() const { return items.data(); }
    constexpr const T *end() const { return items.data() + count; }
    constexpr bool Contains(T value) const
    {
        for (T v : *this)
            if (v == value)
                return true;
        return false;
    }
};

// The members of an enumeration as the bit mask of its TEnumSet.
template <typename E>
constexpr uint64_t MaskOf(std::initializer_list<E> members)
{
    uint64_t mask = 0;
    for (E m : members)
        mask |= uint64_t(1) << static_cast<unsigned>(m);
    return mask;
}

// The members from first to last, both included.
template <typename E>
constexpr uint64_t MaskRange(E first, E last)
{
    uint64_t mask = 0;
    for (unsigned m = static_cast<unsigned>(first); m <= static_cast<unsigned>(last); ++m)
        mask |= uint64_t(1) << m;
    return mask;
}

// Which stored variants of the model's raw code read back as the model. Where two models
// share a code, one lists its variants and the other takes every variant not listed (minus
// the ones it refuses, which name no model).
struct SReadBack
{
    enum class EKind : uint8_t { Never, AnyOtherVariant, OnlyVariants };
    EKind kind = EKind::Never;
    // OnlyVariants: the variants read as the model; AnyOtherVariant: the ones refused.
    SShortList<uint8_t, 4> variants{};
};

constexpr SReadBack AnyVariantExcept(std::initializer_list<uint8_t> refused = {})
{
    return {SReadBack::EKind::AnyOtherVariant, refused};
}
constexpr SReadBack OnlyVariants(std::initializer_list<uint8_t> variants)
{
    return {SReadBack::EKind::OnlyVariants, variants};
}

// The two texts of the language files that describe the model: heading and body; 0 none.
struct SDescriptionCodes
{
    int32_t heading = 0;
    int32_t body = 0;
};

struct SElectrical
{
    double alarm_mA = 0.0;
    double stby_mA = 0.0;
    double loadingUnitsAc = 0.0;
    double loadingUnitsDc = 0.0;
};

// The device's own flags.
enum EModelFlag : uint8_t {
    mfLed = 1,
    mfIsolator = 2,     // an integrated isolator
    mfOwnSupply = 4,    // a supply of its own
    mfOppoCapable = 8,  // can serve as a unit of the OPPO interface
};

// The base a model is mounted on, with the gates that decide its output.
enum class EModelBase : uint8_t {
    None,
    WithOutput,             // a base with a programmable output
    WithFixedOutput,        // a base whose output is not programmable
    OutputWhereBeaconApart, // the output only where the panel drives sounder and beacon apart
    OutputExceptOnZR640,    // on a ZR640 no output and no sounder base
};

// The outputs of a sounder or beacon model, with the gates that decide them.
enum class ESounderOutputs : uint8_t {
    None,
    SingleSounder,
    SingleBeacon,
    // A sounder and a beacon output where the panel drives them apart, else one output that
    // is both; the two gates differ on the ZR674.
    PairWhereBeaconApart,
    PairWhereVotoBeaconApart,
    Pair, // always a sounder and a beacon output
};

// What a sounder model's own defaults do after the family's.
enum class ESounderDefaults : uint8_t {
    Output0,
    AllOutputs,
    SounderBaseOutput0, // the sounder base, then output 0
    BlinkingBeacon,     // the normal base and the beacon flashing, then output 0
};

// Tone sets of the sounder models: set A the first sixteen tones, set B all seventeen but the
// temporal-3 and 850 Hz tones.
constexpr uint64_t kTonesSetA =
    MaskRange(halvec::ECantaraTone_Type::stDUTCH_SLOW_WHOOP, halvec::ECantaraTone_Type::stCONVENTIONAL_BELL);
constexpr uint64_t kTonesSetB =
    MaskRange(halvec::ECantaraTone_Type::stDUTCH_SLOW_WHOOP, halvec::ECantaraTone_Type::stAUSTRALIAN_SOUND)
    & ~MaskOf({halvec::ECantaraTone_Type::stTEMPORAL_3, halvec::ECantaraTone_Type::stCONTINUOUS_850});

struct SLoopDeviceModel
{
    halvec::ELoopDevice_Type type = halvec::ELoopDevice_Type::dtUNKNOWN;

    // How it is stored.
    uint8_t rawCode = 255;
    uint8_t variantWritten = 0; // what a new device stores
    SReadBack readBack{};
    bool takenForBareCode = false; // the model a file means when it gives the code alone
    const char *name = "UNKNOWN";  // the model text shown
    SDescriptionCodes description{};

    // The class that serves it; none for a model without a class.
    const char *className = nullptr;
    TLoopDeviceCreator create = nullptr;
    // The model whose class a panel below the newer-sounder gate gets instead; dtNONE: none.
    halvec::ELoopDevice_Type olderModel = halvec::ELoopDevice_Type::dtNONE;

    // What a new device is.
    SElectrical electrical{};
    uint8_t flags = 0; // EModelFlag
    uint8_t activationPoints = 0;
    EModelBase base = EModelBase::None;
    uint64_t bases = 0; // SLoopDeviceBaseSet_Type

    // What its sensing channels allow (EInputAlgorithmSet_Type, EInputSensitivitySet_Type).
    uint64_t smokeAlgorithms = 0;
    uint64_t smokeSensitivities = 0;
    uint64_t heatAlgorithms = 0;
    uint64_t coAlgorithms = 0;
    uint64_t coSensitivities = 0;

    // Sounders and beacons.
    ESounderOutputs outputs = ESounderOutputs::None;
    const char *outputPrefix = "";
    ESounderDefaults soundDefaults = ESounderDefaults::Output0;
    SShortList<halvec::ELoopDeviceSub_Type, 3> subtypes{}; // the default first
    uint64_t tones = 0;                                 // SDeviceTonesSet_Type
    SShortList<uint8_t, 4> volumes_dB{};                // quietest first

    constexpr bool Has(EModelFlag flag) const { return (flags & flag) != 0; }
    halvec::SLoopDeviceBaseSet_Type Bases() const { return halvec::SLoopDeviceBaseSet_Type::FromMask(bases); }
    halvec::SDeviceTonesSet_Type Tones() const { return halvec::SDeviceTonesSet_Type::FromMask(tones); }
};

// The row of a model; the dtUNKNOWN row for a value outside the enumeration.
const SLoopDeviceModel &LoopDeviceModel(halvec::ELoopDevice_Type type);
// Every row, in the order of the enumeration.
std::span<const SLoopDeviceModel> LoopDeviceModels();
// The row whose class a new device of the model is built with for that panel: the model's
// own, or its older model's on a panel below the newer-sounder gate.
const SLoopDeviceModel &LoopDeviceModelToBuild(halvec::ELoopDevice_Type type, halvec::Epanel_Type panelType,
                                               const halvec::TVersionNumber &panelVersion);

// The model that a stored code and variant name; dtUNKNOWN when they name none.
halvec::ELoopDevice_Type GetDeviceTypeFromRaw(uint8_t typeCode, uint8_t typeVariant);
// The code and the variant a new device of the model stores.
uint8_t GetDeviceRawType(halvec::ELoopDevice_Type type);
uint8_t GetDeviceRawTypeVariant(halvec::ELoopDevice_Type type);
// The variant to assume when a file gives only the code.
uint8_t GetDeviceDefaultRawTypeVariant(uint8_t deviceRawTypeCode);
// "ZR378PH", ...; "UNKNOWN" for a value that is not a model.
QString GetDeviceTypeString(halvec::ELoopDevice_Type type);
// "ZR325VOTAR", ...; empty for dstNONE, "UNKNOWN" for a value that is not a subtype.
QString GetDeviceSubtypeTypeString(halvec::ELoopDeviceSub_Type subtype);

} // namespace zrc
