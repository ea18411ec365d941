/*
 * Checks the PSTN board block, the PSTN number and customer-code byte helpers, the per-event code,
 * target, message, IP and network pages, and the two 768-byte label blocks. Expected bytes are
 * built by hand, the board block with TBoardBlock. Most decoded models are compared as XML text
 * from XmlOf or WritePanel, so any field a decoder should not have touched shows up as a
 * difference. Each refused block or page must leave the model's XML as it was.
 */
#include "tests/family/codecs/codec_test_util.h"
#include "tests/family/zr_test_panel.h"

#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <utility>

using namespace zrc;
using namespace zrc::test;
using halvec::E_MessagePlayTrigger_Type;
using halvec::E_TelemonitoringProtocol_Type;
using halvec::EAddBkEntryBehaviour_Type;
using halvec::EEventOwner_Type;
using halvec::EPanelEvent_Type;

namespace {

// The board block written out record by record: address high byte first, length, data; the
// rest zero and the 16-bit check word at the end.
class TBoardBlock
{
public:
    // The address is written big-endian and the length as a single byte, so data longer than 255
    // bytes cannot be described by its length byte.
    TBoardBlock &record(int address, const QByteArray &data)
    {
        FBytes.append(char(address >> 8)).append(char(address & 0xFF)).append(char(data.size())).append(data);
        return *this;
    }
    QByteArray sealed() const
    {
        QByteArray block = FBytes;
        // The block is padded with zero bytes to its full 2048-byte size.
        block.append(QByteArray(2048 - block.size(), '\0'));
        uint16_t sum = 0;
        for (int i = 0; i < 2046; ++i)
            sum = uint16_t(sum + uint8_t(block[i]));
        // The check word plus the 16-bit sum of bytes 0 to 2045 is zero modulo 65536. The word is
        // stored high byte first at bytes 2046 and 2047.
        const uint16_t word = uint16_t(0x10000 - sum);
        block[2046] = char(word >> 8);
        block[2047] = char(word & 0xFF);
        return block;
    }

private:
    QByteArray FBytes;
};

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

QByteArray NoNumber()
{
    // A number field of all 0xFF bytes is how the block marks an entry with no number.
    return QByteArray(20, char(0xFF));
}

TZR640Pstn &Pstn(TTestZRPanel &panel)
{
    return *panel.CommunicatorPSTN();
}

// Entry 0 dials 0, pause, 1, 2 for SIA telemonitoring with customer code 7a; entry 1 plays the
// voice message to 555-12*3 with code ABCDE; entry 31 reports Contact ID with code 12345.
// Voice on line, answering machine bypassed, a delay that only the delay mode sends. The
// board's logic fault goes to entries 0, 9 and 31.
void FillPstn(TTestZRPanel &panel)
{
    TZR640Pstn &pstn = Pstn(panel);
    TZR640PstnAddBkEntry &e0 = *pstn.Entry(0);
    e0.number = QStringLiteral("0,12");
    e0.SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    e0.tmProtocol = E_TelemonitoringProtocol_Type::tmpSIA;
    e0.customerCode = QStringLiteral("7a");
    TZR640PstnAddBkEntry &e1 = *pstn.Entry(1);
    e1.number = QStringLiteral("555-12*3");
    e1.SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
    e1.customerCode = QStringLiteral("ABCDE");
    TZR640PstnAddBkEntry &e31 = *pstn.Entry(31);
    e31.SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    e31.tmProtocol = E_TelemonitoringProtocol_Type::tmpCID;
    e31.customerCode = QStringLiteral("12345");
    pstn.PlayAfter = E_MessagePlayTrigger_Type::mptVOICE_ON_LINE;
    pstn.PlayDelay = 5;
    pstn.BypassAnsweringMachine = true;
    // Board event 0 targets address-book entries 0, 9 and 31.
    halvec::TComm_Event &fault = *pstn.GetRawEvent(0);
    fault.Targets_Mask[0] = true;
    fault.Targets_Mask[9] = true;
    fault.Targets_Mask[31] = true;
}

QByteArray ExpectedBoardBlock()
{
    TBoardBlock b;
    // Records 101 to 132 hold the numbers of entries 0 to 31, each 20 bytes padded with 0xFF. A
    // pause (",") is written as 10.
    b.record(101, Bytes({0, 10, 1, 2}) + QByteArray(16, char(0xFF)));
    // The dash and the star of "555-12*3" are not written.
    b.record(102, Bytes({5, 5, 5, 1, 2, 3}) + QByteArray(14, char(0xFF)));
    for (int n = 2; n < 32; ++n)
        b.record(101 + n, NoNumber());
    // Records 141 to 172 hold one byte per entry. Entry 0 (SIA telemonitoring) is sent as 9, entry
    // 1 (voice message) as 1, entry 31 (Contact ID) as 2, and unused entries as 0.
    b.record(141, Bytes({9})).record(142, Bytes({1}));
    for (int n = 2; n < 31; ++n)
        b.record(141 + n, Bytes({0}));
    b.record(172, Bytes({2}));
    // Records 181 to 212 hold five bytes per customer code, one hex digit per byte. For example,
    // "7a" becomes 7, 10, 0, 0, 0.
    b.record(181, Bytes({7, 10, 0, 0, 0})).record(182, Bytes({10, 11, 12, 13, 14}));
    for (int n = 2; n < 31; ++n)
        b.record(181 + n, Bytes({0, 0, 0, 0, 0}));
    b.record(212, Bytes({1, 2, 3, 4, 5}));
    b.record(300, Bytes({0x39, 0}));
    // Record 321 carries the delay. It is 0 here because the mode is voice on line, and only the
    // delay mode sends a delay. Record 323 is the rings record.
    b.record(320, Bytes({3})).record(321, Bytes({0})).record(322, Bytes({3})).record(323, Bytes({1}));
    // The ZR652's board has only its logic-fault event, number 3.
    b.record(613, Bytes({0x01, 0x02, 0x00, 0x80}));
    // These three records, like record 613, belong to event 3 and sit ten addresses apart.
    b.record(623, Bytes({1, 4, 0}));
    b.record(633, Bytes({5, 7, 1}));
    b.record(643, Bytes({'L', 'F'}));
    return b.sealed();
}

template <typename T>
std::string Xml(const T &object)
{
    // Objects are compared as XML text, so a failed check shows every field that differs.
    return XmlOf(object);
}

} // namespace

TEST(PstnBoardBlockCodec, GoldenBlock)
{
    TTestZRPanel panel;
    FillPstn(panel);
    EXPECT_EQ(Hex(EncodePstnBoardBlock(panel)), Hex(ExpectedBoardBlock()));

    TTestZRPanel target;
    ASSERT_TRUE(DecodePstnBoardBlock(target, ExpectedBoardBlock()));
    const TZR640Pstn &pstn = Pstn(target);
    EXPECT_EQ(pstn.Entry(0)->number, QStringLiteral("0,12"));
    // A customer code reads back as four upper-case hex digits, padded with zeros.
    EXPECT_EQ(pstn.Entry(0)->customerCode, QStringLiteral("7A00"));
    EXPECT_EQ(pstn.Entry(0)->Behaviour(), EAddBkEntryBehaviour_Type::pbTELEMONITORING);
    EXPECT_EQ(pstn.Entry(0)->tmProtocol, E_TelemonitoringProtocol_Type::tmpSIA);
    // What the board was sent: the dialler has no dash or star.
    EXPECT_EQ(pstn.Entry(1)->number, QStringLiteral("555123"));
    // Only four digits are kept, so the fifth digit "E" is lost.
    EXPECT_EQ(pstn.Entry(1)->customerCode, QStringLiteral("ABCD"));
    EXPECT_EQ(pstn.Entry(1)->Behaviour(), EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
    EXPECT_EQ(pstn.Entry(31)->customerCode, QStringLiteral("1234"));
    EXPECT_EQ(pstn.Entry(31)->tmProtocol, E_TelemonitoringProtocol_Type::tmpCID);
    EXPECT_EQ(pstn.Entry(5)->number, QString());
    // An unused entry reads back with no number and the code "0000".
    EXPECT_EQ(pstn.Entry(5)->customerCode, QStringLiteral("0000"));
    EXPECT_EQ(pstn.PlayAfter, E_MessagePlayTrigger_Type::mptVOICE_ON_LINE);
    // The mode voice on line sends no delay, so the delay reads back as 0.
    EXPECT_EQ(pstn.PlayDelay, 0);
    EXPECT_TRUE(pstn.BypassAnsweringMachine);
    EXPECT_FALSE(pstn.CheckTonePresence);
    EXPECT_EQ(Xml(*pstn.GetRawEvent(0)), Xml(*Pstn(panel).GetRawEvent(0)));
}

TEST(PstnBoardBlockCodec, WhatIsWrittenReadsBack)
{
    TTestZRPanel panel;
    FillPstn(panel);
    // The source is first set to what the board can keep: digits only, four-digit codes and no
    // delay outside the delay mode. The full PSTN XML can then round-trip.
    Pstn(panel).Entry(1)->number = QStringLiteral("555123");
    // The board keeps four digits of a code.
    Pstn(panel).Entry(0)->customerCode = QStringLiteral("7A00");
    Pstn(panel).Entry(1)->customerCode = QStringLiteral("ABCD");
    Pstn(panel).Entry(31)->customerCode = QStringLiteral("1234");
    Pstn(panel).PlayDelay = 0;
    TTestZRPanel target;
    // The start time is copied across so that only the fields carried by the block can differ in
    // the XML comparison.
    Pstn(target).SupervisionStartTime = Pstn(panel).SupervisionStartTime;
    ASSERT_TRUE(DecodePstnBoardBlock(target, EncodePstnBoardBlock(panel)));
    EXPECT_TRUE(Xml(Pstn(target)) == Xml(Pstn(panel)));
}

TEST(PstnBoardBlockCodec, PlayModeAndDelay)
{
    using M = E_MessagePlayTrigger_Type;
    struct Case
    {
        M mode;
        uint8_t delay;
        uint8_t sentDelay;
        // The board's mode read into a model that held another: bit 3 or a delay name it; a
        // block with neither leaves the model's own.
        M modelBefore;
        M readMode;
    };
    const Case cases[] = {
        {M::mptSELECTION, 5, 0, M::mptDELAY, M::mptDELAY},
        {M::mptSELECTION, 5, 0, M::mptVOICE_ON_LINE, M::mptVOICE_ON_LINE},
        {M::mptSELECTION, 0, 0, M::mptSELECTION, M::mptSELECTION},
        {M::mptDELAY, 7, 7, M::mptSELECTION, M::mptDELAY},
        {M::mptVOICE_ON_LINE, 7, 0, M::mptDELAY, M::mptVOICE_ON_LINE},
        {M::mptVOICE_ON_LINE, 0, 0, M::mptSELECTION, M::mptVOICE_ON_LINE},
    };
    for (const Case &c : cases) {
        // Each trace tag combines the mode and the model's earlier mode as mode × 100 + before.
        SCOPED_TRACE(int(c.mode) * 100 + int(c.modelBefore));
        TTestZRPanel panel;
        Pstn(panel).PlayAfter = c.mode;
        Pstn(panel).PlayDelay = c.delay;
        const QByteArray block = EncodePstnBoardBlock(panel);
        // Records 320 and 321 follow the flag record of the 96 address-book records.
        const int at = block.indexOf(Bytes({0x01, 0x41, 1}));
        ASSERT_GT(at, 0);
        EXPECT_EQ(uint8_t(block[at + 3]), c.sentDelay);
        TTestZRPanel target;
        Pstn(target).PlayAfter = c.modelBefore;
        // Delay 9 is never sent, so reading 0 or 7 shows that the block set the delay.
        Pstn(target).PlayDelay = 9;
        ASSERT_TRUE(DecodePstnBoardBlock(target, block));
        EXPECT_EQ(Pstn(target).PlayAfter, c.readMode);
        EXPECT_EQ(Pstn(target).PlayDelay, c.sentDelay);
    }
}

TEST(PstnBoardBlockCodec, BoardWithoutOwnEventsEndsAfterTheRings)
{
    TTestZRPanel panel;
    panel.SetRawCommunicator(0, std::make_unique<TZR640Pstn>(QStringLiteral("PSTN"), &panel, 0,
                                                             halvec::Epanel_Type::ptNONE));
    // A board built with panel type none has no events of its own.
    const QByteArray block = EncodePstnBoardBlock(panel);
    const QByteArray rings = Bytes({0x01, 0x43, 1, 1});
    const int end = block.indexOf(rings) + rings.size();
    ASSERT_GT(end, 0);
    // After the rings record, every byte up to the check word is zero.
    EXPECT_EQ(block.mid(end, 2046 - end), QByteArray(2046 - end, '\0'));
}

TEST(PstnBoardBlockCodec, RecordsOfSeveralEntriesAsTheBoardKeepsThem)
{
    // Eleven numbers in one record, codes of entries 30 to 33 (the last two do not exist).
    QByteArray numbers;
    for (int n = 0; n < 11; ++n)
        numbers += Bytes({n % 10, 0xFF, 10, 4}) + QByteArray(16, char(0xFF));
    // Record 211 is the code of entry 30. Its 20 bytes run over entries 30 to 33, and the codes
    // for entries 32 and 33 are dropped.
    QByteArray codes = Bytes({1, 2, 3, 4, 5, 15, 14, 13, 12, 11}) + Bytes({9, 9, 9, 9, 9, 8, 8, 8, 8, 8});
    const QByteArray block = TBoardBlock().record(101, numbers).record(211, codes).sealed();
    TTestZRPanel target;
    ASSERT_TRUE(DecodePstnBoardBlock(target, block));
    EXPECT_EQ(Pstn(target).Entry(0)->number, QStringLiteral("0,4"));
    EXPECT_EQ(Pstn(target).Entry(10)->number, QStringLiteral("0,4"));
    EXPECT_EQ(Pstn(target).Entry(11)->number, QString());
    EXPECT_EQ(Pstn(target).Entry(30)->customerCode, QStringLiteral("1234"));
    // The bytes 15, 14, 13, 12 read as "FEDC", and the fifth byte 11 is not read.
    EXPECT_EQ(Pstn(target).Entry(31)->customerCode, QStringLiteral("FEDC"));
}

// A code of four digits comes back as those four, whatever the fifth byte of its record holds.
TEST(PstnBoardBlockCodec, TheFifthByteOfACodeIsNotRead)
{
    TTestZRPanel panel;
    Pstn(panel).Entry(3)->customerCode = QStringLiteral("4321");
    TTestZRPanel target;
    ASSERT_TRUE(DecodePstnBoardBlock(target, EncodePstnBoardBlock(panel)));
    EXPECT_EQ(Pstn(target).Entry(3)->customerCode, QStringLiteral("4321"));

    // Record 181 ends in 9 and record 182 ends in 15. Neither last byte shows up in the codes read
    // back.
    const QByteArray block = TBoardBlock().record(181, Bytes({1, 10, 15, 3, 9})).record(182, Bytes({0, 0, 0, 7, 15})).sealed();
    ASSERT_TRUE(DecodePstnBoardBlock(target, block));
    EXPECT_EQ(Pstn(target).Entry(0)->customerCode, QStringLiteral("1AF3"));
    EXPECT_EQ(Pstn(target).Entry(1)->customerCode, QStringLiteral("0007"));
    EXPECT_EQ(PstnCustomerCodeFromBytes(Bytes({4, 3, 2, 1, 0})), QStringLiteral("4321"));
}

TEST(PstnBoardBlockCodec, BadBlocksChangeNothing)
{
    TTestZRPanel source;
    FillPstn(source);
    // The bad blocks are the damaged copies, a block whose eight 258-byte records reach past byte
    // 2046, and 20 random 2048-byte blocks.
    std::vector<QByteArray> bad = DamagedCopies(EncodePstnBoardBlock(source));
    // A record that runs past the check word.
    TBoardBlock overlong;
    for (int n = 0; n < 8; ++n)
        overlong.record(101 + n, QByteArray(255, 0));
    bad.push_back(overlong.sealed());
    for (const QByteArray &random : RandomPages(2048, 20))
        bad.push_back(random);
    for (const QByteArray &block : bad) {
        // A fresh target for each block, so every refusal is compared with an untouched model.
        TTestZRPanel target;
        const std::string before = Xml(Pstn(target));
        EXPECT_FALSE(DecodePstnBoardBlock(target, block));
        EXPECT_EQ(Xml(Pstn(target)), before);
    }
}

TEST(PstnBoardBlockCodec, NumberAndCodeBytes)
{
    EXPECT_EQ(PstnNumberBytes(QStringLiteral("0,12")), Bytes({0, 10, 1, 2}) + QByteArray(16, char(0xFF)));
    // Every character that is not a digit is dropped, and the 12 digits are padded with 0xFF to 20
    // bytes.
    EXPECT_EQ(PstnNumberBytes(QStringLiteral("+39 (02) 1234-5678")),
              Bytes({3, 9, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}) + QByteArray(8, char(0xFF)));
    // A number of 24 digits is cut to the 20-byte field.
    EXPECT_EQ(PstnNumberBytes(QStringLiteral("123456789012345678901234")).size(), 20);
    // 0xFF and 11 are skipped, and 10 reads back as a pause.
    EXPECT_EQ(PstnNumberFromBytes(Bytes({1, 0xFF, 2, 10, 11, 3})), QStringLiteral("12,3"));
    EXPECT_EQ(PstnCustomerCodeBytes(QStringLiteral("7a")), Bytes({7, 10, 0, 0, 0}));
    // The first five characters are written, and "Z" becomes 0. Lower-case and upper-case "F" both
    // become 15.
    EXPECT_EQ(PstnCustomerCodeBytes(QStringLiteral("9ZfF0123")), Bytes({9, 0, 15, 15, 0}));
    EXPECT_EQ(PstnCustomerCodeFromBytes(Bytes({7, 10, 0, 0, 0})), QStringLiteral("7A00"));
    // 16 is not a hex digit and is skipped. Fewer bytes give a shorter code, with no zero padding.
    EXPECT_EQ(PstnCustomerCodeFromBytes(Bytes({1, 16, 2})), QStringLiteral("12"));
}

TEST(PstnBoardBlockCodec, PanelWithoutPstnBoard)
{
    TTestZRPanel panel;
    panel.SetRawCommunicator(0, std::make_unique<TZR640IP>(QStringLiteral("IP"), &panel, 0));
    // Without a PSTN board, both encoders throw and both decoders return false.
    EXPECT_THROW(EncodePstnBoardBlock(panel), halvec::EProgramError);
    EXPECT_THROW(EncodePstnAddressBookLabels(panel), halvec::EProgramError);
    EXPECT_FALSE(DecodePstnBoardBlock(panel, ExpectedBoardBlock()));
    EXPECT_FALSE(DecodePstnMessageLabels(panel, QByteArray(768, '\0')));
}

namespace {

// The test panel's PSTN events: panel alarm (slot 0), panel fault (slot 3), low battery
// (slot 6), with codes, targets and messages of their own.
void FillPanelEvents(TTestZRPanel &panel)
{
    struct SEvent
    {
        int slot;
        const char *sia;
        uint16_t cid;
        std::vector<int> targets;
        uint8_t message;
    };
    const SEvent events[] = {
        {0, "FA", 0x11A, {0, 8, 31}, 1},
        {1, "FT", 0x3AA, {2}, 2},
        {2, "YT", 0x3A2, {}, 7},
    };
    for (const SEvent &e : events) {
        halvec::TComm_Event &event = *panel.GetRawEvent(e.slot);
        // The two-letter SIA code is taken from the first two characters of the string.
        event.SiaCode = {e.sia[0], e.sia[1]};
        event.CidCode = e.cid;
        for (int t : e.targets)
            event.Targets_Mask[size_t(t)] = true;
        event.Id_Vocale = e.message;
    }
}

using TEncode = QByteArray (*)(const TZRPanel &);
using TDecode = bool (*)(TZRPanel &, const QByteArray &);

} // namespace

TEST(PanelEventPageCodecs, GoldenPages)
{
    struct Case
    {
        const char *what;
        TEncode encode;
        TDecode decode;
        QByteArray expected;
    };
    const Case cases[] = {
        {"SIA", EncodeSiaCodesPage, DecodeSiaCodesPage,
         TPage(64).at(0, {'F', 'A'}).at(6, {'F', 'T'}).at(12, {'Y', 'T'}).sealed()},
        {"Contact ID", EncodeCidCodesPage, DecodeCidCodesPage,
         TPage(64).at(0, {1, 1, 10}).at(9, {3, 10, 10}).at(18, {3, 10, 2}).sealed()},
        {"targets", EncodePstnEventTargetsPage, DecodePstnEventTargetsPage,
         TPage(64).at(0, {0x01, 0x01, 0x00, 0x80}).at(12, {0x04, 0, 0, 0}).sealed()},
        {"messages", EncodePstnEventMessagesPage, DecodePstnEventMessagesPage,
         TPage(64).at(0, {1}).at(3, {2}).at(6, {7}).sealed()},
        {"network", EncodeNetworkEventsPage, DecodeNetworkEventsPage, TPage(64).sealed()},
    };
    for (const Case &c : cases) {
        TTestZRPanel panel;
        FillPanelEvents(panel);
        EXPECT_EQ(Hex(c.encode(panel)), Hex(c.expected)) << c.what;

        TTestZRPanel target;
        ASSERT_TRUE(c.decode(target, c.expected)) << c.what;
        // Encoding the decoded target again must give the same page, so each page round-trips on
        // its own.
        EXPECT_EQ(Hex(c.encode(target)), Hex(c.expected)) << c.what;
    }
    TTestZRPanel panel;
    FillPanelEvents(panel);
    TTestZRPanel target;
    // All five pages are decoded into one target, which must then match every event of the source.
    for (const Case &c : cases)
        ASSERT_TRUE(c.decode(target, c.encode(panel)));
    for (int e = 0; e < TTestZRPanel::kEvents; ++e)
        EXPECT_EQ(Xml(*target.GetRawEvent(e)), Xml(*panel.GetRawEvent(e))) << e;
}

TEST(PanelEventPageCodecs, BadPagesChangeNothing)
{
    const TDecode decoders[] = {DecodeSiaCodesPage,          DecodeCidCodesPage, DecodePstnEventTargetsPage,
                                DecodePstnEventMessagesPage, DecodeIpEventsPage, DecodeNetworkEventsPage};
    TTestZRPanel source;
    FillPanelEvents(source);
    std::vector<QByteArray> bad = DamagedCopies(EncodeCidCodesPage(source));
    for (const QByteArray &random : RandomPages(64, 30))
        if (halvec::ByteSum8Str(random) != 0)
            bad.push_back(random);
    TTestZRPanel target;
    pugi::xml_document before;
    WritePanel(target, before);
    for (TDecode decode : decoders)
        for (const QByteArray &page : bad)
            EXPECT_FALSE(decode(target, page)) << Hex(page);
    pugi::xml_document after;
    WritePanel(target, after);
    // The whole panel is written as XML before and after, so a refused page that changed any field
    // is caught.
    EXPECT_TRUE(halvec::test::XmlText(after) == halvec::test::XmlText(before));
}

TEST(IpEventsPageCodec, GoldenPageAndEachReceiverKeepsItsCode)
{
    TTestZRPanel panel;
    panel.SetRawEvent(2, std::make_unique<TZR640IP_Event>(EEventOwner_Type::evoPANEL,
                                                          uint8_t(EPanelEvent_Type::pePANEL_WARNING),
                                                          QStringLiteral("IP warning"), &panel));
    // The mask has one flag per receiver, and here it targets receivers 0 and 2.
    panel.GetRawEvent(2)->Targets_Mask = {true, false, true};
    TZR640IP &ip = *panel.CommunicatorIP();
    ip.Receiver(0)->SiaCustomerCode = QStringLiteral("1A2B");
    ip.Receiver(1)->SiaCustomerCode = QStringLiteral("9999");
    // Receiver masks from byte 16, slot 2 for the warning; receiver 0's code from byte 30.
    const QByteArray expected = TPage(64).at(18, {0x05}).at(30, {'1', 'A', '2', 'B'}).sealed();
    EXPECT_EQ(Hex(EncodeIpEventsPage(panel)), Hex(expected));

    TTestZRPanel target;
    target.SetRawEvent(2, std::make_unique<TZR640IP_Event>(EEventOwner_Type::evoPANEL,
                                                           uint8_t(EPanelEvent_Type::pePANEL_WARNING),
                                                           QStringLiteral("IP warning"), &target));
    target.CommunicatorIP()->Receiver(1)->SiaCustomerCode = QStringLiteral("4444");
    target.CommunicatorIP()->Receiver(2)->SiaCustomerCode = QStringLiteral("5555");
    // Only receiver 0's code is in the page, so receivers 1 and 2 keep the codes the target held.
    ASSERT_TRUE(DecodeIpEventsPage(target, expected));
    EXPECT_EQ(target.GetRawEvent(2)->Targets_Mask, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(target.CommunicatorIP()->Receiver(0)->SiaCustomerCode, QStringLiteral("1A2B"));
    EXPECT_EQ(target.CommunicatorIP()->Receiver(1)->SiaCustomerCode, QStringLiteral("4444"));
    EXPECT_EQ(target.CommunicatorIP()->Receiver(2)->SiaCustomerCode, QStringLiteral("5555"));

    // A shorter code leaves zero bytes and reads back as it was.
    ip.Receiver(0)->SiaCustomerCode = QStringLiteral("12");
    const QByteArray shortCode = EncodeIpEventsPage(panel);
    // A shorter code is written as ASCII characters and padded with zero bytes to four.
    EXPECT_EQ(shortCode.mid(30, 4), Bytes({'1', '2', 0, 0}));
    ASSERT_TRUE(DecodeIpEventsPage(target, shortCode));
    EXPECT_EQ(target.CommunicatorIP()->Receiver(0)->SiaCustomerCode, QStringLiteral("12"));
}

TEST(PstnLabelCodecs, AddressBookLabelsInTheAnsiCodePage)
{
    TTestZRPanel panel;
    TZR640Pstn &pstn = Pstn(panel);
    pstn.Entry(0)->setName(QStringLiteral("Fire brigade"));
    pstn.Entry(1)->setName(QString::fromUtf8("Caf\u00e9 owner \u00f1 with a long name"));
    TPage expected(768);
    expected.text(0, 20, "Fire brigade");
    // The placeholders at bytes 23 and 31 are replaced by the Latin-1 bytes of "é" and "ñ". The
    // name is cut to its 20-byte field.
    expected.text(20, 20, "Caf. owner . with a ").at(23, {0xE9}).at(31, {0xF1});
    for (int n = 2; n < 32; ++n)
        expected.text(20 * n, 20, QStringLiteral("Entry %1").arg(n + 1).toLatin1().constData());
    QByteArray block = expected.raw();
    uint8_t sum = 0;
    for (int i = 0; i < 767; ++i)
        sum = uint8_t(sum + uint8_t(block[i]));
    // This block's last byte is the plain 8-bit sum of bytes 0 to 766. It is not the complement
    // that TPage::sealed writes.
    block[767] = char(sum);
    EXPECT_EQ(Hex(EncodePstnAddressBookLabels(panel)), Hex(block));

    TTestZRPanel target;
    ASSERT_TRUE(DecodePstnAddressBookLabels(target, block));
    // Address-book names keep their space padding to 20 characters.
    EXPECT_EQ(Pstn(target).Entry(0)->name(), QStringLiteral("Fire brigade        "));
    EXPECT_EQ(Pstn(target).Entry(1)->name(), QString::fromUtf8("Caf\u00e9 owner \u00f1 with a "));
    // The sum byte is not checked.
    block[767] = char(block[767] + 1);
    EXPECT_TRUE(DecodePstnAddressBookLabels(target, block));
}

TEST(PstnLabelCodecs, MessageLabelsAsLowBytes)
{
    TTestZRPanel panel;
    Pstn(panel).VoiceMessage(7)->setName(QStringLiteral("Evacuate the building now"));
    const QByteArray block = EncodePstnMessageLabels(panel);
    TPage expected(768);
    const char *fixed[] = {"Header", "Alarm Message", "Fault Message", "Logic Fault Message",
                           "Prealarm Message", "Warning Message", "Walk Test Message"};
    for (int n = 0; n < 7; ++n)
        for (int i = 0; fixed[n][i]; ++i)
            expected.at(20 * n + i, {fixed[n][i]});
    // Message 7's name is cut to 20 bytes.
    const char *evacuate = "Evacuate the buildin";
    for (int i = 0; i < 20; ++i)
        expected.at(140 + i, {evacuate[i]});
    for (int n = 8; n < 32; ++n) {
        const QByteArray name = QStringLiteral("Message %1").arg(n + 1).toLatin1();
        for (int i = 0; i < name.size(); ++i)
            expected.at(20 * n + i, {name[i]});
    }
    QByteArray bytes = expected.raw();
    uint8_t sum = 0;
    for (int i = 0; i < 767; ++i)
        sum = uint8_t(sum + uint8_t(bytes[i]));
    bytes[767] = char(sum);
    EXPECT_EQ(Hex(block), Hex(bytes));

    TTestZRPanel target;
    ASSERT_TRUE(DecodePstnMessageLabels(target, block));
    // Message names read back without padding.
    EXPECT_EQ(Pstn(target).VoiceMessage(0)->name(), QStringLiteral("Header"));
    EXPECT_EQ(Pstn(target).VoiceMessage(7)->name(), QStringLiteral("Evacuate the buildin"));
    // Blocks one byte short or one byte long are refused by both label decoders.
    EXPECT_FALSE(DecodePstnMessageLabels(target, block.left(767)));
    EXPECT_FALSE(DecodePstnAddressBookLabels(target, block + QByteArray(1, '\0')));
}
