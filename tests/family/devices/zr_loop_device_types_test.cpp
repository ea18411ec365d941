/*
 * Checks how each loop device model maps to the code and variant bytes it stores, the name it
 * shows, its description texts and the model actually built for a panel. kTypes holds the expected
 * values, and the first test walks it both ways: model to bytes and name, then bytes back to
 * model. Further tests cover byte pairs a device could send but no model writes, the default
 * variant for a bare code, and values past the enumeration. Description ids are checked against
 * the English language file read from the source tree. The last test covers newer sounders that
 * are built as older models on older panel firmware.
 */
#include "family/devices/zr_loop_device.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace zrc {
namespace {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;

// One expected row: a model, the code byte and variant byte a new device of it stores, and the
// name it shows.
struct STypeRow
{
    ELoopDevice_Type type;
    // Codes are not unique. The four 574 models and dtUNKNOWN all store 255, and dt533PH and
    // dtZR310PH both store 10.
    int code;
    // The variant is 0 for most models and only tells apart models that share a code. For example,
    // 10 with variant 5 is dt533PH, while 10 with variant 0 is dtZR310PH.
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

// The four 574 models store the same 255 code as dtUNKNOWN, so their bytes can only read back as
// dtUNKNOWN. The range test relies on dt574PH through dt574PC being neighbours in the enumeration,
// in the order the table lists them.
bool HasNoModelClass(ELoopDevice_Type type)
{
    return type >= ELoopDevice_Type::dt574PH && type <= ELoopDevice_Type::dt574PC;
}

// Each model must write its own code, variant and name, and reading that code and variant back
// must give the same model again. The only exception is the 574 models, which read back as
// unknown.
TEST(LoopDeviceTypes, EveryModelStoresItsCodeVariantAndNameAndReadsBackAsItself)
{
    // The loop finds rows by their type field, so this count check is what makes a model added to
    // the enumeration without a row here fail.
    ASSERT_EQ(std::size(kTypes), halvec::kLoopDeviceTypeCount);
    for (const STypeRow &row : kTypes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(row.type), row.code);
        EXPECT_EQ(TZRLoopDevice::GetDeviceRawTypeVariant(row.type), row.variant);
        EXPECT_EQ(TZRLoopDevice::GetDeviceTypeString(row.type).toStdString(), row.name);
        // The uint8_t casts are lossless because every code and variant in kTypes lies between 0
        // and 255.
        const ELoopDevice_Type readBack = TZRLoopDevice::GetDeviceTypeFromRaw(uint8_t(row.code), uint8_t(row.variant));
        // For example, dt574P stores 255 with variant 0, which reads back as dtUNKNOWN rather than
        // dt574P.
        EXPECT_EQ(readBack, HasNoModelClass(row.type) ? ELoopDevice_Type::dtUNKNOWN : row.type);
    }
}

struct SReadCase
{
    int code;
    int variant;
    ELoopDevice_Type expected;
};

// Pairs that no model writes still read as a model where the code is known. Code 10 takes
// dtZR310PH for variants 0, 9 and 255 but is unknown for variant 1. Code 183 gives dtZR351Sx for
// variants 51 and 59 but dtVOTA5xx for 52. Code 184 gives dtZR351AIx for 55 to 65 and dtVOTE5xx
// for 0 and 66. Code 30 ignores the variant. Codes with no model, such as 5, 26 or 193, stay
// unknown whatever the variant.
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
    // There is no SCOPED_TRACE in this loop, so the failure message names the pair itself.
    for (const SReadCase &c : cases)
        EXPECT_EQ(TZRLoopDevice::GetDeviceTypeFromRaw(uint8_t(c.code), uint8_t(c.variant)), c.expected)
            << "code " << c.code << " variant " << c.variant;
}

// Walks all 65536 pairs and requires that any model read back writes the same code. The variant
// can therefore only choose among models of that code. ASSERT_EQ ends the test at the first
// mismatch.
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

// GetDeviceDefaultRawTypeVariant supplies the variant to assume when only a code is known, and
// that pair must then read as the listed model. For example, code 10 gets variant 5 and reads as
// dt533PH, not dtZR310PH. Codes 30, 184, 0 and 255 get variant 0.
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

// Both dtZR351AVx and dtZR355AVR store variant 70, so only their codes, 192 and 196, keep them
// apart when read.
TEST(LoopDeviceTypes, ModelsSharingAVariantKeepTheirOwnCodes)
{
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawTypeVariant(ELoopDevice_Type::dtZR351AVx),
              TZRLoopDevice::GetDeviceRawTypeVariant(ELoopDevice_Type::dtZR355AVR));
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(ELoopDevice_Type::dtZR351AVx), 192);
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(ELoopDevice_Type::dtZR355AVR), 196);
}

// Values cast past the last enumerator, including 200 and 255, give the "UNKNOWN" name and code
// 255, the same as dtUNKNOWN.
TEST(LoopDeviceTypes, ValuesOutsideTheEnumerationAreUnknown)
{
    EXPECT_EQ(TZRLoopDevice::GetDeviceTypeString(static_cast<ELoopDevice_Type>(halvec::kLoopDeviceTypeCount))
                  .toStdString(),
              "UNKNOWN");
    EXPECT_EQ(TZRLoopDevice::GetDeviceRawType(static_cast<ELoopDevice_Type>(200)), 255);
    EXPECT_EQ(
        TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(halvec::kLoopDeviceSubtypeCount))
            .toStdString(),
        "UNKNOWN");
    EXPECT_EQ(TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(255)).toStdString(),
              "UNKNOWN");
}

// Subtype names are checked by enumeration index, and index 0 has the empty name. The size
// assertion fails when a subtype is added without a name here.
TEST(LoopDeviceTypes, SubtypeNames)
{
    const char *expected[] = {"",          "ZR325VOTAR", "ZR325VOTAW", "ZR325VOTA", "ZR325VOTER", "ZR325VOTEW",
                              "ZR325VOTE", "ZR325VOTOR", "ZR325VOTOW", "ZR351SR",   "ZR351SW",    "ZR355SR",
                              "ZR351AIR",  "ZR351AIW",   "ZR355AIR",   "ZR351AVR",  "ZR351AVW"};
    ASSERT_EQ(std::size(expected), halvec::kLoopDeviceSubtypeCount);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(TZRLoopDevice::GetDeviceSubtypeTypeString(static_cast<ELoopDeviceSub_Type>(i)).toStdString(),
                  expected[i]);
}

// LoopDeviceModel falls back to the dtUNKNOWN row for any value past the enumeration. That row's
// create is null, so nothing can be built from an unknown value.
TEST(LoopDeviceTypes, AValueOutsideTheEnumerationHasTheUnknownRow)
{
    for (const int value : {int(halvec::kLoopDeviceTypeCount), 200, 255}) {
        const SLoopDeviceModel &row = LoopDeviceModel(static_cast<ELoopDevice_Type>(value));
        EXPECT_EQ(row.type, ELoopDevice_Type::dtUNKNOWN) << value;
        EXPECT_EQ(row.create, nullptr) << value;
    }
}

// The program's English texts by code.
QMap<int, QString> EnglishTexts()
{
    // ZRC_SOURCE_DIR is pasted into the literal at compile time, so the file is read from the
    // source tree. A failed open only records a failure: the map stays empty and the contains
    // checks below then fail per row.
    QFile file(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/ENGLISH/ENGLISH.ln1"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<int, QString> texts;
    for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A byte-order mark at the start would stop the first line's code from parsing with toInt,
        // which would then give 0.
        line.remove(QChar(0xFEFF));
        // Lines with no '=' and lines starting with '=' are skipped. A repeated code keeps the
        // last text, because QMap::insert replaces.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            texts.insert(line.left(eq).toInt(), line.mid(eq + 1).trimmed());
    }
    return texts;
}

// A heading of 0 means the model has no description, and that must hold exactly for the
// undescribed set, with body 0 as well. Any other heading and body must exist in the file. The
// heading must contain the model's name followed by a space. For example, dtGEW520 and dtGEW533
// both show "ZR342GEW", and the shared heading 89028 must name it.
TEST(LoopDeviceTypes, DescriptionTextsExistAndHeadTheirModel)
{
    using T = ELoopDevice_Type;
    const halvec::SLoopDeviceSet_Type undescribed{T::dtNONE,  T::dtZR310P, T::dtZR310PC, T::dt574PH,
                                                  T::dt574P,  T::dt574H,   T::dt574PC,  T::dtUNKNOWN};
    const QMap<int, QString> texts = EnglishTexts();
    for (const SLoopDeviceModel &row : LoopDeviceModels()) {
        SCOPED_TRACE(row.name);
        // This check runs in both directions: a model outside the set with heading 0 fails, and so
        // does a model inside the set with a heading.
        EXPECT_EQ(row.description.heading == 0, undescribed.Contains(row.type));
        if (row.description.heading == 0) {
            EXPECT_EQ(row.description.body, 0);
            continue;
        }
        // An ASSERT failure here ends the whole test, not just this row.
        ASSERT_TRUE(texts.contains(row.description.heading));
        ASSERT_TRUE(texts.contains(row.description.body));
        // A heading shared by two models names both.
        EXPECT_TRUE(texts[row.description.heading].contains(QString::fromLatin1(row.name) + QLatin1Char(' ')))
            << texts[row.description.heading].toStdString();
        EXPECT_FALSE(texts[row.description.body].isEmpty());
    }
    // These ids pin shared texts. dtZR310PH and dtZR310H have different headings but share body
    // 89011.
    EXPECT_EQ(LoopDeviceModel(ELoopDevice_Type::dtGEW533).description.heading, 89028);
    // The UL detectors share the texts of their relatives; the UL call point has its own.
    EXPECT_EQ(LoopDeviceModel(T::dtZR310PH).description.heading, 89019);
    EXPECT_EQ(LoopDeviceModel(T::dtZR310PH).description.body, 89011);
    EXPECT_EQ(LoopDeviceModel(T::dtZR310H).description.heading, 89013);
    EXPECT_EQ(LoopDeviceModel(T::dtZR310H).description.body, 89011);
    EXPECT_EQ(LoopDeviceModel(T::dtZR336PS).description.heading, 89091);
    EXPECT_EQ(LoopDeviceModel(T::dtZR336PS).description.body, 89092);
    EXPECT_EQ(LoopDeviceModel(ELoopDevice_Type::dtZR355AVR).description.body, 89116);
}

TEST(LoopDeviceTypes, NewerSounderModelsAreBuiltAsTheirOlderOnesBelowTheGate)
{
    using halvec::Epanel_Type;
    struct Case {
        ELoopDevice_Type type;
        Epanel_Type panelType;
        const char *version;
        ELoopDevice_Type built;
    };
    const Case cases[] = {
        {ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR652, "1.13.0.0", ELoopDevice_Type::dtVOTA5xx},
        {ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR652, "1.14.0.0", ELoopDevice_Type::dtZR351Sx},
        {ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR674, "1.0.0.0", ELoopDevice_Type::dtZR351Sx},
        {ELoopDevice_Type::dtZR351Sx, Epanel_Type::ptZR640, "9.0", ELoopDevice_Type::dtVOTA5xx},
        {ELoopDevice_Type::dtZR351SB, Epanel_Type::ptZR687, "0.9", ELoopDevice_Type::dtVOTI9k},
        {ELoopDevice_Type::dtZR351SB, Epanel_Type::ptZR687, "1.0", ELoopDevice_Type::dtZR351SB},
        {ELoopDevice_Type::dtZR351AIB, Epanel_Type::ptNONE, "5.0", ELoopDevice_Type::dtVOTE9k},
        {ELoopDevice_Type::dtZR351AIx, Epanel_Type::ptZR652, "1.13.9", ELoopDevice_Type::dtVOTE5xx},
        {ELoopDevice_Type::dtZR351AIx, Epanel_Type::ptZR652, "1.20", ELoopDevice_Type::dtZR351AIx},
        // The other models are built as themselves on any panel.
        {ELoopDevice_Type::dtZR351AVx, Epanel_Type::ptZR640, "1.0", ELoopDevice_Type::dtZR351AVx},
        {ELoopDevice_Type::dtVOTA5xx, Epanel_Type::ptZR652, "1.0", ELoopDevice_Type::dtVOTA5xx},
        {ELoopDevice_Type::dtZR310P, Epanel_Type::ptZR652, "1.0", ELoopDevice_Type::dtZR310P},
    };
    for (const Case &c : cases) {
        const SLoopDeviceModel &row =
            LoopDeviceModelToBuild(c.type, c.panelType, halvec::TVersionNumber(QString::fromLatin1(c.version)));
        // The panel type is printed as its integer value, because the enumeration has no stream
        // operator here.
        EXPECT_EQ(row.type, c.built) << LoopDeviceModel(c.type).name << " on " << int(c.panelType) << " " << c.version;
    }
}

} // namespace
} // namespace zrc
