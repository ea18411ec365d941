/*
 * Tests the codec between one zone's settings and its sealed 64-byte zone page. Pages are
 * addressed by a 1-based zone number that maps to panel.Zone(n - 1). A golden page built by
 * FillZone pins the layout in both directions, and the walk-test byte is checked case by case.
 * Out-of-range zone numbers throw, and damaged or random pages are refused without touching the
 * zone.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/zone_page_codec.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::E_ZoneWalkTestMode_Type;

namespace {

// Zone 3: 300 s prealarm, drift compensation, prealarm, a call-point walk test with sounders,
// smoke delay, disabled; message 9 to numbers 1, 10 and 31 on alarm and fault; IP receivers
// 0 and 2 on prealarm and walk test.
void FillZone(TZRZone &z)
{
    z.setName(QStringLiteral("Kitchen"));
    z.PrealarmDuration_s = 300;
    z.DriftCompensation = true;
    z.Prealarm = true;
    z.WalkTest = true;
    z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY;
    z.SoundersOn = true;
    z.SmokeDelay = true;
    z.setEnabled(false);
    // The PSTN and IP event records are reached through pointers, so the settings land in the zone
    // itself.
    TZR640PSTN_Event &pstn = *z.Pstn_Events();
    pstn.Id_Vocale = 9;
    for (int t : {1, 10, 31})
        pstn.Targets_Mask[size_t(t)] = true;
    pstn.Trigger_Mask.General.Alarm = true;
    pstn.Trigger_Mask.General.Fault = true;
    TZR640IP_Event &ip = *z.IP_Events();
    ip.Targets_Mask = {true, false, true};
    ip.Trigger_Mask.General.Prealarm = true;
    ip.Trigger_Mask.General.WalkTest = true;
}

// Offset 2 holds the prealarm time big-endian: 0x01, 0x2C is 1 × 256 + 44 = 300 s. The name is
// padded to 20 bytes from offset 7.
const QByteArray kZonePage = TPage(64)
                                 .at(2, {0x01, 0x2C, 0x30, 0x5A})
                                 .text(7, 20, "Kitchen")
                                 .at(27, {9, 0x02, 0x04, 0x00, 0x80, 0x90, 0x48, 0x05})
                                 .sealed();

} // namespace

TEST(ZonePageCodec, GoldenPage)
{
    TTestZRPanel panel;
    // Zone number 3 in the page calls is panel.Zone(2).
    FillZone(*panel.Zone(2));
    EXPECT_EQ(Hex(EncodeZonePage(panel, 3)), Hex(kZonePage));

    TTestZRPanel target;
    ASSERT_TRUE(DecodeZonePage(target, 3, kZonePage));
    // Decoding keeps the name padded to 20 characters, so the source name is padded the same way
    // before the XML comparison.
    panel.Zone(2)->setName(QStringLiteral("Kitchen").leftJustified(20));
    EXPECT_EQ(XmlOf(*target.Zone(2)), XmlOf(*panel.Zone(2)));
}

TEST(ZonePageCodec, WalkTestBits)
{
    struct Case
    {
        bool walkTest;
        E_ZoneWalkTestMode_Type mode;
        bool sounders;
        uint8_t byte5;
    };
    // Without the walk test neither its mode nor the sounders are written.
    const Case cases[] = {
        {false, E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY, true, 0x00},
        {true, E_ZoneWalkTestMode_Type::zwtmALL_DEVICES, false, 0x20},
        {true, E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS, true, 0x06},
    };
    for (const Case &c : cases) {
        TTestZRPanel panel;
        TZRZone &z = *panel.Zone(0);
        z.WalkTest = c.walkTest;
        z.WalkTestMode = c.mode;
        z.SoundersOn = c.sounders;
        // Byte 5 carries the walk test, its mode and the sounders together.
        EXPECT_EQ(uint8_t(EncodeZonePage(panel, 1)[5]), c.byte5);
    }
    // Two mode bits: the last one wins.
    TTestZRPanel target;
    TZRZone &z = *target.Zone(0);
    ASSERT_TRUE(DecodeZonePage(target, 1, TPage(64).at(5, {0x24}).sealed()));
    EXPECT_TRUE(z.WalkTest);
    EXPECT_EQ(z.WalkTestMode, E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS);
    EXPECT_FALSE(z.SoundersOn);
    // Setting these first shows that the next decode overwrites all three fields rather than
    // leaving them. Byte 0x02 yields no walk test, mode ALL_DEVICES and sounders off.
    z.SoundersOn = true;
    z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY;
    ASSERT_TRUE(DecodeZonePage(target, 1, TPage(64).at(5, {0x02}).sealed()));
    EXPECT_FALSE(z.WalkTest);
    EXPECT_EQ(z.WalkTestMode, E_ZoneWalkTestMode_Type::zwtmALL_DEVICES);
    EXPECT_FALSE(z.SoundersOn);
}

TEST(ZonePageCodec, ZoneOutOfRangeIsRefused)
{
    TTestZRPanel panel;
    // Zones run from 1 to kZones inclusive. 0, negatives and kZones + 1 throw with the zone number
    // in the message, for encode and decode alike.
    EXPECT_NO_THROW(EncodeZonePage(panel, TTestZRPanel::kZones));
    for (int n : {0, -1, TTestZRPanel::kZones + 1}) {
        try {
            EncodeZonePage(panel, n);
            ADD_FAILURE() << n;
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Zone [%1] not available on this panel.").arg(n));
        }
        EXPECT_THROW(DecodeZonePage(panel, n, kZonePage), halvec::EProgramError);
    }
}

TEST(ZonePageCodec, BadPagesChangeNothing)
{
    std::vector<QByteArray> bad = DamagedCopies(kZonePage);
    // Only random pages with a non-zero 8-bit byte sum go into the bad set; a zero-sum random page
    // is not expected to be refused.
    for (const QByteArray &random : RandomPages(64, 40))
        if (halvec::ByteSum8Str(random) != 0)
            bad.push_back(random);
    TTestZRPanel target;
    // The zone is captured as XML before the loop, so any partial write by a failing decode shows
    // up in the final comparison.
    const std::string before = XmlOf(*target.Zone(2));
    for (const QByteArray &page : bad)
        EXPECT_FALSE(DecodeZonePage(target, 3, page)) << Hex(page);
    EXPECT_EQ(XmlOf(*target.Zone(2)), before);
}
