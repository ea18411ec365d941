/*
 * Tests how real-time status replies are decoded into a test panel: the panel's status word, zone
 * status pages and the logic-loop replies of each kind. TLoopPanel puts two devices on loop 0, and
 * its Read packs small integers into a reply for that loop. A loop reply starts with a byte for
 * the loop's own status, followed by one byte per device in address order. For example, in {1, 40,
 * 41}, 40 goes to the detector at address 1 and 41 to the module at address 2. Each decode
 * replaces the status flags it covers rather than adding to them.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/real_time_page_codecs.h"
#include "family/devices/zr_detector_models.h"
#include "family/devices/zr_io_module_models.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::E_RTSts_Type;
using halvec::EzrRtLoopStsParam_Type;
using halvec::S_RTStsSet_Type;
using K = EzrRtLoopStsParam_Type;
using F = E_RTSts_Type;

namespace {

// A detector at address 1 and a contact module with four outputs at address 2.
struct TLoopPanel
{
    // Both devices sit on physical loop 0. The detector is kept as its concrete type so that the
    // tests can reach its smoke, heat and base-output channels.
    TLoopPanel()
    {
        TZRLogicLoop &loop = *panel.LogicLoop(0);
        std::unique_ptr<TZRLoopDevice> det = std::make_unique<TZRD533PH>(
            QStringLiteral("Det"), &loop, 0, 1, halvec::Epanel_Type::ptZR652, halvec::TVersionNumber("1.14"));
        detector = dynamic_cast<TZRD533PH *>(loop.AddDevice(det, 0));
        std::unique_ptr<TZRLoopDevice> mod = std::make_unique<TZRIOWOK520>(
            QStringLiteral("Mod"), &loop, 1, 2, halvec::Epanel_Type::ptZR652, halvec::TVersionNumber("1.14"));
        module = loop.AddDevice(mod, 0);
    }
    // Each int is cut to one byte, and the decoder's result is returned unchanged.
    bool Read(K kind, std::initializer_list<int> bytes)
    {
        QByteArray data;
        for (int b : bytes)
            data.append(static_cast<char>(b));
        return DecodeRtLogicLoopStatus(panel, kind, 0, data);
    }
    TTestZRPanel panel;
    TZRD533PH *detector = nullptr;
    TZRLoopDevice *module = nullptr;
};

} // namespace

TEST(RealTimePageCodecs, PanelStatus)
{
    TTestZRPanel panel;
    // 0x50A3 sets six flags. The second word replaces the whole set, so none of the first six
    // remain.
    ASSERT_TRUE(DecodeRtPanelStatus(panel, 0x50A3));
    EXPECT_EQ(panel.RtStatus().Status(),
              (S_RTStsSet_Type{F::rtsWARNING, F::rtsFAULT, F::rtsALARM, F::rtsNETWORK_ALARM, F::rtsDISABLED_PARTS,
                               F::rtsDAY_MODE_ON}));
    ASSERT_TRUE(DecodeRtPanelStatus(panel, 0x8014));
    EXPECT_EQ(panel.RtStatus().Status(),
              (S_RTStsSet_Type{F::rtsNETWORK_FAULT, F::rtsNETWORK_PREALARM, F::rtsZONE_IN_WALK_TEST}));
}

TEST(RealTimePageCodecs, ZoneStatusOfTheSecondReply)
{
    TTestZRPanel panel;
    // Zones 64 to 69 exist; the bytes of zones 70 and on are skipped.
    QByteArray page(64, char(0xFF));
    // Reply 1 starts at zone 64, so byte 0 is zone 64 and byte 5 is zone 69.
    page[0] = char(0x94);
    page[5] = char(0x69);
    ASSERT_TRUE(DecodeRtZoneStatus(panel, 1, page));
    EXPECT_EQ(panel.Zone(64)->RtStatus().Status(), (S_RTStsSet_Type{F::rtsWARNING, F::rtsALARM}));
    EXPECT_FALSE(panel.Zone(64)->enabled());
    EXPECT_EQ(panel.Zone(69)->RtStatus().Status(),
              (S_RTStsSet_Type{F::rtsFAULT, F::rtsPREALARM, F::rtsDOUBLE_ALARM, F::rtsWALK_TEST_EVENT}));
    EXPECT_TRUE(panel.Zone(69)->enabled());
    // Zone 0 lies outside this reply and keeps no status.
    EXPECT_TRUE(panel.Zone(0)->RtStatus().Status().IsEmpty());
    // The ZR640 has no disable bit.
    panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    ASSERT_TRUE(DecodeRtZoneStatus(panel, 0, QByteArray(64, char(0x04))));
    EXPECT_TRUE(panel.Zone(0)->enabled());
    // A short page and a negative reply index are refused with false, not with an exception.
    EXPECT_FALSE(DecodeRtZoneStatus(panel, 0, QByteArray(63, 0)));
    EXPECT_FALSE(DecodeRtZoneStatus(panel, -1, QByteArray(64, 0)));
}

TEST(RealTimePageCodecs, DeviceState)
{
    TLoopPanel p;
    // The module's byte 90 gives rtsNOT_SCANNED alone.
    ASSERT_TRUE(p.Read(K::rtlscSTATO_DISPOSITIVO, {1, 0xD0, 90}));
    EXPECT_EQ(p.panel.LogicLoop(0)->RtLoopSts().Status(), S_RTStsSet_Type{F::rtsSCANNING});
    EXPECT_EQ(p.detector->RtStatus().Status(), (S_RTStsSet_Type{F::rtsWARNING, F::rtsFAULT, F::rtsALARM}));
    EXPECT_EQ(p.module->RtStatus().Status(), S_RTStsSet_Type{F::rtsNOT_SCANNED});
    // 90 wins whatever its bits; a later state clears what it no longer shows.
    ASSERT_TRUE(p.Read(K::rtlscSTATO_DISPOSITIVO, {9, 0x28, 0x80}));
    EXPECT_EQ(p.panel.LogicLoop(0)->RtLoopSts().Status(), S_RTStsSet_Type{F::rtsUNKNOWN});
    // The detector now shows only the new state's flags: warning, fault and alarm are gone.
    EXPECT_EQ(p.detector->RtStatus().Status(), (S_RTStsSet_Type{F::rtsPREALARM, F::rtsWALK_TEST_EVENT}));
    EXPECT_EQ(p.module->RtStatus().Status(), S_RTStsSet_Type{F::rtsWARNING});
    // On a ZR640 the state carries the inputs too.
    p.panel.SetPanelTypeRaw(uint8_t(halvec::Epanel_Type::ptZR640));
    // 0x05 has bits 0 and 2 set, so inputs 0 and 2 are active and input 1 is not.
    ASSERT_TRUE(p.Read(K::rtlscSTATO_DISPOSITIVO, {1, 0x00, 0x05}));
    EXPECT_TRUE(p.module->GetInputChannel(0)->RtStatus().Active());
    EXPECT_FALSE(p.module->GetInputChannel(1)->RtStatus().Active());
    EXPECT_TRUE(p.module->GetInputChannel(2)->RtStatus().Active());
}

TEST(RealTimePageCodecs, AnalogValuesGoToTheirChannels)
{
    TLoopPanel p;
    // Each input kind fills channels in order: INP1 goes to the detector's smoke channel and the
    // module's input 0, INP2 to the heat channel and input 1, and INP3 to the module's input 2.
    ASSERT_TRUE(p.Read(K::rtlscINP1, {1, 40, 41}));
    ASSERT_TRUE(p.Read(K::rtlscINP2, {1, 50, 51}));
    ASSERT_TRUE(p.Read(K::rtlscINP3, {1, 60, 61}));
    ASSERT_TRUE(p.Read(K::rtlscDIRTY_LEVEL, {1, 33, 34}));
    EXPECT_EQ(p.detector->SmokeChannel()->RtStatus().AnalogValue(), 40);
    EXPECT_EQ(p.detector->HeatChannel()->RtStatus().AnalogValue(), 50);
    EXPECT_EQ(p.detector->RtStatus().DirtyLevelValue(), 33);
    EXPECT_EQ(p.module->GetInputChannel(0)->RtStatus().AnalogValue(), 41);
    EXPECT_EQ(p.module->GetInputChannel(1)->RtStatus().AnalogValue(), 51);
    EXPECT_EQ(p.module->GetInputChannel(2)->RtStatus().AnalogValue(), 61);
    EXPECT_EQ(p.module->RtStatus().DirtyLevelValue(), 34);
    // Data that stops early leaves the later devices alone.
    ASSERT_TRUE(p.Read(K::rtlscINP1, {1, 42}));
    EXPECT_EQ(p.module->GetInputChannel(0)->RtStatus().AnalogValue(), 41);
}

TEST(RealTimePageCodecs, ChannelActivationAndEnabling)
{
    TLoopPanel p;
    // The low four bits of the module byte are its inputs and the high four its outputs. 0xA6 is
    // 1010 0110, so inputs 1 and 2 and outputs 1 and 3 are active.
    ASSERT_TRUE(p.Read(K::rtlscSTATO_ATTIVAZIONE_CANALI_INOUT, {1, 0x10, 0xA6}));
    EXPECT_TRUE(p.detector->BaseOutput()->RtStatus().Active());
    EXPECT_FALSE(p.module->GetInputChannel(0)->RtStatus().Active());
    EXPECT_TRUE(p.module->GetInputChannel(1)->RtStatus().Active());
    EXPECT_TRUE(p.module->GetInputChannel(2)->RtStatus().Active());
    EXPECT_FALSE(p.module->GetOutputChannel(0)->RtStatus().Active());
    EXPECT_TRUE(p.module->GetOutputChannel(1)->RtStatus().Active());
    EXPECT_FALSE(p.module->GetOutputChannel(2)->RtStatus().Active());
    EXPECT_TRUE(p.module->GetOutputChannel(3)->RtStatus().Active());

    // A set bit disables. 0x01 disables the detector, and 0x42 (0100 0010) disables input 1 and
    // output 2 while the other channels stay enabled.
    ASSERT_TRUE(p.Read(K::rtlscSTATO_ABILITAZIONE_DISPOSITIVO, {1, 0x01, 0x42}));
    EXPECT_FALSE(p.detector->enabled());
    EXPECT_TRUE(p.module->GetInputChannel(0)->Enabled());
    EXPECT_FALSE(p.module->GetInputChannel(1)->Enabled());
    EXPECT_FALSE(p.module->GetOutputChannel(2)->Enabled());
    EXPECT_TRUE(p.module->GetOutputChannel(3)->Enabled());
}

TEST(RealTimePageCodecs, LoopOutOfRangeAndEmptyData)
{
    TLoopPanel p;
    // A loop index outside the panel throws EProgramError, while an empty reply for a valid loop
    // only returns false.
    EXPECT_THROW(DecodeRtLogicLoopStatus(p.panel, K::rtlscINP1, 1, QByteArray(3, 0)), halvec::EProgramError);
    EXPECT_THROW(DecodeRtLogicLoopStatus(p.panel, K::rtlscINP1, -1, QByteArray(3, 0)), halvec::EProgramError);
    EXPECT_FALSE(DecodeRtLogicLoopStatus(p.panel, K::rtlscINP1, 0, QByteArray()));
}
