/*
 * Converts the panel's PSTN and IP communicator settings into the byte pages and blocks the panel
 * exchanges, and reads them back. The PSTN board block is a list of records, each a big-endian
 * address, a length byte and data. EncodePstnBoardBlock writes that list, and ParseRecords and
 * ApplyRecord read it; DecodePstnBoardSections passes sections read elsewhere through the same
 * ApplyRecord. The event pages share EventsPage and ReadEventsPage, which walk the thirteen panel
 * event slots and refuse a page of the wrong size or check byte before changing anything. The
 * label blocks hold fixed 20-byte fields and end in a sum byte.
 */
#include "family/codecs/communicator_page_codecs.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/code_page.h"
#include "platform/program_error.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zrc {

using namespace pagefields;
using halvec::EAddBkEntryBehaviour_Type;
using halvec::E_MessagePlayTrigger_Type;
using halvec::E_TelemonitoringProtocol_Type;
using halvec::EEventOwner_Type;
using halvec::EPanelCommunicator_Type;
using halvec::TComm_Event;

namespace {

// The thirteen panel events the pages carry, slot s holding event value 4 + s.
constexpr int kPanelEventSlots = 13;
constexpr int kFirstPanelEvent = 4;

// Null when the panel has no such event for this communicator; every caller skips such slots.
TComm_Event *PanelEvent(const TZRPanel &panel, int slot, EPanelCommunicator_Type comm)
{
    return panel.GetEvent(EEventOwner_Type::evoPANEL, static_cast<uint8_t>(kFirstPanelEvent + slot), comm);
}

// PSTN board programming.
constexpr int kNumberLength = 20;
constexpr int kCodeLength = 5;
constexpr int kCustomerCodeDigits = 4;
constexpr int kEntries = TZR640Pstn::kAddressBookEntries;
// Record addresses: numbers, behaviours and codes take one address per address book entry (101 +
// n, 141 + n, 181 + n), while the event groups 610, 620, 630 and 640 are used only at +1 to +3,
// one per internal event subtype.
constexpr int kNumbersAt = 101;
constexpr int kBehavioursAt = 141;
constexpr int kCodesAt = 181;
constexpr int kFlagsAt = 300;
constexpr int kCallAttemptsAt = 320;
constexpr int kPlayDelayAt = 321;
constexpr int kIterationsAt = 322;
constexpr int kRingsAt = 323;
constexpr int kEventTargetsAt = 610;
constexpr int kEventMessageAt = 620;
constexpr int kEventCidAt = 630;
constexpr int kEventSiaAt = 640;
// The check word takes the last two bytes of the block, and every record must end before it.
constexpr int kCheckWordAt = kPstnBoardBlockSize - 2;

// Behaviour byte of an entry: 1 for a voice message, 2 for telemonitoring with Contact ID, 9 for
// telemonitoring with SIA, and 0 for anything else, including telemonitoring with no protocol.
uint8_t BehaviourCode(const TZR640PstnAddBkEntry &entry)
{
    switch (entry.Behaviour()) {
    case EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE:
        return 1;
    case EAddBkEntryBehaviour_Type::pbTELEMONITORING:
        switch (entry.tmProtocol) {
        case E_TelemonitoringProtocol_Type::tmpCID:
            return 2;
        case E_TelemonitoringProtocol_Type::tmpSIA:
            return 9;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// Inverse of BehaviourCode for 1, 2 and 9; code 0 or any other value leaves the entry's behaviour
// and protocol as they were.
void ReadBehaviourCode(uint8_t code, TZR640PstnAddBkEntry &entry)
{
    switch (code) {
    case 1:
        entry.SetBehaviour(EAddBkEntryBehaviour_Type::pbVOICE_MESSAGE);
        entry.tmProtocol = E_TelemonitoringProtocol_Type::tmpNONE;
        break;
    case 2:
        entry.SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        entry.tmProtocol = E_TelemonitoringProtocol_Type::tmpCID;
        break;
    case 9:
        entry.SetBehaviour(EAddBkEntryBehaviour_Type::pbTELEMONITORING);
        entry.tmProtocol = E_TelemonitoringProtocol_Type::tmpSIA;
        break;
    default:
        break;
    }
}

// Bit i of the event's targets goes to byte i / 8, bit i % 8, for targets below both the event's
// target count and the mask width; for example, targets 0 and 9 set with bytes = 4 give 01 02 00
// 00.
QByteArray TargetMaskBytes(const TComm_Event &event, int bytes)
{
    QByteArray mask(bytes, '\0');
    for (int i = 0; i < std::min(event.NUM_AVAILABLE_TARGETS(), 8 * bytes); ++i)
        if (event.Targets_Mask[size_t(i)])
            mask[i / 8] = static_cast<char>(static_cast<uint8_t>(mask[i / 8]) | (1u << (i % 8)));
    return mask;
}

void ReadTargetMask(const QByteArray &mask, TComm_Event &event)
{
    // Targets at or past 8 × the mask size keep their previous value, so a 1-byte mask updates
    // only targets 0 to 7.
    for (int i = 0; i < std::min(event.NUM_AVAILABLE_TARGETS(), 8 * static_cast<int>(mask.size())); ++i)
        event.Targets_Mask[size_t(i)] = Bit(static_cast<uint8_t>(mask[i / 8]), i % 8);
}

// Splits the low 12 bits of a Contact ID code into three bytes of one hex digit each, high digit
// first: 0x137 gives 01 03 07. Bits above the twelfth are dropped.
QByteArray CidDigits(uint16_t cid)
{
    QByteArray d(3, '\0');
    d[0] = static_cast<char>((cid >> 8) & 0x0F);
    d[1] = static_cast<char>((cid >> 4) & 0x0F);
    d[2] = static_cast<char>(cid & 0x0F);
    return d;
}

uint16_t CidOfDigits(const QByteArray &d, int at)
{
    // Rebuilds the code from the three digit bytes starting at at; it inverts CidDigits only when
    // each byte is below 16.
    return static_cast<uint16_t>(256 * Get(d, at) + 16 * Get(d, at + 1) + Get(d, at + 2));
}

struct SRecord
{
    int address;
    QByteArray data;
};

// Writes one record at pos: the address big-endian in two bytes, the data length in the third,
// then the data. It then moves pos past the record so the next one follows directly.
void AppendRecord(QByteArray &block, int &pos, int address, const QByteArray &data)
{
    halvec::PutBE16(block, pos, static_cast<uint16_t>(address));
    Put(block, pos + 2, static_cast<uint32_t>(data.size()));
    for (int i = 0; i < data.size(); ++i)
        block[pos + 3 + i] = data[i];
    pos += 3 + static_cast<int>(data.size());
}

// Covers every address EncodePstnBoardBlock can write. ParseRecords treats any other address, such
// as the 0 read from the fill after the last record, as the end of the list.
bool IsKnownAddress(int a)
{
    return (a >= kNumbersAt && a < kNumbersAt + kEntries) || (a >= kBehavioursAt && a < kBehavioursAt + kEntries) ||
           (a >= kCodesAt && a < kCodesAt + kEntries) || a == kFlagsAt ||
           (a >= kCallAttemptsAt && a <= kRingsAt) || (a >= kEventTargetsAt + 1 && a <= kEventTargetsAt + 3) ||
           (a >= kEventMessageAt + 1 && a <= kEventMessageAt + 3) || (a >= kEventCidAt + 1 && a <= kEventCidAt + 3) ||
           (a >= kEventSiaAt + 1 && a <= kEventSiaAt + 3);
}

// The records up to the first address the board does not use (the zero bytes after the last
// record read as address 0); none when a record runs past the check word.
std::optional<std::vector<SRecord>> ParseRecords(const QByteArray &block)
{
    std::vector<SRecord> records;
    int pos = 0;
    while (pos < kCheckWordAt) {
        // A record header that would overlap the check word fails the whole parse rather than
        // giving a short list.
        if (pos + 3 > kCheckWordAt)
            return std::nullopt;
        const int address = halvec::GetBE16(block, pos);
        if (!IsKnownAddress(address))
            break;
        const int length = Get(block, pos + 2);
        if (pos + 3 + length > kCheckWordAt)
            return std::nullopt;
        records.push_back({address, block.mid(pos + 3, length)});
        pos += 3 + length;
    }
    return records;
}

// First internal event whose raw subtype matches, or null; the block's event records name only
// subtypes 1 to 3.
TComm_Event *InternalEvent(const TZR640Pstn &pstn, int subtype)
{
    for (int i = 0; i < pstn.NumInternalEvents(); ++i)
        if (TComm_Event *e = pstn.GetRawEvent(i); e && e->RawEvtSubtype() == subtype)
            return e;
    return nullptr;
}

// A record may cover several consecutive entries: a 60-byte record at address 105 sets the numbers
// of entries 4, 5 and 6, and bytes past the last whole field are ignored. Options and counter
// records are applied only at their exact length, and otherwise dropped.
void ApplyRecord(const SRecord &r, TZR640Pstn &pstn)
{
    const int a = r.address;
    const int length = static_cast<int>(r.data.size());
    if (a >= kNumbersAt && a < kNumbersAt + kEntries) {
        for (int k = 0; k < length / kNumberLength; ++k)
            if (TZR640PstnAddBkEntry *e = pstn.Entry(a - kNumbersAt + k))
                e->number = PstnNumberFromBytes(r.data.mid(kNumberLength * k, kNumberLength));
    } else if (a >= kBehavioursAt && a < kBehavioursAt + kEntries) {
        for (int k = 0; k < length; ++k)
            if (TZR640PstnAddBkEntry *e = pstn.Entry(a - kBehavioursAt + k))
                ReadBehaviourCode(Get(r.data, k), *e);
    } else if (a >= kCodesAt && a < kCodesAt + kEntries) {
        for (int k = 0; k < length / kCodeLength; ++k)
            if (TZR640PstnAddBkEntry *e = pstn.Entry(a - kCodesAt + k))
                e->customerCode = PstnCustomerCodeFromBytes(r.data.mid(kCodeLength * k, kCodeLength));
    } else if (a == kFlagsAt && length == 2) {
        const uint8_t flags = Get(r.data, 0);
        // A set bit 0 means the dial tone is not checked. Bit 4, which the encoder always sets, is
        // not read.
        pstn.CheckTonePresence = !Bit(flags, 0);
        // Only a set bit 3 names the trigger here; a clear one says nothing of it, and a
        // delay read next may still name it.
        if (Bit(flags, 3))
            pstn.PlayAfter = E_MessagePlayTrigger_Type::mptVOICE_ON_LINE;
        pstn.BypassAnsweringMachine = Bit(flags, 5);
        pstn.CallAllVoiceMessages = Bit(flags, 6);
        pstn.CallAllTelemonitorings = Bit(flags, 7);
    } else if (a >= kCallAttemptsAt && a <= kRingsAt && length == 1) {
        const uint8_t v = Get(r.data, 0);
        if (a == kCallAttemptsAt) {
            pstn.CallAttempts = v;
        } else if (a == kPlayDelayAt) {
            pstn.PlayDelay = v;
            // A nonzero delay selects delayed play. When flag bit 3 is clear and the delay is 0,
            // PlayAfter keeps whatever it held before.
            if (v != 0)
                pstn.PlayAfter = E_MessagePlayTrigger_Type::mptDELAY;
        } else if (a == kIterationsAt) {
            pstn.Iterations = v;
        } else {
            pstn.NumberOfRings = v;
        }
    } else {
        // The remaining addresses are event records: the units digit picks the internal event by
        // subtype and the tens digit picks the field, so 632 is the Contact ID code of subtype 2.
        // With no matching event, or with a length that fits none of the fields, the record
        // changes nothing.
        TComm_Event *event = InternalEvent(pstn, a % 10);
        if (!event)
            return;
        // Of a message record, only byte 1, the voice message number, is read.
        if (a / 10 == kEventTargetsAt / 10 && length == 4)
            ReadTargetMask(r.data, *event);
        else if (a / 10 == kEventMessageAt / 10 && length == 3)
            event->Id_Vocale = Get(r.data, 1);
        else if (a / 10 == kEventCidAt / 10 && length == 3)
            event->CidCode = CidOfDigits(r.data, 0);
        else if (a / 10 == kEventSiaAt / 10 && length == 2)
            event->SiaCode = {r.data[0], r.data[1]};
    }
}

// Gives the encoders the panel's PSTN board, which they need to produce any bytes.
TZR640Pstn &PstnOf(const TZRPanel &panel)
{
    if (TZR640Pstn *pstn = panel.CommunicatorPSTN())
        return *pstn;
    throw halvec::EProgramError(QStringLiteral("No PSTN communicator on this panel."));
}

// The 64-byte pages whose decoding cannot fail once the check byte holds.
template <typename Fill>
QByteArray EventsPage(const TZRPanel &panel, EPanelCommunicator_Type comm, Fill fill)
{
    QByteArray page = NewPage(kPageSize);
    // Slots with no event are left as NewPage made them.
    for (int s = 0; s < kPanelEventSlots; ++s)
        if (const TComm_Event *event = PanelEvent(panel, s, comm))
            fill(page, s, *event);
    return Sealed(page);
}

template <typename Read>
bool ReadEventsPage(TZRPanel &panel, const QByteArray &page, EPanelCommunicator_Type comm, Read read)
{
    // The size and check byte are tested before any slot is read, so a bad page changes no event.
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    for (int s = 0; s < kPanelEventSlots; ++s)
        if (TComm_Event *event = PanelEvent(panel, s, comm))
            read(page, s, *event);
    return true;
}

// Width of one label field in both label blocks; label n starts at byte 20 × n.
constexpr int kLabelWidth = 20;

// 8-bit sum of every byte but the last, which is where the label encoders store it.
uint8_t PlainSum(const QByteArray &block)
{
    return halvec::ByteSum8(block.constData(), static_cast<int>(block.size()) - 1);
}

} // namespace

// Writes one byte per kept character, at most 20, and pads the rest with 0xFF. For example,
// "0,12-3" gives 0, 10, 1, 2, 3 and fifteen 0xFF, and the reader, skipping the padding, returns
// "0,123".
QByteArray PstnNumberBytes(const QString &number)
{
    QByteArray bytes(kNumberLength, static_cast<char>(0xFF));
    int n = 0;
    for (const QChar c : number) {
        if (n == kNumberLength)
            break;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            bytes[n++] = static_cast<char>(c.unicode() - '0');
        else if (c == QLatin1Char(','))
            bytes[n++] = 10;
    }
    return bytes;
}

QString PstnNumberFromBytes(const QByteArray &bytes)
{
    QString number;
    for (const char b : bytes) {
        const auto v = static_cast<uint8_t>(b);
        if (v <= 9)
            number.append(QChar('0' + v));
        else if (v == 10)
            number.append(QLatin1Char(','));
    }
    return number;
}

QByteArray PstnCustomerCodeBytes(const QString &code)
{
    // The code is cut to five characters, padded on the right with '0' and uppercased, so "1a"
    // becomes "1A000" and is written as 1, 10, 0, 0, 0; reading back four bytes gives "1A00".
    // Characters that are not hex digits stay 0.
    const QString padded = code.left(kCodeLength).leftJustified(kCodeLength, QLatin1Char('0')).toUpper();
    QByteArray bytes(kCodeLength, '\0');
    for (int i = 0; i < kCodeLength; ++i) {
        const QChar c = padded.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            bytes[i] = static_cast<char>(c.unicode() - '0');
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            bytes[i] = static_cast<char>(c.unicode() - 'A' + 10);
    }
    return bytes;
}

QString PstnCustomerCodeFromBytes(const QByteArray &bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    QString code;
    // The board uses the first four of the five bytes; the fifth is padding, whatever it holds.
    for (const char b : bytes.left(kCustomerCodeDigits))
        if (static_cast<uint8_t>(b) < 16)
            code.append(QLatin1Char(kHex[static_cast<uint8_t>(b)]));
    return code;
}

QByteArray EncodePstnBoardBlock(const TZRPanel &panel)
{
    const TZR640Pstn &pstn = PstnOf(panel);
    QByteArray block = NewPage(kPstnBoardBlockSize);
    int pos = 0;
    // Each address book field is written for all entries before the next field starts, in
    // ascending address order. Entries that Entry does not return are left out, so the reader
    // leaves them untouched.
    for (int n = 0; n < kEntries; ++n)
        if (const TZR640PstnAddBkEntry *e = pstn.Entry(n))
            AppendRecord(block, pos, kNumbersAt + n, PstnNumberBytes(e->number));
    for (int n = 0; n < kEntries; ++n)
        if (const TZR640PstnAddBkEntry *e = pstn.Entry(n))
            AppendRecord(block, pos, kBehavioursAt + n, QByteArray(1, static_cast<char>(BehaviourCode(*e))));
    for (int n = 0; n < kEntries; ++n)
        if (const TZR640PstnAddBkEntry *e = pstn.Entry(n))
            AppendRecord(block, pos, kCodesAt + n, PstnCustomerCodeBytes(e->customerCode));

    // Bit 4 is always set; ApplyRecord ignores it.
    const uint8_t flags = BitIf(!pstn.CheckTonePresence, 0) |
                          BitIf(pstn.PlayAfter == E_MessagePlayTrigger_Type::mptVOICE_ON_LINE, 3) | BitIf(true, 4) |
                          BitIf(pstn.BypassAnsweringMachine, 5) | BitIf(pstn.CallAllVoiceMessages, 6) |
                          BitIf(pstn.CallAllTelemonitorings, 7);
    // The options record is two bytes with the second one zero, the length ApplyRecord requires.
    QByteArray flagWord(2, '\0');
    flagWord[0] = static_cast<char>(flags);
    AppendRecord(block, pos, kFlagsAt, flagWord);
    // The delay is sent only with delayed play, so a nonzero delay on reading means mptDELAY.
    const uint8_t delay = pstn.PlayAfter == E_MessagePlayTrigger_Type::mptDELAY ? pstn.PlayDelay : 0;
    for (const auto &[address, value] : {std::pair<int, uint8_t>{kCallAttemptsAt, pstn.CallAttempts},
                                         {kPlayDelayAt, delay},
                                         {kIterationsAt, pstn.Iterations},
                                         {kRingsAt, pstn.NumberOfRings}})
        AppendRecord(block, pos, address, QByteArray(1, static_cast<char>(value)));

    for (int k = 1; k <= 3; ++k) {
        const TComm_Event *event = InternalEvent(pstn, k);
        if (!event)
            continue;
        AppendRecord(block, pos, kEventTargetsAt + k, TargetMaskBytes(*event, 4));
        // The message bytes are 1, k + 1 and 0. The reader takes byte 1, so internal event 2 reads
        // back voice message 3 whatever its Id_Vocale was.
        QByteArray message(3, '\0');
        message[0] = 1;
        message[1] = static_cast<char>(k + 1);
        AppendRecord(block, pos, kEventMessageAt + k, message);
        AppendRecord(block, pos, kEventCidAt + k, CidDigits(event->CidCode));
        AppendRecord(block, pos, kEventSiaAt + k, QByteArray(event->SiaCode.data(), 2));
    }
    // The word makes the 16-bit byte sum plus the word wrap to zero. A sum of 0x1234 gives 0xEDCC,
    // and a sum of 0 gives 0x10000, which the cast turns into 0.
    halvec::PutBE16(block, kCheckWordAt,
                    static_cast<uint16_t>(0x10000 - halvec::ByteSum16(block.constData(), kCheckWordAt)));
    return block;
}

bool DecodePstnBoardBlock(TZRPanel &panel, const QByteArray &block)
{
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    if (!pstn || block.size() != kPstnBoardBlockSize)
        return false;
    // Same test as the encoder's check word; the cast makes the addition wrap modulo 65536.
    if (static_cast<uint16_t>(halvec::ByteSum16(block.constData(), kCheckWordAt) +
                              halvec::GetBE16(block, kCheckWordAt)) != 0)
        return false;
    // All records are parsed before any is applied, so a record running past the end leaves the
    // board untouched.
    const std::optional<std::vector<SRecord>> records = ParseRecords(block);
    if (!records)
        return false;
    for (const SRecord &r : *records)
        ApplyRecord(r, *pstn);
    return true;
}

bool DecodePstnBoardSections(TZRPanel &panel, const std::vector<std::pair<uint16_t, QByteArray>> &sections)
{
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    if (!pstn)
        return false;
    // Sections are applied in the order given, so a later section for the same field overwrites an
    // earlier one.
    for (const auto &[number, bytes] : sections) {
        SRecord record{number, bytes};
        // The board's own options section may hold only its options byte.
        if (number == kFlagsAt && record.data.size() == 1)
            record.data.append('\0');
        ApplyRecord(record, *pstn);
    }
    return true;
}

QByteArray EncodeSiaCodesPage(const TZRPanel &panel)
{
    // Two bytes per slot at 2s, so slot 12 uses bytes 24 and 25.
    return EventsPage(panel, EPanelCommunicator_Type::pcPSTN, [](QByteArray &page, int s, const TComm_Event &e) {
        page[2 * s] = e.SiaCode[0];
        page[2 * s + 1] = e.SiaCode[1];
    });
}

bool DecodeSiaCodesPage(TZRPanel &panel, const QByteArray &page)
{
    return ReadEventsPage(panel, page, EPanelCommunicator_Type::pcPSTN,
                          [](const QByteArray &p, int s, TComm_Event &e) { e.SiaCode = {p[2 * s], p[2 * s + 1]}; });
}

QByteArray EncodeCidCodesPage(const TZRPanel &panel)
{
    // Three digit bytes per slot at 3s, so slots 0 to 12 use bytes 0 to 38.
    return EventsPage(panel, EPanelCommunicator_Type::pcPSTN, [](QByteArray &page, int s, const TComm_Event &e) {
        const QByteArray digits = CidDigits(e.CidCode);
        for (int i = 0; i < 3; ++i)
            page[3 * s + i] = digits[i];
    });
}

bool DecodeCidCodesPage(TZRPanel &panel, const QByteArray &page)
{
    return ReadEventsPage(panel, page, EPanelCommunicator_Type::pcPSTN,
                          [](const QByteArray &p, int s, TComm_Event &e) { e.CidCode = CidOfDigits(p, 3 * s); });
}

QByteArray EncodePstnEventTargetsPage(const TZRPanel &panel)
{
    // Four bytes per slot at 4s, so slot 12 ends at byte 51.
    return EventsPage(panel, EPanelCommunicator_Type::pcPSTN, [](QByteArray &page, int s, const TComm_Event &e) {
        // A 32-bit mask stored low byte first: byte a holds targets 8a to 8a + 7.
        const QByteArray mask = TargetMaskBytes(e, 4);
        for (int i = 0; i < 4; ++i)
            page[4 * s + i] = mask[i];
    });
}

bool DecodePstnEventTargetsPage(TZRPanel &panel, const QByteArray &page)
{
    return ReadEventsPage(panel, page, EPanelCommunicator_Type::pcPSTN,
                          [](const QByteArray &p, int s, TComm_Event &e) { ReadTargetMask(p.mid(4 * s, 4), e); });
}

QByteArray EncodePstnEventMessagesPage(const TZRPanel &panel)
{
    // One voice message number per slot, at byte s.
    return EventsPage(panel, EPanelCommunicator_Type::pcPSTN,
                      [](QByteArray &page, int s, const TComm_Event &e) { Put(page, s, e.Id_Vocale); });
}

bool DecodePstnEventMessagesPage(TZRPanel &panel, const QByteArray &page)
{
    return ReadEventsPage(panel, page, EPanelCommunicator_Type::pcPSTN,
                          [](const QByteArray &p, int s, TComm_Event &e) { e.Id_Vocale = Get(p, s); });
}

QByteArray EncodeNetworkEventsPage(const TZRPanel &)
{
    // Carries no event data, only NewPage's bytes sealed with their check byte.
    return Sealed(NewPage(kPageSize));
}

bool DecodeNetworkEventsPage(TZRPanel &, const QByteArray &page)
{
    return SizeAndCheckOk(page, kPageSize);
}

namespace {

// IP page layout: one target byte per slot at 16 + s, covering targets 0 to 7, and the first
// receiver's SIA customer code in four bytes at 30.
constexpr int kIpTargetsAt = 16;
constexpr int kIpCustomerCodeAt = 30;
constexpr int kIpCustomerCodeLength = 4;

} // namespace

QByteArray EncodeIpEventsPage(const TZRPanel &panel)
{
    QByteArray page = NewPage(kPageSize);
    for (int s = 0; s < kPanelEventSlots; ++s)
        if (const TComm_Event *e = PanelEvent(panel, s, EPanelCommunicator_Type::pcIP))
            page[kIpTargetsAt + s] = TargetMaskBytes(*e, 1)[0];
    // Without an IP board or a first receiver, the code bytes stay as NewPage made them.
    if (const TZR640IP *ip = panel.CommunicatorIP())
        if (const TZR640IpAddBkEntry *receiver = ip->Receiver(0))
            PutLowBytes(page, kIpCustomerCodeAt, kIpCustomerCodeLength, receiver->SiaCustomerCode);
    return Sealed(page);
}

bool DecodeIpEventsPage(TZRPanel &panel, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    // The page carries the code of the first receiver only; the others keep their own.
    if (const TZR640IP *ip = panel.CommunicatorIP())
        if (TZR640IpAddBkEntry *receiver = ip->Receiver(0))
            receiver->SiaCustomerCode = GetLowBytes(page, kIpCustomerCodeAt, kIpCustomerCodeLength);
    for (int s = 0; s < kPanelEventSlots; ++s)
        if (TComm_Event *e = PanelEvent(panel, s, EPanelCommunicator_Type::pcIP))
            ReadTargetMask(page.mid(kIpTargetsAt + s, 1), *e);
    return true;
}

QByteArray EncodePstnAddressBookLabels(const TZRPanel &panel)
{
    const TZR640Pstn &pstn = PstnOf(panel);
    QByteArray block = NewPage(kPstnLabelsBlockSize);
    for (int n = 0; n < kEntries; ++n)
        if (const TZR640PstnAddBkEntry *e = pstn.Entry(n)) {
            // Names are padded with spaces, or cut, to 20 characters before conversion. The reader
            // stops only at a zero byte, so the padding spaces come back as part of the name.
            const QByteArray ansi =
                halvec::TheLatin1().ConvertUnicodeToCodePage(e->name().leftJustified(kLabelWidth).left(kLabelWidth));
            for (int i = 0; i < std::min<int>(kLabelWidth, ansi.size()); ++i)
                block[kLabelWidth * n + i] = ansi[i];
        }
    // The last byte holds the sum of the bytes before it.
    block[kPstnLabelsBlockSize - 1] = static_cast<char>(PlainSum(block));
    return block;
}

bool DecodePstnAddressBookLabels(TZRPanel &panel, const QByteArray &block)
{
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    if (!pstn || block.size() != kPstnLabelsBlockSize)
        return false;
    for (int n = 0; n < kEntries; ++n)
        if (TZR640PstnAddBkEntry *e = pstn->Entry(n)) {
            QByteArray field = block.mid(kLabelWidth * n, kLabelWidth);
            // A field with no zero byte keeps all 20 bytes.
            field.truncate(field.indexOf('\0') < 0 ? kLabelWidth : field.indexOf('\0'));
            e->setName(halvec::TheLatin1().ConvertCodePageToUnicode(field));
        }
    return true;
}

QByteArray EncodePstnMessageLabels(const TZRPanel &panel)
{
    const TZR640Pstn &pstn = PstnOf(panel);
    QByteArray block = NewPage(kPstnLabelsBlockSize);
    // Covers only as many voice messages as both the board and the block have room for; the
    // decoder uses the same count.
    for (int n = 0; n < std::min(pstn.NUM_ENTRIES_MESSAGES(), kEntries); ++n)
        if (const TZR640PSTN_VoxMex *m = pstn.VoiceMessage(n))
            PutLowBytes(block, kLabelWidth * n, kLabelWidth, m->name());
    block[kPstnLabelsBlockSize - 1] = static_cast<char>(PlainSum(block));
    return block;
}

bool DecodePstnMessageLabels(TZRPanel &panel, const QByteArray &block)
{
    TZR640Pstn *pstn = panel.CommunicatorPSTN();
    if (!pstn || block.size() != kPstnLabelsBlockSize)
        return false;
    for (int n = 0; n < std::min(pstn->NUM_ENTRIES_MESSAGES(), kEntries); ++n)
        if (TZR640PSTN_VoxMex *m = pstn->VoiceMessage(n))
            m->setName(GetLowBytes(block, kLabelWidth * n, kLabelWidth));
    return true;
}

} // namespace zrc
