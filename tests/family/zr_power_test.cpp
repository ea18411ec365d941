/*
 * Checks the three power supply models and two battery models: their fixed ratings, their XML
 * output, and how a raw type read from XML maps to a known type or to none or zero.
 */
#include "family/zr_battery.h"
#include "family/zr_power_supply.h"

#include "tests/family/family_test_util.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::EpanelPsu_Type;

TEST(ZRPower, PowerSupplyModels)
{
    struct Case
    {
        std::unique_ptr<TZRPsu> psu;
        EpanelPsu_Type type;
        int32_t maxmA;
        const char *className;
    };
    // Per model: type, maximum output current in mA and class name; all three share 240 V input
    // and 27.6 V output.
    Case cases[] = {
        {std::make_unique<TQMV35T24>("A"), EpanelPsu_Type::pstQMV35T24, 1500, "TQMV35T24"},
        {std::make_unique<TQMV60T24>("B"), EpanelPsu_Type::pstQMV60T24, 2500, "TQMV60T24"},
        {std::make_unique<TQMV140T24>("C"), EpanelPsu_Type::pstQMV140T24, 5500, "TQMV140T24"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_EQ(c.psu->PsuType(), c.type);
        EXPECT_EQ(c.psu->RawType(), static_cast<uint8_t>(c.type));
        EXPECT_EQ(c.psu->MaxOutputCurrent_mA(), c.maxmA);
        EXPECT_DOUBLE_EQ(c.psu->InputVoltage_V(), 240.0);
        EXPECT_DOUBLE_EQ(c.psu->OutputVoltage_V(), 27.6);
        EXPECT_STREQ(c.psu->ClassName(), c.className);
        pugi::xml_document doc;
        c.psu->ToXmlNode(doc.append_child("psu"));
        // The output voltage is written in millivolts, 27.6 V × 1000 giving "27600".
        EXPECT_STREQ(doc.first_child().attribute("out_mV").value(), "27600");
    }
}

TEST(ZRPower, PsuTypeOutsideTheModelsIsNone)
{
    for (int raw : {0, 1, 3, 4, 255}) {
        TQMV35T24 psu("P");
        pugi::xml_document doc;
        psu.FromXmlNode(Parse(doc, "<psu type=\"" + std::to_string(raw) + "\"/>"));
        EXPECT_EQ(psu.RawType(), raw);
        // The raw value is kept as read; only 0 to 3 name a type, and 4 or 255 give pstNONE.
        const auto expected = raw <= 3 ? static_cast<EpanelPsu_Type>(raw) : EpanelPsu_Type::pstNONE;
        EXPECT_EQ(psu.PsuType(), expected) << raw;
    }
}

TEST(ZRPower, BatteryModels)
{
    // Provides the panel that serves as the batteries' parent.
    TOwnerChain chain;
    TKT1270 small("B1", &chain.panel, 0);
    TKT12170 large("B2", &chain.panel, 1);
    EXPECT_EQ(small.GetBatteryType(), 7);
    EXPECT_DOUBLE_EQ(small.Capacity_Ah(), 7.0);
    EXPECT_DOUBLE_EQ(small.Voltage_V(), 12.0);
    // The expected charge currents, 2.1 A and 5.1 A, are each 0.3 times the capacity.
    EXPECT_DOUBLE_EQ(small.MaxChargeCurrent_A(), 2.1);
    EXPECT_EQ(large.GetBatteryType(), 17);
    EXPECT_DOUBLE_EQ(large.Capacity_Ah(), 17.0);
    EXPECT_DOUBLE_EQ(large.MaxChargeCurrent_A(), 5.1);
    EXPECT_EQ(large.Idx(), 1);
    EXPECT_EQ(large.Parent(), &chain.panel);

    TKT12170 copy("X", nullptr, 0);
    // The copy is built with another name, parent and index, yet after RoundTrip it must give the
    // same XML as the original.
    RoundTrip(large, copy);
    EXPECT_EQ(XmlOf(copy), XmlOf(large));
}

TEST(ZRPower, BatteryTypeAboveTheTableIsZero)
{
    struct Case
    {
        int raw;
        int type;
    };
    // Raw types up to 38 are kept as read; 39 and above read as 0.
    for (const Case c : {Case{0, 0}, Case{17, 17}, Case{38, 38}, Case{39, 0}, Case{255, 0}}) {
        TKT1270 b("B", nullptr, 0);
        pugi::xml_document doc;
        b.FromXmlNode(Parse(doc, "<b type=\"" + std::to_string(c.raw) + "\"/>"));
        EXPECT_EQ(b.GetBatteryType(), c.type) << c.raw;
    }
}
