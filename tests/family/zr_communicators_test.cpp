/*
 * Exercises the PSTN and IP communicator boards and their events: the default SIA and Contact ID
 * codes for each event subtype, which internal events, firmware slots and address-book layout each
 * panel type gets, factory defaults, which address-book entries accept which event masks, and XML
 * writing and reading. Round-trip tests fill a source board with non-default values and check that
 * its XML differs from a fresh target's. They then load the source into the target and require
 * identical XML. Reading tests check that a bad attribute is refused through the refused-attribute
 * notes while the rest of the element still loads; the notes are drained before each read so a
 * case sees only its own.
 */
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "tests/family/family_test_util.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

using namespace zrc;
using namespace zrc::test;
using halvec::EAddBkEntryBehaviour_Type;
using halvec::EEventOwner_Type;
using halvec::Epanel_Type;
using halvec::EPanelCommunicator_Type;
using PE = halvec::EPanelEvent_Type;

namespace {

// Every named panel type plus an unnamed numeric value, so the per-type tests also cover a type
// that has no named case.
const Epanel_Type kAllPanelTypes[] = {Epanel_Type::ptNONE,   Epanel_Type::ptRESERVED, Epanel_Type::ptZR640,
                                      Epanel_Type::ptZR652,  Epanel_Type::ptZR674,    Epanel_Type::ptZR687,
                                      static_cast<Epanel_Type>(9)};

// Takes exactly two characters from the SIA code array, so the result never depends on a
// terminator following them.
std::string Sia(const halvec::TComm_Event &e)
{
    return std::string(e.SiaCode.data(), 2);
}

// Builds a PSTN board named "PSTN" at index 0, handing it the address of the chain's panel;
// callers keep the chain in scope while they use the board.
std::unique_ptr<TZR640Pstn> MakePstn(TOwnerChain &chain, Epanel_Type type)
{
    return std::make_unique<TZR640Pstn>("PSTN", &chain.panel, 0, type);
}

} // namespace

// Each event is first given the sentinel codes 0x123 and "QQ". The defaulting calls must overwrite
// them for known subtypes and leave them as they are for peNONE and for unnamed values such as 17
// and 255, so a row that expects 0x123/"QQ" means no default exists for that subtype. Several
// subtypes share codes, for example loop, earth and panel faults all give SIA "FT" but differ in
// CID.
TEST(ZRCommEvent, DefaultCodesOfEverySubtype)
{
    struct Case
    {
        PE subtype;
        uint16_t cid;
        const char *sia;
    };
    const Case cases[] = {
        {PE::peAUTO_ALARM, 0x11A, "FA"},       {PE::pePANEL_ALARM, 0x11A, "FA"},
        {PE::peAUTO_FAULT, 0x3AA, "FT"},       {PE::pePANEL_FAULT, 0x3AA, "FT"},
        {PE::peAUTO_LOGIC_FAULT, 0x571, "LF"}, {PE::pePANEL_PREALARM, 0x118, "FG"},
        {PE::pePANEL_WARNING, 0x2AA, "FS"},    {PE::pePANEL_TEST, 0x6A4, "FX"},
        {PE::peAC_MAINS_FAULT, 0x3A1, "AT"},   {PE::peLOW_BATTERY, 0x3A2, "YT"},
        {PE::peNO_BATTERY, 0x311, "YM"},       {PE::pePANEL_OUTPUT_FAULT, 0x32A, "YA"},
        {PE::peLOOP_FAULT, 0x331, "FT"},       {PE::peEARTH_FAULT, 0x31A, "FT"},
        {PE::peNETWORK_FAULT, 0x751, "NT"},    {PE::pePERIODIC_REPORT, 0x6A2, "RP"},
        {PE::peNONE, 0x123, "QQ"},             {static_cast<PE>(17), 0x123, "QQ"},
        {static_cast<PE>(255), 0x123, "QQ"},
    };
    for (const Case &c : cases) {
        // The subtype is passed as a raw byte, which lets the table include values that have no
        // enumerator.
        TZR640PSTN_Event e(EEventOwner_Type::evoPANEL, static_cast<uint8_t>(c.subtype), "E", nullptr);
        e.CidCode = 0x123;
        e.SiaCode = {'Q', 'Q'};
        // CID and SIA defaults are applied by separate calls, and each result is checked against
        // the same table row.
        e.defaultTheCID();
        e.defaultTheSIA();
        EXPECT_EQ(e.CidCode, c.cid) << int(c.subtype);
        EXPECT_EQ(Sia(e), c.sia) << int(c.subtype);
    }
}

// The second constructor argument is a raw subtype; the assertions pin 4 to pePANEL_ALARM and 7 to
// pePANEL_FAULT. The event class alone fixes the target count (32 for PSTN, 3 for IP) and the
// communicator kind, whatever the owner or subtype.
TEST(ZRCommEvent, KindsFixTargetsAndBoard)
{
    TZR640PSTN_Event pstn(EEventOwner_Type::evoZONE, 4, "P", nullptr);
    TZR640IP_Event ip(EEventOwner_Type::evoPANEL, 7, "I", nullptr);
    EXPECT_EQ(pstn.NUM_AVAILABLE_TARGETS(), 32);
    EXPECT_EQ(pstn.CommType(), EPanelCommunicator_Type::pcPSTN);
    EXPECT_EQ(pstn.evtOwner(), EEventOwner_Type::evoZONE);
    EXPECT_EQ(pstn.evtSubtype(), PE::pePANEL_ALARM);
    EXPECT_EQ(ip.NUM_AVAILABLE_TARGETS(), 3);
    EXPECT_EQ(ip.CommType(), EPanelCommunicator_Type::pcIP);
    EXPECT_EQ(ip.evtSubtype(), PE::pePANEL_FAULT);
}

// Two target bits are set before reading, yet afterwards only index 7 may be true: the read clears
// every target first. Index 40 lies past the 32 available targets and must be dropped rather than
// stored.
TEST(ZRCommEvent, ReadingClearsTheTargetsFirst)
{
    TZR640PSTN_Event e(EEventOwner_Type::evoPANEL, 4, "P", nullptr);
    e.Targets_Mask[0] = e.Targets_Mask[5] = true;
    pugi::xml_document doc;
    e.FromXmlNode(Parse(doc, R"(<event><targets num="32"><target idx="7"/><target idx="40"/></targets></event>)"));
    for (int i = 0; i < e.NUM_AVAILABLE_TARGETS(); ++i)
        EXPECT_EQ(e.Targets_Mask[size_t(i)], i == 7) << i;
}

// For each panel type, checks the board's internal events, its advertised event set and its
// firmware slot. Only the ZR640 gets three internal events. ZR652, ZR674 and ZR687 get just the
// logic-fault event and no PSTN firmware. NONE, RESERVED and the unnamed value get no events but
// do carry firmware.
TEST(ZRPstn, LayoutByPanelType)
{
    struct Case
    {
        Epanel_Type type;
        std::vector<QString> events;
        bool firmware;
    };
    const Case cases[] = {
        {Epanel_Type::ptZR640, {"PSTN_InternalAlarm", "PSTN_InternalFault", "PSTN_Logic Fault"}, true},
        {Epanel_Type::ptZR652, {"PSTN_Logic Fault"}, false},
        {Epanel_Type::ptZR674, {"PSTN_Logic Fault"}, false},
        {Epanel_Type::ptZR687, {"PSTN_Logic Fault"}, false},
        {Epanel_Type::ptNONE, {}, true},
        {Epanel_Type::ptRESERVED, {}, true},
        {static_cast<Epanel_Type>(9), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        TOwnerChain chain(c.type);
        auto pstn = MakePstn(chain, c.type);
        // ASSERT ends this case on a count mismatch, so the c.events lookup below can never index
        // past the expected list.
        ASSERT_EQ(pstn->NumInternalEvents(), int(c.events.size()));
        // The set collected from the events' own subtypes must equal AvailableEvents, so the
        // advertised set is exactly the subtypes of the internal events, no more and no less.
        halvec::SPanelEventSet_Type expectedSubtypes;
        for (int i = 0; i < pstn->NumInternalEvents(); ++i) {
            TZRComm_Event *e = pstn->GetEvent(i);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->name(), c.events[size_t(i)]);
            EXPECT_EQ(e->evtOwner(), EEventOwner_Type::evoCOMM_INTERNAL);
            EXPECT_EQ(e->CommType(), EPanelCommunicator_Type::pcPSTN);
            expectedSubtypes.Include(e->evtSubtype());
        }
        EXPECT_EQ(pstn->AvailableEvents(), expectedSubtypes);
        // Both one past the last index and a negative index give null instead of failing.
        EXPECT_EQ(pstn->GetEvent(pstn->NumInternalEvents()), nullptr);
        EXPECT_EQ(pstn->GetEvent(-1), nullptr);
        // NUM_MCUS and GetRawFirmware must agree: one firmware slot exactly when the case expects
        // firmware, none otherwise.
        EXPECT_EQ(pstn->NUM_MCUS(), c.firmware ? 1 : 0);
        const halvec::TMcuFirmware *fw = pstn->GetRawFirmware(halvec::EMcuId_Type::mfPSTN);
        EXPECT_EQ(fw != nullptr, c.firmware);
        if (fw) {
            EXPECT_EQ(fw->name(), "PSTN Communicator Fw");
            EXPECT_EQ(fw->Version().AsString(), "0.0.0.0");
        }
    }
}

// The ZR640 internal events come in index order: alarm, fault, logic fault. Each gets voice
// message id 2, 3 or 4, and a trigger mask with only its own CommInternal flag set. PeriodicTest
// is never set on any of them.
TEST(ZRPstn, InternalEventsOfTheZR640)
{
    TOwnerChain chain(Epanel_Type::ptZR640);
    auto pstn = MakePstn(chain, Epanel_Type::ptZR640);
    struct Case
    {
        PE subtype;
        uint8_t voice;
        const char *sia;
        uint16_t cid;
        bool alarm, fault, logic;
    };
    const Case cases[] = {
        {PE::peAUTO_ALARM, 2, "FA", 0x11A, true, false, false},
        {PE::peAUTO_FAULT, 3, "FT", 0x3AA, false, true, false},
        {PE::peAUTO_LOGIC_FAULT, 4, "LF", 0x571, false, false, true},
    };
    for (int i = 0; i < 3; ++i) {
        const Case &c = cases[i];
        // Dereferenced without a null check because the layout test shows indices 0 to 2 exist on
        // a ZR640 board.
        const TZRComm_Event &e = *pstn->GetEvent(i);
        EXPECT_EQ(e.evtSubtype(), c.subtype);
        EXPECT_EQ(e.Id_Vocale, c.voice);
        EXPECT_EQ(Sia(e), c.sia);
        EXPECT_EQ(e.CidCode, c.cid);
        const halvec::TCommInternalEventMask &m = e.Trigger_Mask.CommInternal;
        EXPECT_EQ(m.InternalAlarm, c.alarm);
        EXPECT_EQ(m.InternalFault, c.fault);
        EXPECT_EQ(m.InternalLogicFault, c.logic);
        EXPECT_FALSE(m.PeriodicTest);
    }
}

TEST(ZRPstn, FactoryDefaults)
{
    TOwnerChain chain;
    auto pstn = MakePstn(chain, Epanel_Type::ptZR652);
    EXPECT_EQ(pstn->Communicator_Type(), EPanelCommunicator_Type::pcPSTN);
    // 32 address-book entries; the supervision period defaults to 86400 seconds, which is 24
    // hours.
    EXPECT_EQ(pstn->NUM_ENTRIES_ADDRESS_BOOK(), 32);
    EXPECT_EQ(pstn->SupervisionPeriod_s, 86400);
    EXPECT_EQ(pstn->Presence, halvec::Epresence_Type::prtNOT_PRESENT);
    EXPECT_FALSE(pstn->CheckTonePresence);
    EXPECT_EQ(pstn->PlayAfter, halvec::E_MessagePlayTrigger_Type::mptSELECTION);
    EXPECT_EQ(pstn->PlayDelay, 0);
    EXPECT_EQ(pstn->NumberOfRings, 1);
    EXPECT_EQ(pstn->CallAttempts, 3);
    EXPECT_EQ(pstn->Iterations, 3);
    EXPECT_FALSE(pstn->CallAllTelemonitorings || pstn->CallAllVoiceMessages || pstn->BypassAnsweringMachine);

    // Entries fall into three groups by index: 0 to 7 alarms only, 8 to 15 faults only, 16 to 31
    // neither flag. Names are 1-based ("Entry 1" for index 0) while Idx() stays 0-based. The
    // customer code defaults to four '0' characters.
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        const TZR640PstnAddBkEntry *e = pstn->Entry(i);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name(), QStringLiteral("Entry %1").arg(i + 1));
        EXPECT_EQ(e->Idx(), i);
        EXPECT_EQ(e->customerCode, "0000");
        EXPECT_TRUE(e->number.isEmpty());
        EXPECT_EQ(e->Behaviour(), EAddBkEntryBehaviour_Type::pbNONE);
        EXPECT_EQ(e->tmProtocol, halvec::E_TelemonitoringProtocol_Type::tmpNONE);
        EXPECT_EQ(e->alarmsOnly, i < 8);
        EXPECT_EQ(e->faultsOnly, i >= 8 && i < 16);
        EXPECT_EQ(e->entryType(), EPanelCommunicator_Type::pcPSTN);
    }
    // Index 32, one past the last entry, gives null.
    EXPECT_EQ(pstn->Entry(32), nullptr);

    EXPECT_EQ(pstn->NUM_ENTRIES_MESSAGES(), 32);
    // The first seven message slots have fixed names; the rest are named "Message N" with N
    // 1-based, so index 7 is "Message 8".
    const char *fixed[] = {"Header",           "Alarm Message",   "Fault Message",    "Logic Fault Message",
                           "Prealarm Message", "Warning Message", "Walk Test Message"};
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        const TZR640PSTN_VoxMex *m = pstn->VoiceMessage(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name(), i < 7 ? QString(fixed[i]) : QStringLiteral("Message %1").arg(i + 1));
        // Only the header at index 0 allows 12000 ms; every other slot allows 6000 ms. Slots 0 to
        // 6 can neither be renamed nor left without a recording, while slots 7 and up allow both.
        EXPECT_EQ(m->maxDuration_ms, i == 0 ? 12000 : 6000);
        EXPECT_EQ(m->nameCanBeChanged, i >= 7);
        EXPECT_EQ(m->waveCanBeNull, i >= 7);
        EXPECT_TRUE(m->wavData.isEmpty());
    }
    EXPECT_EQ(pstn->VoiceMessage(32), nullptr);
}

// Each Has*Numbers call reports whether its group has an entry with both a number and a behaviour;
// a number alone does not count, as the "no behaviour yet" check shows. The slots sit at each
// group's edges (0/7, 8/15, 16/31) to pin the boundaries.
TEST(ZRPstn, NumbersOfEachGroup)
{
    TOwnerChain chain;
    auto pstn = MakePstn(chain, Epanel_Type::ptZR652);
    EXPECT_FALSE(pstn->HasAlarmNumbers());
    EXPECT_FALSE(pstn->HasFaultNumbers());
    EXPECT_FALSE(pstn->HasGenericNumbers());

    struct Case
    {
        int slot;
        bool alarm, fault, generic;
    };
    for (const Case c : {Case{0, true, false, false}, Case{7, true, false, false}, Case{8, false, true, false},
                         Case{15, false, true, false}, Case{16, false, false, true}, Case{31, false, false, true}}) {
        // A fresh board per case keeps an entry set in an earlier case from affecting the group
        // flags.
        auto p = MakePstn(chain, Epanel_Type::ptZR652);
        TZR640PstnAddBkEntry *e = p->Entry(c.slot);
        e->number = "0123456";
        EXPECT_FALSE(p->HasAlarmNumbers() || p->HasFaultNumbers() || p->HasGenericNumbers()) << "no behaviour yet";
        e->SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
        EXPECT_EQ(p->HasAlarmNumbers(), c.alarm) << c.slot;
        EXPECT_EQ(p->HasFaultNumbers(), c.fault) << c.slot;
        EXPECT_EQ(p->HasGenericNumbers(), c.generic) << c.slot;
    }
}

// isGoodForEvents decides whether an address-book entry can receive an event mask. The answer
// depends on the entry's role (slot 0 alarms only, 8 faults only, 16 generic) and, for the board's
// own events, on the panel type above the board.
TEST(ZRPstn, EntriesChooseTheirEventsByRoleAndPanelType)
{
    enum Flag { PanelAlarm, PanelPrealarm, PanelWarning, PanelFault, Mains, WalkTest, BoardAlarm, BoardFault,
                BoardLogicFault, PeriodicTest, ZoneFault };
    // Builds a mask with exactly one flag set, so each row tests one event kind alone.
    auto mask = [](Flag f) {
        auto m = std::make_unique<halvec::TGlobalEventMask>();
        switch (f) {
        case PanelAlarm: m->Panel.Alarm = true; break;
        case PanelPrealarm: m->Panel.Prealarm = true; break;
        case PanelWarning: m->Panel.Warning = true; break;
        case PanelFault: m->Panel.Fault = true; break;
        case Mains: m->Panel.Fault_220V = true; break;
        case WalkTest: m->Panel.WalkTest = true; break;
        case BoardAlarm: m->CommInternal.InternalAlarm = true; break;
        case BoardFault: m->CommInternal.InternalFault = true; break;
        case BoardLogicFault: m->CommInternal.InternalLogicFault = true; break;
        case PeriodicTest: m->CommInternal.PeriodicTest = true; break;
        case ZoneFault: m->Zone.Fault = true; break;
        }
        return m;
    };
    struct Case
    {
        Epanel_Type panel;
        int slot; // 0 alarms only, 8 faults only, 16 generic
        Flag flag;
        bool good;
    };
    // Alarms-only entries take panel alarm, prealarm and zone fault but refuse warning, mains,
    // walk test, logic fault and periodic test. Faults-only entries take warning and fault but not
    // alarm or prealarm. For board events, a generic entry takes board alarm under ZR640 or NONE
    // but not under ZR674. It takes board fault under ZR640 but not under ZR652 or ZR687, while
    // ZR687 does accept board logic fault.
    const Case cases[] = {
        {Epanel_Type::ptZR652, 0, PanelWarning, false},   {Epanel_Type::ptZR652, 0, PanelAlarm, true},
        {Epanel_Type::ptZR652, 0, PanelPrealarm, true},   {Epanel_Type::ptZR652, 0, Mains, false},
        {Epanel_Type::ptZR652, 0, WalkTest, false},       {Epanel_Type::ptZR652, 0, BoardLogicFault, false},
        {Epanel_Type::ptZR652, 0, PeriodicTest, false},   {Epanel_Type::ptZR652, 0, ZoneFault, true},
        {Epanel_Type::ptZR652, 8, PanelWarning, true},    {Epanel_Type::ptZR652, 8, PanelAlarm, false},
        {Epanel_Type::ptZR652, 8, PanelPrealarm, false},  {Epanel_Type::ptZR652, 8, PanelFault, true},
        {Epanel_Type::ptZR640, 8, BoardAlarm, false},     {Epanel_Type::ptZR640, 0, BoardAlarm, true},
        {Epanel_Type::ptZR640, 0, BoardFault, false},     {Epanel_Type::ptZR640, 8, BoardFault, true},
        {Epanel_Type::ptZR674, 16, BoardAlarm, false},    {Epanel_Type::ptZR640, 16, BoardAlarm, true},
        {Epanel_Type::ptZR652, 16, BoardFault, false},    {Epanel_Type::ptZR687, 16, BoardFault, false},
        {Epanel_Type::ptZR687, 16, BoardLogicFault, true}, {Epanel_Type::ptZR640, 16, BoardFault, true},
        {Epanel_Type::ptNONE, 16, BoardAlarm, true},      {Epanel_Type::ptZR674, 16, PanelAlarm, true},
    };
    for (const Case &c : cases) {
        TOwnerChain chain(c.panel);
        auto pstn = MakePstn(chain, c.panel);
        // On failure the row is printed as panel/slot/flag numbers.
        EXPECT_EQ(pstn->Entry(c.slot)->isGoodForEvents(*mask(c.flag)), c.good)
            << int(c.panel) << "/" << c.slot << "/" << int(c.flag);
    }

    // Without a panel above the board only the entry's own role counts.
    TZR640Pstn loose("PSTN", nullptr, 0, Epanel_Type::ptZR674);
    // Compare with the ZR674/16/BoardAlarm row, which is refused when the same board type sits
    // under a ZR674 panel.
    EXPECT_TRUE(loose.Entry(16)->isGoodForEvents(*mask(BoardAlarm)));
}

// Moves every setting off its default, including one entry, two messages and, where the type has
// internal events, the first event's targets and voice id. A field lost in either writing or
// reading then shows as an XML difference. The loop covers every panel type, including those with
// no internal events.
TEST(ZRPstn, ReadsBackWhatItWroteForEveryPanelType)
{
    for (Epanel_Type type : kAllPanelTypes) {
        SCOPED_TRACE(int(type));
        TOwnerChain chain(type);
        auto source = MakePstn(chain, type);
        source->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
        source->CheckTonePresence = true;
        source->PlayAfter = halvec::E_MessagePlayTrigger_Type::mptDELAY;
        source->PlayDelay = 5;
        source->NumberOfRings = 4;
        source->CallAttempts = 2;
        source->Iterations = 6;
        source->CallAllTelemonitorings = source->CallAllVoiceMessages = source->BypassAnsweringMachine = true;
        TZR640PstnAddBkEntry *e = source->Entry(3);
        e->number = "+390123";
        e->customerCode = "12345";
        e->SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        e->tmProtocol = halvec::E_TelemonitoringProtocol_Type::tmpSIA;
        e->alarmsOnly = false;
        e->faultsOnly = true;
        // Binary recording data; the explicit length of 11 keeps the bytes that follow the
        // embedded zero.
        source->VoiceMessage(9)->wavData = QByteArray("RIFF\0\x01\x02WAVE", 11);
        source->VoiceMessage(9)->setName("Evacuate");
        source->VoiceMessage(2)->maxDuration_ms = 4500;
        // Guarded because the types with no internal events return null for index 0.
        if (TZRComm_Event *ev = source->GetEvent(0)) {
            ev->Targets_Mask[3] = true;
            ev->Id_Vocale = 9;
        }

        auto target = MakePstn(chain, type);
        target->SupervisionStartTime = source->SupervisionStartTime.addDays(-3);
        // The boards must differ before the copy, or the equality check afterwards would prove
        // nothing.
        ASSERT_NE(XmlOf(*source), XmlOf(*target));
        RoundTrip(*source, *target);
        EXPECT_EQ(XmlOf(*target), XmlOf(*source));
        // The recording is also compared byte for byte, beyond the XML comparison.
        EXPECT_EQ(target->VoiceMessage(9)->wavData, source->VoiceMessage(9)->wavData);
    }
}

// EndsWith pins only the trailing attributes and children in their exact order, leaving whatever
// is written before them free.
TEST(ZRPstn, XmlNamesAndOrder)
{
    TOwnerChain chain;
    auto pstn = MakePstn(chain, Epanel_Type::ptZR652);
    // Only message 1 gets a recording, so message 0 shows that an empty recording writes no wav
    // child and message 1 shows that a non-empty one is written as CDATA.
    pstn->VoiceMessage(1)->wavData = "abc";
    pugi::xml_document doc;
    pstn->ToXmlNode(doc.append_child("communicator"));
    const pugi::xml_node e = doc.first_child();
    EXPECT_STREQ(e.attribute("dt").value(), "TZR640Pstn");
    EXPECT_TRUE(EndsWith(AttributeNames(e), {"type", "presence", "almEvts", "fltEvts", "chkTonePres", "plyAft",
                                             "plyDly", "numRings", "cllAttmpts", "iter", "cllAllTm", "cllAllVox",
                                             "bypssAnswMchn"}));
    EXPECT_TRUE(EndsWith(ChildNames(e), {"supervision", "addrBook", "internalEvents", "messages"}));
    const pugi::xml_node messages = e.child("messages");
    // All 32 messages are written as "mex" children, each with a 0-based idx attribute.
    EXPECT_STREQ(messages.attribute("num").value(), "32");
    EXPECT_EQ(ChildNames(messages), std::vector<std::string>(32, "mex"));
    const pugi::xml_node second = messages.first_child().next_sibling();
    EXPECT_STREQ(second.attribute("idx").value(), "1");
    EXPECT_TRUE(EndsWith(AttributeNames(second), {"canChangeName", "emptyWaveAllwd", "maxDuration_ms"}));
    EXPECT_EQ(second.child("wav").first_child().type(), pugi::node_cdata);
    EXPECT_FALSE(messages.first_child().child("wav")) << "an empty recording writes no wav";
    const pugi::xml_node entry = e.child("addrBook").first_child();
    EXPECT_TRUE(EndsWith(AttributeNames(entry), {"tmProtocol", "onlyAlm", "onlyFlt"}));
    EXPECT_STREQ(entry.attribute("dt").value(), "TZR640PstnAddBkEntry");
}

// A "mex" element with no wav child leaves the current recording as it was rather than clearing
// it. A message built standalone has nameCanBeChanged true, and the read does not alter that.
TEST(ZRPstn, MessageWithoutWavKeepsItsRecording)
{
    TZR640PSTN_VoxMex m("M", nullptr, 0);
    m.wavData = "keep";
    pugi::xml_document doc;
    m.FromXmlNode(Parse(doc, R"(<mex maxDuration_ms="3000"/>)"));
    EXPECT_EQ(m.wavData, "keep");
    EXPECT_EQ(m.maxDuration_ms, 3000);
    EXPECT_TRUE(m.nameCanBeChanged);
}

// A maxDuration_ms above the slot's limit (12000 for the header, 6000 for the rest) or below zero
// is refused. The old value stays, and exactly one refused-attribute note naming the attribute is
// recorded. Values from 0 up to the limit are accepted. Example: message 0 reading "12001" keeps
// 12000 and leaves one note, while reading "0" sets 0 with no note.
TEST(ZRPstn, AMessageDurationLongerThanItsRecordIsRefusedAndTheDurationStays)
{
    TZR640Pstn pstn("PSTN", nullptr, 0, Epanel_Type::ptZR652);
    struct Case
    {
        int message;
        const char *value;
        int32_t expected;
    };
    const Case cases[] = {
        {0, "12000", 12000}, {0, "0", 0},     {0, "12001", 12000},      {0, "-1", 12000},
        {1, "6000", 6000},   {1, "6001", 6000}, {1, "2147483647", 6000}, {1, "-2147483648", 6000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + ": " + c.value);
        TZR640PSTN_VoxMex &m = *pstn.VoiceMessage(c.message);
        // Reset each row so that after a refusal the value left is the slot's default, whatever an
        // earlier row accepted.
        m.maxDuration_ms = c.message == 0 ? 12000 : 6000;
        pugi::xml_document doc;
        // Drains notes left by earlier reads so the check below sees only this read's notes.
        halvec::XmlTakeRefusedAttrNotes();
        m.FromXmlNode(Parse(doc, (std::string("<mex maxDuration_ms=\"") + c.value + "\"/>").c_str()));
        EXPECT_EQ(m.maxDuration_ms, c.expected);
        const QStringList notes = halvec::XmlTakeRefusedAttrNotes();
        // Accepted exactly when the stored value equals the parsed text; every value here fits an
        // int, including the int32 extremes.
        if (c.expected == std::stoi(c.value)) {
            EXPECT_TRUE(notes.isEmpty());
        } else {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_TRUE(notes[0].contains(QStringLiteral("maxDuration_ms"))) << notes[0].toStdString();
        }
    }
}

// Message children are matched by position, not by tag or idx. The first two children fill
// messages 0 and 1 whatever their names, and message 2 keeps its default name because num is 2.
TEST(ZRPstn, MessagesAreReadByPositionUpToTheirNumber)
{
    TZR640Pstn pstn("PSTN", nullptr, 0, Epanel_Type::ptZR652);
    pugi::xml_document doc;
    pstn.FromXmlNode(Parse(doc, R"(<c><messages num="2"><a name="First"/><b maxDuration_ms="1"/></messages></c>)"));
    EXPECT_EQ(pstn.VoiceMessage(0)->name(), "First");
    EXPECT_EQ(pstn.VoiceMessage(1)->maxDuration_ms, 1);
    EXPECT_EQ(pstn.VoiceMessage(2)->name(), "Fault Message");
}

TEST(ZRIp, FactoryDefaults)
{
    TOwnerChain chain;
    TZR640IP ip("IP", &chain.panel, 1);
    EXPECT_EQ(ip.Communicator_Type(), EPanelCommunicator_Type::pcIP);
    EXPECT_TRUE(ip.Dhcp);
    EXPECT_EQ(ip.IpAddressBoard, kDefaultIpBoardAddress);
    EXPECT_EQ(ip.SubnetMaskBoard, "255.0.0.0");
    EXPECT_EQ(ip.GatewayBoard, "0.0.0.0");
    EXPECT_TRUE(ip.AutoSpeed);
    EXPECT_EQ(ip.SpeedMbps, 100);
    EXPECT_TRUE(ip.FullDuplex);
    EXPECT_EQ(ip.IpBoardPort, 3064);
    EXPECT_EQ(ip.IpBoardCode, FactoryIpBoardCode());
    EXPECT_EQ(ip.PassThroughPort, 3062);
    EXPECT_EQ(ip.IdleTimeout_s, 20);
    // The encryption key text defaults to 32 '0' characters.
    EXPECT_EQ(ip.EncryptionKeyText(), QByteArray(32, '0'));
    EXPECT_TRUE(ip.LedTroubleNoNetwork && ip.OutputTroubleNoNetwork);
    EXPECT_FALSE(ip.LedTroublePalvo || ip.OutputTroublePalvo || ip.OutputCloseOnTrouble);
    EXPECT_EQ(ip.MacAddressBoard, "00-00-00-00-00-00");
    EXPECT_EQ(ip.BootLoaderVersion.AsString(), "0.0.0.0");
    EXPECT_EQ(ip.CurrentIpAddress, "0.0.0.0");
    EXPECT_EQ(ip.rxFailureTime_s, 70);
    EXPECT_EQ(ip.rxRestoralTime_s, 70);
    EXPECT_EQ(ip.SupervisionPeriod_s, 5);
    EXPECT_TRUE(ip.SupervisionEnabled);

    ASSERT_NE(ip.FirmwareVersion(), nullptr);
    EXPECT_EQ(ip.FirmwareVersion()->AsString(), "0.0.0.0");
    const halvec::TMcuFirmware *fw = ip.GetRawFirmware(halvec::EMcuId_Type::mfIP);
    ASSERT_NE(fw, nullptr);
    EXPECT_EQ(fw->name(), "IP COMMUNICATOR");

    struct Receiver
    {
        const char *name;
        uint16_t local, remote;
    };
    // The three receivers use fixed local/remote port pairs. All start as telemonitoring but
    // invalid, since their number is empty.
    const Receiver receivers[] = {{"Main Receiver", 3060, 3061}, {"Backup Receiver", 3065, 3066},
                                  {"Third Receiver", 40000, 40001}};
    for (int i = 0; i < 3; ++i) {
        const TZR640IpAddBkEntry *r = ip.Receiver(i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->name(), receivers[i].name);
        EXPECT_EQ(r->Idx(), i);
        EXPECT_EQ(r->localPort, receivers[i].local);
        EXPECT_EQ(r->remotePort, receivers[i].remote);
        EXPECT_EQ(r->Behaviour(), EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        EXPECT_EQ(r->customerCode, "0000000000");
        EXPECT_EQ(r->SiaCustomerCode, "0000");
        EXPECT_TRUE(r->number.isEmpty());
        EXPECT_FALSE(r->IsValid());
    }

    // The IP board has a single internal event, the logic fault. It has 3 targets, as the IP event
    // class fixes, and the same voice id, SIA and CID as the ZR640 logic fault.
    ASSERT_EQ(ip.NumInternalEvents(), 1);
    const TZRComm_Event *e = ip.GetEvent(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "IP_Logic Fault");
    EXPECT_EQ(e->evtOwner(), EEventOwner_Type::evoCOMM_INTERNAL);
    EXPECT_EQ(e->evtSubtype(), PE::peAUTO_LOGIC_FAULT);
    EXPECT_EQ(e->NUM_AVAILABLE_TARGETS(), 3);
    EXPECT_TRUE(e->Trigger_Mask.CommInternal.InternalLogicFault);
    EXPECT_EQ(e->Id_Vocale, 4);
    EXPECT_EQ(Sia(*e), "LF");
    EXPECT_EQ(e->CidCode, 0x571);
    EXPECT_EQ(ip.AvailableEvents(), halvec::SPanelEventSet_Type{PE::peAUTO_LOGIC_FAULT});
}

// The board code is taken from a process-wide default when the board is built. The default is
// restored right after construction so later tests see the factory value, and the board keeps the
// code it got.
TEST(ZRIp, BoardCodeComesFromTheSetting)
{
    SetDefaultIpBoardCode(4321);
    TZR640IP ip("IP", nullptr, 0);
    SetDefaultIpBoardCode(FactoryIpBoardCode());
    EXPECT_EQ(ip.IpBoardCode, 4321);
}

TEST(ZRIp, ReceiverValidity)
{
    struct Case
    {
        const char *number;
        uint16_t local, remote;
        EAddBkEntryBehaviour_Type behaviour;
        bool valid;
    };
    const Case cases[] = {
        {"10.0.0.2", 3060, 3061, EAddBkEntryBehaviour_Type::pbTELEMONITORING, true},
        {"0.0.0.0", 3060, 3061, EAddBkEntryBehaviour_Type::pbTELEMONITORING, false},
        {"", 3060, 3061, EAddBkEntryBehaviour_Type::pbTELEMONITORING, false},
        {"10.0.0.2", 0, 3061, EAddBkEntryBehaviour_Type::pbTELEMONITORING, false},
        {"10.0.0.2", 3060, 0, EAddBkEntryBehaviour_Type::pbTELEMONITORING, false},
        {"10.0.0.2", 3060, 3061, EAddBkEntryBehaviour_Type::pbNONE, false},
    };
    for (const Case &c : cases) {
        TZR640IpAddBkEntry r("R", nullptr, 0);
        r.number = c.number;
        r.localPort = c.local;
        r.remotePort = c.remote;
        r.SetBehaviour(c.behaviour);
        EXPECT_EQ(r.IsValid(), c.valid) << c.number << "/" << c.local << "/" << c.remote;
    }
}

// Only receiver 0 accepts events, even an empty mask; receivers 1 and 2 accept none. Receiver 0
// still refuses the board's own alarm, fault and logic fault, but takes the periodic test.
TEST(ZRIp, OnlyTheMainReceiverTakesEventsAndNoneOfTheBoards)
{
    TZR640IP ip("IP", nullptr, 0);
    halvec::TGlobalEventMask panelAlarm;
    panelAlarm.Panel.Alarm = true;
    halvec::TGlobalEventMask empty;
    EXPECT_TRUE(ip.Receiver(0)->isGoodForEvents(panelAlarm));
    EXPECT_TRUE(ip.Receiver(0)->isGoodForEvents(empty));
    for (int i : {1, 2}) {
        EXPECT_FALSE(ip.Receiver(i)->isGoodForEvents(panelAlarm));
        EXPECT_FALSE(ip.Receiver(i)->isGoodForEvents(empty));
    }
    // Loops over pointers to members so each board flag is tried alone in a fresh mask.
    for (bool halvec::TCommInternalEventMask::*flag :
         {&halvec::TCommInternalEventMask::InternalAlarm, &halvec::TCommInternalEventMask::InternalFault,
          &halvec::TCommInternalEventMask::InternalLogicFault}) {
        halvec::TGlobalEventMask m;
        m.CommInternal.*flag = true;
        EXPECT_FALSE(ip.Receiver(0)->isGoodForEvents(m));
    }
    halvec::TGlobalEventMask periodic;
    periodic.CommInternal.PeriodicTest = true;
    EXPECT_TRUE(ip.Receiver(0)->isGoodForEvents(periodic));
}

TEST(ZRIp, ReadsBackWhatItWrote)
{
    TOwnerChain chain;
    TZR640IP source("IP", &chain.panel, 1);
    source.Dhcp = false;
    source.IpAddressBoard = "10.1.2.3";
    source.SubnetMaskBoard = "255.255.255.0";
    source.GatewayBoard = "10.1.2.254";
    source.AutoSpeed = false;
    source.SpeedMbps = 10;
    source.FullDuplex = false;
    source.IpBoardPort = 4000;
    source.IpBoardCode = 9876;
    source.PassThroughPort = 4001;
    source.IdleTimeout_s = 60;
    const QByteArray key = "00112233445566778899AABBCCDDEEFF";
    // The key is copied as 32 text characters into the key array; after the round trip
    // EncryptionKeyText must return the same characters.
    std::copy(key.begin(), key.end(), source.EncryptionKey.begin());
    source.LedTroublePalvo = source.OutputTroublePalvo = source.OutputCloseOnTrouble = true;
    source.LedTroubleNoNetwork = source.OutputTroubleNoNetwork = false;
    source.SetFirmwareVersion(halvec::TVersionNumber("2.3.4.5"));
    source.BootLoaderVersion = halvec::TVersionNumber("1.0.7.0");
    source.CurrentIpAddress = "10.1.2.3";
    source.rxFailureTime_s = 90;
    source.rxRestoralTime_s = 30;
    TZR640IpAddBkEntry *r = source.Receiver(0);
    r->number = "192.168.10.20";
    r->SiaCustomerCode = "AB12";
    r->localPort = 5000;

    TZR640IP target("IP", &chain.panel, 1);
    // The boards must differ before the copy for the equality afterwards to mean anything.
    ASSERT_NE(XmlOf(source), XmlOf(target));
    RoundTrip(source, target);
    EXPECT_EQ(XmlOf(target), XmlOf(source));
    EXPECT_EQ(target.EncryptionKeyText(), key);
    EXPECT_EQ(target.FirmwareVersion()->AsString(), "2.3.4.5");
}

TEST(ZRIp, XmlNamesAndOrder)
{
    TZR640IP ip("IP", nullptr, 0);
    pugi::xml_document doc;
    ip.ToXmlNode(doc.append_child("communicator"));
    const pugi::xml_node e = doc.first_child();
    EXPECT_TRUE(EndsWith(AttributeNames(e),
                         {"dhcp", "ipAddrBrd", "subMskBrd", "gtwyBrd", "autoSpd", "spdMbps", "fllDplx", "ipBrdPrt",
                          "ipBrdCd", "pssThruPrt", "idlTimeout", "encKey", "ledTrblNoNet", "ledTrblPvlk",
                          "outTrblNoNet", "outTrblPvlk", "outClsOnTrbl", "mcAddrBrd", "fwVer", "btLdrVer",
                          "currIpAddr", "rxRestoral", "rxFailure"}));
    EXPECT_STREQ(e.attribute("encKey").value(), "00000000000000000000000000000000");
    EXPECT_TRUE(EndsWith(AttributeNames(e.child("addrBook").first_child()), {"lPort", "rPort", "siaCustmr"}));
}

// Reading keeps what it can. A short key overwrites only its leading characters: "ABCD" replaces
// the first four of the preset key and the other 28 stay. The MAC address attribute is ignored. A
// non-numeric firmware version keeps its text as given. A two-part boot loader version "2.0" is
// padded with zeros to four parts. An absent board code leaves the factory value.
TEST(ZRIp, ReadingIsLenient)
{
    TZR640IP ip("IP", nullptr, 0);
    const QByteArray key = "00112233445566778899AABBCCDDEEFF";
    std::copy(key.begin(), key.end(), ip.EncryptionKey.begin());
    pugi::xml_document doc;
    ip.FromXmlNode(Parse(doc, R"(<c encKey="ABCD" mcAddrBrd="01-02-03-04-05-06" fwVer="3.1.x" btLdrVer="2.0"/>)"));
    EXPECT_EQ(ip.EncryptionKeyText(), "ABCD2233445566778899AABBCCDDEEFF");
    EXPECT_EQ(ip.MacAddressBoard, "00-00-00-00-00-00") << "the MAC address is the board's own";
    EXPECT_EQ(ip.FirmwareVersion()->AsString(), "3.1.x");
    EXPECT_EQ(ip.BootLoaderVersion.AsString(), "2.0.0.0");
    EXPECT_EQ(ip.IpBoardCode, FactoryIpBoardCode());

    // A longer key takes its first 32 characters.
    ip.FromXmlNode(Parse(doc, R"(<c encKey="FFEEDDCCBBAA99887766554433221100EXTRA"/>)"));
    EXPECT_EQ(ip.EncryptionKeyText(), "FFEEDDCCBBAA99887766554433221100");
}

// A board code that is not a number (98x7) or is out of the accepted range (12345, -5), and a key
// with a non-hex character, are each refused. The value stays at its factory default, exactly one
// note names the attribute without echoing the rejected text, and other attributes such as dhcp
// still load.
TEST(ZRIp, ABadBoardCodeOrKeyIsRefusedWithoutShowingItAndTheFileStillLoads)
{
    struct Case {
        const char *xml;
        const char *attribute;
        const char *secret;
    };
    const Case cases[] = {
        {R"(<communicator ipBrdCd="98x7" dhcp="false"/>)", "ipBrdCd", "98x7"},
        {R"(<communicator ipBrdCd="12345" dhcp="false"/>)", "ipBrdCd", "12345"}, // was sent as 12 34
        {R"(<communicator ipBrdCd="-5" dhcp="false"/>)", "ipBrdCd", "-5"},       // was sent as 00 D5
        {R"(<communicator encKey="00112233445566778899AABBCCDDEEFG" dhcp="false"/>)", "encKey", "EEFG"},
        {R"(<communicator encKey="ZZ" dhcp="false"/>)", "encKey", "ZZ"},
    };
    // A fresh board and document per case, so a value refused in one case cannot hide behind a
    // value loaded in another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        halvec::XmlTakeRefusedAttrNotes();
        TZR640IP ip("IP", nullptr, 0);
        pugi::xml_document doc;
        ip.FromXmlNode(Parse(doc, c.xml));
        EXPECT_FALSE(ip.Dhcp); // the rest of the element still loads
        EXPECT_EQ(ip.IpBoardCode, FactoryIpBoardCode());
        EXPECT_EQ(ip.EncryptionKeyText(), QByteArray(32, '0'));
        const QStringList notes = halvec::XmlTakeRefusedAttrNotes();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].contains(c.attribute));
        // The note must not contain the rejected value.
        EXPECT_FALSE(notes[0].contains(c.secret));
    }
    // The edge values 0 and 9999 are accepted as read.
    TZR640IP ip("IP", nullptr, 0);
    pugi::xml_document doc;
    ip.FromXmlNode(Parse(doc, R"(<communicator ipBrdCd="0"/>)"));
    EXPECT_EQ(ip.IpBoardCode, 0);
    ip.FromXmlNode(Parse(doc, R"(<communicator ipBrdCd="9999"/>)"));
    EXPECT_EQ(ip.IpBoardCode, 9999);
}
