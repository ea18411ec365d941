/*
 * Tests communication events and panel communicators: their XML form, reading it back, and what
 * reading does when parts are missing. TTestComm builds a communicator with two address book
 * entries and three internal events whose subtypes are 5, 6 and 7. Reading uses those subtypes to
 * match event children to slots. gEntriesAlive counts live TTestEntry objects, so the last test
 * can check that the communicator frees entries it replaces and the ones it holds when destroyed.
 */
#include "platform/model/panel_communicator.h"

#include "model_xml_test_util.h"

#include <gtest/gtest.h>

using namespace halvec;
using namespace halvec::test;

namespace {

// Incremented by each TTestEntry constructor and decremented by its destructor. The ownership test
// expects it back at 0 once its communicator is gone.
int gEntriesAlive = 0;

class TTestEntry : public TPnlCmmAddBkEntry
{
public:
    TTestEntry(TNamed *owner, int idx) : TPnlCmmAddBkEntry(QStringLiteral("e%1").arg(idx), owner, idx) { ++gEntriesAlive; }
    ~TTestEntry() override { --gEntriesAlive; }
    // An entry is valid only when it has a number.
    bool IsValid() const override { return !number.isEmpty(); }
    const char *ClassName() const override { return "TTestEntry"; }
};

class TTestComm : public TPanelCommunicator
{
public:
    // The 2 and 3 passed here are the address book and internal event counts that
    // ConstructorDefaults checks; the loops below fill those slots.
    TTestComm() : TPanelCommunicator("pstn", nullptr, 0, EPanelCommunicator_Type::pcPSTN, 2, 3, 0)
    {
        // A fixed start time replaces the one taken from the clock, so the written supervision
        // element has known values.
        SupervisionStartTime = QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 9));
        for (int i = 0; i < 2; ++i)
            SetAddressBookEntry(i, std::make_unique<TTestEntry>(this, i));
        for (int i = 0; i < 3; ++i)
            SetInternalEvent(i, std::make_unique<TComm_Event>(2, static_cast<uint8_t>(5 + i), "", this));
    }
    const char *ClassName() const override { return "TTestComm"; }
    using TPanelCommunicator::SetAddressBookEntry;
};

} // namespace

TEST(CommEvent, XmlForm)
{
    TComm_Event ev(3, 9, "ev");
    ev.SetEvtOwner(EEventOwner_Type::evoPANEL);
    ev.SetCommType(EPanelCommunicator_Type::pcIP);
    ev.Id_Vocale = 4;
    ev.SiaCode = {'F', 'A'};
    // CidCode 0x110 is written in decimal as 272. Targets 0 and 2 are set out of the three.
    ev.CidCode = 0x110;
    ev.Targets_Mask[0] = ev.Targets_Mask[2] = true;
    pugi::xml_document doc;
    auto e = Parse(doc, XmlOf(ev));
    std::ostringstream head;
    for (auto a : e.attributes())
        head << a.name() << "=" << a.value() << " ";
    // The attributes are joined in document order, so their order is checked as well as their
    // values.
    EXPECT_EQ(head.str(), "name=ev dt=TComm_Event type=2 subtype=9 commtype=2 voxId=4 siaCode=FA cidCode=272 ");
    EXPECT_EQ(XmlText(e.child("targets")), R"(<targets num="3"><target idx="0"/><target idx="2"/></targets>)");
    EXPECT_STREQ(e.child("triggerMask").attribute("dt").value(), "TGlobalEventMask");
    // The event has exactly two children, targets and triggerMask.
    EXPECT_EQ(std::distance(e.children().begin(), e.children().end()), 2);

    TComm_Event back(3, 0);
    // back starts with subtype 0 and takes 9 and the other values from the element, so its written
    // form matches.
    back.FromXmlNode(e);
    EXPECT_EQ(XmlOf(back), XmlOf(ev));
}

TEST(CommEvent, ReadingTargetsReplacesThem)
{
    TComm_Event ev(4, 1);
    ev.Targets_Mask = {true, true, false, false};
    pugi::xml_document doc;
    // The listed targets replace all flags, so 0 and 1 are cleared. Index 4, index -1 and the
    // target without idx set nothing.
    ev.FromXmlNode(Parse(doc, R"(<o><targets num="4"><target idx="2"/><target idx="4"/><target idx="-1"/><target/></targets></o>)"));
    EXPECT_EQ(ev.Targets_Mask, (std::vector<bool>{false, false, true, false}));

    // Without a "targets" child the flags stay as they were.
    pugi::xml_document doc2;
    ev.FromXmlNode(Parse(doc2, R"(<o voxId="3"/>)"));
    EXPECT_EQ(ev.Targets_Mask, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(ev.Id_Vocale, 3);
}

TEST(CommEvent, MissingAttributesKeepConstructorValues)
{
    TComm_Event ev(2, 7, "kept");
    ev.SiaCode = {'B', 'A'};
    ev.Trigger_Mask.Zone.DoubleKnock = true;
    // Taken after setting a SIA code and a nested trigger flag, so the comparison also covers the
    // triggerMask child.
    const std::string before = XmlOf(ev);
    pugi::xml_document doc;
    ev.FromXmlNode(Parse(doc, "<o/>"));
    EXPECT_EQ(XmlOf(ev), before);
    // A SIA code shorter than two characters is not taken.
    pugi::xml_document doc2;
    ev.FromXmlNode(Parse(doc2, R"(<o siaCode="Z"/>)"));
    EXPECT_EQ(ev.SiaCode, (std::array<char, 2>{'B', 'A'}));
}

TEST(CommEvent, SiaCodeSurvivesEveryByte)
{
    // The codes include zero bytes, control characters, XML markup characters and bytes above
    // 0x7F. Each must come back unchanged after writing and strict parsing.
    const std::array<char, 2> codes[] = {{0, 0}, {'Y', 0}, {1, 31}, {'\t', '\n'}, {'<', '"'}, {'\xE9', '\x80'}, {' ', '&'}};
    for (const auto &code : codes) {
        TComm_Event ev(0, 0);
        ev.SiaCode = code;
        pugi::xml_document doc;
        ev.ToXmlNode(doc.append_child("ev"));
        const QByteArray text = XmlToText(doc);
        EXPECT_FALSE(text.contains("&#")) << text.constData(); // no character references a strict reader refuses
        pugi::xml_document again;
        QString error;
        ASSERT_TRUE(XmlParse(again, text, error)) << error.toStdString();
        TComm_Event back(0, 0);
        // Preset to a different value, so a read that took nothing would fail the comparison.
        back.SiaCode = {'?', '?'};
        back.FromXmlNode(again.first_child());
        EXPECT_EQ(back.SiaCode, code) << int(uint8_t(code[0])) << " " << int(uint8_t(code[1]));
    }
    // Each zero byte is written as the character U+2400, so the text needs no character reference
    // for it.
    EXPECT_EQ(SiaCodeToXmlText({0, 0}), QString::fromUtf8("\u2400\u2400"));
}

TEST(PanelCommunicator, ConstructorDefaults)
{
    TTestComm c;
    EXPECT_EQ(c.Presence, Epresence_Type::prtNOT_PRESENT);
    EXPECT_FALSE(c.AlarmEventsEnabled);
    EXPECT_FALSE(c.HasOwnPwrSupply());
    // Both currents start at 100 mA. The XML form writes them in microamps, as 100000.
    EXPECT_DOUBLE_EQ(c.AlarmCurrent_mA(), 100.0);
    EXPECT_DOUBLE_EQ(c.StbyCurrent_mA(), 100.0);
    EXPECT_EQ(c.NUM_ENTRIES_ADDRESS_BOOK(), 2);
    EXPECT_EQ(c.NumInternalEvents(), 3);
    // Out-of-range indices, negative or past the end, give null rather than throwing, for both
    // entries and events.
    EXPECT_EQ(c.GetAddressBookEntry(2), nullptr);
    EXPECT_EQ(c.GetAddressBookEntry(-1), nullptr);
    EXPECT_EQ(c.GetRawEvent(3), nullptr);
    // An entry takes its type from its owning communicator. With no owner it reports pcNONE.
    EXPECT_EQ(c.GetAddressBookEntry(1)->entryType(), EPanelCommunicator_Type::pcPSTN);
    TTestEntry orphan(nullptr, 0);
    EXPECT_EQ(orphan.entryType(), EPanelCommunicator_Type::pcNONE);
    // A communicator built without setting a start time takes the current time. The check allows
    // one minute either way.
    const QDateTime before = QDateTime::currentDateTime();
    TPanelCommunicator plain("", nullptr, 0, EPanelCommunicator_Type::pcIP, 0, 0, 0);
    EXPECT_LE(std::abs(plain.SupervisionStartTime.msecsTo(before)), 60000);
}

TEST(PanelCommunicator, XmlForm)
{
    TTestComm c;
    c.Presence = Epresence_Type::prtPRESENT_AND_ENABLED;
    c.FaultEventsEnabled = true;
    c.SupervisionPeriod_s = 86400;
    c.SupervisionEnabled = true;
    c.GetAddressBookEntry(0)->number = "0123";
    c.GetAddressBookEntry(0)->customerCode = "77";
    c.GetAddressBookEntry(0)->SetRawBehaviour(1);
    pugi::xml_document doc;
    auto e = Parse(doc, XmlOf(c));
    const std::string text = XmlText(e);
    // Compares everything up to the internal events, whose long children are checked separately.
    // PSTN is written as type 1 and this presence as 3.
    EXPECT_EQ(text.substr(0, text.find("<internalEvents")),
              R"(<o name="pstn" dt="TTestComm" idx="0" hasOwnPsu="false" almI_uA="100000" stbyI_uA="100000" )"
              R"(type="1" presence="3" almEvts="false" fltEvts="true">)"
              R"(<supervision period_s="86400" enab="true"><start d="29" m="2" y="2024" hh="13" mm="5" ss="7" ms="9"/></supervision>)"
              R"(<addrBook num="2"><entry name="e0" dt="TTestEntry" idx="0" number="0123" custCode="77" behaviour="1"/>)"
              R"(<entry name="e1" dt="TTestEntry" idx="1" number="" custCode="" behaviour="0"/></addrBook>)");
    const auto events = e.child("internalEvents");
    EXPECT_STREQ(events.attribute("num").value(), "3");
    std::string subtypes;
    for (auto ev : events.children("event"))
        subtypes += std::string(ev.attribute("subtype").value()) + " ";
    // Events are written in slot order, so their subtypes appear as 5, 6, 7.
    EXPECT_EQ(subtypes, "5 6 7 ");

    TTestComm back;
    back.FromXmlNode(e);
    EXPECT_EQ(XmlOf(back), XmlOf(c));
}

TEST(PanelCommunicator, EventsAreMatchedBySubtype)
{
    TTestComm c;
    pugi::xml_document doc;
    // Event children go to slots by subtype, not by order: subtype 7 fills slot 2 and subtype 5
    // fills slot 0. The child without a subtype fills none. The one entry child fills only address
    // book slot 0.
    c.FromXmlNode(Parse(doc, R"(<o><internalEvents num="3">)"
                             R"(<event subtype="7" voxId="70"/><event voxId="99"/><event subtype="5" voxId="50"/>)"
                             R"(<event subtype="6" voxId="60"/></internalEvents>)"
                             R"(<addrBook><entry number="111"/></addrBook></o>)"));
    EXPECT_EQ(c.GetRawEvent(0)->Id_Vocale, 50);
    EXPECT_EQ(c.GetRawEvent(1)->Id_Vocale, 0); // its child is the fourth, beyond the three events
    EXPECT_EQ(c.GetRawEvent(2)->Id_Vocale, 70);
    EXPECT_EQ(c.GetAddressBookEntry(0)->number, "111");
    EXPECT_EQ(c.GetAddressBookEntry(1)->number, "");
}

TEST(PanelCommunicator, MissingAttributesKeepConstructorValues)
{
    TTestComm c;
    const std::string before = XmlOf(c);
    pugi::xml_document doc;
    // An empty supervision child keeps the period, the flag and the start time as built.
    c.FromXmlNode(Parse(doc, "<o><supervision/></o>"));
    EXPECT_EQ(XmlOf(c), before);
}

TEST(PanelCommunicator, OwnsAndFreesItsEntries)
{
    {
        TTestComm c;
        EXPECT_EQ(gEntriesAlive, 2);
        c.SetAddressBookEntry(1, std::make_unique<TTestEntry>(&c, 1)); // the replaced one is freed
        EXPECT_EQ(gEntriesAlive, 2);
        // Index 2 is past the two slots and throws EProgramError. The entry passed in is freed
        // too, so the count stays at 2.
        EXPECT_THROW(c.SetAddressBookEntry(2, std::make_unique<TTestEntry>(&c, 2)), EProgramError);
        EXPECT_EQ(gEntriesAlive, 2);
    }
    // Leaving the scope destroys the communicator, which frees both entries it owns.
    EXPECT_EQ(gEntriesAlive, 0);
}
