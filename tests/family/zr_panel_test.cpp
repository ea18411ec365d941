/*
 * Tests of the panel as a whole, built as TTestZRPanel: the daylight-saving table, firmware
 * identifiers, slot accessors and setters, lookup of parts by kind, the language mapper, XML
 * writing and reading with the errors for bad files, access codes, and clearing of real-time data.
 * They also cover the real-time poll cycle, the poller thread, and the board port and code kept in
 * two places in a file. Helpers in the anonymous namespace write a panel with WritePanel,
 * optionally edit the document, and read it into a fresh TTestZRPanel, so most file tests change
 * one thing in the XML and check what the reader made of it. TReadsRecorder stands in for the
 * panel's link: it logs each read that RunRtPollCycle asks for and fails one on request.
 */
#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"
#include "family/exchange/rt_poll_cycle.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_access_codes.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/link/polling_thread.h"
#include "platform/model/xml_children.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace zrc;
using namespace zrc::test;
using halvec::EMcuId_Type;
using halvec::Epanel_Variant;

namespace {

// Gives the panel's whole written XML as text, so two panels compare equal only when every written
// element and attribute matches.
std::string Text(const TZRPanel &panel)
{
    pugi::xml_document doc;
    WritePanel(panel, doc);
    return halvec::test::XmlText(doc.first_child());
}

// Writes the panel, lets edit change the document, and reads it into a fresh panel.
std::unique_ptr<TTestZRPanel> Reload(const TZRPanel &panel, const std::function<void(pugi::xml_node)> &edit = {})
{
    pugi::xml_document doc;
    WritePanel(panel, doc);
    // The edit receives the root panel element, not the document, so it works directly on the
    // panel's own children and attributes.
    if (edit)
        edit(doc.first_child());
    // The target is built with its full default set of parts and the reader fills those parts.
    // This is why a file with more entries than the panel has cannot grow it.
    auto target = std::make_unique<TTestZRPanel>();
    target->FromXmlNode(doc.first_child());
    return target;
}

// Returns the message of the EProgramError that reading the edited file raises, or "no error". Any
// other exception type escapes and fails the calling test.
std::string ReadError(const std::function<void(pugi::xml_node)> &edit)
{
    TTestZRPanel panel;
    try {
        Reload(panel, edit);
    } catch (const halvec::EProgramError &e) {
        return e.message().toStdString();
    }
    return "no error";
}

QDateTime At(int y, int m, int d, int hh)
{
    // UTC keeps the expected instants independent of the machine's time zone.
    return QDateTime(QDate(y, m, d), QTime(hh, 0), Qt::UTC);
}

} // namespace

TEST(ZRPanel, DaylightSavingTableFrom2013GivesTheKnownDates)
{
    TTestZRPanel panel;
    // Clearing the flag first shows that ResetDaylightSavingTimeTable sets it back to valid.
    panel.DaylightSavingTimeTableValid = false;
    panel.ResetDaylightSavingTimeTable(0, 2013);
    // One row per year from 2013, giving the March and the October day. Each is the Sunday falling
    // in the last seven days of its month; the first row, for example, is 31 March and 27 October.
    const int expected[12][2] = {{31, 27}, {30, 26}, {29, 25}, {27, 30}, {26, 29}, {25, 28},
                                 {31, 27}, {29, 25}, {28, 31}, {27, 30}, {26, 29}, {31, 27}};
    EXPECT_TRUE(panel.DaylightSavingTimeTableValid);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(2013 + i);
        const SDstEntry &e = panel.DaylightSavingTimeTable[size_t(i)];
        // Every reset entry carries Ctrl 0xFFFF.
        EXPECT_EQ(e.Ctrl, 0xFFFF);
        // The summer change falls at 02:00 UTC and the winter change at 03:00 UTC.
        EXPECT_EQ(e.Summer, At(2013 + i, 3, expected[i][0], 2));
        EXPECT_EQ(e.Winter, At(2013 + i, 10, expected[i][1], 3));
    }
}

TEST(ZRPanel, NewPanelsTableStartsThisYear)
{
    TTestZRPanel panel;
    // A new panel fills its table from the current year. The checks hold for any year because they
    // test only the weekday and that the day lies in the last seven of a 31-day month.
    const int year = QDate::currentDate().year();
    EXPECT_TRUE(panel.DaylightSavingTimeTableValid);
    for (int i = 0; i < 12; ++i) {
        const SDstEntry &e = panel.DaylightSavingTimeTable[size_t(i)];
        EXPECT_EQ(e.Summer.date().year(), year + i);
        EXPECT_EQ(e.Summer.date().dayOfWeek(), Qt::Sunday);
        EXPECT_GT(e.Summer.date().day(), 31 - 7);
        EXPECT_EQ(e.Winter.date().dayOfWeek(), Qt::Sunday);
        EXPECT_GT(e.Winter.date().day(), 31 - 7);
    }
}

TEST(ZRPanel, FirmwareIdentifiersOfTheBoards)
{
    TTestZRPanel panel;
    // Each board's MCU id maps to a fixed firmware index. mfNONE and a value outside the enum
    // (200) both give 255.
    const std::pair<EMcuId_Type, int> cases[] = {
        {EMcuId_Type::mfMAIN_CTRL, 0}, {EMcuId_Type::mfLOOP_CTRL, 1}, {EMcuId_Type::mfUSER_IF, 2},
        {EMcuId_Type::mfPSTN, 6},      {EMcuId_Type::mfGSM, 7},       {EMcuId_Type::mfIP, 8},
        {EMcuId_Type::mfAUX, 9},       {EMcuId_Type::mfREPEATER, 10}, {EMcuId_Type::mfMFI, 11},
        {EMcuId_Type::mfNONE, 255},    {static_cast<EMcuId_Type>(200), 255},
    };
    for (const auto &[mcu, index] : cases)
        EXPECT_EQ(panel.GetZRFwIdentifier(mcu), index) << int(mcu);
}

TEST(ZRPanel, SlotAccessorsPastTheirCountGiveNothing)
{
    TTestZRPanel panel;
    // Index 1 is within the repeater count. An index equal to a slot count, or -1, gives nullptr
    // instead of reading out of range.
    EXPECT_NE(panel.Repeaters(1), nullptr);
    EXPECT_EQ(panel.Repeaters(panel.Num_Repeaters()), nullptr);
    EXPECT_EQ(panel.Repeaters(-1), nullptr);
    EXPECT_EQ(panel.Mfis(panel.Num_Mfis()), nullptr);
    EXPECT_EQ(panel.Slaves(panel.Num_Slaves()), nullptr);
    EXPECT_EQ(panel.DDM_Thresholds(panel.Num_DdmThresholdSets()), nullptr);
    EXPECT_EQ(panel.Communicator(panel.NUM_COMMUNICATORS()), nullptr);
    EXPECT_EQ(panel.Output(panel.OUTPUTS_NUM()), nullptr);
    // The test panel has one logic loop, so index 1 is already past the end.
    EXPECT_EQ(panel.LogicLoop(1), nullptr);
    EXPECT_EQ(panel.Events(TTestZRPanel::kEvents), nullptr);

    // A slot setter past the count keeps nothing.
    panel.SetRepeaters(2, std::make_unique<TZRNetwork_485_Device>("R", &panel, 2, 19, EMcuId_Type::mfREPEATER, "0.0"));
    EXPECT_EQ(panel.Repeaters(2), nullptr);
}

TEST(ZRPanel, UsersAndInstallersAreCountedByPrivilege)
{
    TTestZRPanel panel;
    // Users and installers are indexed by rank within their privilege. The test panel has two of
    // each, named by rank, and rank 2 gives nullptr.
    ASSERT_NE(panel.User(0), nullptr);
    EXPECT_EQ(panel.User(0)->name(), "User #0");
    EXPECT_EQ(panel.User(1)->name(), "User #1");
    EXPECT_EQ(panel.User(2), nullptr);
    EXPECT_EQ(panel.Installer(0)->name(), "Installer #0");
    EXPECT_EQ(panel.Installer(1)->name(), "Installer #1");
    EXPECT_EQ(panel.Installer(2), nullptr);
}

TEST(ZRPanel, OutputsAreReplacedOnlyAtTheirOwnSlot)
{
    TTestZRPanel panel;
    using halvec::EpanelOutput_Type;
    // OutputByType counts only outputs of the given type: OC rank 1 is slot 1, and there is no OC
    // of rank 2.
    TZRPanelOut *oc = panel.OutputByType(EpanelOutput_Type::potOC, 1);
    ASSERT_EQ(oc, panel.Output(1));
    EXPECT_EQ(panel.OutputByType(EpanelOutput_Type::potOC, 2), nullptr);

    const auto make = [&](EpanelOutput_Type type, const char *name) {
        // Every replacement is built with index 9. The checks on Idx show that the setter gives it
        // the index of the slot it takes.
        return std::make_unique<TZRPanelOut>(name, &panel, 9, 4, 3, type, 1, true, true, "X");
    };
    // Slot 2 holds an output of another type, so an OC is refused there and the old output, named
    // "Output", stays.
    panel.SetOutput(2, make(EpanelOutput_Type::potOC, "wrong slot"));
    EXPECT_EQ(panel.Output(2)->name(), "Output");
    panel.SetOutput(1, make(EpanelOutput_Type::potOC, "new OC"));
    EXPECT_EQ(panel.Output(1)->name(), "new OC");
    EXPECT_EQ(panel.Output(1)->Idx(), 1);
    // Dry-relay rank 1 resolves to slot 2, and the new relay takes that slot and its index 2.
    panel.SetOutputByType(EpanelOutput_Type::potDRY_RELAY, 1, make(EpanelOutput_Type::potDRY_RELAY, "relay"));
    EXPECT_EQ(panel.Output(2)->name(), "relay");
    EXPECT_EQ(panel.Output(2)->Idx(), 2);
}

TEST(ZRPanel, PartsFoundByKind)
{
    TTestZRPanel panel;
    ASSERT_NE(panel.CommunicatorPSTN(), nullptr);
    ASSERT_NE(panel.CommunicatorIP(), nullptr);
    EXPECT_EQ(panel.IpBoardPort(), panel.CommunicatorIP()->IpBoardPort);
    EXPECT_EQ(panel.PanelAddress(), '>');
    EXPECT_EQ(panel.MaxLogicLoopCurrent_mA(), 200);
    EXPECT_EQ(panel.PowerSupplyType(), halvec::EpanelPsu_Type::pstQMV60T24);
    // The main controller's record reads back its version in four parts. The test panel has no
    // record for the loop controller.
    EXPECT_EQ(panel.ZrFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString(), "1.14.15.0");
    EXPECT_EQ(panel.ZrFirmware(EMcuId_Type::mfLOOP_CTRL), nullptr);
    EXPECT_TRUE(panel.AvailablePanelEvents().Contains(halvec::EPanelEvent_Type::peLOW_BATTERY));
    EXPECT_FALSE(panel.AvailablePanelEvents().Contains(halvec::EPanelEvent_Type::peEARTH_FAULT));

    // The record is stored under its own MCU id, and the two-part version "1.5" reads back padded
    // to four parts.
    panel.SetZrFirmware(EMcuId_Type::mfAUX, TZRMcuFirmware("x", nullptr, 0, EMcuId_Type::mfAUX, "1.5"));
    EXPECT_EQ(panel.ZrFirmware(EMcuId_Type::mfAUX)->Version().AsString(), "1.5.0.0");

    // Once the power supply is removed, PowerSupplyType raises EProgramError instead of returning
    // a type.
    panel.RemovePowerSupply();
    try {
        panel.PowerSupplyType();
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "No Power supply is present");
    }
}

TEST(ZRPanel, DevicesFindTheFamilyPanelThroughTheirLoop)
{
    TTestZRPanel panel;
    // The device's parent is the panel's logic loop, not the panel, so the panel info has to be
    // reached through the loop.
    std::unique_ptr<TZRLoopDevice> device = CreateLoopDevice(
        "D", panel.LogicLoop(0), 0, 3, halvec::ELoopDevice_Type::dt533PH, halvec::Epanel_Type::ptZR652,
        halvec::TVersionNumber("1.14.15"));
    TZRLoopDevice *placed = panel.LogicLoop(0)->AddDevice(device, 0);
    ASSERT_NE(placed, nullptr);
    IZRPanelInfo *info = placed->GetPanelInfo();
    // The interface the device finds is this very panel seen as IZRPanelInfo, so type, variant and
    // outputs all come from it.
    ASSERT_EQ(info, static_cast<IZRPanelInfo *>(&panel));
    EXPECT_EQ(info->PanelType(), halvec::Epanel_Type::ptZR652);
    EXPECT_EQ(info->PanelVariant(), Epanel_Variant::pvZR652H);
    EXPECT_EQ(info->GetOutputBySlot(0), panel.Output(0));
}

TEST(ZRPanel, PanelWithoutAKnownVariantRaisesInsteadOfCrashing)
{
    // A panel of variant pvNONE: PanelVariant raises "Abstract Error".
    TTestZRPanel panel(Epanel_Variant::pvNONE);
    try {
        panel.PanelVariant();
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "Abstract Error");
    }
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("panel");
    // ToXmlNode raises before writing anything, leaving the element without attributes or
    // children.
    EXPECT_THROW(panel.ToXmlNode(element), halvec::EProgramError);
    EXPECT_FALSE(element.first_attribute());
    EXPECT_FALSE(element.first_child());

    // Called before any mapper is built in these tests.
    UseShippedPanelTexts();
    const TZRPanelConfigurationElement configuration(Epanel_Variant::pvZR652H, "1.14.15");
    panel.SetDataMapper(std::make_unique<TZrDataDefaultMapper>("ENGLISH", configuration));
    const TZrDataDefaultMapper *before = panel.DataMapper();
    // With no known variant, switching language returns false and keeps the existing mapper
    // object.
    EXPECT_FALSE(panel.SwitchToLanguage("ENGLISH"));
    EXPECT_EQ(panel.DataMapper(), before);
}

TEST(ZRPanel, SwitchToLanguageBuildsANewMapper)
{
    UseShippedPanelTexts();
    TTestZRPanel panel;
    EXPECT_TRUE(panel.SwitchToLanguage("ENGLISH"));
    ASSERT_NE(panel.DataMapper(), nullptr);
    // The freshly built mapper gives the language's own name for the language-name text.
    EXPECT_EQ(panel.DataMapper()->CaricaStringaPannello(kLcdTextLanguageName), "English");
}

TEST(ZRPanel, XmlRoundTripKeepsTheFamilysFields)
{
    TTestZRPanel panel;
    // Below, one field of each part that is written is moved off its default, so the reload shows
    // each part was both written and read. The final Text comparison catches any field not checked
    // one by one.
    panel.SetGatewayPresent(halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
    panel.SetProductCode(0x1234);
    panel.SetInstalledBatteryType(17);
    panel.SetInstallablePsus({halvec::EpanelPsu_Type::pstQMV60T24, static_cast<halvec::EpanelPsu_Type>(7)});
    halvec::SZRBatterySet_Type batteries;
    batteries.set(7).set(39);
    panel.SetInstallableBatteries(batteries);
    panel.Repeaters(1)->Presence = halvec::Epresence_Type::prtPRESENT_NOT_ENABLED;
    panel.Slaves(0)->setName("Client on the left");
    panel.DDM_Thresholds(1)->Thresholds = {1, 2, 3, 4};
    // Built from 2030, so the table differs from a new panel's table for the current year.
    panel.ResetDaylightSavingTimeTable(0, 2030);
    panel.DaylightSavingTimeTable[3].Ctrl = 0x0102;
    panel.ScreenSaverMsg()->Lines[2].MainLine = "Line three";
    panel.ScreenSaverMsg()->Lines[2].Effects = halvec::ELineFX_Type::lfxBLINK;
    panel.Zone(5)->setName("Kitchen");
    panel.Options()->InvestigationDelay = 120;
    panel.Languages()[1] = "Espanol";
    panel.MessageMngr()->SetNumAttempts(5);

    const std::unique_ptr<TTestZRPanel> copy = Reload(panel);
    EXPECT_EQ(copy->GatewayPresent(), halvec::Epresence_Type::prtPRESENT_AND_ENABLED);
    EXPECT_EQ(copy->ProductCode(), 0x1234);
    EXPECT_EQ(copy->InstalledBatteryType(), 17);
    EXPECT_EQ(copy->InstallablePsus(), panel.InstallablePsus());
    EXPECT_EQ(copy->InstallableBatteries(), batteries);
    EXPECT_EQ(copy->Repeaters(1)->Presence, halvec::Epresence_Type::prtPRESENT_NOT_ENABLED);
    EXPECT_EQ(copy->Slaves(0)->name(), "Client on the left");
    EXPECT_EQ(copy->DDM_Thresholds(1)->Thresholds, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(copy->DaylightSavingTimeTable[3].Ctrl, 0x0102);
    EXPECT_EQ(copy->DaylightSavingTimeTable[11].Winter, panel.DaylightSavingTimeTable[11].Winter);
    EXPECT_EQ(copy->ScreenSaverMsg()->Lines[2].MainLine, "Line three");
    EXPECT_EQ(copy->ScreenSaverMsg()->Lines[2].Effects, halvec::ELineFX_Type::lfxBLINK);
    EXPECT_EQ(copy->Zone(5)->name(), "Kitchen");
    EXPECT_EQ(copy->Options()->InvestigationDelay, 120);
    EXPECT_EQ(copy->Languages().at(1), "Espanol");
    EXPECT_EQ(copy->MessageMngr()->NumAttempts(), 5);
    EXPECT_EQ(Text(*copy), Text(panel));
}

TEST(ZRPanel, WriterPutsTheFamilysElementsAfterTheGenericOnes)
{
    TTestZRPanel panel;
    pugi::xml_document doc;
    WritePanel(panel, doc);
    // EndsWith checks that the family's elements and attributes come last, in this order, after
    // whatever the generic writer emits first.
    EXPECT_TRUE(EndsWith(ChildNames(doc.first_child()),
                         {"log", "reps", "mfis", "clients", "ddmThrSets", "allowedPsus", "allowedBatteries",
                          "DaylightSavingTimeTable", "screenSaverMsg", "consoleChannel", "messageMngr",
                          "GatewayPresence"}));
    EXPECT_TRUE(EndsWith(AttributeNames(doc.first_child()),
                         {"variant", "nRep", "nMfi", "nSlv", "nSetsDdm", "prodCode", "powerSupplyBatteryType"}));
    // The variant is written as its number, which is "2" for the test panel.
    EXPECT_STREQ(doc.first_child().attribute("variant").value(), "2");
}

TEST(ZRPanel, InvalidTableKeepsItsEntriesOutOfTheFile)
{
    TTestZRPanel panel;
    // An invalid table is still written, with numEntries 12 but no entry children, and reading
    // that element gives an invalid table again.
    panel.DaylightSavingTimeTableValid = false;
    pugi::xml_document doc;
    WritePanel(panel, doc);
    const pugi::xml_node dst = doc.first_child().child("DaylightSavingTimeTable");
    EXPECT_STREQ(dst.attribute("numEntries").value(), "12");
    EXPECT_FALSE(dst.first_child());
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel);
    EXPECT_FALSE(copy->DaylightSavingTimeTableValid);
}

TEST(ZRPanel, FileListsLongerThanThePanelAreReadOnlyAsFarAsThePanelGoes)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [](pugi::xml_node p) {
        // A surplus loop, zone, battery, language, threshold set and table entry, and "num"
        // and "idx" attributes pointing far beyond the panel: none of them may index.
        pugi::xml_node loops = p.child("logicLoops");
        loops.first_child().attribute("name").set_value("First");
        loops.append_child("logicloop").append_attribute("name").set_value("Surplus");
        pugi::xml_node zones = p.child("zones");
        pugi::xml_node extraZone = zones.append_child("zone");
        // Both num 500 and num 900 lie past the panel's zones. The checks below show the existing
        // zones keep their names and none is added.
        extraZone.append_attribute("num").set_value(500);
        extraZone.append_attribute("name").set_value("Zone 500");
        zones.first_child().attribute("num").set_value(900);
        pugi::xml_node batteries = p.child("batteries");
        batteries.append_copy(batteries.last_child()).attribute("name").set_value("third");
        pugi::xml_node languages = p.child("languages");
        for (int i = 0; i < 3; ++i)
            languages.append_child("language").append_attribute("value").set_value("Extra");
        pugi::xml_node sets = p.child("ddmThrSets");
        sets.append_copy(sets.first_child());
        pugi::xml_node dst = p.child("DaylightSavingTimeTable");
        for (int i = 0; i < 8; ++i)
            dst.append_copy(dst.first_child()).attribute("idx").set_value(99);
        pugi::xml_node log = p.child("log");
        log.append_attribute("num").set_value(100000);
    });
    // Only the first loop, which the panel already has, takes the new name. The surplus loop is
    // not added.
    EXPECT_EQ(copy->LogicLoop(0)->name(), "First");
    EXPECT_EQ(copy->Zone(0)->name(), "Zone 1");
    EXPECT_EQ(copy->Zone(TTestZRPanel::kZones - 1)->name(), QString("Zone %1").arg(TTestZRPanel::kZones));
    // Battery 1 keeps its name although a third battery follows, and the list of languages stays
    // at two.
    EXPECT_EQ(copy->Battery(1)->name(), "Default battery 1");
    EXPECT_EQ(copy->Languages().size(), 2);
    // The copied entries with idx 99 leave the last entry, 11, as written.
    EXPECT_EQ(copy->DaylightSavingTimeTable[11].Summer, panel.DaylightSavingTimeTable[11].Summer);
    // A log num of 100000 adds nothing, and the log stays empty.
    EXPECT_TRUE(copy->PanelLog().empty());
}

TEST(ZRPanel, LogOfAFileIsReadUpTo4001Entries)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [](pugi::xml_node p) {
        pugi::xml_node log = p.child("log");
        // 5000 entries are offered, but reading stops after 4001, at indices 0 to 4000.
        for (int i = 0; i < 5000; ++i) {
            pugi::xml_node entry = log.append_child("entry");
            entry.append_attribute("num").set_value(i);
            entry.append_child(pugi::node_cdata).set_value("AQID");
        }
    });
    ASSERT_EQ(copy->PanelLog().size(), 4001u);
    EXPECT_EQ(copy->PanelLog().back()->Idx(), 4000);
    // Each entry's CDATA text becomes its RawData, and the entries are parented to the panel read
    // into.
    EXPECT_EQ(copy->PanelLog().front()->RawData, QByteArray("\x01\x02\x03"));
    EXPECT_EQ(copy->PanelLog().front()->Parent(), copy.get());
}

TEST(ZRPanel, MainFirmwareOfAWholeMajorReadsAsItsFirstMinor)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [](pugi::xml_node p) {
        // The element whose mcuId is "1" is the one ZrFirmware(mfMAIN_CTRL) reads back. Its
        // version "1.x" reads as "1.0.x".
        for (pugi::xml_node fw : p.child("firmwares").children())
            if (std::string(fw.attribute("mcuId").value()) == "1")
                fw.attribute("version").set_value("1.x");
    });
    EXPECT_EQ(copy->ZrFirmware(EMcuId_Type::mfMAIN_CTRL)->Version().AsString(), "1.0.x");
}

TEST(ZRPanel, FileErrorsNameWhatIsWrong)
{
    // remove builds an edit that drops one child element. psu builds one that replaces the allowed
    // list with a single type and sets the fitted supply's type.
    const auto remove = [](const char *name) { return [name](pugi::xml_node p) { p.remove_child(name); }; };
    const auto psu = [](const char *allowed, const char *type) {
        return [allowed, type](pugi::xml_node p) {
            pugi::xml_node list = p.child("allowedPsus");
            while (list.first_child())
                list.remove_child(list.first_child());
            list.append_child("psuType").append_attribute("val").set_value(allowed);
            p.child("psu").attribute("type").set_value(type);
        };
    };
    struct Case
    {
        const char *what;
        std::function<void(pugi::xml_node)> edit;
        const char *message;
    };
    const Case cases[] = {
        // The panel's own type (2) is not installable: refused even though it is fitted.
        {"psu not installable", psu("1", "2"), "Psu type not found or not installable on this panel type!"},
        {"psu unknown", psu("6", "6"), "Unknown psu type!"},
        {"psu without type", [](pugi::xml_node p) { p.child("psu").remove_attribute("type"); },
         "Psu type not found or not installable on this panel type!"},
        {"no product code", [](pugi::xml_node p) { p.remove_attribute("prodCode"); }, "Panel Product Code Not Found"},
        {"event of another panel",
         [](pugi::xml_node p) { p.child("events").first_child().attribute("subtype").set_value(14); },
         "Event type not found or type cannot be present on this panel type!"},
        {"communicator without type",
         [](pugi::xml_node p) { p.child("communicators").first_child().remove_attribute("type"); },
         "Panel Communicator Type not found"},
        {"communicator of no kind",
         [](pugi::xml_node p) { p.child("communicators").first_child().attribute("type").set_value(3); },
         "Unexpected communicator Type found"},
        {"no loops", remove("logicLoops"), "Panel element <logicLoops> not found"},
        {"no outputs", remove("outputs"), "Panel element <outputs> not found"},
        {"no zones", remove("zones"), "Panel element <zones> not found"},
        {"no communicators", remove("communicators"), "Panel element <communicators> not found"},
    };
    // Each edit is applied to the file of a fresh default panel, and the message must match
    // exactly.
    for (const Case &c : cases)
        EXPECT_EQ(ReadError(c.edit), c.message) << c.what;
}

TEST(ZRPanel, PsuOfAnotherInstallableTypeReplacesTheFittedOne)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy =
        Reload(panel, [](pugi::xml_node p) { p.child("psu").attribute("type").set_value(1); });
    EXPECT_EQ(copy->PowerSupplyType(), halvec::EpanelPsu_Type::pstQMV35T24);
    EXPECT_STREQ(copy->PowerSupply()->ClassName(), "TQMV35T24");
}

TEST(ZRPanel, PsuElementOnAPanelWithoutPowerSupplyIsRefused)
{
    TTestZRPanel panel;
    pugi::xml_document doc;
    WritePanel(panel, doc);
    TTestZRPanel target;
    // The file carries a psu element, but the target has no power supply to read it into, so
    // reading raises.
    target.RemovePowerSupply();
    try {
        target.FromXmlNode(doc.first_child());
        ADD_FAILURE() << "no error";
    } catch (const halvec::EProgramError &e) {
        EXPECT_EQ(e.message(), "No Power supply is present");
    }
}

TEST(ZRPanel, BatteriesOfAnotherKnownTypeAreReplaced)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [](pugi::xml_node p) {
        // Only the first battery element changes type. Battery 0 becomes the class for type 17 and
        // keeps index 0, while battery 1 is untouched.
        p.child("batteries").child("battery").attribute("type").set_value(17);
    });
    EXPECT_STREQ(copy->Battery(0)->ClassName(), "TKT12170");
    EXPECT_EQ(copy->Battery(0)->Idx(), 0);
    EXPECT_STREQ(copy->Battery(1)->ClassName(), "TKT1270");
}

TEST(ZRPanel, AccessCodesNeverReachTheFileAndReloadAsUnknownFactoryCodes)
{
    TTestZRPanel panel;
    // A new installer holds the factory code for rank 0 but marks it unknown. Setting a code marks
    // it known.
    TZRPanelUser *installer = panel.Installer(0);
    EXPECT_EQ(installer->AccessCode(), FactoryAccessCode(halvec::EPanelUser_Type::puINSTALLER, 0));
    EXPECT_FALSE(installer->AccessCodeKnown());
    installer->SetAccessCode("24680");
    EXPECT_TRUE(installer->AccessCodeKnown());

    // The written text holds neither the code set here, nor a password attribute, nor any
    // non-empty factory code of ranks 0 to 7 for either privilege.
    const std::string text = Text(panel);
    EXPECT_EQ(text.find("24680"), std::string::npos);
    EXPECT_EQ(text.find("password"), std::string::npos);
    for (auto privilege : {halvec::EPanelUser_Type::puINSTALLER, halvec::EPanelUser_Type::puNORMAL})
        for (int rank = 0; rank < 8; ++rank)
            if (const QString code = FactoryAccessCode(privilege, rank); !code.isEmpty()) {
                EXPECT_EQ(text.find(code.toStdString()), std::string::npos) << rank;
            }

    // Since no code is written, a reload gives the factory code again, still unknown.
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel);
    EXPECT_EQ(copy->Installer(0)->AccessCode(), FactoryAccessCode(halvec::EPanelUser_Type::puINSTALLER, 0));
    EXPECT_FALSE(copy->Installer(0)->AccessCodeKnown());

    // Resetting restores the factory code and marks it unknown.
    installer->ResetAccessCodeToFactory();
    EXPECT_FALSE(installer->AccessCodeKnown());
    EXPECT_EQ(installer->AccessCode(), FactoryAccessCode(halvec::EPanelUser_Type::puINSTALLER, 0));
}

TEST(ZRPanel, CodeInAnOlderFileCountsAsKnown)
{
    TTestZRPanel panel;
    const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [](pugi::xml_node p) {
        // A password attribute on the first user element, which is Installer 0 here, is read as
        // that account's code and counts as known. User 0 stays unknown.
        p.child("users").child("user").append_attribute("password").set_value("13579");
    });
    EXPECT_EQ(copy->Installer(0)->AccessCode(), "13579");
    EXPECT_TRUE(copy->Installer(0)->AccessCodeKnown());
    EXPECT_FALSE(copy->User(0)->AccessCodeKnown());
}

TEST(ZRPanel, FactoryCodesAreOneTable)
{
    using halvec::EPanelUser_Type;
    // Factory codes are five characters long. Installers have ranks 0 and 1 and normal users ranks
    // 0 to 7; any other rank, a negative rank, or any super account gives an empty string.
    EXPECT_EQ(FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0).size(), 5);
    EXPECT_NE(FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0), FactoryAccessCode(EPanelUser_Type::puNORMAL, 0));
    EXPECT_NE(FactoryAccessCode(EPanelUser_Type::puINSTALLER, 1), FactoryAccessCode(EPanelUser_Type::puINSTALLER, 0));
    EXPECT_EQ(FactoryAccessCode(EPanelUser_Type::puNORMAL, 7).size(), 5);
    EXPECT_TRUE(FactoryAccessCode(EPanelUser_Type::puNORMAL, 8).isEmpty());
    EXPECT_TRUE(FactoryAccessCode(EPanelUser_Type::puINSTALLER, 2).isEmpty());
    EXPECT_TRUE(FactoryAccessCode(EPanelUser_Type::puSUPER, 0).isEmpty());
    EXPECT_TRUE(FactoryAccessCode(EPanelUser_Type::puNORMAL, -1).isEmpty());
}

TEST(ZRPanel, ClearRTDataForgetsTheLiveState)
{
    TTestZRPanel panel;
    const halvec::S_RTStsSet_Type alarm{halvec::E_RTSts_Type::rtsALARM};
    // The same alarm status is set on the panel, a zone and a loop, and ClearRTData must empty all
    // three.
    panel.RtStatus().SetStatus(alarm);
    panel.Zone(3)->RtStatus().SetStatus(alarm);
    panel.LogicLoop(0)->RtLoopSts().SetStatus(alarm);
    panel.ClearRTData();
    EXPECT_TRUE(panel.RtStatus().Status().IsEmpty());
    EXPECT_TRUE(panel.Zone(3)->RtStatus().Status().IsEmpty());
    EXPECT_TRUE(panel.LogicLoop(0)->RtLoopSts().Status().IsEmpty());
}

namespace {

// Records every read of a poll cycle and fails the one asked for.
class TReadsRecorder : public IZRRealTimeReads
{
public:
    // Names of the reads, in the order they were made.
    std::vector<std::string> calls;
    // Position in calls of the read to fail; -1 lets every read succeed.
    int failAt = -1;
    // Code written into errorCode by the failing read.
    EmmErrorCode failCode = mmeTIMED_OUT;

    bool ReadRtPanelStatus(EmmErrorCode &errorCode, bool close) override { return Record("panel", errorCode, close); }
    bool ReadRtZoneStatus(uint8_t group, EmmErrorCode &errorCode, bool close) override
    {
        return Record("zones " + std::to_string(group), errorCode, close);
    }
    bool ReadRtLogicalLoopStatus(int loop, EzrRtLoopStsParam_Type kind, EmmErrorCode &errorCode, bool close) override
    {
        return Record("loop " + std::to_string(loop) + " kind " + std::to_string(int(kind)), errorCode, close);
    }
    bool ReadLogData(uint8_t command, EmmErrorCode &errorCode, bool close, const halvec::TProgressEvent &) override
    {
        return Record("log " + std::to_string(command), errorCode, close);
    }

private:
    // Every read within a cycle must come with close false. The result is true except for the call
    // whose 0-based position equals failAt, which sets errorCode and returns false.
    bool Record(const std::string &call, EmmErrorCode &errorCode, bool close)
    {
        EXPECT_FALSE(close) << call;
        calls.push_back(call);
        if (static_cast<int>(calls.size()) - 1 != failAt)
            return true;
        errorCode = failCode;
        return false;
    }
};

} // namespace

TEST(ZRPanel, PollCycleReadsInItsOrder)
{
    TReadsRecorder reads;
    const halvec::TVersionNumber newer("1.0.32");
    // 130 zones give three zone groups here, and 2 loops. Each loop kind is read for every loop in
    // turn: kinds 0, 6, 1, 2, 3 and 5, then log command 2, then kind 7, which this firmware reads.
    EXPECT_EQ(RunRtPollCycle(reads, 130, 2, &newer), 0);
    const std::vector<std::string> expected = {
        "panel",         "zones 0",       "zones 1",       "zones 2",       "loop 0 kind 0", "loop 1 kind 0",
        "loop 0 kind 6", "loop 1 kind 6", "loop 0 kind 1", "loop 1 kind 1", "loop 0 kind 2", "loop 1 kind 2",
        "loop 0 kind 3", "loop 1 kind 3", "loop 0 kind 5", "loop 1 kind 5", "log 2",         "loop 0 kind 7",
        "loop 1 kind 7"};
    EXPECT_EQ(reads.calls, expected);
}

TEST(ZRPanel, PollCycleReadsTheDeviceEnableStateOnlyAbove1_0_31)
{
    struct Case
    {
        const char *version;
        size_t reads;
    };
    // With one loop and 32 zones, a cycle makes nine reads: panel, one zone group, six loop kinds
    // and the log. From 1.0.32 on it adds kind 7 as the tenth; "1.0" counts as older.
    for (const Case c : {Case{"1.0.31", 9u}, Case{"1.0.32", 10u}, Case{"1.1", 10u}, Case{"1.0", 9u}}) {
        TReadsRecorder reads;
        const halvec::TVersionNumber version(c.version);
        EXPECT_EQ(RunRtPollCycle(reads, 32, 1, &version), 0);
        EXPECT_EQ(reads.calls.size(), c.reads) << c.version;
        EXPECT_EQ(reads.calls[8], "log 2");
    }
    TReadsRecorder withoutFirmware;
    // Without a firmware version, and with no zones or loops, the cycle still makes nine reads, so
    // kind 7 is left out.
    RunRtPollCycle(withoutFirmware, 0, 0, nullptr);
    // At least one zone group and loop 0 are read even on a panel without zones or loops.
    EXPECT_EQ(withoutFirmware.calls.size(), 9u);
}

TEST(ZRPanel, PollCycleEndsAtItsFirstFailure)
{
    const halvec::TVersionNumber version("1.14.15");
    // The failing read is the first, a zone group, a loop read, the log (8) or kind 7 (9). Reading
    // stops right after it, and its code is returned.
    for (int failAt : {0, 1, 3, 8, 9}) {
        TReadsRecorder reads;
        reads.failAt = failAt;
        reads.failCode = mmeNO_DATA_RECEIVED;
        EXPECT_EQ(RunRtPollCycle(reads, 32, 1, &version), mmeNO_DATA_RECEIVED) << failAt;
        EXPECT_EQ(reads.calls.size(), size_t(failAt + 1));
    }
    // A failure that sets no code must not pass for a success.
    TReadsRecorder silent;
    silent.failAt = 2;
    silent.failCode = mmeNONE;
    // A read that fails leaving mmeNONE comes back as mmeWRONG_DATA_RECEIVED.
    EXPECT_EQ(RunRtPollCycle(silent, 32, 1, &version), mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(silent.calls.size(), 3u);
}

TEST(ZRPanel, PanelsPollRoutineStopsAtTheEnginesFirstRead)
{
    TTestZRPanel panel;
    // InstallRtPollRoutine makes RTThreadSend run the cycle with the panel's own reads.
    panel.InstallRtPollRoutine();
    // No link is chosen: the panel status read, the first, fails and ends the cycle.
    EXPECT_EQ(panel.RTThreadSend(), mmeCHANNEL_TO_USE_NOT_SET);
    // RtError is left at mmeNONE by this call; the code reaches the caller only as the return
    // value.
    EXPECT_EQ(panel.RtError(), mmeNONE);
}

// A poller made anew waits its first period with the old poller's period: a thread that ran
// ahead of the period being set slept the default 5 s first, and real time switched on in that
// time waited three short periods for it in vain ("Unable to perform the operation").
TEST(ZRPanel, ARenewedPollerTakesACommandWithinTheOldPeriod)
{
    using namespace std::chrono;
    using halvec::TPollingThread;
    TTestZRPanel panel;
    constexpr int kPeriod_ms = 50;
    // The period is set on the first poller, and every renewed poller must take it over.
    ASSERT_TRUE(panel.RtPollerThread()->SetPollPeriod_ms(kPeriod_ms));
    // The new thread's start races with the caller; a few renewals give it its chances.
    for (int renewal = 0; renewal < 40; ++renewal) {
        SCOPED_TRACE(renewal);
        panel.RenewRtPollerThread();
        TPollingThread *poller = panel.RtPollerThread();
        // The new poller already reports the old period before its thread has run.
        ASSERT_EQ(poller->PollPeriod_ms(), kPeriod_ms);
        const auto start = steady_clock::now();
        // Waits up to 2 s for the thread to leave its initialising state.
        while (poller->ThreadStatus() == halvec::tsINITIALISING && steady_clock::now() - start < seconds(2))
            std::this_thread::sleep_for(milliseconds(1));
        // Once started, the thread must be waiting out its period, ready to take a command.
        ASSERT_EQ(poller->ThreadStatus(), halvec::tsIDLING);
        // The stop is taken at the end of the first period. A loaded machine may make the
        // command's own wait of three periods expire: it is withdrawn then, and given again,
        // for far longer than the period yet well below the default one.
        const auto idle = steady_clock::now();
        while (poller->ThreadStatus() != halvec::tsDEAD && steady_clock::now() - idle < milliseconds(2500))
            (void)poller->SetCommand(halvec::tcSTOP);
        ASSERT_EQ(poller->ThreadStatus(), halvec::tsDEAD)
            << "the first wait was " << duration_cast<milliseconds>(steady_clock::now() - idle).count() << " ms";
    }
}

// A file holds the pass-through port, the board port and the board code twice, in the link's
// settings and in the IP communicator. The pass-through port is one value: copies that differ
// (files of earlier versions) open as one. The board port and code are two: what the board
// holds (the link's) and what it is to take at the next Send (the IP communicator's), and
// both are kept.
TEST(ZRPanel, AFileKeepsBothBoardPortsAndCodesAndOpensWithOnePassThroughPort)
{
    struct Case
    {
        const char *what;
        halvec::EcommChanType channel;
        int port; // the pass-through port the panel opens with
    };
    const Case cases[] = {
        {"over TCP the link's copy was what reached the panel", halvec::cctTCP, 41911},
        {"over a serial port the IP page's copy holds the board's settings", halvec::cctSERIAL, 37803},
    };
    for (const Case &c : cases) {
        TTestZRPanel panel;
        const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [&](pugi::xml_node root) {
            pugi::xml_node channel = root.child("consoleChannel");
            // selCh chooses which kind of link the file says is in use.
            channel.attribute("selCh").set_value(int(c.channel));
            pugi::xml_node tcp = channel.child("tcp");
            // The link's copies, and below, the IP communicator's copies, are given different
            // values so each result shows which copy it came from.
            tcp.attribute("port").set_value(41911);
            tcp.attribute("bp").set_value(3070);
            tcp.attribute("bc").set_value(42);
            for (pugi::xml_node comm : root.child("communicators").children()) {
                if (comm.attribute("pssThruPrt")) {
                    comm.attribute("pssThruPrt").set_value(37803);
                    comm.attribute("ipBrdPrt").set_value(3064);
                    comm.attribute("ipBrdCd").set_value(1234);
                }
            }
        });
        const halvec::STcpClientInit &tcp = copy->ConsoleChannelInUse()->InitCanaleTcp;
        const TZR640IP &ip = *copy->CommunicatorIP();
        // The pass-through port comes from the link over TCP and from the communicator over
        // serial, and both places then hold the same value.
        EXPECT_EQ(tcp.Port, c.port) << c.what;
        EXPECT_EQ(ip.PassThroughPort, c.port) << c.what;
        // The board port and code stay as each place wrote them.
        EXPECT_EQ(tcp.BoardPort, 3070) << c.what;
        EXPECT_EQ(tcp.BoardCode, 42) << c.what;
        EXPECT_EQ(ip.IpBoardPort, 3064) << c.what;
        EXPECT_EQ(ip.IpBoardCode, 1234) << c.what;
        // The communicator's port 3064 differs from the link's 3070 and its code 1234 from 42, so
        // both show as pending.
        const TZRPanel::SPendingBoardChange change = copy->PendingBoardChange();
        EXPECT_EQ(change.port, std::optional<int>(3064)) << c.what;
        EXPECT_TRUE(change.code) << c.what;
    }
}

// One earlier version kept beside the link's board code the code the board had last answered
// to ("acceptedBc"); its pages showed the link's code on the IP communicator page too, a new
// one waiting to be sent whenever the two differed. The board held the accepted code.
TEST(ZRPanel, AFileWithTheCodeTheBoardLastAcceptedOpensWithItAsTheCodeTheBoardHolds)
{
    struct Case
    {
        const char *accepted; // nullptr: no such attribute
        int linkCode;
        int refused; // notes of values refused
    };
    const Case cases[] = {
        {nullptr, 42, 0},
        {"77", 77, 0},
        {"42", 42, 0},
        {"12345", 42, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accepted ? c.accepted : "none");
        TTestZRPanel panel;
        // Clears notes left by earlier reads, so the count below covers this reload only.
        halvec::XmlTakeRefusedAttrNotes();
        const std::unique_ptr<TTestZRPanel> copy = Reload(panel, [&](pugi::xml_node root) {
            pugi::xml_node tcp = root.child("consoleChannel").child("tcp");
            EXPECT_FALSE(tcp.attribute("acceptedBc")) << "the program no longer writes it";
            tcp.attribute("bc").set_value(42);
            if (c.accepted)
                tcp.append_attribute("acceptedBc").set_value(c.accepted);
            for (pugi::xml_node comm : root.child("communicators").children())
                if (comm.attribute("ipBrdCd"))
                    comm.attribute("ipBrdCd").set_value(42);
        });
        // A missing acceptedBc keeps the link's code, and "77" replaces it. "12345" is refused,
        // noted once, and leaves 42.
        EXPECT_EQ(copy->ConsoleChannelInUse()->InitCanaleTcp.BoardCode, c.linkCode);
        // The communicator's code stays 42 whatever acceptedBc holds.
        EXPECT_EQ(copy->CommunicatorIP()->IpBoardCode, 42) << "the code to send is kept";
        EXPECT_EQ(halvec::XmlTakeRefusedAttrNotes().size(), c.refused);
    }
}
