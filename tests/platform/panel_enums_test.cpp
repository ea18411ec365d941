/*
 * Checks the text conversions, stored numeric values, type-to-variant maps and bit sets declared
 * for the panel enumerations. Each ...ToText function takes an int and returns a fixed label, or
 * "ENUM not set(n)" for a value with no label, and typed overloads must give the same label as the
 * int ones. TypeToValueMapA gives the set of variants of a panel type and TypeToValueMapB the type
 * of one variant, and the two must agree both ways. Enum sets keep member n as bit n of their
 * mask.
 */
#include "platform/panel_enums.h"

#include <gtest/gtest.h>

#include <vector>

using namespace halvec;

namespace {

// One table row: the function's name for the failure message, the int overload under test, an
// input and the exact expected label.
struct TextCase
{
    const char *function;
    QString (*toText)(int);
    int value;
    const char *text;
};

// Each function is checked at every member and at the first value past its last one. McuIdToText
// has no label at 8 but one at 9. PanelTypeToLongText and CantaraToneToText are also probed well
// outside the range, at 255 and -1. In PanelVariantToText, 6 and 7 share a label, as do 9 and 10,
// so a label alone does not identify a variant.
const std::vector<TextCase> kTextCases = {
    {"PanelOutputTypeToText", PanelOutputTypeToText, 0, "NONE"},
    {"PanelOutputTypeToText", PanelOutputTypeToText, 1, "SC"},
    {"PanelOutputTypeToText", PanelOutputTypeToText, 2, "SOC"},
    {"PanelOutputTypeToText", PanelOutputTypeToText, 3, "OC"},
    {"PanelOutputTypeToText", PanelOutputTypeToText, 4, "RELAY"},
    {"PanelOutputTypeToText", PanelOutputTypeToText, 5, "ENUM not set(5)"},

    {"PanelTypeToText", PanelTypeToText, 0, "NONE"},
    {"PanelTypeToText", PanelTypeToText, 1, "RESERVED"},
    {"PanelTypeToText", PanelTypeToText, 2, "ZR640"},
    {"PanelTypeToText", PanelTypeToText, 3, "ZR652"},
    {"PanelTypeToText", PanelTypeToText, 4, "ZR674"},
    {"PanelTypeToText", PanelTypeToText, 5, "ZR687"},
    {"PanelTypeToText", PanelTypeToText, 6, "ENUM not set(6)"},

    {"PanelTypeToLongText", PanelTypeToLongText, 0, "NONE"},
    {"PanelTypeToLongText", PanelTypeToLongText, 1, "RESERVED"},
    {"PanelTypeToLongText", PanelTypeToLongText, 2, "ZIRVANDER 640"},
    {"PanelTypeToLongText", PanelTypeToLongText, 3, "ZIRVANDER 652"},
    {"PanelTypeToLongText", PanelTypeToLongText, 4, "ZIRVANDER 674"},
    {"PanelTypeToLongText", PanelTypeToLongText, 5, "ZIRVANDER 687"},
    {"PanelTypeToLongText", PanelTypeToLongText, 255, "ENUM not set(255)"},

    {"PanelVariantToText", PanelVariantToText, 0, "NONE"},
    {"PanelVariantToText", PanelVariantToText, 1, "ZR652-L"},
    {"PanelVariantToText", PanelVariantToText, 2, "ZR652-H/HK"},
    {"PanelVariantToText", PanelVariantToText, 3, "ZR652-HKR"},
    {"PanelVariantToText", PanelVariantToText, 4, "ZR643"},
    {"PanelVariantToText", PanelVariantToText, 5, "ZR648"},
    {"PanelVariantToText", PanelVariantToText, 6, "ZR674"},
    {"PanelVariantToText", PanelVariantToText, 7, "ZR674"},
    {"PanelVariantToText", PanelVariantToText, 8, "ZR674-HKR"},
    {"PanelVariantToText", PanelVariantToText, 9, "ZR687"},
    {"PanelVariantToText", PanelVariantToText, 10, "ZR687"},
    {"PanelVariantToText", PanelVariantToText, 11, "ZR687-HKR"},
    {"PanelVariantToText", PanelVariantToText, 12, "ENUM not set(12)"},

    {"McuIdToText", McuIdToText, 0, "NONE"},
    {"McuIdToText", McuIdToText, 1, "MAIN_CTRL"},
    {"McuIdToText", McuIdToText, 2, "LOOP_CTRL"},
    {"McuIdToText", McuIdToText, 3, "USER_IF"},
    {"McuIdToText", McuIdToText, 4, "AUX_CTRL"},
    {"McuIdToText", McuIdToText, 5, "REPEATER"},
    {"McuIdToText", McuIdToText, 6, "MFI"},
    {"McuIdToText", McuIdToText, 7, "PSTN"},
    {"McuIdToText", McuIdToText, 8, "ENUM not set(8)"},
    {"McuIdToText", McuIdToText, 9, "IP"},
    {"McuIdToText", McuIdToText, 10, "ENUM not set(10)"},

    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 0, "NONE"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 1, "NORMAL"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 2, "ISOLATOR"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 3, "RELAY"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 4, "SOUNDER"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 5, "ADDRESSABLE"},
    {"LoopDeviceBaseTypeToText", LoopDeviceBaseTypeToText, 6, "ENUM not set(6)"},

    {"PanelPsuTypeToText", PanelPsuTypeToText, 0, "NONE"},
    {"PanelPsuTypeToText", PanelPsuTypeToText, 1, "KQX50T24"},
    {"PanelPsuTypeToText", PanelPsuTypeToText, 2, "KQX75T24"},
    {"PanelPsuTypeToText", PanelPsuTypeToText, 3, "QMV140T24"},
    {"PanelPsuTypeToText", PanelPsuTypeToText, 4, "ENUM not set(4)"},

    {"InputConnectionTypeToText", InputConnectionTypeToText, 0, "NONE"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 1, "B NO"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 2, "C NO"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 3, "C NC"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 4, "KEY SAFE"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 5, "CONVENTIONAL"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 6, "GAS SOURCE"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 7, "GAS SINK"},
    {"InputConnectionTypeToText", InputConnectionTypeToText, 8, "ENUM not set(8)"},

    {"InputFunctionModeToText", InputFunctionModeToText, 0, "NONE"},
    {"InputFunctionModeToText", InputFunctionModeToText, 1, "NORMAL"},
    {"InputFunctionModeToText", InputFunctionModeToText, 2, "DOOR ACTIVATION"},
    {"InputFunctionModeToText", InputFunctionModeToText, 3, "DOOR MONITORING"},
    {"InputFunctionModeToText", InputFunctionModeToText, 4, "ENUM not set(4)"},

    {"CantaraToneToText", CantaraToneToText, 0, "NONE"},
    {"CantaraToneToText", CantaraToneToText, 1, "Dutch Slow Whoop"},
    {"CantaraToneToText", CantaraToneToText, 2, "7Hz Fast Sweep"},
    {"CantaraToneToText", CantaraToneToText, 3, "BS 1Hz Sweep"},
    {"CantaraToneToText", CantaraToneToText, 4, "2 Tone"},
    {"CantaraToneToText", CantaraToneToText, 5, "Temporal 4"},
    {"CantaraToneToText", CantaraToneToText, 6, "Temporal 3"},
    {"CantaraToneToText", CantaraToneToText, 7, "March Time Beep"},
    {"CantaraToneToText", CantaraToneToText, 8, "Continuous 970"},
    {"CantaraToneToText", CantaraToneToText, 9, "Continuous 850"},
    {"CantaraToneToText", CantaraToneToText, 10, "DIN 1HZ Sweep"},
    {"CantaraToneToText", CantaraToneToText, 11, "Banshee LF Fuzzer"},
    {"CantaraToneToText", CantaraToneToText, 12, "3Hz Banshee Fast Sweep"},
    {"CantaraToneToText", CantaraToneToText, 13, "9Hz Banshee Fast Sweep"},
    {"CantaraToneToText", CantaraToneToText, 14, "Alternating"},
    {"CantaraToneToText", CantaraToneToText, 15, "Yodalarm"},
    {"CantaraToneToText", CantaraToneToText, 16, "Conventional Bell"},
    {"CantaraToneToText", CantaraToneToText, 17, "Australian/Temporal 3"},
    {"CantaraToneToText", CantaraToneToText, 18, "ENUM not set(18)"},
    {"CantaraToneToText", CantaraToneToText, -1, "ENUM not set(-1)"},
};

} // namespace

TEST(PanelEnumTexts, EveryValueGivesItsExactText)
{
    // One test covers all rows, so the function name and input go into each failure message.
    for (const TextCase &c : kTextCases)
        EXPECT_EQ(c.toText(c.value), QString::fromLatin1(c.text)) << c.function << "(" << c.value << ")";
}

TEST(PanelEnumTexts, TypedOverloadsAgreeWithTheNumericOnes)
{
    // mfGSM has no label, so the typed call falls back to the "ENUM not set" text with its number,
    // 8.
    EXPECT_EQ(McuIdToText(EMcuId_Type::mfGSM), "ENUM not set(8)");
    // pstQMV35T24 yields the label of value 1, so the typed overload goes by the number, not by
    // the member's name.
    EXPECT_EQ(PanelPsuTypeToText(EpanelPsu_Type::pstQMV35T24), "KQX50T24");
    EXPECT_EQ(CantaraToneToText(ECantaraTone_Type::stAUSTRALIAN_SOUND), "Australian/Temporal 3");
    EXPECT_EQ(PanelVariantToText(Epanel_Variant::pvZR687H), "ZR687");
}

TEST(PanelEnumValues, StoredValuesAreFixed)
{
    // Spot checks at the ends of the longer enumerations: these numbers are in files and pages.
    EXPECT_EQ(static_cast<int>(ELoopDevice_Type::dtVOTA5xx), 22);
    EXPECT_EQ(static_cast<int>(ELoopDevice_Type::dtZR310PH), 31);
    EXPECT_EQ(static_cast<int>(ELoopDevice_Type::dtUNKNOWN), 48);
    EXPECT_EQ(static_cast<int>(ELoopDeviceSub_Type::dst351AVW), 16);
    EXPECT_EQ(static_cast<int>(EPanelEvent_Type::pePERIODIC_REPORT), 16);
    EXPECT_EQ(static_cast<int>(E_LogEvtSource_Type::evsRELAY_FIRE), 12);
    EXPECT_EQ(static_cast<int>(E_LogEvtClass_Type::evcRIPRISTINO_AVVISO), 10);
    // wmINSTALLER_MODE must stay the first member; inserting a member before any of these values
    // would shift it and fail here.
    EXPECT_EQ(static_cast<int>(EWorkingMode::wmINSTALLER_MODE), 0);
}

TEST(PanelModelMaps, VariantsOfEachModelAndBack)
{
    // One panel type and the mask of its variants, bit n standing for variant n.
    struct MapCase
    {
        Epanel_Type type;
        uint64_t mask;
    };
    // Example: 0x01C0 is 256+128+64, so that type owns variants 6, 7 and 8. 0x000E holds 1 to 3,
    // 0x0030 holds 4 and 5 and 0x0E00 holds 9 to 11, and the first two types own none.
    const MapCase cases[] = {
        {Epanel_Type::ptNONE, 0x0000},  {Epanel_Type::ptRESERVED, 0x0000}, {Epanel_Type::ptZR640, 0x0030},
        {Epanel_Type::ptZR652, 0x000E}, {Epanel_Type::ptZR674, 0x01C0},    {Epanel_Type::ptZR687, 0x0E00},
    };
    int variantsSeen = 0;
    for (const MapCase &c : cases) {
        const SPanelVariant_Type variants = TypeToValueMapA(c.type);
        EXPECT_EQ(variants.Mask(), c.mask) << PanelTypeToText(c.type).toStdString();
        // Variants run from 0 to 11, and every contained one must map back to the type that listed
        // it.
        for (int v = 0; v < 12; ++v) {
            const auto variant = static_cast<Epanel_Variant>(v);
            if (variants.Contains(variant)) {
                EXPECT_EQ(TypeToValueMapB(variant), c.type) << v;
                ++variantsSeen;
            }
        }
    }
    // The masks hold 3+3+3+2 bits, and the map-back check above keeps any variant from being
    // counted under two types.
    EXPECT_EQ(variantsSeen, 11); // every variant but pvNONE belongs to exactly one model
    EXPECT_EQ(TypeToValueMapB(Epanel_Variant::pvNONE), Epanel_Type::ptNONE);
}

TEST(PanelModelMaps, NonMembersMapToNothing)
{
    // 6 is one past the last panel type and 12 one past the last variant.
    EXPECT_TRUE(TypeToValueMapA(static_cast<Epanel_Type>(6)).IsEmpty());
    EXPECT_EQ(TypeToValueMapB(static_cast<Epanel_Variant>(12)), Epanel_Type::ptNONE);
}

TEST(EnumSets, MaskBitNIsMemberN)
{
    // stNONE is bit 0 and the tone with value 17 is bit 17, giving 0x20001.
    SDeviceTonesSet_Type tones{ECantaraTone_Type::stNONE, ECantaraTone_Type::stAUSTRALIAN_SOUND};
    EXPECT_EQ(tones.Mask(), (1u << 17) | 1u);
    tones.Exclude(ECantaraTone_Type::stNONE);
    EXPECT_FALSE(tones.Contains(ECantaraTone_Type::stNONE));
    // FromMask rebuilds the same set from its mask.
    EXPECT_EQ(SDeviceTonesSet_Type::FromMask(tones.Mask()), tones);

    // Bits beyond the last member are dropped, and a non-member value is never contained.
    const SPanelSet_Type panels = SPanelSet_Type::FromMask(0xFFFFFFFFu);
    // Only bits 0 to 5 name panel types, so 0xFFFFFFFF keeps six members and the mask shrinks to
    // 0x3F.
    EXPECT_EQ(panels.Count(), 6u);
    EXPECT_EQ(panels.Mask(), 0x3Fu);
    EXPECT_FALSE(panels.Contains(static_cast<Epanel_Type>(6)));

    SLoopDeviceSet_Type devices;
    devices.Include(ELoopDevice_Type::dtUNKNOWN);
    // dtUNKNOWN is 48, past 32 bits, so this mask needs 64 bits.
    EXPECT_EQ(devices.Mask(), uint64_t(1) << 48);
}
