/*
 * Tests the engine's communicator transfers against a simulated panel over every link. They cover
 * presence bits from the options page, the network events page, the PSTN board sections read
 * through the packet bridge, and the one- and three-page communicator objects. Stamp and
 * StampBoard fill the panel model with values that differ per seed. A round trip is judged by
 * writing with one seed, stamping another, reading back, and comparing the encoded model with what
 * the simulator holds. PageOps ties each page kind to its write, read and encoder, and the tests
 * run that table through success, refusals, silence, garbling and short pages, checking codes,
 * texts, request counts, batch ends and that the channel ends closed.
 */
#include "family/exchange/zr_message_manager.h"

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/zr_pstn_communicator.h"
#include "platform/link/zirvander_requests.h"
#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
using test::TTestZRPanel;
namespace sim = zrc::sim;
using halvec::Epresence_Type;
using halvec::EPanelCommunicator_Type;

TEST(CommunicatorTransfers, PresenceComesFromTheOptionsPage)
{
    struct Case {
        uint8_t bits;
        Epresence_Type pstn;
        Epresence_Type ip;
    };
    // The cases cover neither communicator, both present and enabled, and each one alone present
    // but not enabled.
    const Case cases[] = {
        {0x00, Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtNOT_PRESENT},
        {0x33, Epresence_Type::prtPRESENT_AND_ENABLED, Epresence_Type::prtPRESENT_AND_ENABLED},
        {0x21, Epresence_Type::prtPRESENT_NOT_ENABLED, Epresence_Type::prtNOT_PRESENT},
        {0x12, Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtPRESENT_NOT_ENABLED},
    };
    // One rig serves every case; each case rewrites field 59 of the options page before its two
    // reads.
    TransferRig rig(TransferLink::Serial);
    for (const Case &c : cases) {
        rig.OptionsField(59, QByteArray(1, char(c.bits)));
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcPSTN), c.pstn) << int(c.bits);
        EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcIP), c.ip) << int(c.bits);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_FALSE(rig.channel.isOpen());
    }
    // A read whose page check fails yields prtNONE rather than any presence, with the checksum
    // code and the reading text.
    rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::PageCheckOff));
    EmmErrorCode code = mmeNONE;
    EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcPSTN), Epresence_Type::prtNONE);
    EXPECT_EQ(code, mmeWRONG_PAGE_CHECKSUM);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Reading Communicator presence"));
}

TEST(CommunicatorTransfers, NetworkEventsPagesTravelAsTheyAreInBothWriteModes)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        // Byte 3 holds 0x21 and byte 63 holds -0x21, so the page sums to zero modulo 256; setting
        // byte 4 to 0x01 below is balanced by moving byte 63 to -0x22.
        QByteArray record(64, 0);
        record[3] = 0x21;
        record[63] = char(-0x21);
        EmmErrorCode code = mmeNONE;
        // The IP write sends page 16 singly without ending the batch. The PSTN write below sends
        // it as a block that ends the batch, so exactly one batch end is counted. The first
        // payload byte of both requests shows that both land on page 16.
        ASSERT_TRUE(rig.mm.WriteIpNetworkEvents(code, record, false, true, false)) << test::Name(link);
        EXPECT_EQ(rig.Page(16, 0, 0), record);
        record[4] = 0x01;
        record[63] = char(-0x22);
        ASSERT_TRUE(rig.mm.WritePSTNNetworkEvents(code, record, true, false, true));
        EXPECT_EQ(rig.WritingEnds(), 1);
        QByteArray back;
        // The read returns the PSTN write's record, which confirms the two writes share one page.
        ASSERT_TRUE(rig.mm.ReadIpNetWorkEventsData(code, back, true));
        EXPECT_EQ(back, record);
        EXPECT_EQ(rig.Requests(sim::kWriteSinglePage).at(0).payload.at(0), 16);
        EXPECT_EQ(rig.Requests(sim::kWriteBlockPage).at(0).payload.at(0), 16);
    }
}

TEST(CommunicatorTransfers, APstnSectionIsReadThroughTheBridge)
{
    TransferRig rig(TransferLink::Serial);
    rig.Image([](sim::SSimPanelImage &image) {
        // Section 101 is given 20 bytes, 4 from the hex and 16 of value 15, and the image marks
        // the bridge open before the read.
        sim::SetSimPstnSection(image, 101, QByteArray::fromHex("00020A05") + QByteArray(16, char(15)));
        image.full.bridgeOpen = true;
    });
    QByteArray data;
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadPSTNSectionData(code, 101, 0, data)) << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_EQ(data, QByteArray::fromHex("00020A05") + QByteArray(16, char(15)));
    // Asked with 40 in place of 0, the read returns 40 bytes rather than the section's 20.
    ASSERT_TRUE(rig.mm.ReadPSTNSectionData(code, 101, 40, data));
    EXPECT_EQ(data.size(), 40);

    // A memory answer of another address is no answer to the read.
    rig.mm.SetNumAttempts(1);
    // The handler answers every bridged read, giving a different reply to the request whose second
    // payload byte is 8. With one attempt the mismatch is not retried, and the read fails naming
    // section 101.
    rig.sim.SetHandler(sim::kPacketBridgeRead, [](const sim::SSimRequest &r, sim::SSimPanelImage &) {
        if (uint8_t(r.payload.at(1)) == 8)
            return sim::SSimReply::Ok(sim::kPacketBridgeRead, QByteArray::fromHex("8009006501000014"));
        return sim::SSimReply::Ok(sim::kPacketBridgeRead, QByteArray::fromHex("800B0001") + QByteArray(20, 0));
    });
    EXPECT_FALSE(rig.mm.ReadPSTNSectionData(code, 101, 0, data));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo,
              QStringLiteral("Read wrong Bridged message received PSTN EEPROM Read Response for Section 101"));
}

namespace {

using halvec::EEventOwner_Type;
using halvec::TComm_Event;

// Gives every communicator field the pages carry a value of its own for this seed.
void Stamp(TTestZRPanel &panel, int seed)
{
    // Requires the panel to have a PSTN communicator; the IP communicator is used the same way
    // below.
    TZR640Pstn &pstn = *panel.CommunicatorPSTN();
    for (int s = 0; s < 13; ++s) {
        for (const EPanelCommunicator_Type comm : {EPanelCommunicator_Type::pcPSTN, EPanelCommunicator_Type::pcIP}) {
            // Stamps panel-owned events 4 to 16 on each communicator and skips any id the panel
            // has no event for.
            TComm_Event *e = panel.GetEvent(EEventOwner_Type::evoPANEL, uint8_t(4 + s), comm);
            if (!e)
                continue;
            // For seed 1, event s gets SIA letter 'B' with the digit s % 10, CID 0x100 + s and
            // voice id 1 + s.
            e->SiaCode = {char('A' + seed), char('0' + s % 10)};
            e->CidCode = uint16_t(0x100 * seed + s);
            e->Id_Vocale = uint8_t(seed + s);
            // Mask bits are set where (t + seed) % 3 == 0: seed 1 marks targets 2, 5, 8 and on,
            // seed 2 marks 1, 4, 7 and on, so the two seeds the tests use never agree.
            for (size_t t = 0; t < e->Targets_Mask.size(); ++t)
                e->Targets_Mask[t] = (t + size_t(seed)) % 3 == 0;
        }
    }
    // Entries the communicator does not return are skipped; names carry seed and index, as in
    // "Entry 1-3".
    for (int n = 0; n < TZR640Pstn::kAddressBookEntries; ++n)
        if (TZR640PstnAddBkEntry *entry = pstn.Entry(n))
            entry->setName(QStringLiteral("Entry %1-%2").arg(seed).arg(n));
    for (int n = 0; n < pstn.NUM_ENTRIES_MESSAGES(); ++n)
        if (auto *message = pstn.VoiceMessage(n))
            message->setName(QStringLiteral("Message %1-%2").arg(seed).arg(n));
    // Seed 1 gives a supervision start of 2021-03-04 06:06 and a period of 7200 s.
    pstn.SupervisionStartTime = QDateTime(QDate(2020 + seed, 3, 4), QTime(5 + seed, 6));
    pstn.SupervisionPeriod_s = 3600 * (seed + 1);
    if (TZR640IpAddBkEntry *receiver = panel.CommunicatorIP()->Receiver(0))
        receiver->SiaCustomerCode = QStringLiteral("%1234").arg(seed);
}

// Each entry describes one communicator page kind. kind is the page number in the simulator's page
// keys. pages is 1 for a single page, or else the count of numbered pages in the object. The three
// callables write the model, read it back, and encode it as the panel should hold it.
struct PageOp {
    const char *name;
    uint8_t kind;
    int pages;
    std::function<bool(TZRMessageManager &, EmmErrorCode &, bool close, bool single, bool end)> write;
    std::function<bool(TZRMessageManager &, EmmErrorCode &, bool close)> read;
    std::function<QByteArray(const TZRPanel &)> encode;
};

const std::vector<PageOp> &PageOps()
{
    using M = TZRMessageManager;
    // Member-function pointers go straight into the std::function members, which call them with
    // the manager as the first argument; the static table is built once and shared by every test.
    static const std::vector<PageOp> ops = {
        {"address book labels", 10, 3, &M::WritePSTNAddressBookLabels, &M::ReadPSTNAddressBookLabels,
         EncodePstnAddressBookLabels},
        {"message labels", 11, 3, &M::WritePSTNMessagesLabels, &M::ReadPSTNMessagesLabels, EncodePstnMessageLabels},
        {"SIA codes", 12, 1, &M::WritePSTNSiaCodes, &M::ReadPSTNSiaCodes, EncodeSiaCodesPage},
        {"Contact ID codes", 13, 1, &M::WritePSTNCidCodes, &M::ReadPSTNCidCodes, EncodeCidCodesPage},
        {"event targets", 14, 1, &M::WritePSTNPanelEventsTargets, &M::ReadPSTNPanelEventsTargets,
         EncodePstnEventTargetsPage},
        {"event messages", 15, 1, &M::WritePSTNPanelEventsMessages, &M::ReadPSTNPanelEventsMessages,
         EncodePstnEventMessagesPage},
        {"periodic test", 18, 1, &M::WriteCommunicatorsPeriodicTestData, &M::ReadCommunicatorsPeriodicTestData,
         EncodePeriodicTestPage},
        {"IP events", 19, 1, &M::WriteIPEventsData, &M::ReadIPEventsData, EncodeIpEventsPage},
    };
    return ops;
}

// The object the panel keeps for a page kind: its pages one after the other.
QByteArray StoredObject(TransferRig &rig, const PageOp &op)
{
    // A one-page kind is stored at (kind, 0, 0). A multi-page kind uses (kind, 1..pages, 0) with
    // no page 0, so the labels join pages 1, 2 and 3.
    if (op.pages == 1)
        return rig.Page(op.kind, 0, 0);
    QByteArray object;
    for (int p = 1; p <= op.pages; ++p)
        object.append(rig.Page(op.kind, uint8_t(p), 0));
    return object;
}

} // namespace

TEST(CommunicatorTransfers, EveryPageIsWrittenAsEncodedAndReadBackOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        Stamp(rig.panel, 1);
        EmmErrorCode code = mmeNONE;
        // Single pages take effect at once; block pages at the end of the batch.
        for (const PageOp &op : PageOps()) {
            // Even kinds (10, 12, 14, 18) go as single pages. Odd ones (11, 13, 15, 19) go as
            // blocks that end their own batch, so the comparison right after each write sees the
            // page in effect.
            const bool single = op.kind % 2 == 0;
            ASSERT_TRUE(op.write(rig.mm, code, false, single, !single))
                << test::Name(link) << " " << op.name << ": " << qPrintable(rig.mm.AdditionalErrorInfo);
            EXPECT_EQ(StoredObject(rig, op), op.encode(rig.panel)) << test::Name(link) << " " << op.name;
        }
        // Stamping seed 2 before reading means each comparison holds only if the read replaced the
        // model with the seed-1 values the panel keeps.
        Stamp(rig.panel, 2);
        for (const PageOp &op : PageOps()) {
            ASSERT_TRUE(op.read(rig.mm, code, true)) << test::Name(link) << " " << op.name;
            EXPECT_EQ(op.encode(rig.panel), StoredObject(rig, op)) << test::Name(link) << " " << op.name;
            EXPECT_FALSE(rig.channel.isOpen());
        }
        // The label comes back as the panel keeps it, in its whole field.
        EXPECT_EQ(rig.panel.CommunicatorPSTN()->Entry(3)->name().trimmed(), QStringLiteral("Entry 1-3"));
    }
}

TEST(CommunicatorTransfers, AFaultyPageLeavesTheModelAsItWas)
{
    struct Case {
        const char *name;
        sim::SimFault fault;
        EmmErrorCode code;
    };
    const Case cases[] = {
        {"error reply", sim::SimFault::ErrorReply, mmeERROR_MESSAGE_RECEIVED},
        {"silence", sim::SimFault::Silence, mmeTIMED_OUT},
        {"garbled", sim::SimFault::BadChecksum, mmeWRONG_PALVO_ZR_MESSAGE_FORMAT},
        {"page cut short", sim::SimFault::PageCutShort, mmeWRONG_PAGE_CHECKSUM},
        {"page check off", sim::SimFault::PageCheckOff, mmeWRONG_PAGE_CHECKSUM},
    };
    // Only the one-page kinds have texts here. The label kinds would reach the lookup only on
    // mmeWRONG_PAGE_CHECKSUM, which none of their expected codes is.
    const std::map<uint8_t, QString> readingTexts = {
        {12, QStringLiteral("Reading Panel Events Sia Codes for PSTN Communicator ")},
        {13, QStringLiteral("Reading Panel Events C-ID Codes for PSTN Communicator ")},
        {14, QStringLiteral("Reading Panel events Target numbers for PSTN Communicator ")},
        {15, QStringLiteral("Reading Panel events Voice messages for PSTN Communicator ")},
        {18, QStringLiteral("Reading Periodic test Data for Communicators ")},
        {19, QStringLiteral("Reading Panel Events Targets for IP Communicator")},
    };
    for (const Case &c : cases) {
        for (const PageOp &op : PageOps()) {
            const bool labels = op.pages > 1;
            // A label page with a changed byte is a changed label: nothing can tell.
            if (labels && c.fault == sim::SimFault::PageCheckOff)
                continue;
            TransferRig rig(TransferLink::Serial);
            // A silent or garbled page costs its time-outs and the quiet wait after each try,
            // kept short; on a busy machine an answer may then come after its time-out, and
            // how often the page is asked for and the last try's code follow the machine's
            // pace. Every other fault is answered: time-outs a loaded machine meets cost
            // nothing there, and the tries and the code are the rule's.
            const bool paced = c.fault == sim::SimFault::Silence || c.fault == sim::SimFault::BadChecksum;
            if (paced)
                rig.ShortTimeouts();
            else
                rig.MixedTimeouts();
            Stamp(rig.panel, 1);
            EmmErrorCode code = mmeNONE;
            // Seed 1 is written first so the panel holds complete pages. Seed 2 is then stamped
            // and encoded as the state a failed read must leave untouched.
            ASSERT_TRUE(op.write(rig.mm, code, false, true, false));
            Stamp(rig.panel, 2);
            const QByteArray before = op.encode(rig.panel);
            // The last page of the object is the faulty one, every time it is asked for.
            QByteArray faulty;
            // The prefix of the request for the last page is the kind, then the page number (0 for
            // a one-page kind, 3 for labels), then 0. Matching with startsWith faults that page on
            // every try while the other pages are answered.
            faulty.append(char(op.kind));
            faulty.append(char(op.pages == 1 ? 0 : op.pages));
            faulty.append(char(0));
            // Called for every request; all but parameter reads of the faulty page get an
            // SSimFault with its kind as constructed.
            rig.sim.SetFaultChooser([faulty, kind = c.fault](const sim::SSimRequest &request) {
                sim::SSimFault fault;
                if (request.word == sim::kReadParameters && request.payload.startsWith(faulty))
                    fault.kind = kind;
                return fault;
            });
            EXPECT_FALSE(op.read(rig.mm, code, false)) << c.name << " " << op.name;
            // The labels carry no check byte: a page of the wrong size is wrong data there, and
            // is not asked for again.
            const bool wrongData = labels && c.fault == sim::SimFault::PageCutShort;
            if (paced)
                EXPECT_TRUE(code == c.code || code == mmeTIMED_OUT) << c.name << " " << op.name;
            else
                EXPECT_EQ(code, wrongData ? mmeWRONG_DATA_RECEIVED : c.code) << c.name << " " << op.name;
            EXPECT_EQ(op.encode(rig.panel), before) << c.name << " " << op.name;
            EXPECT_FALSE(rig.channel.isOpen());
            // Counts parameter reads of the faulty page when given true, and of the other pages
            // when given false.
            const auto asked = [&](bool faultyPage) {
                const std::vector<sim::SSimRequest> reads = rig.Requests(sim::kReadParameters);
                return std::count_if(reads.begin(), reads.end(), [&](const sim::SSimRequest &r) {
                    return r.payload.startsWith(faulty) == faultyPage;
                });
            };
            if (paced) {
                EXPECT_GE(asked(true), 1) << c.name << " " << op.name;
                EXPECT_GE(asked(false), op.pages - 1) << c.name << " " << op.name;
            } else {
                // An answered fault costs three tries on the faulty page, except a short label
                // page, which is taken once as wrong data. Each other page is read once: 2 for
                // labels, 0 for one-page kinds.
                EXPECT_EQ(asked(true), wrongData ? 1 : 3) << c.name << " " << op.name;
                EXPECT_EQ(asked(false), op.pages - 1) << c.name << " " << op.name;
            }
            if (code == mmeWRONG_PAGE_CHECKSUM) {
                EXPECT_EQ(rig.mm.AdditionalErrorInfo, readingTexts.at(op.kind)) << op.name;
            }
        }
    }
}

namespace {

// The PSTN board's own settings, address book and internal events, distinct for each seed.
void StampBoard(TTestZRPanel &panel, int seed)
{
    // Flags alternate with the seed's parity and counts grow with it; seed 1 gives 3 call
    // attempts, a play delay of 6, 2 iterations and 4 rings.
    TZR640Pstn &pstn = *panel.CommunicatorPSTN();
    pstn.CheckTonePresence = seed % 2 == 0;
    pstn.BypassAnsweringMachine = seed % 2 == 1;
    pstn.CallAllVoiceMessages = seed % 2 == 0;
    pstn.CallAttempts = uint8_t(seed + 2);
    pstn.PlayAfter = halvec::E_MessagePlayTrigger_Type::mptDELAY;
    pstn.PlayDelay = uint8_t(seed + 5);
    pstn.Iterations = uint8_t(seed + 1);
    pstn.NumberOfRings = uint8_t(seed + 3);
    // Odd entries are voice-message entries with no protocol. Even ones telemonitor, with SIA for
    // odd seeds and Contact ID for even seeds.
    for (int n = 0; n < TZR640Pstn::kAddressBookEntries; ++n)
        if (TZR640PstnAddBkEntry *entry = pstn.Entry(n)) {
            entry->number = QStringLiteral("0%1,%2").arg(seed).arg(n);
            entry->customerCode = QStringLiteral("%1A%2").arg(seed).arg(n % 10);
            entry->SetBehaviour(n % 2 ? halvec::EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE
                                      : halvec::EAddBkEntryBehaviour_Type::pbTELEMONITORING);
            entry->tmProtocol = n % 2 ? halvec::E_TelemonitoringProtocol_Type::tmpNONE
                                      : (seed % 2 ? halvec::E_TelemonitoringProtocol_Type::tmpSIA
                                                  : halvec::E_TelemonitoringProtocol_Type::tmpCID);
        }
    // Internal events the board does not return are skipped. For seed 1, event i gets CID 0x100 +
    // 0x10 * i + 1 and mask bits where (t + 1 + i) % 4 == 0.
    for (int i = 0; i < pstn.NumInternalEvents(); ++i)
        if (TComm_Event *e = pstn.GetRawEvent(i)) {
            e->SiaCode = {char('S' + seed), char('0' + i)};
            e->CidCode = uint16_t(0x100 * seed + 0x10 * i + 1);
            for (size_t t = 0; t < e->Targets_Mask.size(); ++t)
                e->Targets_Mask[t] = (t + size_t(seed + i)) % 4 == 0;
        }
}

} // namespace

TEST(CommunicatorTransfers, ThePstnBoardsProgrammingGoesThroughThePanelAndComesBackThroughItsBridge)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        StampBoard(rig.panel, 1);
        // The block encoded from seed 1 must match both the eight stored pages and the model after
        // the bridged read.
        const QByteArray block = EncodePstnBoardBlock(rig.panel);
        EmmErrorCode code = mmeNONE;
        // The pages go as blocks with the batch ended, so exactly one end is counted.
        ASSERT_TRUE(rig.mm.WritePSTNBridgedData(code, false, false, true)) << test::Name(link);
        EXPECT_EQ(rig.WritingEnds(), 1);
        QByteArray stored;
        // Pages 0 to 7 under key (8, 6, p), joined in order, hold the whole block.
        for (uint8_t p = 0; p < 8; ++p)
            stored.append(rig.Page(8, 6, p));
        EXPECT_EQ(stored, block);
        ASSERT_TRUE(rig.mm.SendStartPeripheralProgramming(halvec::EzrPeripheral_Type::ptPSTN, code, false))
            << qPrintable(rig.mm.AdditionalErrorInfo);

        StampBoard(rig.panel, 2);
        // Clearing the recorded time-outs limits the checks below to those the bridged read asks
        // for.
        rig.clock.timeouts.clear();
        ASSERT_TRUE(rig.mm.ReadPSTNBridgedData(code, true)) << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(EncodePstnBoardBlock(rig.panel), block) << test::Name(link);
        const sim::SSimFullPanel full = rig.Full();
        EXPECT_EQ(full.bridgeOpens, 1);
        EXPECT_EQ(full.bridgeCloses, 1);
        EXPECT_FALSE(full.bridgeOpen);
        // 22 sections of two requests each, all with the long time-out, which is put back; the
        // versions check after the bridge is closed counts the panel's own answer time (over
        // TCP, where the long time-out is the read's) at most once.
        EXPECT_EQ(rig.Requests(sim::kPacketBridgeRead).size(), 44u);
        EXPECT_LE(std::count(rig.clock.timeouts.begin(), rig.clock.timeouts.end(), 1000), 1);
        EXPECT_TRUE(std::all_of(rig.clock.timeouts.begin(), rig.clock.timeouts.end(), [](int ms) {
            return ms == TZRMessageManager::kBridgeReadTimeout_ms || ms == 1000;
        }));
        // Both link settings are back at 1000 and 5000 ms after the read, whichever link was used.
        EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);
        EXPECT_EQ(rig.channel.InitCanaleTcp.ReadTimeout, 5000);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(CommunicatorTransfers, AFailedSectionLeavesTheBoardsSettingsAndStillClosesTheBridge)
{
    TransferRig rig(TransferLink::Serial);
    // With one attempt, the single refusal ends the read.
    rig.mm.SetNumAttempts(1);
    StampBoard(rig.panel, 1);
    const QByteArray before = EncodePstnBoardBlock(rig.panel);
    // Sections 300 to 611 pass (two requests each); the panel refuses the first request of 612.
    rig.sim.PushFault(sim::SSimFault::On(sim::kPacketBridgeRead, sim::SimFault::ErrorReply, 12,
                                         sim::kErrNoAnswerFromPeripheral));
    EmmErrorCode code = mmeNONE;
    // The fault sits on bridged-read request index 12, so twelve answered requests precede it, 13
    // are seen in all, and the failing section is named in the text.
    EXPECT_FALSE(rig.mm.ReadPSTNBridgedData(code, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Read Fail on Section 612"));
    // Nothing read before the failure reaches the model: the encoded block equals the one taken
    // before.
    EXPECT_EQ(EncodePstnBoardBlock(rig.panel), before);
    // The bridge is closed once despite the failure, and the serial answer time is put back.
    EXPECT_EQ(rig.Full().bridgeCloses, 1);
    EXPECT_EQ(rig.Requests(sim::kPacketBridgeRead).size(), 13u);
    EXPECT_EQ(rig.channel.InitCanaleSeriale.MsgTo, 1000);

    // A bridge that does not close fails the read, though every section came.
    TransferRig closing(TransferLink::Serial);
    closing.mm.SetNumAttempts(1);
    // Every section is answered and only the stop request is refused; the read still fails, with
    // the stop request's own text.
    closing.sim.PushFault(sim::SSimFault::On(sim::kStopBridgeRead, sim::SimFault::ErrorReply));
    EXPECT_FALSE(closing.mm.ReadPSTNBridgedData(code, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_EQ(closing.mm.AdditionalErrorInfo, QStringLiteral("Stop Bridge mode request failed"));
}

TEST(CommunicatorTransfers, ThePstnBoardsPagesAreNeverSentTwiceAfterALostOrGarbledAnswer)
{
    const sim::SimFault faults[] = {sim::SimFault::Silence, sim::SimFault::BadChecksum};
    for (const sim::SimFault fault : faults) {
        for (const bool single : {true, false}) {
            TransferRig rig(TransferLink::Serial);
            rig.ShortTimeouts();
            const uint16_t word = single ? sim::kWriteSinglePage : sim::kWriteBlockPage;
            // The third request (index 2) of the page-write word is lost or garbled. The write
            // stops there without resending it, so three requests are seen, and the text names
            // page 2 as (s)2 or (b)2.
            rig.sim.PushFault(sim::SSimFault::On(word, fault, 2));
            EmmErrorCode code = mmeNONE;
            EXPECT_FALSE(rig.mm.WritePSTNBridgedData(code, false, single, false));
            EXPECT_EQ(rig.Requests(word).size(), 3u) << int(fault) << single;
            EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(
                QStringLiteral("Writing Internal Programming for PSTN Communicator Page ") +
                (single ? QStringLiteral("(s)2") : QStringLiteral("(b)2"))))
                << qPrintable(rig.mm.AdditionalErrorInfo);
            // A block write that failed still closes the batch.
            EXPECT_EQ(rig.WritingEnds(), single ? 0 : 1);
        }
    }
    // The panel's refusal means nothing was taken: the page is sent again.
    TransferRig rig(TransferLink::Serial);
    // A refused first single page is sent again: 8 pages plus one repeat make 9 requests.
    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteSinglePage, sim::SimFault::ErrorReply, 0));
    EmmErrorCode code = mmeNONE;
    EXPECT_TRUE(rig.mm.WritePSTNBridgedData(code, true, true, false));
    EXPECT_EQ(rig.Requests(sim::kWriteSinglePage).size(), 9u);
}

TEST(CommunicatorTransfers, ARefusedWriteNamesItsPageAndStillEndsTheBatch)
{
    const std::map<uint8_t, QString> texts = {
        {10, QStringLiteral("Writing PSTN Communicator Address Book Labels ")},
        {11, QStringLiteral("Writing PSTN Communicator Messages Labels ")},
        {12, QStringLiteral("Writing Panel Events SIA Codes for PSTN Communicator")},
        {13, QStringLiteral("Writing Panel Events C-ID Codes for PSTN Communicator")},
        {14, QStringLiteral("Writing Panel events Target numbers for PSTN Communicator")},
        {15, QStringLiteral("Writing Panel events Voice messages for PSTN Communicator")},
        {18, QStringLiteral("Writing Periodic Test Data for Communicators")},
        {19, QStringLiteral("Writing Panel events Target Receivers for IP Communicator")},
    };
    for (const PageOp &op : PageOps()) {
        for (const bool single : {true, false}) {
            TransferRig rig(TransferLink::Tcp);
            const uint16_t word = single ? sim::kWriteSinglePage : sim::kWriteBlockPage;
            // Three refusals at index 0, carrying the page-checksum error, use up every try on the
            // first page.
            for (int i = 0; i < 3; ++i)
                rig.sim.PushFault(sim::SSimFault::On(word, sim::SimFault::ErrorReply, 0, sim::kErrWrongPageChecksum));
            EmmErrorCode code = mmeNONE;
            EXPECT_FALSE(op.write(rig.mm, code, false, single, false)) << op.name;
            EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED) << op.name;
            // The labels name the page that failed, the first of three.
            const QString expected = texts.at(op.kind) +
                                     (op.pages == 1 ? QString() : (single ? QString() : QStringLiteral("page ")) +
                                                                      QStringLiteral("1 of 3"));
            // Block label writes put "page " before "1 of 3", single label writes give only "1 of
            // 3", and one-page kinds end with the bare text.
            EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(expected))
                << op.name << ": " << qPrintable(rig.mm.AdditionalErrorInfo);
            // Refused three times, and nothing after the refused page.
            EXPECT_EQ(rig.Requests(word).size(), 3u) << op.name;
            // A failed block write still ends the batch; a failed single write sends no end.
            EXPECT_EQ(rig.WritingEnds(), single ? 0 : 1) << op.name;
            EXPECT_FALSE(rig.channel.isOpen());
        }
    }
}

TEST(CommunicatorTransfers, ABoardSectionOfAnotherLengthIsTakenFromItsStartOrFailsTheReadNamingIt)
{
    {
        // The board reports its call attempts in two bytes: the first is the count.
        TransferRig rig(TransferLink::Serial);
        rig.panel.CommunicatorPSTN()->CallAttempts = 1;
        rig.Image([](sim::SSimPanelImage &image) {
            // section.first serves as the index of the section's first byte in pstnMemory.
            // Starting CallAttempts at 1 means the value 7 can only come from the read.
            auto &section = image.full.pstnSections[320];
            section.second = 2;
            image.full.pstnMemory[section.first] = 7;
        });
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.ReadPSTNBridgedData(code, true)) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(int(rig.panel.CommunicatorPSTN()->CallAttempts), 7);
    }
    {
        // A target mask of two bytes cannot give the four the model takes.
        TransferRig rig(TransferLink::Serial);
        StampBoard(rig.panel, 1);
        const QByteArray before = EncodePstnBoardBlock(rig.panel);
        // With section 611 shortened to two bytes, the read fails, the earlier sections' values
        // must not reach the model, and both the bridge and the channel still close.
        rig.Image([](sim::SSimPanelImage &image) { image.full.pstnSections[611].second = 2; });
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.ReadPSTNBridgedData(code, true));
        EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
        EXPECT_TRUE(rig.mm.AdditionalErrorInfo.startsWith(QStringLiteral("Read Fail on Section 611")))
            << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(EncodePstnBoardBlock(rig.panel), before);
        EXPECT_EQ(rig.Full().bridgeCloses, 1);
        EXPECT_FALSE(rig.channel.isOpen());
    }
}
