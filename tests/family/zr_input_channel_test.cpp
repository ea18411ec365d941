/*
 * Checks the four input channel kinds: digital, heat, smoke and CO. It covers their state after
 * construction, setters that take only values in the allowed algorithm, sensitivity and connection
 * sets, the six-entry day and night threshold tables filled in from the algorithm and sensitivity,
 * and XML writing and reading. T compares a whole table at once. The XML checks use the shared
 * test helpers, and RoundTrip copies one channel into another through XML.
 */
#include "family/zr_input_channel.h"

#include "tests/family/family_test_util.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using A = halvec::EInputAlgorithm_Type;
using S = halvec::EInputSensitivity_Type;
using C = halvec::EInputConnection_Type;
using T = TZRInputChannel::TThresholds;
using halvec::EInputChannel_Type;

namespace {

// This set includes every sensitivity, isNONE among them, so no setter can refuse a value because
// it is not allowed.
const halvec::EInputSensitivitySet_Type kAllSensitivities{S::isNONE, S::isLOW, S::isNORMAL, S::isHIGH, S::isKALDOVEN};
// The same for algorithms, so that table changes can be tested without the allowed-set check
// getting in the way.
const halvec::EInputAlgorithmSet_Type kAllAlgorithms{A::atNONE,     A::atA1R,      A::atA2S,
                                                     A::atCR,       A::atDISABLED, A::atDEFAULT,
                                                     A::atENHANCED, A::atUNIVERSAL, A::atHIGH_IMMUNITY};

// Both tables are filled with v. Tests pass 9, a value no expected table contains, so any entry
// still at 9 shows the setter did not touch it.
void FillTables(TZRInputChannel &c, uint8_t v)
{
    // kThresholdCount is the table length; the tests expect six entries and ignore indices outside
    // 0 to 5.
    for (int i = 0; i < TZRInputChannel::kThresholdCount; ++i) {
        c.SetThresholdDayElement(i, v);
        c.SetThresholdNightElement(i, v);
    }
}

} // namespace

TEST(ZRInputChannel, KindsAfterConstruction)
{
    // The chain supplies a device and a panel, so GetPanel can reach chain.panel from a channel
    // owned by chain.device.
    TOwnerChain chain;
    TZRDigitalInputChannel digital("In", &chain.device, 0, 2, true);
    TZRHeatInputChannel heat("Heat", &chain.device, 1);
    TZRSmokeInputChannel smoke("Smoke", &chain.device, 2);
    TZRCoInputChannel co("Co", &chain.device, 3);

    EXPECT_EQ(digital.InputType(), EInputChannel_Type::ictDIGITAL);
    // The digital channel takes its zone count, 2, from the constructor; the detector kinds have
    // 0.
    EXPECT_EQ(digital.NumZones(), 2);
    ASSERT_NE(digital.Processing(), nullptr);
    // Only the digital kind has a processing block, and it starts with UseZoneSettings on.
    EXPECT_TRUE(digital.Processing()->UseZoneSettings);

    struct Kind
    {
        const TZRInputChannel *channel;
        EInputChannel_Type type;
    };
    for (const Kind k : {Kind{&heat, EInputChannel_Type::ictHEAT}, Kind{&smoke, EInputChannel_Type::ictSMOKE},
                         Kind{&co, EInputChannel_Type::ictCARBON_MONOXIDE}}) {
        SCOPED_TRACE(k.channel->ClassName());
        EXPECT_EQ(k.channel->InputType(), k.type);
        EXPECT_EQ(k.channel->NumZones(), 0);
        EXPECT_TRUE(k.channel->IsProgrammable());
        EXPECT_EQ(k.channel->Processing(), nullptr);
        // The allowed sets are still empty, so the defaults changed nothing.
        EXPECT_EQ(k.channel->IcAlgorithmDay(), A::atNONE);
        EXPECT_EQ(k.channel->SensitivityNight(), S::isNONE);
        EXPECT_EQ(k.channel->Thresholds(EDayNight::Day), T{});
    }
    for (const TZRInputChannel *c : {static_cast<const TZRInputChannel *>(&digital),
                                     static_cast<const TZRInputChannel *>(&heat)}) {
        // The digital and heat channels share these starting values: history log active, EOL
        // resistor 0 and no connection.
        EXPECT_TRUE(c->RtStatus().HistoryLogActive());
        EXPECT_EQ(c->ResistorEOl(), 0);
        EXPECT_EQ(c->Connection(), C::icctNONE);
        EXPECT_EQ(c->GetPanel(), &chain.panel);
    }
}

TEST(ZRInputChannel, SettersKeepToTheAllowedSets)
{
    // A null owner is accepted, so channels without a panel can be used for the setter tests.
    TZRDigitalInputChannel c("In", nullptr, 0, 1, true);
    // DefineInputChannel sets the input, switch and EOL resistors, the external supply voltage and
    // the allowed connections, as the reads below show.
    c.DefineInputChannel(4700, 1000, 10000, 24, {C::icctCNO, C::icctCNC});
    EXPECT_EQ(c.ResistorInput(), 4700);
    EXPECT_EQ(c.ResistorSwitch(), 1000);
    EXPECT_EQ(c.ResistorEOl(), 10000);
    EXPECT_EQ(c.ExtPsuVoltage(), 24);

    c.SetConnection(C::icctCNC);
    EXPECT_EQ(c.Connection(), C::icctCNC);
    // KEYSAFE is outside the allowed set and 200 is no enum value, and in both cases the
    // connection stays CNC.
    c.SetConnection(C::icctKEYSAFE);
    EXPECT_EQ(c.Connection(), C::icctCNC);
    c.SetConnection(static_cast<C>(200));
    EXPECT_EQ(c.Connection(), C::icctCNC);

    c.SetAvailableAlgorithms({A::atDEFAULT});
    c.SetAvailableSensitivities({S::isHIGH});
    c.SetIcAlgorithmNight(A::atDEFAULT);
    // A1R is not allowed, so the night algorithm stays DEFAULT, and the day algorithm is never
    // affected.
    c.SetIcAlgorithmNight(A::atA1R);
    EXPECT_EQ(c.IcAlgorithmNight(), A::atDEFAULT);
    EXPECT_EQ(c.IcAlgorithmDay(), A::atNONE);
    c.SetSensitivityDay(S::isLOW);
    // LOW is refused and SensitivityDay keeps isNONE; HIGH is allowed and is accepted.
    EXPECT_EQ(c.SensitivityDay(), S::isNONE);
    c.SetSensitivityDay(S::isHIGH);
    EXPECT_EQ(c.SensitivityDay(), S::isHIGH);
}

TEST(ZRInputChannel, HeatTableFollowsTheAcceptedAlgorithm)
{
    struct Case
    {
        A algorithm;
        T table;
    };
    // A1R, A2S and CR each write a fixed table, DISABLED writes all zeros, and DEFAULT and
    // ENHANCED leave the table as it was, which is why their rows are the 9s from FillTables.
    const Case cases[] = {
        {A::atA1R, {120, 27, 157, 138, 12, 0}},
        {A::atA2S, {120, 157, 0, 0, 0, 0}},
        {A::atCR, {140, 213, 192, 22, 0, 0}},
        {A::atDISABLED, {0, 0, 0, 0, 0, 0}},
        {A::atDEFAULT, {9, 9, 9, 9, 9, 9}},
        {A::atENHANCED, {9, 9, 9, 9, 9, 9}},
    };
    for (const Case &c : cases) {
        TZRHeatInputChannel heat("Heat", nullptr, 0);
        // Allowing, filling and then setting, in that order, means only the algorithm setter's
        // effect shows in the night table.
        heat.SetAvailableAlgorithms(kAllAlgorithms);
        FillTables(heat, 9);
        heat.SetIcAlgorithmNight(c.algorithm);
        EXPECT_EQ(heat.IcAlgorithmNight(), c.algorithm);
        EXPECT_EQ(heat.Thresholds(EDayNight::Night), c.table) << int(c.algorithm);
        // The day table keeps its 9s, so a setter changes only its own period.
        EXPECT_EQ(heat.Thresholds(EDayNight::Day), (T{9, 9, 9, 9, 9, 9}));
    }
}

TEST(ZRInputChannel, HeatAlgorithmOutsideTheAllowedSetLeavesTheTable)
{
    TZRHeatInputChannel heat("Heat", nullptr, 0);
    heat.SetAvailableAlgorithms({A::atA1R, A::atA2S, A::atDISABLED});
    heat.SetAvailableSensitivities({S::isNORMAL});
    // With only A1R, A2S and DISABLED allowed, the defaults pick A2S for both periods and NORMAL
    // sensitivity, which gives the table {120, 157, 0, 0, 0, 0}.
    heat.SetAtDefault();
    EXPECT_EQ(heat.IcAlgorithmDay(), A::atA2S);
    EXPECT_EQ(heat.IcAlgorithmNight(), A::atA2S);
    EXPECT_EQ(heat.SensitivityDay(), S::isNORMAL);
    const T before = heat.Thresholds(EDayNight::Day);
    EXPECT_EQ(before, (T{120, 157, 0, 0, 0, 0}));

    // CR is not allowed, so both the algorithm and the table stay as they were.
    heat.SetIcAlgorithmDay(A::atCR);
    EXPECT_EQ(heat.IcAlgorithmDay(), A::atA2S);
    EXPECT_EQ(heat.Thresholds(EDayNight::Day), before);
    heat.SetIcAlgorithmDay(A::atDISABLED);
    EXPECT_EQ(heat.Thresholds(EDayNight::Day), T{});
}

TEST(ZRInputChannel, SmokeTableFollowsTheAcceptedSensitivity)
{
    struct Case
    {
        S sensitivity;
        A algorithm;
        T table;
    };
    // For smoke the sensitivity sets the first two entries and zeroes entries 2 to 5. KALDOVEN
    // gives different values under UNIVERSAL and HIGH_IMMUNITY. Under DEFAULT with KALDOVEN, and
    // under NONE, the first two entries keep their 9s while the tail is still zeroed.
    const Case cases[] = {
        {S::isLOW, A::atDEFAULT, {145, 180, 0, 0, 0, 0}},
        {S::isNORMAL, A::atDEFAULT, {112, 145, 0, 0, 0, 0}},
        {S::isHIGH, A::atUNIVERSAL, {80, 112, 0, 0, 0, 0}},
        {S::isKALDOVEN, A::atUNIVERSAL, {109, 144, 0, 0, 0, 0}},
        {S::isKALDOVEN, A::atHIGH_IMMUNITY, {35, 180, 0, 0, 0, 0}},
        {S::isKALDOVEN, A::atDEFAULT, {9, 9, 0, 0, 0, 0}},
        {S::isNONE, A::atDEFAULT, {9, 9, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        TZRSmokeInputChannel smoke("Smoke", nullptr, 0);
        smoke.SetAvailableAlgorithms(kAllAlgorithms);
        smoke.SetAvailableSensitivities(kAllSensitivities);
        // The algorithm is set before the fill, so only the sensitivity setter's effect shows in
        // the day table.
        smoke.SetIcAlgorithmDay(c.algorithm);
        FillTables(smoke, 9);
        smoke.SetSensitivityDay(c.sensitivity);
        EXPECT_EQ(smoke.Thresholds(EDayNight::Day), c.table) << int(c.sensitivity) << "/" << int(c.algorithm);
        // The night table keeps all six 9s because only the day sensitivity was set.
        EXPECT_EQ(smoke.Thresholds(EDayNight::Night), (T{9, 9, 9, 9, 9, 9}));
    }
}

TEST(ZRInputChannel, SmokeKaldovenDependsOnEachPeriodsAlgorithm)
{
    TZRSmokeInputChannel smoke("Smoke", nullptr, 0);
    smoke.SetAvailableAlgorithms({A::atUNIVERSAL, A::atHIGH_IMMUNITY});
    smoke.SetAvailableSensitivities({S::isKALDOVEN});
    smoke.SetIcAlgorithmDay(A::atUNIVERSAL);
    smoke.SetIcAlgorithmNight(A::atHIGH_IMMUNITY);
    smoke.SetSensitivityDay(S::isKALDOVEN);
    smoke.SetSensitivityNight(S::isKALDOVEN);
    // Day runs UNIVERSAL and gets 109/144, while night runs HIGH_IMMUNITY and gets 35/180, even
    // though both use KALDOVEN.
    EXPECT_EQ(smoke.GetThresholdDayElement(0), 109);
    EXPECT_EQ(smoke.GetThresholdDayElement(1), 144);
    EXPECT_EQ(smoke.GetThresholdNightElement(0), 35);
    EXPECT_EQ(smoke.GetThresholdNightElement(1), 180);

    // A refused sensitivity leaves the table alone, entries 2 to 5 included.
    smoke.SetThresholdDayElement(4, 7);
    smoke.SetSensitivityDay(S::isLOW);
    EXPECT_EQ(smoke.Thresholds(EDayNight::Day), (T{109, 144, 0, 0, 7, 0}));
}

TEST(ZRInputChannel, SmokeSameSensitivityAgainClearsTheTail)
{
    TZRSmokeInputChannel smoke("Smoke", nullptr, 0);
    smoke.SetAvailableSensitivities({S::isHIGH});
    pugi::xml_document doc;
    // dSens="3" is read as isHIGH, and the table is taken exactly as written, tail included, with
    // no table recomputed.
    smoke.FromXmlNode(Parse(doc, R"(<c dSens="3"><thrshlds>
        <thr idx="0" day="80" night="0"/><thr idx="1" day="112" night="0"/><thr idx="2" day="5" night="0"/>
        <thr idx="3" day="6" night="0"/><thr idx="4" day="7" night="0"/><thr idx="5" day="8" night="0"/>
        </thrshlds></c>)"));
    EXPECT_EQ(smoke.Thresholds(EDayNight::Day), (T{80, 112, 5, 6, 7, 8}));
    // Setting the sensitivity the channel already has still rewrites the table, so entries 2 to 5
    // drop from 5 to 8 down to 0.
    smoke.SetSensitivityDay(S::isHIGH);
    EXPECT_EQ(smoke.Thresholds(EDayNight::Day), (T{80, 112, 0, 0, 0, 0}));
}

TEST(ZRInputChannel, CoTableFromSensitivityAndAlgorithm)
{
    struct Case
    {
        S sensitivity;
        A algorithm;
        T table;
    };
    // For CO the sensitivity sets the first two entries. ENHANCED with NORMAL or HIGH also fills
    // entries 2 to 5 with 27, 157, 138, 12. KALDOVEN with ENHANCED gives 65/85 and a zero tail.
    // NONE leaves all six 9s.
    const Case cases[] = {
        {S::isLOW, A::atDEFAULT, {140, 200, 0, 0, 0, 0}},
        {S::isNORMAL, A::atDEFAULT, {65, 93, 0, 0, 0, 0}},
        {S::isNORMAL, A::atENHANCED, {65, 93, 27, 157, 138, 12}},
        {S::isHIGH, A::atDEFAULT, {45, 65, 0, 0, 0, 0}},
        {S::isHIGH, A::atENHANCED, {45, 65, 27, 157, 138, 12}},
        {S::isKALDOVEN, A::atENHANCED, {65, 85, 0, 0, 0, 0}},
        {S::isNONE, A::atENHANCED, {9, 9, 9, 9, 9, 9}},
    };
    for (const Case &c : cases) {
        TZRCoInputChannel co("Co", nullptr, 0);
        co.SetAvailableAlgorithms(kAllAlgorithms);
        co.SetAvailableSensitivities(kAllSensitivities);
        co.SetIcAlgorithmDay(c.algorithm);
        FillTables(co, 9);
        co.SetSensitivityDay(c.sensitivity);
        EXPECT_EQ(co.Thresholds(EDayNight::Day), c.table) << int(c.sensitivity) << "/" << int(c.algorithm);
    }
}

TEST(ZRInputChannel, CoEnhancedAlgorithmIsRefusedAtLowSensitivity)
{
    TZRCoInputChannel co("Co", nullptr, 0);
    co.SetAvailableAlgorithms({A::atDEFAULT, A::atENHANCED});
    co.SetAvailableSensitivities({S::isLOW, S::isNORMAL});
    // With DEFAULT and ENHANCED allowed, and LOW and NORMAL, the defaults give DEFAULT and the
    // NORMAL table 65/93.
    co.SetAtDefault();
    EXPECT_EQ(co.IcAlgorithmNight(), A::atDEFAULT);
    EXPECT_EQ(co.Thresholds(EDayNight::Night), (T{65, 93, 0, 0, 0, 0}));

    co.SetSensitivityNight(S::isLOW);
    const T low = co.Thresholds(EDayNight::Night);
    // At LOW sensitivity ENHANCED is refused, and the algorithm and the table both stay unchanged.
    co.SetIcAlgorithmNight(A::atENHANCED);
    EXPECT_EQ(co.IcAlgorithmNight(), A::atDEFAULT);
    EXPECT_EQ(co.Thresholds(EDayNight::Night), low);

    co.SetSensitivityNight(S::isNORMAL);
    // After switching to NORMAL, the same request is accepted and fills the enhanced tail.
    co.SetIcAlgorithmNight(A::atENHANCED);
    EXPECT_EQ(co.IcAlgorithmNight(), A::atENHANCED);
    EXPECT_EQ(co.Thresholds(EDayNight::Night), (T{65, 93, 27, 157, 138, 12}));
    // Day is its own period.
    EXPECT_EQ(co.IcAlgorithmDay(), A::atDEFAULT);
}

TEST(ZRInputChannel, DefaultsOfTheDetectorKindsOnceTheDeviceAllowsThem)
{
    TZRSmokeInputChannel smoke("Smoke", nullptr, 0);
    smoke.SetAvailableAlgorithms(kAllAlgorithms);
    smoke.SetAvailableSensitivities(kAllSensitivities);
    // When every value is allowed, smoke defaults to DEFAULT in both periods with NORMAL
    // sensitivity, which gives 112/145.
    smoke.SetAtDefault();
    EXPECT_EQ(smoke.IcAlgorithmDay(), A::atDEFAULT);
    EXPECT_EQ(smoke.IcAlgorithmNight(), A::atDEFAULT);
    EXPECT_EQ(smoke.SensitivityNight(), S::isNORMAL);
    EXPECT_EQ(smoke.Thresholds(EDayNight::Night), (T{112, 145, 0, 0, 0, 0}));

    TZRCoInputChannel co("Co", nullptr, 0);
    co.SetAvailableAlgorithms(kAllAlgorithms);
    co.SetAvailableSensitivities(kAllSensitivities);
    // CO defaults the same way, to DEFAULT with the 65/93 table.
    co.SetAtDefault();
    EXPECT_EQ(co.IcAlgorithmDay(), A::atDEFAULT);
    EXPECT_EQ(co.Thresholds(EDayNight::Day), (T{65, 93, 0, 0, 0, 0}));
}

TEST(ZRInputChannel, ThresholdIndexOutsideTheTableIsIgnored)
{
    TZRHeatInputChannel heat("Heat", nullptr, 0);
    // Index 6 is one past the end and -1 is below the start; both writes are ignored, and reading
    // index 6 gives 0.
    heat.SetThresholdDayElement(6, 1);
    heat.SetThresholdNightElement(-1, 1);
    EXPECT_EQ(heat.GetThresholdDayElement(6), 0);
    EXPECT_EQ(heat.Thresholds(EDayNight::Day), T{});
    EXPECT_EQ(heat.Thresholds(EDayNight::Night), T{});
}

TEST(ZRInputChannel, EveryKindReadsBackWhatItWrote)
{
    TOwnerChain chain;
    // Each pair holds two identically built channels of one kind: the first is changed away from
    // its defaults and then copied into the second through XML.
    std::vector<std::pair<std::unique_ptr<TZRInputChannel>, std::unique_ptr<TZRInputChannel>>> pairs;
    pairs.emplace_back(std::make_unique<TZRDigitalInputChannel>("In", &chain.device, 0, 2, true),
                       std::make_unique<TZRDigitalInputChannel>("In", &chain.device, 0, 2, true));
    pairs.emplace_back(std::make_unique<TZRHeatInputChannel>("H", &chain.device, 1),
                       std::make_unique<TZRHeatInputChannel>("H", &chain.device, 1));
    pairs.emplace_back(std::make_unique<TZRSmokeInputChannel>("S", &chain.device, 2),
                       std::make_unique<TZRSmokeInputChannel>("S", &chain.device, 2));
    pairs.emplace_back(std::make_unique<TZRCoInputChannel>("C", &chain.device, 3),
                       std::make_unique<TZRCoInputChannel>("C", &chain.device, 3));
    for (auto &[source, target] : pairs) {
        SCOPED_TRACE(source->ClassName());
        source->SetAvailableAlgorithms(kAllAlgorithms);
        // Only LOW and HIGH are allowed, so setting the night sensitivity to HIGH below is
        // accepted.
        source->SetAvailableSensitivities({S::isLOW, S::isHIGH});
        source->DefineInputChannel(100, -1, 4700, 24, {C::icctCNO, C::icctGAS_SNK});
        source->SetAtDefault();
        source->SetIcAlgorithmDay(A::atCR);
        source->SetSensitivityNight(S::isHIGH);
        source->SetConnection(C::icctGAS_SNK);
        source->SetDriftCompensation(true);
        source->SetEnabled(false);
        source->SetThresholdNightElement(5, 77);
        // Only the digital kind has a processing block to change.
        if (source->Processing()) {
            source->Processing()->Fast = true;
            source->Processing()->UseZoneSettings = false;
        }
        // ASSERT that the changes made the two channels differ, otherwise equal XML after the
        // round trip would prove nothing.
        ASSERT_NE(XmlOf(*source), XmlOf(*target));
        RoundTrip(*source, *target);
        EXPECT_EQ(XmlOf(*target), XmlOf(*source));
    }
}

TEST(ZRInputChannel, XmlNamesAndOrder)
{
    TZRDigitalInputChannel c("In", nullptr, 0, 1, true);
    c.SetAvailableAlgorithms({A::atHIGH_IMMUNITY, A::atA1R});
    c.SetAvailableConnections({C::icctCNC});
    pugi::xml_document doc;
    c.ToXmlNode(doc.append_child("inCh"));
    const pugi::xml_node e = doc.first_child();
    // dt holds the class name, and the attributes must end in exactly this order.
    EXPECT_STREQ(e.attribute("dt").value(), "TZRDigitalInputChannel");
    EXPECT_TRUE(EndsWith(AttributeNames(e), {"type", "programmable", "enabled", "canDisable", "dAlgo", "nAlgo",
                                             "dSens", "nSens", "conn", "rEol", "rSwtc", "rInp", "vExt", "dc"}));
    // The digital kind writes type "5".
    EXPECT_STREQ(e.attribute("type").value(), "5");
    // Child elements must end with processing, thrshlds, availAlgos and availConns, in that order;
    // the threshold list always has six thr entries, idx 0 to 5.
    EXPECT_TRUE(EndsWith(ChildNames(e), {"processing", "thrshlds", "availAlgos", "availConns"}));
    EXPECT_EQ(ChildNames(e.child("thrshlds")), std::vector<std::string>(6, "thr"));
    EXPECT_STREQ(e.child("thrshlds").last_child().attribute("idx").value(), "5");
    const pugi::xml_node algos = e.child("availAlgos");
    // num carries the count, and the two algorithms come out with values 1 then 8 even though the
    // set was given as HIGH_IMMUNITY, A1R.
    EXPECT_STREQ(algos.attribute("num").value(), "2");
    EXPECT_STREQ(algos.first_child().name(), "algo");
    EXPECT_STREQ(algos.first_child().attribute("value").value(), "1");
    EXPECT_STREQ(algos.last_child().attribute("value").value(), "8");
    EXPECT_STREQ(e.child("availConns").first_child().name(), "conn");

    TZRHeatInputChannel heat("Heat", nullptr, 0);
    pugi::xml_document heatDoc;
    heat.ToXmlNode(heatDoc.append_child("inCh"));
    // A heat channel with nothing allowed writes only zones and thrshlds: it has no processing
    // block and writes no empty allowed lists.
    EXPECT_EQ(ChildNames(heatDoc.first_child()), (std::vector<std::string>{"zones", "thrshlds"}));
}

TEST(ZRInputChannel, ReadingStoresValuesWithoutTheSetTestOrNewThresholds)
{
    TZRSmokeInputChannel smoke("Smoke", nullptr, 0);
    smoke.SetAvailableSensitivities({S::isLOW});
    pugi::xml_document doc;
    // Reading skips the allowed-set check: dSens 3 is stored as isHIGH although only LOW is
    // allowed, nAlgo 7 as UNIVERSAL and conn 6 as GAS_SRC. No threshold table is derived, so the
    // day table stays all zero.
    smoke.FromXmlNode(Parse(doc, R"(<c dSens="3" nAlgo="7" conn="6"/>)"));
    EXPECT_EQ(smoke.SensitivityDay(), S::isHIGH);
    EXPECT_EQ(smoke.IcAlgorithmNight(), A::atUNIVERSAL);
    EXPECT_EQ(smoke.Connection(), C::icctGAS_SRC);
    EXPECT_EQ(smoke.Thresholds(EDayNight::Day), T{});
}

TEST(ZRInputChannel, AllowedSetsFromTheFileAddToTheModelsOnes)
{
    TZRDigitalInputChannel c("In", nullptr, 0, 1, true);
    c.SetAvailableSensitivities({S::isLOW});
    pugi::xml_document doc;
    // The sets read from the file join the ones the channel already has. LOW stays and HIGH and
    // KALDOVEN are added. An algorithm list without num reads nothing, and a connection value of
    // 99 adds nothing.
    c.FromXmlNode(Parse(doc, R"(<c>
        <availSens num="2"><x value="3"/><sens value="4"/><sens value="2"/></availSens>
        <availAlgos><algo value="1"/></availAlgos>
        <availConns num="1"><conn value="99"/></availConns></c>)"));
    EXPECT_EQ(c.AvailableSensitivities(), (halvec::EInputSensitivitySet_Type{S::isLOW, S::isHIGH, S::isKALDOVEN}));
    EXPECT_TRUE(c.AvailableAlgorithms().IsEmpty()) << "a list without num is not read";
    EXPECT_TRUE(c.AvailableConnections().IsEmpty());
}

TEST(ZRInputChannel, DigitalProcessingReadsBackAndHeatIgnoresOne)
{
    TZRDigitalInputChannel c("In", nullptr, 0, 1, true);
    c.Processing()->RestorableWarning = true;
    c.Processing()->UseZoneSettings = false;
    TZRDigitalInputChannel back("In", nullptr, 0, 1, true);
    // The digital processing flags survive the XML round trip.
    RoundTrip(c, back);
    EXPECT_TRUE(back.Processing()->RestorableWarning);
    EXPECT_FALSE(back.Processing()->UseZoneSettings);

    TZRHeatInputChannel heat("Heat", nullptr, 0);
    pugi::xml_document doc;
    // Heat has no processing block, and a processing element in the file does not create one.
    heat.FromXmlNode(Parse(doc, R"(<c><processing fast="true"/></c>)"));
    EXPECT_EQ(heat.Processing(), nullptr);
}

TEST(ZRInputChannel, BadListsInTheFileStopTheRead)
{
    struct Case
    {
        const char *xml;
        const char *message;
    };
    // A threshold list with five or with seven entries is rejected, since only exactly six are
    // accepted. An algorithm list whose num is 3 but which has two entries fails at index 2, the
    // first entry that is missing.
    const Case cases[] = {
        {R"(<c><thrshlds><thr day="1"/><thr/><thr/><thr/><thr/></thrshlds></c>)",
         "Thresholds Table has different number of items"},
        {R"(<c><thrshlds><thr/><thr/><thr/><thr/><thr/><thr/><thr/></thrshlds></c>)",
         "Thresholds Table has different number of items"},
        {R"(<c><availAlgos num="3"><algo value="1"/><algo value="2"/></availAlgos></c>)",
         "List index out of bounds (2)"},
    };
    for (const Case &c : cases) {
        TZRHeatInputChannel heat("Heat", nullptr, 0);
        pugi::xml_document doc;
        try {
            heat.FromXmlNode(Parse(doc, c.xml));
            // Reaching this line means the read did not throw, which is a failure for every case.
            ADD_FAILURE() << c.xml;
        } catch (const halvec::EProgramError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // The first case has day="1" in its first entry, but no part of a rejected list is kept.
        EXPECT_EQ(heat.Thresholds(EDayNight::Day), T{}) << "a bad table is not taken in part";
    }
}
