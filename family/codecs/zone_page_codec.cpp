/*
 * Encodes one zone's settings into a page and decodes them back. Both directions resolve the zone
 * through ZoneOf, so a bad zone number throws before the page is looked at. The encoder starts
 * from NewPage, writes fixed offsets and passes the page to Sealed. The decoder rejects a bad page
 * through SizeAndCheckOk before it changes anything on the zone. The PSTN and IP sections are
 * written or read only when the zone has those event records. Without a record, the encoder leaves
 * those bytes alone and the decoder ignores them.
 */
#include "family/codecs/zone_page_codec.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <algorithm>

namespace zrc {

using namespace pagefields;
using halvec::E_ZoneWalkTestMode_Type;
using halvec::TGeneralEventMask;

namespace {

constexpr int kPrealarmAt = 2;
constexpr int kOptions1At = 4;
constexpr int kOptions2At = 5;
constexpr int kNameAt = 7;
constexpr int kNameWidth = 20;
constexpr int kVoiceMessageAt = 27;
constexpr int kPstnTargetsAt = 28;
constexpr int kPstnActionsAt = 32;
constexpr int kIpActionsAt = 33;
constexpr int kIpTargetsAt = 34;

TZRZone &ZoneOf(const TZRPanel &panel, int zoneNumber)
{
    // Zone numbers count from 1 and are turned into a 0-based index. Number 0, a number above
    // ZONES_NUM and a null Zone result all take the throwing path.
    TZRZone *zone = zoneNumber >= 1 && zoneNumber <= panel.ZONES_NUM() ? panel.Zone(zoneNumber - 1) : nullptr;
    if (!zone)
        throw halvec::EProgramError(QStringLiteral("Zone [%1] not available on this panel.").arg(zoneNumber));
    return *zone;
}

uint8_t Actions(const TGeneralEventMask &m)
{
    // The five event kinds take bits 7 down to 3, and bits 2 to 0 stay clear. Example: Alarm and
    // Fault give 0x80 | 0x10 = 0x90.
    return BitIf(m.Alarm, 7) | BitIf(m.Prealarm, 6) | BitIf(m.Warning, 5) | BitIf(m.Fault, 4) |
           BitIf(m.WalkTest, 3);
}

void ReadActions(uint8_t b, TGeneralEventMask &m)
{
    // This is the reverse of Actions. Bits 2 to 0 of the byte are ignored.
    m.Alarm = Bit(b, 7);
    m.Prealarm = Bit(b, 6);
    m.Warning = Bit(b, 5);
    m.Fault = Bit(b, 4);
    m.WalkTest = Bit(b, 3);
}

// Bit n of the byte at `at` + n / 8 stands for target n, low byte first.
void PutTargets(QByteArray &page, int at, int bytes, const halvec::TComm_Event &e)
{
    // The loop stops at the smaller of the communicator's target count and the field's width: 32
    // bits for PSTN (4 bytes) and 8 for IP (1 byte). Target 10 lands in byte at + 1, bit 2. Bits
    // are only ORed in, so a target that is off adds nothing.
    for (int n = 0; n < std::min(e.NUM_AVAILABLE_TARGETS(), 8 * bytes); ++n)
        if (e.Targets_Mask[size_t(n)])
            page[at + n / 8] = static_cast<char>(Get(page, at + n / 8) | (1u << (n % 8)));
}

void ReadTargets(const QByteArray &page, int at, int bytes, halvec::TComm_Event &e)
{
    // Only mask entries below the same limit are overwritten. Targets past the field's width keep
    // their current value.
    for (int n = 0; n < std::min(e.NUM_AVAILABLE_TARGETS(), 8 * bytes); ++n)
        e.Targets_Mask[size_t(n)] = Bit(Get(page, at + n / 8), n % 8);
}

uint8_t WalkTestBits(const TZRZone &z)
{
    // With walk test off the whole field is 0, so SoundersOn is not stored at all.
    if (!z.WalkTest)
        return 0;
    uint8_t b = BitIf(z.SoundersOn, 1);
    switch (z.WalkTestMode) {
    case E_ZoneWalkTestMode_Type::zwtmALL_DEVICES:
        b |= BitIf(true, 5);
        break;
    case E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY:
        b |= BitIf(true, 3);
        break;
    case E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS:
        b |= BitIf(true, 2);
        break;
    }
    return b;
}

} // namespace

QByteArray EncodeZonePage(const TZRPanel &panel, int zoneNumber)
{
    const TZRZone &z = ZoneOf(panel, zoneNumber);
    QByteArray page = NewPage(kPageSize);
    // The duration is stored big-endian in 16 bits, so larger values wrap: 70000 s is stored as
    // 4464.
    halvec::PutBE16(page, kPrealarmAt, static_cast<uint16_t>(z.PrealarmDuration_s & 0xFFFF));
    Put(page, kOptions1At, BitIf(z.DriftCompensation, 4) | BitIf(z.Prealarm, 5) | BitIf(z.DetectorWarning, 6));
    // Bit 6 holds the inverted enabled flag, so a disabled zone sets it. The decoder reads it back
    // through setEnabled(!Bit).
    Put(page, kOptions2At,
        WalkTestBits(z) | BitIf(z.SmokeDelay, 4) | BitIf(!z.enabled(), 6) | BitIf(z.DoubleKnock, 7));
    WriteLcdLabel(page, kNameAt, kNameWidth, z.name());
    if (const TZR640PSTN_Event *pstn = z.Pstn_Events()) {
        Put(page, kVoiceMessageAt, pstn->Id_Vocale);
        PutTargets(page, kPstnTargetsAt, 4, *pstn);
        Put(page, kPstnActionsAt, Actions(pstn->Trigger_Mask.General));
    }
    if (const TZR640IP_Event *ip = z.IP_Events()) {
        Put(page, kIpActionsAt, Actions(ip->Trigger_Mask.General));
        PutTargets(page, kIpTargetsAt, 1, *ip);
    }
    return Sealed(page);
}

bool DecodeZonePage(TZRPanel &panel, int zoneNumber, const QByteArray &page)
{
    TZRZone &z = ZoneOf(panel, zoneNumber);
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    z.setName(ReadLcdLabel(page, kNameAt, kNameWidth));
    const uint8_t opt1 = Get(page, kOptions1At);
    z.DriftCompensation = Bit(opt1, 4);
    z.Prealarm = Bit(opt1, 5);
    z.DetectorWarning = Bit(opt1, 6);
    const uint8_t opt2 = Get(page, kOptions2At);
    z.SmokeDelay = Bit(opt2, 4);
    z.setEnabled(!Bit(opt2, 6));
    z.DoubleKnock = Bit(opt2, 7);
    // Walk test counts as on if any of the three mode bits is set. Example: opt2 = 0x28 (bits 5
    // and 3) gives walk test on, and mode CALL_POINTS_ONLY because bit 3 is tested after bit 5.
    z.WalkTest = Bit(opt2, 5) || Bit(opt2, 3) || Bit(opt2, 2);
    if (z.WalkTest) {
        // The last mode bit set wins.
        if (Bit(opt2, 5))
            z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_DEVICES;
        if (Bit(opt2, 3))
            z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmCALL_POINTS_ONLY;
        if (Bit(opt2, 2))
            z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_EXCEPT_CALL_POINTS;
        z.SoundersOn = Bit(opt2, 1);
    } else {
        // These are the values WalkTestBits ignores when walk test is off. Resetting them means a
        // decode followed by an encode gives the same zero field.
        z.WalkTestMode = E_ZoneWalkTestMode_Type::zwtmALL_DEVICES;
        z.SoundersOn = false;
    }
    z.PrealarmDuration_s = halvec::GetBE16(page, kPrealarmAt);
    if (TZR640PSTN_Event *pstn = z.Pstn_Events()) {
        pstn->Id_Vocale = Get(page, kVoiceMessageAt);
        ReadTargets(page, kPstnTargetsAt, 4, *pstn);
        ReadActions(Get(page, kPstnActionsAt), pstn->Trigger_Mask.General);
    }
    if (TZR640IP_Event *ip = z.IP_Events()) {
        ReadTargets(page, kIpTargetsAt, 1, *ip);
        ReadActions(Get(page, kIpActionsAt), ip->Trigger_Mask.General);
    }
    return true;
}

} // namespace zrc
