#include "family/devices/zr_loop_device_types.h"

#include <array>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

namespace {

struct SDeviceTypeRow
{
    ELoopDevice_Type type;
    uint8_t rawCode;
    uint8_t variantWritten;
    const char *name;
};

// Indexed by the model's value.
constexpr std::array<SDeviceTypeRow, 49> kDeviceTypes{{
    {ELoopDevice_Type::dtNONE, 0, 0, "NONE"},
    {ELoopDevice_Type::dt533PH, 10, 5, "ZR378PH"},
    {ELoopDevice_Type::dt546P, 15, 6, "ZR378P"},
    {ELoopDevice_Type::dt533H, 20, 7, "ZR378H"},
    {ELoopDevice_Type::dt533CH, 30, 0, "ZR310CH"},
    {ELoopDevice_Type::dt533PC, 70, 8, "ZR378PC"},
    {ELoopDevice_Type::dtGEX520, 80, 0, "ZR342GEX"},
    {ELoopDevice_Type::dtGEW520, 81, 0, "ZR342GEW"},
    {ELoopDevice_Type::dtGEW533, 82, 0, "ZR342GEW"},
    {ELoopDevice_Type::dtNUK520, 128, 0, "ZR325NUK"},
    {ELoopDevice_Type::dtCP558, 129, 0, "ZR336CP"},
    {ELoopDevice_Type::dtCP561, 130, 0, "ZR337CP"},
    {ELoopDevice_Type::dtNUF520, 145, 0, "ZR325NUF"},
    {ELoopDevice_Type::dtNUD520, 146, 0, "ZR325NUD"},
    {ELoopDevice_Type::dtWOJ520, 148, 0, "ZR325WOJ"},
    {ELoopDevice_Type::dtHAP520, 149, 0, "ZR325HAP"},
    {ELoopDevice_Type::dtNUR520, 161, 0, "ZR325NUR"},
    {ELoopDevice_Type::dtHAT520, 165, 0, "ZR325HAT"},
    {ELoopDevice_Type::dtYEB574, 166, 0, "ZR325YEB"},
    {ELoopDevice_Type::dtYER574, 167, 0, "ZR325YER"},
    {ELoopDevice_Type::dtHAS520, 177, 0, "ZR325HAS"},
    {ELoopDevice_Type::dtHAB520, 181, 0, "ZR325HAB"},
    {ELoopDevice_Type::dtVOTA5xx, 183, 0, "ZR325VOTA"},
    {ELoopDevice_Type::dtVOTE5xx, 184, 0, "ZR325VOTE"},
    {ELoopDevice_Type::dtVOTI9k, 185, 0, "ZR342VOTI"},
    {ELoopDevice_Type::dtVOTE9k, 186, 0, "ZR342VOTUB"},
    {ELoopDevice_Type::dtWOK520, 194, 0, "ZR325WOK"},
    {ELoopDevice_Type::dtWOQ574, 195, 0, "ZR325WOQ"},
    {ELoopDevice_Type::dtVOTO520, 187, 0, "ZR325VOTO"},
    {ELoopDevice_Type::dtVOTO589, 188, 0, "ZR325VOTO-IP65"},
    {ELoopDevice_Type::dtVOTO9k, 189, 0, "ZR342VOTOB"},
    {ELoopDevice_Type::dtZR310PH, 10, 0, "ZR310PH"},
    {ELoopDevice_Type::dtZR310P, 15, 0, "ZR310P"},
    {ELoopDevice_Type::dtZR310H, 20, 0, "ZR310H"},
    {ELoopDevice_Type::dtZR310PC, 70, 0, "ZR310PC"},
    {ELoopDevice_Type::dtZR336PS, 129, 128, "ZR336PS"},
    {ELoopDevice_Type::dtZR351SB, 185, 58, "ZR351SB"},
    {ELoopDevice_Type::dtZR351Sx, 183, 59, "ZR35xSx"},
    {ELoopDevice_Type::dtZR351AIB, 186, 62, "ZR351AIB"},
    {ELoopDevice_Type::dtZR351AIx, 184, 63, "ZR35xAIx"},
    {ELoopDevice_Type::dtZR351AVB, 190, 68, "ZR351AVB"},
    {ELoopDevice_Type::dtZR352AVB, 191, 69, "ZR352AVB"},
    {ELoopDevice_Type::dtZR351AVx, 192, 70, "ZR351AVx"},
    {ELoopDevice_Type::dtZR355AVR, 196, 70, "ZR355AVR"},
    {ELoopDevice_Type::dt574PH, 255, 0, "UNKNOWN"},
    {ELoopDevice_Type::dt574P, 255, 0, "UNKNOWN"},
    {ELoopDevice_Type::dt574H, 255, 0, "UNKNOWN"},
    {ELoopDevice_Type::dt574PC, 255, 0, "UNKNOWN"},
    {ELoopDevice_Type::dtUNKNOWN, 255, 0, "UNKNOWN"},
}};

constexpr bool RowsFollowTheEnumeration()
{
    for (size_t i = 0; i < kDeviceTypes.size(); ++i)
        if (static_cast<size_t>(kDeviceTypes[i].type) != i)
            return false;
    return true;
}
static_assert(RowsFollowTheEnumeration(), "device-type rows must be in the order of the enumeration");

// Reading a stored code: the model the code names, except for the variants listed, which
// name another model (or none). A code without a row names no model.
struct SVariantException
{
    uint8_t variant;
    ELoopDevice_Type type;
};

struct SRawCodeRule
{
    uint8_t code;
    ELoopDevice_Type byDefault;
    std::array<SVariantException, 4> exceptions;
    size_t exceptionCount;
};

constexpr std::array<SRawCodeRule, 35> kRawCodeRules{{
    {0, ELoopDevice_Type::dtNONE, {}, 0},
    {10, ELoopDevice_Type::dtZR310PH, {{{5, ELoopDevice_Type::dt533PH}, {1, ELoopDevice_Type::dtUNKNOWN}}}, 2},
    {15, ELoopDevice_Type::dtZR310P, {{{6, ELoopDevice_Type::dt546P}}}, 1},
    {20, ELoopDevice_Type::dtZR310H, {{{7, ELoopDevice_Type::dt533H}}}, 1},
    {30, ELoopDevice_Type::dt533CH, {}, 0},
    {70, ELoopDevice_Type::dtZR310PC, {{{8, ELoopDevice_Type::dt533PC}}}, 1},
    {80, ELoopDevice_Type::dtGEX520, {}, 0},
    {81, ELoopDevice_Type::dtGEW520, {}, 0},
    {82, ELoopDevice_Type::dtGEW533, {}, 0},
    {128, ELoopDevice_Type::dtNUK520, {}, 0},
    {129, ELoopDevice_Type::dtCP558, {{{128, ELoopDevice_Type::dtZR336PS}}}, 1},
    {130, ELoopDevice_Type::dtCP561, {}, 0},
    {145, ELoopDevice_Type::dtNUF520, {}, 0},
    {146, ELoopDevice_Type::dtNUD520, {}, 0},
    {148, ELoopDevice_Type::dtWOJ520, {}, 0},
    {149, ELoopDevice_Type::dtHAP520, {}, 0},
    {161, ELoopDevice_Type::dtNUR520, {}, 0},
    {165, ELoopDevice_Type::dtHAT520, {}, 0},
    {166, ELoopDevice_Type::dtYEB574, {}, 0},
    {167, ELoopDevice_Type::dtYER574, {}, 0},
    {177, ELoopDevice_Type::dtHAS520, {}, 0},
    {181, ELoopDevice_Type::dtHAB520, {}, 0},
    {183, ELoopDevice_Type::dtVOTA5xx,
     {{{59, ELoopDevice_Type::dtZR351Sx}, {51, ELoopDevice_Type::dtZR351Sx}}}, 2},
    {184, ELoopDevice_Type::dtVOTE5xx,
     {{{55, ELoopDevice_Type::dtZR351AIx},
       {63, ELoopDevice_Type::dtZR351AIx},
       {64, ELoopDevice_Type::dtZR351AIx},
       {65, ELoopDevice_Type::dtZR351AIx}}},
     4},
    {185, ELoopDevice_Type::dtVOTI9k,
     {{{58, ELoopDevice_Type::dtZR351SB}, {50, ELoopDevice_Type::dtZR351SB}}}, 2},
    {186, ELoopDevice_Type::dtVOTE9k, {{{62, ELoopDevice_Type::dtZR351AIB}}}, 1},
    {187, ELoopDevice_Type::dtVOTO520, {}, 0},
    {188, ELoopDevice_Type::dtVOTO589, {}, 0},
    {189, ELoopDevice_Type::dtVOTO9k, {}, 0},
    {190, ELoopDevice_Type::dtZR351AVB, {}, 0},
    {191, ELoopDevice_Type::dtZR352AVB, {}, 0},
    {192, ELoopDevice_Type::dtZR351AVx, {}, 0},
    {194, ELoopDevice_Type::dtWOK520, {}, 0},
    {195, ELoopDevice_Type::dtWOQ574, {}, 0},
    {196, ELoopDevice_Type::dtZR355AVR, {}, 0},
}};

const SDeviceTypeRow *RowOf(ELoopDevice_Type type)
{
    const auto i = static_cast<size_t>(type);
    return i < kDeviceTypes.size() ? &kDeviceTypes[i] : nullptr;
}

} // namespace

ELoopDevice_Type GetDeviceTypeFromRaw(uint8_t typeCode, uint8_t typeVariant)
{
    for (const SRawCodeRule &rule : kRawCodeRules) {
        if (rule.code != typeCode)
            continue;
        for (size_t i = 0; i < rule.exceptionCount; ++i)
            if (rule.exceptions[i].variant == typeVariant)
                return rule.exceptions[i].type;
        return rule.byDefault;
    }
    return ELoopDevice_Type::dtUNKNOWN;
}

uint8_t GetDeviceRawType(ELoopDevice_Type type)
{
    const SDeviceTypeRow *row = RowOf(type);
    return row ? row->rawCode : 255;
}

uint8_t GetDeviceRawTypeVariant(ELoopDevice_Type type)
{
    const SDeviceTypeRow *row = RowOf(type);
    return row ? row->variantWritten : 0;
}

uint8_t GetDeviceDefaultRawTypeVariant(uint8_t deviceRawTypeCode)
{
    switch (deviceRawTypeCode) {
    case 10:
        return 5;
    case 15:
        return 6;
    case 20:
        return 7;
    case 70:
        return 8;
    default:
        return 0;
    }
}

QString GetDeviceTypeString(ELoopDevice_Type type)
{
    const SDeviceTypeRow *row = RowOf(type);
    return QString::fromLatin1(row ? row->name : "UNKNOWN");
}

QString GetDeviceSubtypeTypeString(ELoopDeviceSub_Type subtype)
{
    static constexpr std::array<const char *, 17> kNames{
        "",          "ZR325VOTAR", "ZR325VOTAW", "ZR325VOTA", "ZR325VOTER", "ZR325VOTEW",
        "ZR325VOTE", "ZR325VOTOR", "ZR325VOTOW", "ZR351SR",   "ZR351SW",    "ZR355SR",
        "ZR351AIR",  "ZR351AIW",   "ZR355AIR",   "ZR351AVR",  "ZR351AVW",
    };
    const auto i = static_cast<size_t>(subtype);
    return QString::fromLatin1(i < kNames.size() ? kNames[i] : "UNKNOWN");
}

} // namespace zrc
