/*
 * Tests how the generic model parts are written to XML and read back: zones, panel users, alarm
 * delays, log entries, physical loops, loop devices and logic loops. Most tests build an object
 * and compare WriteXml's text with an exact expected string, so attribute order and child order
 * are part of what is checked. They then read that text into a second object built with different
 * values, which shows which fields come from the file and which keep their constructor values. The
 * last test reads an empty element and a null node into each kind of object and expects nothing to
 * change. Logic loops are also checked for throwing EProgramError when the file's device count or
 * run count differs from the constructed ones.
 */
#include "generic_model_fixtures.h"

#include "platform/model/alarm_delay.h"
#include "platform/model/log_entry.h"
#include "platform/model/panel_user.h"
#include "platform/program_error.h"
#include "platform/model/zone.h"

#include <gtest/gtest.h>

#include <functional>

using namespace halvec;
using namespace halvec::testing;

TEST(ZoneXml, WritesAndReadsEveryField)
{
    TZone zone("Hall", nullptr, 3);
    zone.setEnabled(true);
    zone.WalkTest = true;
    zone.PrealarmDuration_s = 30;
    zone.DoubleKnock = true;
    zone.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY;
    zone.SoundersOn = true;
    const std::string expected =
        R"(<zone name="Hall" dt="TZone" idx="3" enbld="true" wlktst="true" detwrn="false" prealm="false" )"
        R"(predur="30" dricmp="false" dblknk="true" smkdly="false" wtmode="1" soundersOn="true"/>)";
    EXPECT_EQ(WriteXml(zone, "zone"), expected);
    // ZoneId is one above idx: idx 3 gives 4.
    EXPECT_EQ(zone.ZoneId(), 4);

    pugi::xml_document doc;
    TZone back("", nullptr, 0);
    // DetectorWarning is set to true before the read, so the test only passes if the file's
    // detwrn="false" overwrites it.
    back.DetectorWarning = true;
    back.FromXmlNode(ParseXml(doc, expected));
    EXPECT_EQ(WriteXml(back, "zone"), expected);
}

TEST(PanelUserXml, PrivilegesTravelThePasswordDoesNot)
{
    // The password passed here never appears in the written text. The installer privilege is
    // written as type="2".
    TPanelUser user("Installer", nullptr, 1, EPanelUser_Type::puINSTALLER, "12345");
    const std::string text = WriteXml(user, "user");
    EXPECT_EQ(text, R"(<user name="Installer" dt="TPanelUser" idx="1" type="2"/>)");

    // This object starts as puNORMAL with "00000", so the test can see the privilege change while
    // the password stays the same.
    TPanelUser back("", nullptr, 0, EPanelUser_Type::puNORMAL, "00000");
    pugi::xml_document doc;
    back.FromXmlNode(ParseXml(doc, text));
    EXPECT_EQ(back.Privileges(), EPanelUser_Type::puINSTALLER);
    EXPECT_EQ(back.Password, "00000");

    pugi::xml_document legacy;
    // An element that does carry a password attribute sets the password on reading, and type="1"
    // reads back as puSUPER.
    back.FromXmlNode(ParseXml(legacy, R"(<user type="1" password="54321"/>)"));
    EXPECT_EQ(back.Privileges(), EPanelUser_Type::puSUPER);
    EXPECT_EQ(back.Password, "54321");
}

TEST(AlarmDelayXml, RoundTrip)
{
    TAlarmDelay delay("T1", nullptr, 2, 120);
    const std::string text = WriteXml(delay, "delay");
    EXPECT_EQ(text, R"(<delay name="T1" dt="TAlarmDelay" idx="2" value="120"/>)");
    // Built without a delay value, so DelayValue can only be 120 if it came from the "value"
    // attribute.
    TAlarmDelay back("", nullptr, 0);
    pugi::xml_document doc;
    back.FromXmlNode(ParseXml(doc, text));
    EXPECT_EQ(back.DelayValue, 120);
    EXPECT_EQ(back.Idx(), 2);
}

TEST(LogEntryXml, RecordIsTheFirstChildAsBase64)
{
    TLogEntry entry("", nullptr, 7, QByteArray("\x01\x02\x03\xFF", 4));
    const std::string text = WriteXml(entry, "entry");
    // RawData is written as Base64 in a CDATA section that is the element's only child. The
    // expected text is built with Base64EncodeAnsi rather than spelled out.
    EXPECT_EQ(text, R"(<entry dt="TLogEntry" idx="7"><![CDATA[)" + Base64EncodeAnsi(entry.RawData).toStdString() +
                        "]]></entry>");

    TLogEntry back("", nullptr, 0);
    pugi::xml_document doc;
    back.FromXmlNode(ParseXml(doc, text));
    EXPECT_EQ(back.RawData, entry.RawData);

    // Without a CDATA section first the record is left as it was.
    for (const char *other : {"<entry/>", "<entry><x/><![CDATA[AAAA]]></entry>", "<entry>AAAA</entry>"}) {
        // Three ways to miss the record: no child at all, an element before the CDATA, and a plain
        // text node. Each must leave the preset "keep" bytes alone.
        TLogEntry keep("", nullptr, 0, QByteArray("keep"));
        pugi::xml_document d;
        keep.FromXmlNode(ParseXml(d, other));
        EXPECT_EQ(keep.RawData, QByteArray("keep")) << other;
    }
}

TEST(LogEntry, IsValidWhenTheLastByteSumsTheOthers)
{
    // isValid holds when the last byte equals the 8-bit sum of the bytes before it. Empty data is
    // invalid. A single byte has nothing before it, so it is valid only when it is 0. For the wrap
    // case, 0xF0 + 0x20 = 0x110 keeps 0x10, which matches the last byte.
    struct Case {
        QByteArray data;
        bool valid;
    } cases[] = {
        {QByteArray(), false},
        {QByteArray("\x00", 1), true},
        {QByteArray("\x05", 1), false},
        {QByteArray("\x01\x02\x03", 3), true},
        {QByteArray("\x01\x02\x04", 3), false},
        {QByteArray("\xF0\x20\x10", 3), true}, // the sum wraps at 8 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(TLogEntry("", nullptr, 0, c.data).isValid(), c.valid) << c.data.toHex().toStdString();
}

TEST(PhisicalLoopXml, WritesItsDevicesButDoesNotReadThem)
{
    TLogicLoop loop("L", nullptr, 0, 1, 10);
    // MakeDevice builds a TTrackedDevice with address 4, whose base constructor gets 4 - 1 = 3 as
    // idx; that is the idx="3" listed under Devices below.
    loop.AddRawDevice(MakeDevice("A", 4), 0);
    TPhisicalLoop *run = loop.GetRawPhisicalLoop(0);
    run->CanBeDisabled = true;
    run->WiringMode = EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    run->RemoteLedsNumber = 2;
    run->RemoteLedCurrent_mA = 5;
    run->WireLength_m = 1500;
    run->AlarmPercentage = 50;
    const std::string expected =
        R"(<pLoop name="PhisicalLoop0" dt="TPhisicalLoop" idx="0" canBeDisabled="true" wiringMode="2" )"
        R"(remoteLedsNum="2" remoteLedCurrent="5" wirelength="1500" alarmPercentage="50">)"
        R"(<Devices num="1"><device idx="3"/></Devices></pLoop>)";
    EXPECT_EQ(WriteXml(*run, "pLoop"), expected);

    // A fresh loop with the same geometry reads every run attribute back, but its Devices list
    // comes out with num="0": a run's device list is written, not read.
    TLogicLoop other("L", nullptr, 0, 1, 10);
    pugi::xml_document doc;
    other.GetRawPhisicalLoop(0)->FromXmlNode(ParseXml(doc, expected));
    EXPECT_EQ(WriteXml(*other.GetRawPhisicalLoop(0), "pLoop"),
              R"(<pLoop name="PhisicalLoop0" dt="TPhisicalLoop" idx="0" canBeDisabled="true" wiringMode="2" )"
              R"(remoteLedsNum="2" remoteLedCurrent="5" wirelength="1500" alarmPercentage="50">)"
              R"(<Devices num="0"/></pLoop>)");
}

TEST(LoopDeviceXml, PlainDevice)
{
    // Built with two zone slots, so the zones element below lists both, with unset slot 1 written
    // as 0.
    TLoopDevice dev("Det", nullptr, 4, 1, 7, 2, 0, 0);
    dev.SetAddressOnLoop(5);
    dev.SetZone(0, 12);
    dev.SetHasALed(true);
    dev.SetLoadingUnitsAc(1.25);
    dev.SetLoadingUnitsDc(0.5);
    dev.SetNumActivationPoints(1);
    dev.SetEnabled(true);
    // Loading units are written in thousandths as whole numbers: 1.25 gives ldAc_mU="1250" and 0.5
    // gives ldDc_mU="500".
    const std::string expected =
        R"(<device name="Det" dt="TLoopDevice" idx="4" hasOwnPsu="false" almI_uA="0" stbyI_uA="0" devFam="1" )"
        R"(typeCode="7" typeVariant="0" baseType="0" addrOnLoop="5" intIsol="false" enabled="true" hasAled="true" )"
        R"(needsBase="false" ledBlnkg="false" numActPts="1" ldAc_mU="1250" ldDc_mU="500">)"
        R"(<zones num="2"><zone id="12"/><zone id="0"/></zones></device>)";
    EXPECT_EQ(WriteXml(dev, "device"), expected);

    // The family is fixed by the class; everything else comes from the file.
    TLoopDevice back("", nullptr, 0, 3, 0, 2, 0, 0);
    pugi::xml_document doc;
    back.FromXmlNode(ParseXml(doc, expected));
    EXPECT_EQ(back.RawDeviceFamily(), 3);
    EXPECT_EQ(back.RawTypeCode(), 7);
    EXPECT_EQ(back.addressOnLoop(), 5);
    EXPECT_EQ(back.Zone(0), 12);
    EXPECT_TRUE(back.hasALed());
    EXPECT_DOUBLE_EQ(back.LoadingUnitsAc(), 1.25);
    EXPECT_DOUBLE_EQ(back.LoadingUnitsDc(), 0.5);
    EXPECT_TRUE(back.enabled());
}

TEST(LoopDeviceXml, ChannelsBaseAndRemoteLedInTheirPlaces)
{
    // build(true) and build(false) make the same layout of two inputs, one output, a base with its
    // own output, and a remote LED, but with opposite values. Reading the "on" text into the "off"
    // object shows which nested values the read reaches.
    auto build = [](bool on) {
        auto dev = std::make_unique<TLoopDevice>("Mod", nullptr, 0, 2, 9, 0, 2, 1);
        for (int i = 0; i < 2; ++i) {
            auto in = std::make_unique<TInputChannel>("in", dev.get(), i, 1, true);
            in->SetEnabled(on);
            // Input i gets zone 10 + i, so input 1 carries 11, which is checked after the read.
            in->zones[0] = on ? static_cast<uint16_t>(10 + i) : 0;
            dev->SetInputChannel(i, std::move(in));
        }
        auto out = std::make_unique<TOutputChannel>("out", dev.get(), 0, 1, 1, true);
        out->SetEnabled(on);
        dev->SetOutputChannel(0, std::move(out));
        auto base = std::make_unique<TLoopDeviceBase>("base", dev.get(), 0);
        base->SetRawType(on ? 4 : 1);
        base->SetLoadingUnitsAc(on ? 2.0 : 0.0);
        auto baseOut = std::make_unique<TOutputChannel>("bout", base.get(), 0, 1, 1, true);
        baseOut->SetEnabled(on);
        base->SetOutput(std::move(baseOut));
        dev->SetRawBase(std::move(base));
        auto led = std::make_unique<TOutputChannel>("led", dev.get(), 0, 1, 1, true);
        led->SetEnabled(on);
        dev->SetRemoteLedOutput(std::move(led));
        return dev;
    };
    const auto source = build(true);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("device");
    source->ToXmlNode(e);

    std::vector<std::string> children;
    for (pugi::xml_node c : XmlChildElements(e))
        children.push_back(c.name());
    // Child elements come in this fixed order, with the base's output written before the base
    // element itself.
    EXPECT_EQ(children, (std::vector<std::string>{"inChans", "outChans", "baseOutput", "theBase", "remoteLedOutput"}));
    EXPECT_STREQ(e.child("inChans").attribute("num").value(), "2");
    EXPECT_EQ(XmlChildElements(e.child("inChans")).size(), 2u);
    EXPECT_STREQ(e.child("inChans").first_child().name(), "inCh");
    EXPECT_STREQ(e.child("outChans").first_child().name(), "outCh");
    EXPECT_STREQ(e.child("theBase").attribute("rawType").value(), "4");
    EXPECT_TRUE(e.child("theBase").child("baseOutChannel"));

    const auto back = build(false);
    // The target already has channels, a base and an LED in the same places as the source, and the
    // file's values are read into that layout.
    back->FromXmlNode(e);
    // Writing the read object again must give exactly the source's text, which covers every nested
    // value at once.
    EXPECT_EQ(WriteXml(*back, "device"), XmlText(e));
    EXPECT_EQ(back->InputChannel(1)->zones[0], 11);
    EXPECT_TRUE(back->OutputChannel(0)->Enabled());
    EXPECT_EQ(back->RawBaseType(), 4);
    EXPECT_TRUE(back->RawBase()->Output()->Enabled());
    EXPECT_TRUE(back->RemoteLedOutput()->Enabled());
}

TEST(LoopDeviceXml, ChildListsAreReadByPosition)
{
    TLoopDevice dev("D", nullptr, 0, 1, 7, 2, 0, 0);
    dev.SetZone(0, 1);
    dev.SetZone(1, 2);
    pugi::xml_document doc;
    // One zone child for two slots fills slot 0 only. With three children for two slots, the third
    // is ignored.
    dev.FromXmlNode(ParseXml(doc, R"(<device><zones><zone id="8"/></zones></device>)"));
    EXPECT_EQ(dev.Zones(), (std::vector<uint16_t>{8, 2})); // fewer children: the rest keep their values
    pugi::xml_document more;
    dev.FromXmlNode(ParseXml(more, R"(<device><zones><zone id="5"/><zone id="6"/><zone id="7"/></zones></device>)"));
    EXPECT_EQ(dev.Zones(), (std::vector<uint16_t>{5, 6}));
}

TEST(LogicLoopXml, WritesDevicesByAddressAndRuns)
{
    // Two runs and room for three devices, shown as pLoops num="2" and devices max="3". The device
    // goes on run 1.
    TLogicLoop loop("L1", nullptr, 0, 2, 3);
    auto dev = std::make_unique<TLoopDevice>("D", nullptr, 0, 1, 7, 0, 0, 0);
    dev->SetAddressOnLoop(1);
    loop.AddRawDevice(std::move(dev), 1);
    const std::string expected = [] {
        // Unset values come out as maxL_m="2000" and alarmPercentage="100". The device element
        // gets its run as an extra onPhisicalLoop attribute in front of its own attributes.
        std::string s = R"(<logicloop name="L1" dt="TLogicLoop" idx="0" maxL_m="2000"><devices max="3">)";
        s += R"(<device onPhisicalLoop="1" name="D" dt="TLoopDevice" idx="0" hasOwnPsu="false" almI_uA="0" )";
        s += R"(stbyI_uA="0" devFam="1" typeCode="7" typeVariant="0" baseType="0" addrOnLoop="1" intIsol="false" )";
        s += R"(enabled="false" hasAled="false" needsBase="false" ledBlnkg="false" numActPts="0" ldAc_mU="0" )";
        s += R"(ldDc_mU="0"/></devices><pLoops num="2">)";
        s += R"(<pLoop name="PhisicalLoop0" dt="TPhisicalLoop" idx="0" canBeDisabled="false" wiringMode="0" )";
        s += R"(remoteLedsNum="0" remoteLedCurrent="0" wirelength="0" alarmPercentage="100"><Devices num="0"/></pLoop>)";
        s += R"(<pLoop name="PhisicalLoop1" dt="TPhisicalLoop" idx="1" canBeDisabled="false" wiringMode="0" )";
        s += R"(remoteLedsNum="0" remoteLedCurrent="0" wirelength="0" alarmPercentage="100"><Devices num="1">)";
        s += R"(<device idx="0"/></Devices></pLoop></pLoops></logicloop>)";
        return s;
    }();
    EXPECT_EQ(WriteXml(loop, "logicloop"), expected);
}

TEST(LogicLoopXml, ReadsItsAttributesAndRunsByPosition)
{
    TLogicLoop loop("L", nullptr, 0, 3, 10);
    pugi::xml_document doc;
    // Runs are matched to child elements by position. The non-pLoop element still takes position
    // 1, and the fourth element has no fourth run to go to.
    loop.FromXmlNode(ParseXml(doc, R"(<logicloop maxL_m="1800"><devices max="10"/><pLoops num="3">)"
                                   R"(<pLoop wirelength="100"/><other wirelength="200"/><pLoop wirelength="300"/>)"
                                   R"(<pLoop wirelength="400"/></pLoops></logicloop>)"));
    EXPECT_EQ(loop.MAX_WIRE_LENGTH_m(), 1800);
    EXPECT_EQ(loop.GetRawPhisicalLoop(0)->WireLength_m, 100);
    EXPECT_EQ(loop.GetRawPhisicalLoop(1)->WireLength_m, 0); // not a "pLoop": skipped, not shifted
    EXPECT_EQ(loop.GetRawPhisicalLoop(2)->WireLength_m, 300);
}

TEST(LogicLoopXml, RefusesAnotherGeometry)
{
    struct Case {
        const char *xml;
        const char *message;
    } cases[] = {
        {R"(<logicloop><devices max="250"/></logicloop>)", "Max devices number on logical loop differs from expected"},
        {R"(<logicloop><pLoops num="1"/></logicloop>)", "Number of phisical loops differs from expected"},
        {R"(<logicloop><devices max="250"/><pLoops num="1"/></logicloop>)",
         "Max devices number on logical loop differs from expected"},
    };
    for (const Case &c : cases) {
        TLogicLoop loop("L", nullptr, 0, 3, 128);
        pugi::xml_document doc;
        try {
            loop.FromXmlNode(ParseXml(doc, c.xml));
            // Reached only if the read did not throw.
            ADD_FAILURE() << c.xml;
        } catch (const EProgramError &e) {
            EXPECT_EQ(e.message(), c.message) << c.xml;
        }
    }
    TLogicLoop loop("L", nullptr, 0, 3, 128);
    pugi::xml_document doc;
    // Elements with no max or num attribute are not taken as a mismatch.
    EXPECT_NO_THROW(loop.FromXmlNode(ParseXml(doc, R"(<logicloop><devices/><pLoops/></logicloop>)")));
}

// An element without any attribute or child changes nothing: each object writes the same
// document before and after reading it.
TEST(GenericPartsXml, MissingEverythingKeepsConstructorValues)
{
    struct Case {
        const char *what;
        // A factory rather than an object, so each case starts from a freshly built object with
        // values that differ from any default.
        std::function<std::unique_ptr<IXmlTaggable>()> make;
    } cases[] = {
        {"zone",
         [] {
             auto z = std::make_unique<TZone>("Z", nullptr, 4);
             z->setEnabled(true);
             z->PrealarmDuration_s = 45;
             z->WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS;
             return z;
         }},
        {"user", [] { return std::make_unique<TPanelUser>("U", nullptr, 1, EPanelUser_Type::puSUPER, "11111"); }},
        {"delay", [] { return std::make_unique<TAlarmDelay>("T", nullptr, 2, 90); }},
        {"log entry", [] { return std::make_unique<TLogEntry>("E", nullptr, 3, QByteArray("\x01\x01", 2)); }},
        {"loop device",
         [] {
             // One input and one output channel slot, each filled before the base is attached and
             // its raw type set.
             auto d = std::make_unique<TLoopDevice>("D", nullptr, 5, 1, 7, 1, 1, 1);
             d->SetInputChannel(0, std::make_unique<TInputChannel>("in", d.get(), 0, 1, true));
             d->SetOutputChannel(0, std::make_unique<TOutputChannel>("out", d.get(), 0, 1, 1, true));
             d->SetRawBase(std::make_unique<TLoopDeviceBase>("b", d.get(), 0));
             d->RawBase()->SetRawType(2);
             d->SetAddressOnLoop(6);
             d->SetZone(0, 3);
             d->SetLoadingUnitsAc(0.75);
             return d;
         }},
        {"logic loop",
         [] {
             auto l = std::make_unique<TLogicLoop>("L", nullptr, 0, 2, 5);
             l->SetMAX_WIRE_LENGTH_m(1500);
             l->GetRawPhisicalLoop(1)->WireLength_m = 250;
             // A tracked device at address 2 on run 1, so both the device list and a run's list
             // are non-empty.
             l->AddRawDevice(MakeDevice("A", 2), 1);
             return l;
         }},
    };
    for (const Case &c : cases) {
        const auto object = c.make();
        // The text written before any read is the reference for both reads that follow.
        const std::string before = WriteXml(*object, "e");
        pugi::xml_document doc;
        object->FromXmlNode(ParseXml(doc, "<e/>"));
        EXPECT_EQ(WriteXml(*object, "e"), before) << c.what;
        object->FromXmlNode(pugi::xml_node()); // no element at all
        EXPECT_EQ(WriteXml(*object, "e"), before) << c.what;
    }
}
