#include "family/devices/zr_loop_device.h"

#include <gtest/gtest.h>

namespace zrc {
namespace {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

struct STypeRow
{
    ELoopDevice_Type type;
    int code;
    int variant;
    const char *name;
};

// What a new device of each model stores and shows.
const STypeRow kTypes[] = {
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
};

bool HasNoModelClass(ELoopDevice_Type type)
{
    return type >= ELoopDevice_Type::dt574PH && type <= ELoopDevice_Type::dt574PC;
}

TEST(LoopDeviceTypes, EveryModelStoresItsCodeVariantAndNameAndReadsBackAsItself)
{
    ASSERT_EQ(std::size(kTypes), 49u);
    for (const STypeRow &row : kTypes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(row.type), row.code);
        EXPECT_EQ(TZRLoopDevice::GetDeviceRawTypeVariant(row.type), row.variant);
        EXPECT_EQ(TZRLoopDevice::GetDeviceTypeString(row.type).toStdString(), row.name);
        const ELoopDevice_Type readBack = TZRLoopDevice::GetDeviceTypeFromRaw(uint8_t(row.code), uint8_t(row.variant));
        EXPECT_EQ(readBack, HasNoModelClass(row.type) ? ELoopDevice_Type::dtUNKNOWN : row.type);
    }
}

struct SReadCase
{
    int code;
    int variant;
    ELoopDevice_Type expected;
};

TEST(LoopDeviceTypes, SharedCodesAreToldApartByTheVariant)
{
    const SReadCase cases[] = {
        {10, 5, ELoopDevice_Type::dt533PH},       {10, 0, ELoopDevice_Type::dtZR310PH},
        {10, 9, ELoopDevice_Type::dtZR310PH},     {10, 255, ELoopDevice_Type::dtZR310PH},
        {10, 1, ELoopDevice_Type::dtUNKNOWN},     {15, 6, ELoopDevice_Type::dt546P},
        {15, 5, ELoopDevice_Type::dtZR310P},      {20, 7, ELoopDevice_Type::dt533H},
        {20, 1, ELoopDevice_Type::dtZR310H},      {70, 8, ELoopDevice_Type::dt533PC},
        {70, 0, ELoopDevice_Type::dtZR310PC},     {30, 99, ELoopDevice_Type::dt533CH},
        {129, 128, ELoopDevice_Type::dtZR336PS},  {129, 0, ELoopDevice_Type::dtCP558},
        {129, 127, ELoopDevice_Type::dtCP558},    {183, 59, ELoopDevice_Type::dtZR351Sx},
        {183, 51, ELoopDevice_Type::dtZR351Sx},   {183, 52, ELoopDevice_Type::dtVOTA5xx},
        {184, 55, ELoopDevice_Type::dtZR351AIx},  {184, 63, ELoopDevice_Type::dtZR351AIx},
        {184, 64, ELoopDevice_Type::dtZR351AIx},  {184, 65, ELoopDevice_Type::dtZR351AIx},
        {184, 0, ELoopDevice_Type::dtVOTE5xx},    {184, 66, ELoopDevice_Type::dtVOTE5xx},
        {185, 58, ELoopDevice_Type::dtZR351SB},   {185, 50, ELoopDevice_Type::dtZR351SB},
        {185, 59, ELoopDevice_Type::dtVOTI9k},    {186, 62, ELoopDevice_Type::dtZR351AIB},
        {186, 63, ELoopDevice_Type::dtVOTE9k},    {190, 0, ELoopDevice_Type::dtZR351AVB},
        {190, 200, ELoopDevice_Type::dtZR351AVB}, {196, 70, ELoopDevice_Type::dtZR355AVR},
        {192, 70, ELoopDevice_Type::dtZR351AVx},  {0, 7, ELoopDevice_Type::dtNONE},
        {5, 0, ELoopDevice_Type::dtUNKNOWN},      {6, 0, ELoopDevice_Type::dtUNKNOWN},
        {26, 0, ELoopDevice_Type::dtUNKNOWN},     {75, 0, ELoopDevice_Type::dtUNKNOWN},
        {193, 0, ELoopDevice_Type::dtUNKNOWN},    {200, 0, ELoopDevice_Type::dtUNKNOWN},
        {255, 0, ELoopDevice_Type::dtUNKNOWN},
    };
    for (const SReadCase &c : cases)
        EXPECT_EQ(TZRLoopDevice::GetDeviceTypeFromRaw(uint8_t(c.code), uint8_t(c.variant)), c.expected)
            << "code " << c.code << " variant " << c.variant;
}

TEST(LoopDeviceTypes, AStoredCodeNeverReadsAsAModelOfAnotherCode)
{
    for (int code = 0; code < 256; ++code) {
        for (int variant = 0; variant < 256; ++variant) {
            const ELoopDevice_Type type = TZRLoopDevice::GetDeviceTypeFromRaw(uint8_t(code), uint8_t(variant));
            if (type != ELoopDevice_Type::dtUNKNOWN) {
                ASSERT_EQ(TZRLoopDevice::GetDeviceRawType(type), code) << "variant " << variant;
            }
        }
    }
}

TEST(LoopDeviceTypes, ACodeWithoutVariantIsTakenAsTheNewerModel)
{
    const SReadCase cases[] = {
        {10, 5, ELoopDevice_Type::dt533PH}, {15, 6, ELoopDevice_Type::dt546P}, {20, 7, ELoopDevice_Type::dt533H},
        {70, 8, ELoopDevice_Type::dt533PC}, {30, 0, ELoopDevice_Type::dt533CH}, {184, 0, ELoopDevice_Type::dtVOTE5xx},
        {0, 0, ELoopDevice_Type::dtNONE},   {255, 0, ELoopDevice_Type::dtUNKNOWN},
    };
    for (const SReadCase &c : cases) {
        EXPECT_EQ(TZRLoopDevice::GetDeviceDefaultRawTypeVariant(uint8_t(c.code)), c.variant) << c.code;
        EXPECT_EQ(TZRLoopDevice::GetDeviceTypeFromRaw(
                      uint8_t(c.code), TZRLoopDevice::GetDeviceDefaultRawTypeVariant(uint8_t(c.code))),
                  c.expected);
    }
}

TEST(LoopDeviceTypes, ModelsSharingAVariantKeepTheirOwnCodes)
{
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawTypeVariant(ELoopDevice_Type::dtZR351AVx),
              TZRLoopDevice::GetDeviceRawTypeVariant(ELoopDevice_Type::dtZR355AVR));
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(ELoopDevice_Type::dtZR351AVx), 192);
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(ELoopDevice_Type::dtZR355AVR), 196);
}

TEST(LoopDeviceTypes, ValuesOutsideTheEnumerationAreUnknown)
{
    EXPECT_EQ(TZRLoopDevice::GetDeviceTypeString(static_cast<ELoopDevice_Type>(49)).toStdString(), "UNKNOWN");
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(static_cast<ELoopDevice_Type>(200)), 255);
    EXPECT_EQ(TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(17)).toStdString(),
              "UNKNOWN");
    EXPECT_EQ(TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(255)).toStdString(),
              "UNKNOWN");
}

TEST(LoopDeviceTypes, SubtypeNames)
{
    const char *expected[] = {"",          "ZR325VOTAR", "ZR325VOTAW", "ZR325VOTA", "ZR325VOTER", "ZR325VOTEW",
                              "ZR325VOTE", "ZR325VOTOR", "ZR325VOTOW", "ZR351SR",   "ZR351SW",    "ZR355SR",
                              "ZR351AIR",  "ZR351AIW",   "ZR355AIR",   "ZR351AVR",  "ZR351AVW"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(i)).toStdString(),
                  expected[i]);
}

} // namespace
} // namespace zrc
