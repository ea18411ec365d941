/*
 * Tests the ZR output channel kinds: panel outputs, single and multi output module outputs, base
 * outputs and remote LED outputs. Each test runs over Kinds(), a table that pairs a factory with
 * the expected output type, the expected index and two values SetAtDefault must give. Each factory
 * hangs its output on the fitting member of a TOwnerChain. Scramble moves every option away from
 * its default, so that SetAtDefault and the XML round trips have visible changes to undo or carry.
 * Further tests cover the country rule for panel outputs, the owner walk in GetPanel, and which
 * XML attributes and children are written and read.
 */
#include "family/zr_out_channel.h"

#include "tests/family/family_test_util.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zrc;
using namespace zrc::test;
using halvec::EOutput_Type;
using halvec::EpanelOutput_Type;
using halvec::TNamed;

namespace {

using TMaker = std::function<std::unique_ptr<TZROutChannel>(TOwnerChain &, bool network)>;

// The expected outcomes for one kind of output, used by every test that loops over Kinds().
struct SKind
{
    const char *name;
    TMaker make;
    EOutput_Type type;
    // The expected Idx(): -1 for the base and remote LED kinds, and the index passed to the
    // constructor for the others.
    int32_t idx;
    // False only for the remote LED kind.
    bool silenceableAfterDefault;
    // True only for the base kind.
    bool panelAlarmAfterDefault;
};

std::unique_ptr<TZROutChannel> MakePanelOut(TOwnerChain &c, bool network, EpanelOutput_Type type = EpanelOutput_Type::potNAC,
                                            uint8_t terminal = 1)
{
    // The bool before the label sets IsProgrammable: passing true here gives a programmable
    // output, while the terminal-data test passes false and gets a non-programmable one. NAC on
    // terminal 1 keeps Silenceable true after SetAtDefault in each country of the country table.
    return std::make_unique<TZRPanelOut>("Out", &c.panel, 3, 2, 3, type, terminal, network, true, "SC1");
}

const std::vector<SKind> &Kinds()
{
    // Built once on first use. Each lambda parents its output on chain.panel, chain.device or
    // chain.base, according to the kind.
    static const std::vector<SKind> kinds = {
        {"panel", [](TOwnerChain &c, bool n) { return MakePanelOut(c, n); }, EOutput_Type::otPANEL, 3, true, false},
        {"single",
         [](TOwnerChain &c, bool n) {
             return std::make_unique<TZRSingleOutputModuleOut>("Out", &c.device, 1, 4, 3, n, true);
         },
         EOutput_Type::otOUTPUT_MODULE, 1, true, false},
        {"multi",
         [](TOwnerChain &c, bool n) {
             return std::make_unique<TZRMultiOutputModuleOut>("Out", &c.device, 2, 4, 3, n, true);
         },
         EOutput_Type::otMULTI_IO_MODULE, 2, true, false},
        {"base",
         [](TOwnerChain &c, bool n) { return std::make_unique<TZRDeviceBaseOut>("Out", &c.base, 4, 3, n, true); },
         EOutput_Type::otBASE, -1, true, true},
        {"remoteLed",
         [](TOwnerChain &c, bool n) { return std::make_unique<TZRRemoteLedOut>("Out", &c.device, 4, 3, n, true); },
         EOutput_Type::otREMOTE_LED, -1, false, false},
    };
    return kinds;
}

// Every option and activation flag switched away from what SetAtDefault and the
// constructor give.
void Scramble(TZROutChannel &o)
{
    o.SetEnabled(false);
    for (auto &z : o.zones)
        z = 7;
    for (auto &pt : o.triggerDevices)
        pt = {1, 5, 2};
    // The casts give the list one base-pointer type. OptionsNetwork() is null when the output was
    // made without network options, and that entry is skipped.
    for (halvec::TGeneralEventMask *m : {static_cast<halvec::TGeneralEventMask *>(&o.OptionsZone), &o.OptionsPoint,
                                         &o.OptionsPanel, o.OptionsNetwork()}) {
        if (!m)
            continue;
        m->Warning = m->Fault = m->Prealarm = m->Alarm = m->WalkTest = true;
    }
    o.OptionsZone.DoubleKnock = true;
    // Silenceable is flipped rather than set, because its value after SetAtDefault differs between
    // kinds.
    o.Silenceable = !o.Silenceable;
    o.LinkedDelay = 2;
    o.SetAsNacFire = true;
    o.ActiveOnDisablement = true;
    o.Monostable = true;
    o.TimedWarning = true;
    o.UsePanelSettings = true;
    o.PulseOnPrealarm = true;
    o.PulseOnWarning = true;
    o.PulseOnDetectorAlarm = true;
    // BackupPSTNLine exists only on panel outputs.
    if (auto *p = dynamic_cast<TZRPanelOut *>(&o))
        p->BackupPSTNLine = true;
}

} // namespace

TEST(ZROutChannel, ConstructorDefaultsOfEveryKind)
{
    for (const SKind &k : Kinds()) {
        SCOPED_TRACE(k.name);
        TOwnerChain chain;
        for (bool network : {false, true}) {
            // Each kind is built both with and without network options, and the network flag alone
            // decides whether OptionsNetwork() exists.
            auto o = k.make(chain, network);
            EXPECT_EQ(o->OutputType(), k.type);
            EXPECT_EQ(o->Idx(), k.idx);
            EXPECT_TRUE(o->Enabled());
            EXPECT_TRUE(o->IsProgrammable());
            EXPECT_TRUE(o->Silenceable);
            EXPECT_FALSE(o->SetAsNacFire);
            EXPECT_EQ(o->LinkedDelay, 0);
            EXPECT_FALSE(o->ActiveOnDisablement || o->Monostable || o->TimedWarning || o->UsePanelSettings ||
                         o->PulseOnPrealarm || o->PulseOnWarning || o->PulseOnDetectorAlarm);
            EXPECT_FALSE(o->IsSounderOut() || o->IsBeaconOut());
            EXPECT_FALSE(o->OptionsZone.Alarm || o->OptionsPoint.Alarm || o->OptionsPanel.Alarm);
            EXPECT_EQ(o->HasNetwork(), network);
            EXPECT_EQ(o->OptionsNetwork() != nullptr, network);
            EXPECT_TRUE(o->RtStatus().HistoryLogActive());
            // A new output's trigger slots hold no channel.
            for (const auto &pt : o->triggerDevices)
                EXPECT_EQ(pt.Channel, halvec::SDeviceRef::kNoChannel);
        }
    }
}

TEST(ZROutChannel, SetAtDefaultOfEveryKind)
{
    // The country is pinned to 0 for the whole test; panel outputs depend on the country for
    // Silenceable.
    TCountryScope country(0);
    for (const SKind &k : Kinds()) {
        SCOPED_TRACE(k.name);
        TOwnerChain chain;
        // The output is built with network options so that OptionsNetwork() is not null, because
        // the mask loop below dereferences it.
        auto o = k.make(chain, true);
        Scramble(*o);
        o->SetAtDefault();

        EXPECT_TRUE(o->Enabled());
        for (auto z : o->zones)
            EXPECT_EQ(z, 0);
        // The reference is reset, but the channel 2 that Scramble wrote survives.
        for (const auto &pt : o->triggerDevices)
            EXPECT_EQ(pt, (halvec::SDeviceRef{0, 0, 2})) << "the channel number stays";
        for (const halvec::TGeneralEventMask *m : {static_cast<const halvec::TGeneralEventMask *>(&o->OptionsZone),
                                                   static_cast<const halvec::TGeneralEventMask *>(&o->OptionsPoint),
                                                   static_cast<const halvec::TGeneralEventMask *>(o->OptionsNetwork())}) {
            EXPECT_FALSE(m->Warning || m->Fault || m->Prealarm || m->Alarm || m->WalkTest);
        }
        EXPECT_FALSE(o->OptionsZone.DoubleKnock);
        EXPECT_FALSE(o->OptionsPanel.Warning || o->OptionsPanel.Fault || o->OptionsPanel.Prealarm ||
                     o->OptionsPanel.WalkTest);
        EXPECT_EQ(o->OptionsPanel.Alarm, k.panelAlarmAfterDefault);
        EXPECT_EQ(o->Silenceable, k.silenceableAfterDefault);

        // Left for the device models to set.
        EXPECT_EQ(o->LinkedDelay, 2);
        EXPECT_TRUE(o->Monostable && o->TimedWarning && o->UsePanelSettings && o->PulseOnPrealarm &&
                    o->PulseOnWarning && o->PulseOnDetectorAlarm);

        // Only panel outputs clear ActiveOnDisablement and SetAsNacFire; the other kinds keep the
        // true that Scramble set.
        if (auto *p = dynamic_cast<TZRPanelOut *>(o.get())) {
            EXPECT_FALSE(p->ActiveOnDisablement);
            EXPECT_FALSE(p->SetAsNacFire);
            EXPECT_FALSE(p->BackupPSTNLine);
        } else {
            EXPECT_TRUE(o->ActiveOnDisablement);
            EXPECT_TRUE(o->SetAsNacFire);
        }
    }
}

TEST(ZROutChannel, PanelOutputSilenceableByCountryTypeAndTerminal)
{
    struct Case
    {
        int32_t country;
        EpanelOutput_Type type;
        uint8_t terminal;
        bool silenceable;
    };
    // Only a NAC on terminal 2 under country 528 comes out non-silenceable. Other terminals, other
    // output types and the other countries in the table all stay silenceable.
    const Case cases[] = {
        {528, EpanelOutput_Type::potNAC, 2, false}, {528, EpanelOutput_Type::potNAC, 1, true},
        {528, EpanelOutput_Type::potNAC, 3, true},  {528, EpanelOutput_Type::potSOC, 2, true},
        {528, EpanelOutput_Type::potDRY_RELAY, 2, true}, {380, EpanelOutput_Type::potNAC, 2, true},
        {0, EpanelOutput_Type::potNAC, 2, true},    {527, EpanelOutput_Type::potNAC, 2, true},
    };
    for (const Case &c : cases) {
        TCountryScope country(c.country);
        TOwnerChain chain;
        auto o = MakePanelOut(chain, false, c.type, c.terminal);
        // Silenceable is preset to the opposite of the expected value, so that a match shows
        // SetAtDefault wrote it.
        o->Silenceable = !c.silenceable;
        o->SetAtDefault();
        EXPECT_EQ(o->Silenceable, c.silenceable) << c.country << "/" << int(c.type) << "/" << int(c.terminal);
    }
}

TEST(ZROutChannel, PanelOutputKeepsItsTerminalData)
{
    TOwnerChain chain;
    TZRPanelOut o("Out", &chain.panel, 5, 2, 3, EpanelOutput_Type::potDRY_RELAY, 4, false, false, "RL1");
    EXPECT_EQ(o.PanelOutputType(), EpanelOutput_Type::potDRY_RELAY);
    EXPECT_EQ(o.OutputTerminal(), 4);
    EXPECT_EQ(o.TerminalLabel(), "RL1");
    // This output was built with the programmable flag false.
    EXPECT_FALSE(o.IsProgrammable());
    EXPECT_FALSE(o.BackupPSTNLine);
}

TEST(ZROutChannel, GetPanelWalksTheOwnerChainOfEachKind)
{
    for (const SKind &k : Kinds()) {
        SCOPED_TRACE(k.name);
        TOwnerChain chain;
        // Each kind, through its own owner, reaches the chain's panel.
        EXPECT_EQ(k.make(chain, true)->GetPanel(), &chain.panel);
    }

    // A missing link, or an object at the panel's place that is no panel, gives null.
    TZRSingleOutputModuleOut unattached("Out", nullptr, 0, 4, 3, true, true);
    EXPECT_EQ(unattached.GetPanel(), nullptr);
    // The device has no owner, so the walk ends before it reaches any panel.
    halvec::TLoopDevice looseDevice("D", nullptr, 0, 1, 1, 1, 1, 1);
    TZRRemoteLedOut led("Led", &looseDevice, 4, 3, true, true);
    EXPECT_EQ(led.GetPanel(), nullptr);
    TOwnerChain chain;
    // The base output hangs straight on the device instead of on a base, so the walk is one link
    // short and ends at the loop rather than the panel.
    TZRDeviceBaseOut tooShort("Base", &chain.device, 4, 3, true, true);
    EXPECT_EQ(tooShort.GetPanel(), nullptr);
    // A panel output whose owner is a loop finds no panel either.
    TZRPanelOut onALoop("Out", &chain.loop, 0, 2, 3, EpanelOutput_Type::potNAC, 1, false, true, "");
    EXPECT_EQ(onALoop.GetPanel(), nullptr);
}

TEST(ZROutChannel, EveryKindReadsBackWhatItWrote)
{
    for (const SKind &k : Kinds()) {
        for (bool network : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (network ? " with network" : ""));
            TOwnerChain chain;
            auto source = k.make(chain, network);
            source->SetAtDefault();
            Scramble(*source);
            // Setting an alarm event on the point mask gives the written XML one more field that
            // must survive the trip.
            source->OptionsPoint.SetAvaialableEvents({halvec::EGeneralEvent_Type::etALARM});
            source->OptionsPoint.SetEvent(halvec::EGeneralEvent_Type::etALARM, true);
            auto target = k.make(chain, network);
            target->SetAtDefault();
            // This check makes sure the two outputs differ before the trip, so that matching XML
            // afterwards shows the data was actually read.
            ASSERT_NE(XmlOf(*source), XmlOf(*target));
            RoundTrip(*source, *target);
            EXPECT_EQ(XmlOf(*target), XmlOf(*source));
        }
    }
}

TEST(ZROutChannel, XmlNamesAndOrder)
{
    TOwnerChain chain;
    auto o = MakePanelOut(chain, true);
    pugi::xml_document doc;
    o->ToXmlNode(doc.append_child("output"));
    const pugi::xml_node e = doc.first_child();
    EXPECT_STREQ(e.attribute("dt").value(), "TZRPanelOut");
    // The attributes end in this order; any attributes before them are not checked.
    EXPECT_TRUE(EndsWith(AttributeNames(e), {"type", "programmable", "enabled", "silenceable", "delay", "asNacFire",
                                             "activeOnDisablement", "monostable", "timedWarning", "usePanelSettings",
                                             "pulseOnPrealarm", "pulseOnWarning", "pulseOnDetectorAlarm",
                                             "panelOutType", "pin", "backupPSTNLine"}));
    EXPECT_STREQ(e.attribute("type").value(), "1");
    EXPECT_STREQ(e.attribute("panelOutType").value(), "1");
    // The pin attribute holds the output terminal, here the default 1 from MakePanelOut.
    EXPECT_STREQ(e.attribute("pin").value(), "1");
    EXPECT_TRUE(EndsWith(ChildNames(e), {"optsZone", "optsPoint", "optsPanel", "optsNetwork"}));
    EXPECT_STREQ(e.child("optsZone").attribute("dt").value(), "TZoneEventMask");
    EXPECT_FALSE(e.attribute("TerminalLabel")) << "the label is not stored";
}

TEST(ZROutChannel, WithoutNetworkOptionsNoChildIsWrittenAndOneInTheFileIsIgnored)
{
    TOwnerChain chain;
    TZRSingleOutputModuleOut o("Out", &chain.device, 0, 4, 3, false, true);
    pugi::xml_document written;
    o.ToXmlNode(written.append_child("o"));
    // An output without network options writes no optsNetwork child.
    EXPECT_FALSE(written.first_child().child("optsNetwork"));

    pugi::xml_document doc;
    // The optsNetwork child in the input is skipped, and the output still has no network options
    // afterwards. The attributes are read as usual.
    o.FromXmlNode(Parse(doc, R"(<o silenceable="false"><optsNetwork alarm="true"/></o>)"));
    EXPECT_FALSE(o.HasNetwork());
    EXPECT_FALSE(o.Silenceable);
}

TEST(ZROutChannel, ReadingIsLenientAndKeepsTheKind)
{
    TOwnerChain chain;
    TZRRemoteLedOut o("Out", &chain.device, 4, 3, true, true);
    o.SetAtDefault();
    o.LinkedDelay = 3;
    pugi::xml_document doc;
    // Reading changes only what the input holds. The type attribute does not change the kind, and
    // LinkedDelay keeps 3 because no attribute sets it. Silenceable stays at the false that
    // SetAtDefault gives a remote LED output.
    o.FromXmlNode(Parse(doc, R"(<o type="1" monostable="true"><optsPanel fault="true"/></o>)"));
    EXPECT_EQ(o.OutputType(), EOutput_Type::otREMOTE_LED);
    EXPECT_TRUE(o.Monostable);
    EXPECT_EQ(o.LinkedDelay, 3);
    EXPECT_FALSE(o.Silenceable);
    EXPECT_TRUE(o.OptionsPanel.Fault);
    EXPECT_FALSE(o.OptionsZone.Fault);
}

TEST(ZROutChannel, PanelOutputReadsItsOwnAttributes)
{
    TOwnerChain chain;
    TZRPanelOut o("Out", &chain.panel, 0, 2, 3, EpanelOutput_Type::potNAC, 1, false, true, "SC1");
    pugi::xml_document doc;
    // The terminal label is not read from XML, so it keeps the value given to the constructor.
    o.FromXmlNode(Parse(doc, R"(<o panelOutType="3" pin="6" backupPSTNLine="true"/>)"));
    EXPECT_EQ(o.PanelOutputType(), EpanelOutput_Type::potOC);
    EXPECT_EQ(o.OutputTerminal(), 6);
    EXPECT_TRUE(o.BackupPSTNLine);
    EXPECT_EQ(o.TerminalLabel(), "SC1");
}
