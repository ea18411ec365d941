/*
 * Tests the XML form of the named base types, firmware records and electronic devices, plus the
 * enum-to-text helpers. Objects are written with XmlOf and read with FromXmlNode from parsed text.
 * Missing attributes leave constructor values in place, and firmware children update existing
 * records by position. A local device subclass builds a set number of firmware records with
 * consecutive controller ids and fixed currents, so the written form can be compared as exact
 * text.
 */
#include "platform/model/electronic_device.h"
#include "platform/model/model_types.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::test;

namespace {

class TTestDevice : public TElectronicDevice
{
public:
    // numFw is the number of firmware slots and records is how many records are made now. The
    // slots cap the records, as AddOneMore shows.
    TTestDevice(int numFw, int records) : TElectronicDevice("dev", nullptr, 4, numFw)
    {
        for (int i = 0; i < records; ++i) {
            auto fw = std::make_unique<TMcuFirmware>(QStringLiteral("fw%1").arg(i), this, i, "1.0");
            // Record i gets controller id i+1, so record 0 writes mcuId 1 and record 1 writes
            // mcuId 2.
            fw->SetMcu_Id(static_cast<EMcuId_Type>(i + 1));
            AddFirmware(std::move(fw));
        }
        // Currents are held in mA and written in µA, rounded: 12.3456 mA is written as 12346 and
        // 0.5 mA as 500.
        FalarmCurrent_mA = 12.3456;
        FstbyCurrent_mA = 0.5;
    }
    const char *ClassName() const override { return "TTestDevice"; }
    void AddOneMore() { AddFirmware(std::make_unique<TMcuFirmware>("extra", this, 9, "1")); }
};

} // namespace

TEST(Named, WritesNameClassAndIndex)
{
    TNamedIndexed named("Zone 1", nullptr, 3);
    // Attributes are written in the order name, dt, idx, and an empty name is left out entirely.
    EXPECT_EQ(XmlOf(named), R"(<o name="Zone 1" dt="TNamedIndexed" idx="3"/>)");
    TNamedIndexed unnamed("", nullptr, 0);
    EXPECT_EQ(XmlOf(unnamed), R"(<o dt="TNamedIndexed" idx="0"/>)");
}

TEST(Named, MissingAttributesKeepConstructorValues)
{
    pugi::xml_document doc;
    TNamedIndexed named("kept", nullptr, 7);
    // Missing attributes and a null node both leave the name and index unchanged.
    named.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_EQ(named.name(), "kept");
    EXPECT_EQ(named.Idx(), 7);
    named.FromXmlNode(pugi::xml_node());
    EXPECT_EQ(named.name(), "kept");

    pugi::xml_document doc2;
    // A dt naming another class does not stop the name and index from being read.
    named.FromXmlNode(Parse(doc2, R"(<o name="new" dt="ignored" idx="12"/>)"));
    EXPECT_EQ(named.name(), "new");
    EXPECT_EQ(named.Idx(), 12);
}

TEST(Named, ParentCanBeReplacedButNotCleared)
{
    TNamed a("a"), b("b");
    TNamedOwned owned("x", &a);
    // A null parent is ignored. Only a non-null parent replaces the current one.
    owned.SetParent(nullptr);
    EXPECT_EQ(owned.Parent(), &a);
    owned.SetParent(&b);
    EXPECT_EQ(owned.Parent(), &b);
}

TEST(McuFirmware, XmlFormAndEmptyVersion)
{
    TMcuFirmware fw("main", nullptr, 1, "1.2.x");
    fw.SetMcu_Id(EMcuId_Type::mfMAIN_CTRL);
    // The version is written exactly as given. mcuId is the controller id's number.
    EXPECT_EQ(XmlOf(fw), R"(<o name="main" dt="TMcuFirmware" idx="1" version="1.2.x" mcuId="1"/>)");

    TMcuFirmware other("", nullptr, 0, "9");
    // Drains earlier notes so the count below sees only those from this read.
    XmlTakeRefusedAttrNotes();
    pugi::xml_document doc;
    other.FromXmlNode(Parse(doc, R"(<o version="2.0.31" mcuId="300"/>)"));
    // A three-part version is read as four parts, with the missing last part 0.
    EXPECT_EQ(other.Version().AsString('.'), "2.0.31.0");
    // 300 is no controller: refused with a note, the id stays.
    EXPECT_EQ(other.Mcu_Id(), EMcuId_Type::mfNONE);
    EXPECT_EQ(XmlTakeRefusedAttrNotes().size(), 1);

    // An empty version string is refused at construction.
    EXPECT_THROW(TMcuFirmware("bad", nullptr, 0, ""), EProgramError);
}

TEST(ElectronicDevice, XmlForm)
{
    TTestDevice dev(3, 2);
    // Firmwares go under a container whose num is the record count and max the slot count. Each
    // child carries its position as num, ahead of its own attributes.
    EXPECT_EQ(XmlOf(dev),
              R"(<o name="dev" dt="TTestDevice" idx="4" hasOwnPsu="false" almI_uA="12346" stbyI_uA="500">)"
              R"(<firmwares num="2" max="3">)"
              R"(<firmware num="0" name="fw0" dt="TMcuFirmware" idx="0" version="1.0.0.0" mcuId="1"/>)"
              R"(<firmware num="1" name="fw1" dt="TMcuFirmware" idx="1" version="1.0.0.0" mcuId="2"/>)"
              R"(</firmwares></o>)");

    TTestDevice none(0, 0);
    // With no records, the firmwares container is left out altogether.
    EXPECT_EQ(XmlOf(none), R"(<o name="dev" dt="TTestDevice" idx="4" hasOwnPsu="false" almI_uA="12346" stbyI_uA="500"/>)");
}

TEST(ElectronicDevice, ReadsCurrentsAndFirmwaresByPosition)
{
    struct Case {
        const char *firmwares;
        const char *fw0;
        const char *fw1;
    } cases[] = {
        // More children than records: the extra one is ignored.
        {R"(<firmware version="3.1"/><firmware version="3.2"/><firmware version="3.3"/>)", "3.1.0.0", "3.2.0.0"},
        // Fewer: the record without a child keeps its version.
        {R"(<firmware version="3.1"/>)", "3.1.0.0", "1.0.0.0"},
        // A child of another name at a position leaves that record alone; comments do not count.
        {R"(<!-- c --><other version="7"/><firmware version="3.2"/>)", "1.0.0.0", "3.2.0.0"},
    };
    for (const Case &c : cases) {
        TTestDevice dev(3, 2);
        pugi::xml_document doc;
        // Currents are read in µA and held in mA: 1500 becomes 1.5 and 250 becomes 0.25.
        dev.FromXmlNode(Parse(doc, std::string(R"(<o hasOwnPsu="true" almI_uA="1500" stbyI_uA="250"><firmwares>)") +
                                       c.firmwares + "</firmwares></o>"));
        EXPECT_TRUE(dev.HasOwnPwrSupply());
        EXPECT_DOUBLE_EQ(dev.AlarmCurrent_mA(), 1.5);
        EXPECT_DOUBLE_EQ(dev.StbyCurrent_mA(), 0.25);
        // Reading never adds or removes records, whatever the number of children.
        EXPECT_EQ(dev.FirmwareCount(), 2);
        EXPECT_EQ(dev.GetFirmware(0)->Version().AsString('.'), c.fw0) << c.firmwares;
        EXPECT_EQ(dev.GetFirmware(1)->Version().AsString('.'), c.fw1) << c.firmwares;
    }
}

TEST(ElectronicDevice, MissingAttributesKeepConstructorValues)
{
    TTestDevice dev(3, 2);
    pugi::xml_document doc;
    dev.FromXmlNode(Parse(doc, "<o/>"));
    // Comparing the whole written form checks every field at once against a freshly built device.
    EXPECT_EQ(XmlOf(dev), XmlOf(TTestDevice(3, 2)));
}

TEST(ElectronicDevice, FirmwareLookup)
{
    TTestDevice dev(3, 2);
    EXPECT_EQ(dev.NUM_MCUS(), 3);
    // Lookup by controller id returns the record at index 1, the one built with id 2.
    EXPECT_EQ(dev.GetRawFirmware(EMcuId_Type::mfLOOP_CTRL), dev.GetFirmware(1));
    // An id that no record has gives null instead of throwing, including on a device with no
    // records.
    EXPECT_EQ(dev.GetRawFirmware(EMcuId_Type::mfPSTN), nullptr);
    EXPECT_EQ(TTestDevice(0, 0).GetRawFirmware(EMcuId_Type::mfNONE), nullptr);
    // Slot 2 exists but holds no record: refused like any index beyond the slots.
    for (int idx : {-1, 2, 3})
        EXPECT_THROW(dev.GetFirmware(idx), EProgramError) << idx;
    // Checks the message of the same refusal. The loop above already fails if nothing is thrown.
    try {
        dev.GetFirmware(3);
    } catch (const EProgramError &e) {
        EXPECT_EQ(e.message(), "Firmware index out of range");
    }
    dev.AddOneMore();
    // The third record fills the three slots, so a fourth throws and the count stays at 3.
    EXPECT_THROW(dev.AddOneMore(), EProgramError);
    EXPECT_EQ(dev.FirmwareCount(), 3);
}

TEST(ModelTypes, EnumTexts)
{
    // Values outside the enum render as "ENUM not set(n)" with the number, negatives included.
    const std::pair<int, const char *> net[] = {{0, "MASTER"}, {1, "CLIENT_1"}, {7, "CLIENT_7"}, {9, "ENUM not set(9)"}, {-1, "ENUM not set(-1)"}};
    for (const auto &[v, text] : net)
        EXPECT_EQ(PanelNetTypeToText(v), text);
    const std::pair<int, const char *> comm[] = {{0, "NONE"}, {1, "PSTN"}, {2, "IP"}, {3, "ENUM not set(3)"}};
    for (const auto &[v, text] : comm)
        EXPECT_EQ(PanelCommunicatorTypeToText(v), text);
    // A default device reference has channel 255.
    EXPECT_EQ(SDeviceRef().Channel, 255);
}
