/*
 * Checks the labels block, a sealed 256-byte page of 20-byte text fields filled with 0xFF. It
 * holds the device name at offset 0, input channel names from 20 and output names from 100, and
 * the ZR640 variant packs outputs right after the inputs. Each test encodes a placed device and
 * compares the hex with a page built by TPage. It then decodes into a second panel, where names
 * come back space-padded to 20 characters. Damaged or unsealed pages must be refused by both
 * decoders with every name left as it was.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/devices/loop_device_test_util.h"

#include "family/codecs/loop_device_page_codec.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::ELoopDevice_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

// Places the device at address 3 and names it Hall, the text the golden pages expect at offset 0.
TZRLoopDevice *Place(TTestPanel &panel, ELoopDevice_Type type, const char *firmware)
{
    TZRLoopDevice *device = PlaceDevice(panel, type, firmware, 3);
    device->setName(QStringLiteral("Hall"));
    return device;
}

// Collects every label a device carries in block order: its own name, each input channel, each
// output channel, then the base output if it has one, so two devices or two moments compare in one
// step.
std::vector<QString> Names(const TZRLoopDevice &d)
{
    std::vector<QString> names{d.name()};
    for (int i = 0; i < d.MAX_INP_CHANNELS(); ++i)
        names.push_back(d.GetInputChannel(i)->name());
    for (int i = 0; i < d.MAX_OUT_CHANNELS(); ++i)
        names.push_back(d.GetOutputChannel(i)->name());
    if (d.BaseOutput())
        names.push_back(d.BaseOutput()->name());
    return names;
}

} // namespace

// The 533PH has no outputs of its own, so its base output label takes the first output slot at
// 100. The GEW533 has one output there, which pushes its base output to 120.
TEST(LoopDeviceLabelsCodec, GoldenBlocks)
{
    struct Case
    {
        ELoopDevice_Type type;
        QByteArray expected;
    };
    const Case cases[] = {
        // A detector's channels, then its base output where the outputs would be.
        {ELoopDevice_Type::dt533PH, TPage(256, 0xFF)
                                        .text(0, 20, "Hall")
                                        .text(20, 20, "Smoke Channel")
                                        .text(40, 20, "Heat Channel")
                                        .text(100, 20, "Base Output")
                                        .sealed()},
        // A beacon's base output follows its own output.
        {ELoopDevice_Type::dtGEW533, TPage(256, 0xFF)
                                         .text(0, 20, "Hall")
                                         .text(100, 20, "GEW Output")
                                         .text(120, 20, "Base Output")
                                         .sealed()},
        {ELoopDevice_Type::dtWOJ520, TPage(256, 0xFF)
                                         .text(0, 20, "Hall")
                                         .text(20, 20, "WOJ Input 1")
                                         .text(100, 20, "WOJ Output 1")
                                         .sealed()},
    };
    for (const Case &c : cases) {
        TTestPanel source(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14");
        const TZRLoopDevice *device = Place(source, c.type, "1.14");
        EXPECT_EQ(Hex(EncodeLoopDeviceLabelsBlock(device)), Hex(c.expected)) << int(c.type);

        TTestPanel target(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14");
        TZRLoopDevice *decoded = PlaceDevice(target, c.type, "1.14", 3);
        // Clears the target's input names so that the later comparison can only pass if the
        // decoder wrote them.
        for (int i = 0; i < decoded->MAX_INP_CHANNELS(); ++i)
            decoded->GetInputChannel(i)->setName(QString());
        ASSERT_TRUE(DecodeLoopDeviceLabelsBlock(*decoded, c.expected));
        std::vector<QString> expected = Names(*device);
        // Decoded names keep the field's padding, so the source's names are padded the same way
        // before comparing; Hall becomes Hall followed by 16 spaces.
        for (QString &name : expected)
            name = name.leftJustified(20);
        EXPECT_EQ(Names(*decoded), expected) << int(c.type);
    }
}

TEST(LoopDeviceLabelsCodec, EmptyAddressAndLongNames)
{
    // An empty address encodes as a sealed all-0xFF page in both layouts, not as an empty or zero
    // page.
    EXPECT_EQ(Hex(EncodeLoopDeviceLabelsBlock(nullptr)), Hex(TPage(256, 0xFF).sealed()));
    EXPECT_EQ(Hex(EncodeLoopDeviceLabels(nullptr)), Hex(TPage(256, 0xFF).sealed()));

    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14");
    TZRLoopDevice *device = Place(panel, ELoopDevice_Type::dtCP558, "1.14");
    device->setName(QStringLiteral("Corridor east staircase 3"));
    const QByteArray block = EncodeLoopDeviceLabelsBlock(device);
    // Names longer than a field are cut to its 20 bytes: Corridor east staircase 3 keeps its first
    // 20 characters, Corridor east stairc.
    EXPECT_EQ(block.left(20), QByteArray("Corridor east stairc"));
    ASSERT_TRUE(DecodeLoopDeviceLabelsBlock(*device, block));
    // A name that fills the field exactly comes back with no padding added.
    EXPECT_EQ(device->name(), QStringLiteral("Corridor east stairc"));
}

TEST(LoopDeviceLabelsCodec, Zr640PageWritesAndReadsOutputsAtOneOffset)
{
    TTestPanel source(Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "1.0");
    TZRLoopDevice *module = Place(source, ELoopDevice_Type::dtWOK520, "1.0");
    // In the ZR640 layout the WOK520's four outputs start at 80, right after its three inputs,
    // rather than at 100.
    const QByteArray expected = TPage(256, 0xFF)
                                    .text(0, 20, "Hall")
                                    .text(20, 20, "WOK Input 1")
                                    .text(40, 20, "WOK Input 2")
                                    .text(60, 20, "WOK Input 3")
                                    .text(80, 20, "WOK Output 1")
                                    .text(100, 20, "WOK Output 2")
                                    .text(120, 20, "WOK Output 3")
                                    .text(140, 20, "WOK Output 4")
                                    .sealed();
    EXPECT_EQ(Hex(EncodeLoopDeviceLabels(module)), Hex(expected));

    TTestPanel target(Epanel_Type::ptZR640, Epanel_Variant::pvNONE, "1.0");
    TZRLoopDevice *decoded = PlaceDevice(target, ELoopDevice_Type::dtWOK520, "1.0", 3);
    ASSERT_TRUE(DecodeLoopDeviceLabels(*decoded, expected));
    EXPECT_EQ(decoded->name(), QStringLiteral("Hall").leftJustified(20));
    EXPECT_EQ(decoded->GetInputChannel(2)->name(), QStringLiteral("WOK Input 3").leftJustified(20));
    EXPECT_EQ(decoded->GetOutputChannel(0)->name(), QStringLiteral("WOK Output 1").leftJustified(20));
    EXPECT_EQ(decoded->GetOutputChannel(3)->name(), QStringLiteral("WOK Output 4").leftJustified(20));

    // Other families take only the device name from it.
    TZRLoopDevice *det = PlaceDevice(target, ELoopDevice_Type::dt533PH, "1.0", 4);
    ASSERT_TRUE(DecodeLoopDeviceLabels(*det, expected));
    // Channel 0 still has its default name, unpadded, so none of the page's input labels reached
    // the detector.
    EXPECT_EQ(det->GetInputChannel(0)->name(), QStringLiteral("Smoke Channel"));
}

TEST(LoopDeviceLabelsCodec, BadBlocksChangeNothing)
{
    TTestPanel panel(Epanel_Type::ptZR652, Epanel_Variant::pvZR652H, "1.14");
    TZRLoopDevice *device = Place(panel, ELoopDevice_Type::dtWOJ520, "1.14");
    // The bad pages are the damaged copies of a good block plus random pages whose 8-bit byte sum
    // is not zero, so none of the random pages can carry a valid seal.
    std::vector<QByteArray> bad = DamagedCopies(EncodeLoopDeviceLabelsBlock(device));
    for (const QByteArray &random : RandomPages(256, 50))
        if (halvec::ByteSum8Str(random) != 0)
            bad.push_back(random);
    for (const QByteArray &page : bad) {
        const std::vector<QString> before = Names(*device);
        EXPECT_FALSE(DecodeLoopDeviceLabelsBlock(*device, page));
        EXPECT_FALSE(DecodeLoopDeviceLabels(*device, page));
        // A refused page must not rename anything, not even partly.
        EXPECT_EQ(Names(*device), before);
    }
}
