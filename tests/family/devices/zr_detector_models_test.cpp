/*
 * Checks the detector and call-point models built with no panel. For each detector it checks the
 * input channels by slot, their allowed algorithm and sensitivity sets, and the defaults they hold
 * by day and night. It also checks the base and remote LED outputs every detector carries, and the
 * 546P's differences on a ZR640. On the paired models, the heat channel and its smoke or CO
 * partner may never both be off in the same period. The pairing tests set both algorithms for one
 * period and then ask GetChannelAvailableAlgorithms what may be chosen for a channel kind. The
 * last test covers the call-point switch input.
 */
#include "tests/family/devices/loop_device_test_util.h"

#include <gtest/gtest.h>

namespace zrc::test {
namespace {

using halvec::EInputAlgorithm_Type;
using halvec::EInputChannel_Type;
using halvec::EInputSensitivity_Type;
using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::Epanel_Type;

using A = EInputAlgorithm_Type;
using S = EInputSensitivity_Type;
using Algos = halvec::EInputAlgorithmSet_Type;
using Sens = halvec::EInputSensitivitySet_Type;
using Table = TZRInputChannel::TThresholds;

// Moves ownership from the base-class pointer to a detector pointer so the detector-only accessors
// can be used; for a model that is not a TZRDetectorDevice the result holds null.
std::unique_ptr<TZRDetectorDevice> MakeDetector(ELoopDevice_Type type, Epanel_Type panel = Epanel_Type::ptZR652)
{
    std::unique_ptr<TZRLoopDevice> device = MakeDevice(type, panel);
    return std::unique_ptr<TZRDetectorDevice>(dynamic_cast<TZRDetectorDevice *>(device.release()));
}

// The expected channel at one slot of one model. The default algorithm, sensitivity and thresholds
// must hold for both day and night.
struct SChannelCase
{
    ELoopDevice_Type type;
    EInputChannel_Type kind;
    int slot;
    const char *name;
    Algos algorithms;
    Sens sensitivities;
    A algorithm;
    S sensitivity;
    // Compared as a whole table of six values; in every case only the first two are non-zero.
    Table thresholds;
};

TEST(ZRDetectorModels, ChannelsAllowedSetsAndDefaultThresholds)
{
    const Algos smokeAlgos{A::atDISABLED, A::atDEFAULT, A::atENHANCED};
    const Sens lnh{S::isLOW, S::isNORMAL, S::isHIGH};
    const Algos pairedHeat{A::atA1R, A::atA2S, A::atDISABLED};
    const Algos heatAlone{A::atA1R, A::atA2S, A::atCR};
    // The two default threshold tables shared by most rows; the 533CH CO channel and the 533PC
    // smoke and CO channels have their own.
    const Table smoke{112, 145, 0, 0, 0, 0};
    const Table heat{120, 157, 0, 0, 0, 0};
    // Slot order differs by model: the 533PH puts smoke at 0 and heat at 1, while the 533PC puts
    // heat at 0, smoke at 1 and CO at 2. Every heat row expects an empty sensitivity set and
    // isNONE.
    const SChannelCase cases[] = {
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictSMOKE, 0, "Smoke Channel", smokeAlgos, lnh, A::atDEFAULT, S::isNORMAL, smoke},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictHEAT, 1, "Heat Channel", pairedHeat, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dtZR310PH, EInputChannel_Type::ictSMOKE, 0, "Smoke Channel", smokeAlgos, lnh, A::atDEFAULT, S::isNORMAL, smoke},
        {ELoopDevice_Type::dtZR310PH, EInputChannel_Type::ictHEAT, 1, "Heat Channel", pairedHeat, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dt546P, EInputChannel_Type::ictSMOKE, 0, "Smoke Channel", {A::atDEFAULT}, lnh, A::atDEFAULT, S::isNORMAL, smoke},
        {ELoopDevice_Type::dt533H, EInputChannel_Type::ictHEAT, 0, "Heat Channel", heatAlone, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dtZR310H, EInputChannel_Type::ictHEAT, 0, "Heat Channel", heatAlone, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dt533CH, EInputChannel_Type::ictHEAT, 0, "Heat Channel", pairedHeat, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dt533CH, EInputChannel_Type::ictCARBON_MONOXIDE, 1, "CO Channel", smokeAlgos, lnh, A::atDEFAULT, S::isNORMAL, {65, 93, 0, 0, 0, 0}},
        {ELoopDevice_Type::dt533PC, EInputChannel_Type::ictHEAT, 0, "Heat Channel", {A::atA2S}, {}, A::atA2S, S::isNONE, heat},
        {ELoopDevice_Type::dt533PC, EInputChannel_Type::ictSMOKE, 1, "Smoke Channel", {A::atUNIVERSAL, A::atHIGH_IMMUNITY}, {S::isKALDOVEN}, A::atUNIVERSAL, S::isKALDOVEN, {109, 144, 0, 0, 0, 0}},
        {ELoopDevice_Type::dt533PC, EInputChannel_Type::ictCARBON_MONOXIDE, 2, "CO Channel", {A::atDEFAULT}, {S::isLOW, S::isKALDOVEN}, A::atDEFAULT, S::isKALDOVEN, {65, 85, 0, 0, 0, 0}},
    };
    for (const SChannelCase &c : cases) {
        auto detector = MakeDetector(c.type);
        SCOPED_TRACE(std::string(detector->ClassName()) + " " + c.name);
        TZRInputChannel *chan = detector->GetInputChannel(c.slot);
        ASSERT_NE(chan, nullptr);
        EXPECT_EQ(chan->InputType(), c.kind);
        EXPECT_EQ(chan->name().toStdString(), c.name);
        EXPECT_EQ(chan->Idx(), c.slot);
        EXPECT_EQ(chan->AvailableAlgorithms(), c.algorithms);
        EXPECT_EQ(chan->AvailableSensitivities(), c.sensitivities);
        // Day and night must start with the same algorithm, sensitivity and thresholds.
        for (EDayNight period : {EDayNight::Day, EDayNight::Night}) {
            EXPECT_EQ(chan->IcAlgorithm(period), c.algorithm);
            EXPECT_EQ(chan->Sensitivity(period), c.sensitivity);
            EXPECT_EQ(chan->Thresholds(period), c.thresholds);
        }
        // No listed channel starts with drift compensation on.
        EXPECT_FALSE(chan->DriftCompensation());
    }
}

// All seven detector models must share these base and remote LED defaults.
TEST(ZRDetectorModels, CommonDefaultsOfEveryDetector)
{
    for (ELoopDevice_Type type : {ELoopDevice_Type::dt533PH, ELoopDevice_Type::dt546P, ELoopDevice_Type::dt533H,
                                  ELoopDevice_Type::dt533CH, ELoopDevice_Type::dt533PC, ELoopDevice_Type::dtZR310PH,
                                  ELoopDevice_Type::dtZR310H}) {
        auto detector = MakeDetector(type);
        SCOPED_TRACE(detector->ClassName());
        EXPECT_EQ(detector->BaseType(), ELoopDeviceBase_Type::btNORMAL);
        EXPECT_TRUE(detector->Processing().UseZoneSettings);
        EXPECT_EQ(detector->DevZone(), 0);
        // ASSERT because the following lines dereference the base output; on a ZR652 every
        // detector has one.
        ASSERT_NE(detector->BaseOutput(), nullptr);
        EXPECT_EQ(detector->BaseOutput()->name().toStdString(), "Base Output");
        EXPECT_TRUE(detector->BaseOutput()->OptionsPanel.Alarm);
        EXPECT_TRUE(detector->BaseOutput()->IsProgrammable());
        EXPECT_EQ(detector->BaseOutput()->NumZones(), 4);
        ASSERT_NE(detector->RemoteLedOutput(), nullptr);
        EXPECT_EQ(detector->RemoteLedOutput()->name().toStdString(), "RemoteLedOutput");
        EXPECT_FALSE(detector->RemoteLedOutput()->Silenceable);
        EXPECT_EQ(detector->RemoteLedOutput()->NumTriggerPoints(), 3);
        EXPECT_TRUE(detector->RemoteLedOutput()->HasNetwork());
    }
}

// Only on a ZR640 does the 546P lose its base output and the sounder base, leaving three bases. It
// keeps a base object and a remote LED output on every panel type.
TEST(ZRDetectorModels, The546POnAZR640HasNoBaseOutputAndNoSounderBase)
{
    for (Epanel_Type panel : {Epanel_Type::ptZR640, Epanel_Type::ptZR652, Epanel_Type::ptZR674, Epanel_Type::ptZR687}) {
        auto detector = MakeDetector(ELoopDevice_Type::dt546P, panel);
        const bool zr640 = panel == Epanel_Type::ptZR640;
        EXPECT_EQ(detector->BaseOutput() == nullptr, zr640) << int(panel);
        EXPECT_EQ(detector->AvailableBases().Contains(ELoopDeviceBase_Type::btSOUNDER), !zr640) << int(panel);
        EXPECT_EQ(detector->AvailableBases().Count(), zr640 ? 3u : 4u);
        EXPECT_NE(detector->Base(), nullptr);
        EXPECT_NE(detector->RemoteLedOutput(), nullptr);
    }
}

// The 546P allows only atDEFAULT. After a day algorithm outside that set is chosen, SetAtDefault()
// must bring both periods back to atDEFAULT.
TEST(ZRDetectorModels, The546PKeepsItsOnlyAlgorithm)
{
    auto detector = MakeDetector(ELoopDevice_Type::dt546P);
    detector->SmokeChannel()->SetIcAlgorithmDay(A::atENHANCED);
    detector->SetAtDefault();
    EXPECT_EQ(detector->SmokeChannel()->IcAlgorithmDay(), A::atDEFAULT);
    EXPECT_EQ(detector->SmokeChannel()->IcAlgorithmNight(), A::atDEFAULT);
}

// Each lookup by kind returns the channel at that kind's slot; a kind the model lacks gives null,
// as the 533CH has heat and CO but no smoke.
TEST(ZRDetectorModels, ChannelLookupByKind)
{
    auto pc = MakeDetector(ELoopDevice_Type::dt533PC);
    EXPECT_EQ(pc->HeatChannel(), pc->GetInputChannel(0));
    EXPECT_EQ(pc->SmokeChannel(), pc->GetInputChannel(1));
    EXPECT_EQ(pc->CoChannel(), pc->GetInputChannel(2));
    auto ch = MakeDetector(ELoopDevice_Type::dt533CH);
    EXPECT_EQ(ch->SmokeChannel(), nullptr);
}

// One query: the model, the channel kind asked about, the period, and the partner and heat
// algorithms set for that period before asking.
struct SAlgoCase
{
    ELoopDevice_Type type;
    EInputChannel_Type asked;
    bool day;
    A partnerAlgo;  // smoke or CO algorithm of the period asked
    A heatAlgo;     // heat algorithm of the period asked
    Algos expected;
};

// From these rows, heat may be disabled only while its partner is at atDEFAULT: a partner at
// atENHANCED or atDISABLED removes atDISABLED from the heat set. While heat is disabled the
// partner is locked to {atDEFAULT}. Asking for a kind the model lacks, or for a digital kind,
// gives an empty set.
TEST(ZRDetectorModels, PairedChannelsAreNeverBothOff)
{
    const Algos heatAll{A::atA1R, A::atA2S, A::atDISABLED};
    const Algos partnerAll{A::atDISABLED, A::atDEFAULT, A::atENHANCED};
    const SAlgoCase cases[] = {
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictHEAT, true, A::atENHANCED, A::atA2S, {A::atA1R, A::atA2S}},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictHEAT, true, A::atDEFAULT, A::atA2S, heatAll},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictHEAT, false, A::atDISABLED, A::atA2S, {A::atA1R, A::atA2S}},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictSMOKE, false, A::atDEFAULT, A::atDISABLED, {A::atDEFAULT}},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictSMOKE, true, A::atDEFAULT, A::atA1R, partnerAll},
        {ELoopDevice_Type::dtZR310PH, EInputChannel_Type::ictSMOKE, true, A::atDEFAULT, A::atDISABLED, {A::atDEFAULT}},
        {ELoopDevice_Type::dt533CH, EInputChannel_Type::ictCARBON_MONOXIDE, true, A::atDEFAULT, A::atDISABLED, {A::atDEFAULT}},
        {ELoopDevice_Type::dt533CH, EInputChannel_Type::ictHEAT, false, A::atENHANCED, A::atA2S, {A::atA1R, A::atA2S}},
        {ELoopDevice_Type::dt533CH, EInputChannel_Type::ictSMOKE, true, A::atDEFAULT, A::atA2S, {}},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictCARBON_MONOXIDE, true, A::atDEFAULT, A::atA2S, {}},
        {ELoopDevice_Type::dt533PH, EInputChannel_Type::ictDIGITAL, true, A::atDEFAULT, A::atA2S, {}},
    };
    for (const SAlgoCase &c : cases) {
        auto detector = MakeDetector(c.type);
        SCOPED_TRACE(std::string(detector->ClassName()) + " kind " + std::to_string(int(c.asked)) +
                     (c.day ? " day" : " night"));
        const EDayNight period = c.day ? EDayNight::Day : EDayNight::Night;
        // The 533CH pairs heat with CO instead of smoke. The static_cast gives both branches of
        // the conditional the same pointer type.
        TZRInputChannel *partner = c.type == ELoopDevice_Type::dt533CH ? static_cast<TZRInputChannel *>(detector->CoChannel())
                                                                       : detector->SmokeChannel();
        // Only the asked period is changed; the other period keeps its defaults and must not
        // affect the answer.
        partner->SetIcAlgorithm(period, c.partnerAlgo);
        detector->HeatChannel()->SetIcAlgorithm(period, c.heatAlgo);
        EXPECT_EQ(detector->GetChannelAvailableAlgorithms(c.asked, c.day), c.expected);
    }
}

// The value is read from XML attributes, not set through a setter, and is applied to both periods.
// After reading it, smoke by night is limited to {atDEFAULT}, as when heat is off, while smoke by
// day keeps its full set.
TEST(ZRDetectorModels, AnEnhancedHeatAlgorithmFromAFileCountsAsOffAtNightOnly)
{
    auto detector = MakeDetector(ELoopDevice_Type::dt533PH);
    pugi::xml_document doc;
    // The node returned by Parse belongs to doc, which must stay alive while the node is read.
    detector->HeatChannel()->FromXmlNode(Parse(doc, "<inCh dAlgo=\"6\" nAlgo=\"6\"/>"));
    EXPECT_EQ(detector->GetChannelAvailableAlgorithms(EInputChannel_Type::ictSMOKE, false), Algos{A::atDEFAULT});
    EXPECT_EQ(detector->GetChannelAvailableAlgorithms(EInputChannel_Type::ictSMOKE, true),
              (Algos{A::atDISABLED, A::atDEFAULT, A::atENHANCED}));
}

// The 533PC's answers are its channels' own allowed sets whatever the heat algorithm is: smoke
// keeps both its algorithms, and heat by night offers only atA2S.
TEST(ZRDetectorModels, OtherDetectorsOfferTheChannelsOwnSet)
{
    auto pc = MakeDetector(ELoopDevice_Type::dt533PC);
    pc->HeatChannel()->SetIcAlgorithmDay(A::atA2S);
    EXPECT_EQ(pc->GetChannelAvailableAlgorithms(EInputChannel_Type::ictSMOKE, true),
              (Algos{A::atUNIVERSAL, A::atHIGH_IMMUNITY}));
    EXPECT_EQ(pc->GetChannelAvailableAlgorithms(EInputChannel_Type::ictHEAT, false), Algos{A::atA2S});
}

// All three call-point models share one switch input at slot 0. It is digital, not programmable,
// and has no zones of its own, so it follows zone settings. Only the ZR336PS lacks a LED, and its
// alarm current equals its standby current.
TEST(ZRCallPointModels, SwitchInputAndIndicator)
{
    for (ELoopDevice_Type type : {ELoopDevice_Type::dtCP558, ELoopDevice_Type::dtCP561, ELoopDevice_Type::dtZR336PS}) {
        auto device = MakeDevice(type);
        SCOPED_TRACE(device->ClassName());
        TZRInputChannel *input = device->GetInputChannel(0);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->name().toStdString(), "Call Point Switch");
        EXPECT_EQ(input->InputType(), EInputChannel_Type::ictDIGITAL);
        EXPECT_FALSE(input->IsProgrammable());
        EXPECT_EQ(input->NumZones(), 0);
        EXPECT_TRUE(input->Processing()->UseZoneSettings);
        EXPECT_TRUE(device->enabled());
        EXPECT_EQ(device->DevZone(), 0);
    }
    auto ps = MakeDevice(ELoopDevice_Type::dtZR336PS);
    EXPECT_FALSE(ps->hasALed());
    EXPECT_FALSE(ps->LedBlinking());
    EXPECT_DOUBLE_EQ(ps->AlarmCurrent_mA(), 0.46);
    EXPECT_DOUBLE_EQ(MakeDevice(ELoopDevice_Type::dtCP558)->AlarmCurrent_mA(), 4.5);
}

} // namespace
} // namespace zrc::test
