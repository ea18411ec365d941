/*
 * Checks the programming-page layout tables against fixed expectations: page and object sizes per
 * kind and panel model, the check-byte rule of each kind and its arithmetic, where each section
 * lies in a panel's memory image, the word swap of image data and how LCD labels are written and
 * read. Every test calls the layout functions directly on byte arrays and needs no panel. Image
 * offsets are checked for the ZR652, ZR674 and ZR687, while the ZR640 is expected to have no image
 * sections at all.
 */
#include "family/codecs/programming_pages.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::Epanel_Type;
using P = EzrProgrammingPage_Type;

// Cases where the object exceeds the page show multi-page objects: the PSTN address book is 768
// bytes, or 3 pages of 256; the peripheral object is 2048 bytes, or 8 pages.
TEST(ProgrammingPages, SizesDependOnModelWhereTheyShould)
{
    // The page a transfer moves, and the whole object the kind holds.
    struct Case { P kind; Epanel_Type panel; int page; int object; };
    const Case cases[] = {
        {P::ppLOOP_DEVICE, Epanel_Type::ptZR640, 64, 64},     {P::ppLOOP_DEVICE, Epanel_Type::ptZR652, 256, 256},
        {P::ppPANEL_OPTIONS, Epanel_Type::ptZR640, 64, 64},   {P::ppPANEL_OPTIONS, Epanel_Type::ptZR687, 256, 256},
        {P::ppLABELS, Epanel_Type::ptZR640, 256, 256},        {P::ppZONE, Epanel_Type::ptZR674, 64, 64},
        {P::ppDATE_TIME, Epanel_Type::ptZR652, 7, 7},         {P::ppSTRINGS_MAIN_CTRLR, Epanel_Type::ptZR652, 65, 65},
        {P::ppSTRINGS_ZR652, Epanel_Type::ptZR652, 257, 257},
        {P::ppLABELS_ADDRESS_BOOK_PSTN, Epanel_Type::ptZR652, 256, 768},
        {P::ppLABELS_MESSAGES_PSTN, Epanel_Type::ptZR674, 256, 768},
        {P::ppPERIPHERAL, Epanel_Type::ptZR674, 256, 2048},
        {P::ppDAYLIGHT_SAVING_TIME_TABLE, Epanel_Type::ptZR652, 64, 128},
        {P::ppSCREEN_SAVER, Epanel_Type::ptZR687, 256, 256},  {P::ppDDM_THRESHOLDS_SETS, Epanel_Type::ptZR652, 64, 64},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PageSize(c.kind, c.panel), c.page) << int(c.kind) << "/" << int(c.panel);
        EXPECT_EQ(ObjectSize(c.kind, c.panel), c.object) << int(c.kind) << "/" << int(c.panel);
        EXPECT_EQ(c.object % c.page, 0) << int(c.kind); // an object is whole pages
    }
}

TEST(ProgrammingPages, CheckByteRules)
{
    // One kind for each check rule, from ZeroSum to CheckWord16.
    EXPECT_EQ(CheckByteRule(P::ppZONE), ECheckByteRule::ZeroSum);
    EXPECT_EQ(CheckByteRule(P::ppSCREEN_SAVER), ECheckByteRule::ZeroSum);
    EXPECT_EQ(CheckByteRule(P::ppDATE_TIME), ECheckByteRule::SetOnWrite);
    EXPECT_EQ(CheckByteRule(P::ppSTRINGS_ZR652), ECheckByteRule::None);
    EXPECT_EQ(CheckByteRule(P::ppLABELS_MESSAGES_PSTN), ECheckByteRule::PlainSum);
    EXPECT_EQ(CheckByteRule(P::ppPERIPHERAL), ECheckByteRule::CheckWord16);
}

TEST(ProgrammingPages, CheckByteMakesTheSumZero)
{
    // An all-zero page passes, because its byte sum is already zero.
    QByteArray zeros(64, '\0');
    EXPECT_TRUE(PageCheckOk(zeros));
    QByteArray page(64, '\0');
    for (int i = 0; i < 63; ++i)
        page[i] = static_cast<char>(i * 7 + 3);
    // After the check byte is set, the page's byte sum is zero. Adding 1 to byte 10 shifts the sum
    // by 1, so the check must fail.
    SetPageCheckByte(page);
    EXPECT_TRUE(PageCheckOk(page));
    page[10] = static_cast<char>(page[10] + 1);
    EXPECT_FALSE(PageCheckOk(page));
}

TEST(ProgrammingPages, ImageOffsetsOfBothLayouts)
{
    // type is the section number looked up with 6 outputs and 32 zones; offset and size are the
    // section's expected place in the image.
    struct Case { Epanel_Type panel; uint16_t type; uint32_t offset; uint32_t size; };
    const Case cases[] = {
        {Epanel_Type::ptZR652, 1, 0x0, 32768},      {Epanel_Type::ptZR674, 1, 0x0, 64000},
        {Epanel_Type::ptZR687, 1, 0x0, 128000},     {Epanel_Type::ptZR652, 4, 0x8000, 256},
        {Epanel_Type::ptZR687, 4, 0x20000, 256},    {Epanel_Type::ptZR674, 2, 0x21000, 0x4000},
        {Epanel_Type::ptZR652, 2054, 0xA000, 2048}, {Epanel_Type::ptZR674, 2054, 0x25000, 2048},
        {Epanel_Type::ptZR687, 19, 0x25F40, 64},    {Epanel_Type::ptZR652, 7, 0xB000, 32768},
        {Epanel_Type::ptZR674, 7, 0x26000, 128000}, {Epanel_Type::ptZR652, 253, 0x13000, 256},
        {Epanel_Type::ptZR687, 253, 0x46000, 256},  {Epanel_Type::ptZR687, 3, 0x20100, 64 * 6},
    };
    for (const auto &c : cases) {
        const auto s = FindImageSection(c.panel, c.type, 6, 32);
        // ASSERT ends the test before s is dereferenced when a type has no section.
        ASSERT_TRUE(s) << c.type;
        EXPECT_EQ(s->offset, c.offset) << s->name;
        EXPECT_EQ(s->size, c.size) << s->name;
    }
    // The ZR640 has no image layout.
    EXPECT_TRUE(ImageSections(Epanel_Type::ptZR640, 4, 32).empty());
    // 0x14000 is 81920 bytes for the ZR652, and 0x47000 is 290816 bytes for the ZR687.
    EXPECT_EQ(ImageDataSize(Epanel_Type::ptZR652), 0x14000u);
    EXPECT_EQ(ImageDataSize(Epanel_Type::ptZR687), 0x47000u);
}

TEST(ProgrammingPages, ImageSectionsNeverOverlapAndFitTheDataArea)
{
    // Counts beyond what the layout has room for (80 zones ran into the PSTN section) or
    // below zero (a count that wrapped to gigabytes) are held to the layout's bounds.
    const std::pair<int, int> counts[] = {{6, 64}, {20, 80}, {-1, -1}, {0, 0}, {255, 65535}};
    for (Epanel_Type panel : {Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687}) {
        for (const auto &[outputs, zones] : counts) {
            SCOPED_TRACE(std::to_string(int(panel)) + ": " + std::to_string(outputs) + "/" + std::to_string(zones));
            const auto sections = ImageSections(panel, outputs, zones);
            // end is where the previous section stopped; each section must start at or after it,
            // so the sections also have to come in ascending offset order.
            uint32_t end = 0;
            for (const auto &s : sections) {
                EXPECT_GE(s.offset, end) << s.name;
                end = s.offset + s.size;
            }
            EXPECT_LE(end, ImageDataSize(panel));
        }
    }
    // 80 zones are held to kMaxImageZonesZr652 at 64 bytes each, and a count of -1 gives an empty
    // section.
    EXPECT_EQ(FindImageSection(Epanel_Type::ptZR652, 2, 6, 80)->size, 64u * kMaxImageZonesZr652);
    EXPECT_EQ(FindImageSection(Epanel_Type::ptZR652, 2, 6, -1)->size, 0u);
    // The same clamping applies to outputs on the ZR674: 7 is held to the maximum, and -3 gives an
    // empty section.
    EXPECT_EQ(FindImageSection(Epanel_Type::ptZR674, 3, 7, 32)->size, 64u * kMaxImagePanelOutputs);
    EXPECT_EQ(FindImageSection(Epanel_Type::ptZR674, 3, -3, 32)->size, 0u);
}

TEST(ProgrammingPages, ImageWordSwapIsItsOwnInverse)
{
    QByteArray zone(64, '\0');
    zone[0] = 0x12; zone[1] = 0x34; zone[2] = 0x56; zone[3] = 0x78; zone[4] = 0x11;
    SetPageCheckByte(zone);
    const QByteArray original = zone;
    // Swapping 2 words exchanges the bytes within each: 12 34 56 78 becomes 34 12 78 56, and byte
    // 4 (0x11) is left alone.
    SwapImageWords(zone, 2);
    EXPECT_EQ(zone.left(5), QByteArray::fromHex("3412785611"));
    EXPECT_TRUE(PageCheckOk(zone)); // a swap keeps the byte sum
    SwapImageWords(zone, 2);
    EXPECT_EQ(zone, original);

    // Section type 1 swaps 32 words. The 17th word is at offset 68, and the last is at 68 + 84 + 6
    // = 158.
    const auto device = ImageSwappedWordOffsets(1);
    EXPECT_EQ(device.size(), 32u);
    EXPECT_EQ(device[16], 68);
    EXPECT_EQ(device.back(), 68 + 28 * 3 + 6);
    EXPECT_EQ(ImageSwappedWordOffsets(4), (std::vector<int>{12, 14, 16, 18}));
    // The PSTN section has no swapped words.
    EXPECT_TRUE(ImageSwappedWordOffsets(kPstnSectionType).empty());
}

TEST(ProgrammingPages, LcdLabelsArePaddedCutAndNeverZero)
{
    QByteArray page(64, '\0');
    // The character outside the LCD range becomes a space, and the label is padded with spaces to
    // its 20 bytes.
    WriteLcdLabel(page, 4, 20, QStringLiteral("Zone A\u4E2DB"));
    EXPECT_EQ(page.mid(4, 20), QByteArray("Zone A B            "));
    EXPECT_FALSE(page.mid(4, 20).contains('\0'));
    EXPECT_EQ(ReadLcdLabel(page, 4, 20), QStringLiteral("Zone A B            "));
    // Text longer than the width is cut at 8 bytes.
    WriteLcdLabel(page, 4, 8, QStringLiteral("A label longer than eight"));
    EXPECT_EQ(page.mid(4, 8), QByteArray("A label "));
    // Byte 12 is the ninth byte of the earlier label, a space, since only bytes 4 to 11 were
    // rewritten.
    EXPECT_EQ(page.at(12), ' '); // the rest of the earlier label is untouched
    // Offset 60 plus width 20 passes the 64-byte page, so the whole write is refused.
    WriteLcdLabel(page, 60, 20, QStringLiteral("out of the page")); // refused, nothing written
    EXPECT_EQ(page.mid(60), QByteArray(4, '\0'));
}
