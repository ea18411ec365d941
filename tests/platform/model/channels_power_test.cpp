/*
 * Tests the XML form of output and input channels, power supplies and batteries. Each object is
 * written with XmlOf, read back with FromXmlNode from a parsed node, or passed through RoundTrip,
 * and the result is compared to fixed XML text or to the getters. The test subclasses set fields
 * directly in their constructors, so the written form has known values. Two rules are checked
 * throughout: reading keeps any field whose attribute or child is absent, and zone lists are
 * filled by position without changing their length.
 */
#include "platform/model/battery.h"
#include "platform/model/input_channel.h"
#include "platform/model/output_channel.h"
#include "platform/model/power_supply.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::test;

namespace {

class TTestOutput : public TOutputChannel
{
public:
    // FOutputType is set after the base constructor runs, which is why the written form shows
    // type="4". Reading a type attribute later does not replace it.
    TTestOutput() : TOutputChannel("out", nullptr, 1, 3, 2, true) { FOutputType = 4; }
};

class TTestPsu : public TPowerSupply
{
public:
    TTestPsu() : TPowerSupply("psu")
    {
        // These values make the unit conversions visible when written: 230.0 V becomes inp_mV
        // 230000 and 27.6 V becomes out_mV 27600.
        FRawType = 2;
        FMaxOutputCurrent_mA = 2500;
        FInputVoltage_V = 230.0;
        FOutputVoltage_V = 27.6;
    }
};

class TTestBattery : public TBattery
{
public:
    TTestBattery() : TBattery("bat", nullptr, 1)
    {
        // Written in smaller units: 7.2 Ah becomes capacity_mAh 7200 and 12.0 V becomes voltage_mV
        // 12000.
        FRawType = 3;
        FCapacity_Ah = 7.2;
        FVoltage_V = 12.0;
        FMaxChargeCurrent_A = 0.7;
    }
};

} // namespace

TEST(OutputChannel, XmlForm)
{
    TTestOutput out;
    // The ids 0 and 65535 are the ends of the uint16_t range. They are written in list order, and
    // num equals the list size.
    out.zones = {5, 0, 65535};
    // Only slot 0 is filled. Slot 1 is still written as the empty reference (loop 0, address 0,
    // channel 255), so num counts the fixed slots, not the filled ones.
    out.triggerDevices[0] = {2, 17, 1};
    out.SetEnabled(true);
    EXPECT_EQ(XmlOf(out), R"(<o name="out" dt="TOutputChannel" idx="1" type="4" programmable="true" enabled="true">)"
                          R"(<zones num="3"><zone id="5"/><zone id="0"/><zone id="65535"/></zones>)"
                          R"(<triggerPts num="2"><pt lloopId="2" address="17" channel="1"/>)"
                          R"(<pt lloopId="0" address="0" channel="255"/></triggerPts></o>)");
}

TEST(OutputChannel, ReadingKeepsTypeAndFillsSlotsByPosition)
{
    TTestOutput out;
    out.zones = {1, 2, 3};
    pugi::xml_document doc;
    // The XML offers five zones. Reading overwrites the three existing slots by position and drops
    // ids 13 and 14, while type 1 is ignored in favour of the constructor's 4.
    out.FromXmlNode(Parse(doc, R"(<o type="1" programmable="false" enabled="true">)"
                               R"(<zones num="5"><zone id="10"/><zone id="11"/><zone id="12"/><zone id="13"/><zone id="14"/></zones>)"
                               R"(<triggerPts num="1"><pt lloopId="1" address="300" channel="0"/></triggerPts></o>)"));
    EXPECT_EQ(out.RawType(), 4);
    EXPECT_FALSE(out.IsProgrammable());
    EXPECT_TRUE(out.Enabled());
    EXPECT_EQ(out.zones, (std::vector<uint16_t>{10, 11, 12}));
    EXPECT_EQ(out.triggerDevices[0], (SDeviceRef{1, 300, 0}));
    EXPECT_EQ(out.triggerDevices[1], SDeviceRef{}); // no child: unchanged, still empty (255)

    pugi::xml_document doc2;
    // One zone and no num overwrite only slot 0, giving 99, 11, 12. Positions without a zone child
    // keep their values.
    out.FromXmlNode(Parse(doc2, R"(<o><zones><zone id="99"/></zones></o>)"));
    EXPECT_EQ(out.zones, (std::vector<uint16_t>{99, 11, 12}));
}

TEST(OutputChannel, MissingAttributesKeepConstructorValues)
{
    TTestOutput out;
    const std::string before = XmlOf(out);
    pugi::xml_document doc;
    out.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_EQ(XmlOf(out), before);
    // SetNumZones resizes the list, here from 3 to 5.
    out.SetNumZones(5);
    EXPECT_EQ(out.zones.size(), 5u);
}

TEST(InputChannel, XmlFormAndTypeIsReadBack)
{
    TInputChannel in("in", nullptr, 0, 2, false);
    in.zones = {7, 8};
    EXPECT_EQ(XmlOf(in), R"(<o name="in" dt="TInputChannel" idx="0" type="0" programmable="false" enabled="true" canDisable="true">)"
                         R"(<zones num="2"><zone id="7"/><zone id="8"/></zones></o>)");
    pugi::xml_document doc;
    // Unlike the output channel, the input channel takes its type from the XML, so 5 replaces 0.
    // The single zone fills only slot 0 of the two.
    in.FromXmlNode(Parse(doc, R"(<o type="5" programmable="true" enabled="false" canDisable="false"><zones><zone id="9"/></zones></o>)"));
    EXPECT_EQ(in.RawType(), 5);
    EXPECT_TRUE(in.IsProgrammable());
    EXPECT_FALSE(in.Enabled());
    EXPECT_FALSE(in.CanDisable());
    EXPECT_EQ(in.zones, (std::vector<uint16_t>{9, 8}));

    TInputChannel fresh("in", nullptr, 0, 2, false);
    pugi::xml_document doc2;
    fresh.FromXmlNode(Parse(doc2, "<o/>"));
    // A fresh channel read from an empty element writes the same text as one that was never read.
    EXPECT_EQ(XmlOf(fresh), XmlOf(TInputChannel("in", nullptr, 0, 2, false)));
}

TEST(Power, PsuAndBatteryXmlForm)
{
    EXPECT_EQ(XmlOf(TTestPsu()), R"(<o name="psu" dt="TPowerSupply" type="2" maxIout_mA="2500" inp_mV="230000" out_mV="27600"/>)");
    EXPECT_EQ(XmlOf(TTestBattery()), R"(<o name="bat" dt="TBattery" idx="1" type="3" capacity_mAh="7200" voltage_mV="12000" maxIcharge_uA="700"/>)");

    TPowerSupply psu("p");
    // RoundTrip writes the first object and reads that text into the second, so the plain objects
    // take the test subclasses' values.
    RoundTrip(TTestPsu(), psu);
    EXPECT_EQ(psu.RawType(), 2);
    EXPECT_EQ(psu.MaxOutputCurrent_mA(), 2500);
    EXPECT_DOUBLE_EQ(psu.OutputVoltage_V(), 27.6);
    TBattery bat("b", nullptr, 0);
    RoundTrip(TTestBattery(), bat);
    EXPECT_DOUBLE_EQ(bat.Capacity_Ah(), 7.2);
    EXPECT_DOUBLE_EQ(bat.Voltage_V(), 12.0);
    EXPECT_DOUBLE_EQ(bat.MaxChargeCurrent_A(), 0.7);

    TTestBattery kept;
    pugi::xml_document doc;
    // An empty element leaves every battery value as built.
    kept.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_EQ(XmlOf(kept), XmlOf(TTestBattery()));
}
