/*
 * Converts the panel's options to and from two layouts: the block of EncodePanelOptionsBlock and
 * DecodePanelOptionsBlock, and the ZR640 options page of EncodeOptionsPage and DecodeOptionsPage.
 * Both pairs share the helpers for access codes, presence codes, delay words, switch times,
 * network boards, communicators and MFI bits, at offsets that differ per layout. Each encoder can
 * take the panel's current page of the same layout, so that access codes the model does not know
 * are copied from it; a damaged current page throws. Decoders return false on a bad size or check,
 * and the block decoder also when the panel ID cannot be set.
 */
#include "family/codecs/options_page_codec.h"

#include "family/codecs/page_fields.h"
#include "family/codecs/sounder_tone_map.h"
#include "family/codecs/programming_pages.h"
#include "family/family_settings.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_pstn_communicator.h"

#include "platform/model/alarm_delay.h"
#include "platform/model/phisical_loop.h"
#include "platform/program_error.h"

#include <QTime>

#include <algorithm>

namespace zrc {

using namespace pagefields;
using halvec::Epanel_Variant;
using halvec::EpanelNet_Type;
using halvec::EpanelPsu_Type;
using halvec::EpanelWorkingMode_Type;
using halvec::EPhisicalLoopWiringMode_Type;
using halvec::Epresence_Type;
using halvec::EResoundModeOnNewAlarm;

namespace {

// Each access code takes five bytes, written and read as an LCD label.
constexpr int kCodeLength = 5;
// Caps on the slaves, repeaters and MFIs the pages hold, whatever counts the panel reports; eight
// MFIs fill one bit each of a byte.
constexpr int kMaxSlaves = 7;
constexpr int kMaxRepeaters = 8;
constexpr int kMaxMfis = 8;
// In the block each delay takes a ten-character name and a value byte in a 12-byte record.
constexpr int kDelays = 5;
constexpr int kDelayNameWidth = 10;

// Where an account's code sits and how the current block supplies an unknown one.
class TCodeSource
{
public:
    // A null page is allowed, and unknown codes are then left as NewPage made them. A page of the
    // wrong size or failing its check throws, since its codes cannot be copied.
    TCodeSource(const QByteArray *panelPage, int size) : FPage(panelPage)
    {
        if (FPage && !SizeAndCheckOk(*FPage, size))
            throw halvec::EProgramError(
                QStringLiteral("The panel's current options page is damaged: its access codes cannot be kept."));
    }

    // Copies the five bytes at the same offset of the current page, so that page must have the
    // layout being built; a null account writes nothing.
    void Put(QByteArray &page, int at, const TZRPanelUser *account) const
    {
        if (!account)
            return;
        if (!account->AccessCodeKnown() && FPage) {
            for (int i = 0; i < kCodeLength; ++i)
                page[at + i] = FPage->at(at + i);
            return;
        }
        WriteLcdLabel(page, at, kCodeLength, account->AccessCode());
    }

private:
    const QByteArray *FPage;
};

void ReadCode(const QByteArray &page, int at, TZRPanelUser *account)
{
    if (account)
        account->SetAccessCode(ReadLcdLabel(page, at, kCodeLength));
}

// Accounts: not present 0, present 1, present and enabled 2.
uint8_t AccountPresenceCode(Epresence_Type p)
{
    switch (p) {
    case Epresence_Type::prtPRESENT_NOT_ENABLED:
        return 1;
    case Epresence_Type::prtPRESENT_AND_ENABLED:
        return 2;
    default:
        // Not present, and any other enum value, give 0; reading back any code other than 1 or 2
        // gives not present.
        return 0;
    }
}

Epresence_Type AccountPresenceOf(uint8_t code)
{
    switch (code) {
    case 1:
        return Epresence_Type::prtPRESENT_NOT_ENABLED;
    case 2:
        return Epresence_Type::prtPRESENT_AND_ENABLED;
    default:
        return Epresence_Type::prtNOT_PRESENT;
    }
}

// Network boards: the block codes present as 2, the ZR640 page as 1; enabled is 3 in both.
uint8_t BoardPresenceCode(Epresence_Type p, uint8_t presentCode)
{
    switch (p) {
    case Epresence_Type::prtPRESENT_NOT_ENABLED:
        return presentCode;
    case Epresence_Type::prtPRESENT_AND_ENABLED:
        return 3;
    default:
        return 0;
    }
}

// Unknown codes leave the presence unchanged. Example: on the block (present code 2) a byte of 1
// changes nothing, while on the ZR640 page the same 1 means present.
void ReadBoardPresence(uint8_t code, uint8_t presentCode, Epresence_Type &p)
{
    if (code == 0)
        p = Epresence_Type::prtNOT_PRESENT;
    else if (code == presentCode)
        p = Epresence_Type::prtPRESENT_NOT_ENABLED;
    else if (code == 3)
        p = Epresence_Type::prtPRESENT_AND_ENABLED;
}

bool Present(Epresence_Type p)
{
    return p == Epresence_Type::prtPRESENT_NOT_ENABLED || p == Epresence_Type::prtPRESENT_AND_ENABLED;
}

uint8_t WorkingModeCode(EpanelWorkingMode_Type m)
{
    switch (m) {
    case EpanelWorkingMode_Type::pwmDAY:
        return 0;
    case EpanelWorkingMode_Type::pwmNIGHT:
        return 1;
    default:
        // Every mode other than day and night, auto among them, gives 2; WorkingModeOf maps 2 back
        // to auto and refuses anything above it.
        return 2;
    }
}

std::optional<EpanelWorkingMode_Type> WorkingModeOf(uint8_t code)
{
    switch (code) {
    case 0:
        return EpanelWorkingMode_Type::pwmDAY;
    case 1:
        return EpanelWorkingMode_Type::pwmNIGHT;
    case 2:
        return EpanelWorkingMode_Type::pwmAUTO;
    default:
        return std::nullopt;
    }
}

// The four delays both layouts keep as consecutive big-endian words: prealarm,
// investigation, power loss and silencing.
void PutDelayWords(QByteArray &page, int at, const TZRPanelOptions &o)
{
    // Eight bytes in all; the cast keeps only the low 16 bits of each value.
    const int delays[] = {o.PrealarmDelay, o.InvestigationDelay, o.PowerLossDelay, o.SilencingDelay};
    for (int i = 0; i < 4; ++i)
        halvec::PutBE16(page, at + 2 * i, static_cast<uint16_t>(delays[i]));
}

void ReadDelayWords(const QByteArray &page, int at, TZRPanelOptions &o)
{
    o.PrealarmDelay = halvec::GetBE16(page, at);
    o.InvestigationDelay = halvec::GetBE16(page, at + 2);
    o.PowerLossDelay = halvec::GetBE16(page, at + 4);
    o.SilencingDelay = halvec::GetBE16(page, at + 6);
}

void PutTime(QByteArray &page, int at, bool enabled, const QTime &t)
{
    // A disabled switch writes 0xFF for hour and minute, which TimeAt then rejects as out of
    // range.
    Put(page, at, enabled ? static_cast<uint32_t>(t.hour()) : 0xFF);
    Put(page, at + 1, enabled ? static_cast<uint32_t>(t.minute()) : 0xFF);
}

std::optional<QTime> TimeAt(const QByteArray &page, int at)
{
    const uint8_t h = Get(page, at);
    const uint8_t m = Get(page, at + 1);
    // An hour above 23 or a minute above 59 reads as no time, so 0xFF bytes mean the switch is
    // off.
    if (h > 23 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

QTime MinuteBefore(const QTime &t)
{
    // QTime wraps at midnight, so 00:00 gives 23:59.
    return t.addSecs(-60);
}

char NetworkRoleCharacter(EpanelNet_Type role)
{
    // The master is '>' and every other role the digit of its enum value, for example '2' for a
    // value of 2.
    return role == EpanelNet_Type::pntMASTER ? '>' : static_cast<char>('0' + static_cast<int>(role));
}

uint8_t CommunicatorBits(const TZRPanel &panel)
{
    uint8_t b = 0;
    // PSTN uses bits 0 (present), 4 (enabled), 7 (alarm events) and 3 (fault events); IP uses bits
    // 1, 5, 6 and 2. Example: an enabled PSTN sending only alarm events, with no IP, gives 0x91.
    if (const TZR640Pstn *pstn = panel.CommunicatorPSTN())
        b |= BitIf(Present(pstn->Presence), 0) | BitIf(pstn->Presence == Epresence_Type::prtPRESENT_AND_ENABLED, 4) |
             BitIf(pstn->AlarmEventsEnabled, 7) | BitIf(pstn->FaultEventsEnabled, 3);
    if (const TZR640IP *ip = panel.CommunicatorIP())
        b |= BitIf(Present(ip->Presence), 1) | BitIf(ip->Presence == Epresence_Type::prtPRESENT_AND_ENABLED, 5) |
             BitIf(ip->AlarmEventsEnabled, 6) | BitIf(ip->FaultEventsEnabled, 2);
    return b;
}

void ReadCommunicator(halvec::TPanelCommunicator *comm, uint8_t b, int present, int enabled, int alarm, int fault)
{
    if (!comm)
        return;
    // The enabled bit counts only when the present bit is set.
    comm->Presence = !Bit(b, present)   ? Epresence_Type::prtNOT_PRESENT
                     : Bit(b, enabled) ? Epresence_Type::prtPRESENT_AND_ENABLED
                                       : Epresence_Type::prtPRESENT_NOT_ENABLED;
    comm->AlarmEventsEnabled = Bit(b, alarm);
    comm->FaultEventsEnabled = Bit(b, fault);
}

void ReadCommunicators(TZRPanel &panel, uint8_t b)
{
    ReadCommunicator(panel.CommunicatorPSTN(), b, 0, 4, 7, 3);
    ReadCommunicator(panel.CommunicatorIP(), b, 1, 5, 6, 2);
}

void PutMfiBits(QByteArray &page, int at, const TZRPanel &panel)
{
    // Two bytes with bit n for MFI n: the first marks presence, the second presence with enabled.
    uint8_t present = 0;
    uint8_t enabled = 0;
    for (int n = 0; n < std::min<int>(panel.Num_Mfis(), kMaxMfis); ++n)
        if (const TZRNetwork_485_Device *mfi = panel.Mfis(n)) {
            present |= BitIf(Present(mfi->Presence), n);
            enabled |= BitIf(mfi->Presence == Epresence_Type::prtPRESENT_AND_ENABLED, n);
        }
    Put(page, at, present);
    Put(page, at + 1, enabled);
}

void ReadMfiBits(const QByteArray &page, int at, TZRPanel &panel)
{
    for (int n = 0; n < std::min<int>(panel.Num_Mfis(), kMaxMfis); ++n)
        if (TZRNetwork_485_Device *mfi = panel.Mfis(n))
            mfi->Presence = !Bit(Get(page, at), n)      ? Epresence_Type::prtNOT_PRESENT
                            : Bit(Get(page, at + 1), n) ? Epresence_Type::prtPRESENT_AND_ENABLED
                                                        : Epresence_Type::prtPRESENT_NOT_ENABLED;
}

void PutBoards(QByteArray &page, int slavesAt, int repeatersAt, const TZRPanel &panel, uint8_t presentCode)
{
    // One byte per board, slaves first; slots past the panel's count keep what NewPage wrote.
    for (int n = 0; n < std::min<int>(panel.Num_Slaves(), kMaxSlaves); ++n)
        if (const TZRNetwork_485_Device *d = panel.Slaves(n))
            Put(page, slavesAt + n, BoardPresenceCode(d->Presence, presentCode));
    for (int n = 0; n < std::min<int>(panel.Num_Repeaters(), kMaxRepeaters); ++n)
        if (const TZRNetwork_485_Device *d = panel.Repeaters(n))
            Put(page, repeatersAt + n, BoardPresenceCode(d->Presence, presentCode));
}

void ReadBoards(const QByteArray &page, int slavesAt, int repeatersAt, TZRPanel &panel, uint8_t presentCode)
{
    for (int n = 0; n < std::min<int>(panel.Num_Slaves(), kMaxSlaves); ++n)
        if (TZRNetwork_485_Device *d = panel.Slaves(n))
            ReadBoardPresence(Get(page, slavesAt + n), presentCode, d->Presence);
    for (int n = 0; n < std::min<int>(panel.Num_Repeaters(), kMaxRepeaters); ++n)
        if (TZRNetwork_485_Device *d = panel.Repeaters(n))
            ReadBoardPresence(Get(page, repeatersAt + n), presentCode, d->Presence);
}

template <typename Fn>
void ForEachPhysicalLoop(const TZRPanel &panel, int maxLoops, Fn fn)
{
    // Hands fn a zero-based index while the panel numbers loops from 1; missing loops are skipped.
    for (int n = 0; n < std::min<int>(panel.TOTAL_PHISICAL_LOOPS_NUM(), maxLoops); ++n)
        if (halvec::TPhisicalLoop *loop = panel.GetRawAbsolutePhisicalLoop2(n + 1))
            fn(n, *loop);
}

uint8_t WiringCode(EPhisicalLoopWiringMode_Type w)
{
    switch (w) {
    case EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES:
        return 0;
    case EPhisicalLoopWiringMode_Type::lwmTWO_WIRES:
        return 1;
    default:
        return 2;
    }
}

std::optional<EPhisicalLoopWiringMode_Type> WiringOf(uint8_t code, bool withNone)
{
    switch (code) {
    case 0:
        return EPhisicalLoopWiringMode_Type::lwmFOUR_WIRES;
    case 1:
        return EPhisicalLoopWiringMode_Type::lwmTWO_WIRES;
    case 2:
        // Code 2 means no wiring only with withNone (the block); on the ZR640 page it leaves the
        // loop's wiring, as every unknown code does.
        if (withNone)
            return EPhisicalLoopWiringMode_Type::lwNONE;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool FirstOutputDisabled(const TZRPanel &panel)
{
    const TZRPanelOut *out = panel.Output(0);
    // A missing output 0 counts as enabled and writes 0.
    return out && !out->Enabled();
}

void ReadFirstOutputDisabled(TZRPanel &panel, uint8_t b)
{
    if (TZRPanelOut *out = panel.Output(0))
        out->SetEnabled(b == 0);
}

bool IsUlVariant(const TZRPanel &panel)
{
    // A panel whose PanelVariant throws counts as not UL, so it gets variant code 0 and no
    // reminder times.
    try {
        const Epanel_Variant v = panel.PanelVariant();
        return v == Epanel_Variant::pvZR652UL || v == Epanel_Variant::pvZR674UL || v == Epanel_Variant::pvZR687UL;
    } catch (const halvec::EProgramError &) {
        return false;
    }
}

uint8_t VariantCode(const TZRPanel &panel)
{
    return IsUlVariant(panel) ? 2 : 0;
}

uint8_t PsuCode(const TZRPanel &panel)
{
    const halvec::TPowerSupply *psu = panel.RawPowerSupply();
    const auto *zrPsu = dynamic_cast<const TZRPsu *>(psu);
    // Only the two listed TZRPsu types get a nonzero code; any other supply, or none, gives 0,
    // which ReadPsuCode turns into a QMV35T24.
    switch (zrPsu ? zrPsu->PsuType() : EpanelPsu_Type::pstNONE) {
    case EpanelPsu_Type::pstQMV60T24:
        return 1;
    case EpanelPsu_Type::pstQMV140T24:
        return 2;
    default:
        return 0;
    }
}

void ReadPsuCode(TZRPanel &panel, uint8_t code)
{
    const auto *current = dynamic_cast<const TZRPsu *>(panel.RawPowerSupply());
    const EpanelPsu_Type type = current ? current->PsuType() : EpanelPsu_Type::pstNONE;
    // The supply is replaced only when its type differs, so a matching supply keeps its object; an
    // unknown code changes nothing.
    switch (code) {
    case 0:
        if (type != EpanelPsu_Type::pstQMV35T24)
            panel.SetPowerSupply(std::make_unique<TQMV35T24>(QStringLiteral("QMV35T24")));
        break;
    case 1:
        if (type != EpanelPsu_Type::pstQMV60T24)
            panel.SetPowerSupply(std::make_unique<TQMV60T24>(QStringLiteral("KQX75T24")));
        break;
    case 2:
        if (type != EpanelPsu_Type::pstQMV140T24)
            panel.SetPowerSupply(std::make_unique<TQMV140T24>(QStringLiteral("QMV140T24")));
        break;
    default:
        break;
    }
}

uint8_t BatteryCode(uint8_t type)
{
    // Passes through only the listed values and turns every other into 0; the same filter runs on
    // encode and on decode.
    switch (type) {
    case 0:
    case 7:
    case 12:
    case 17:
    case 25:
    case 38:
        return type;
    default:
        return 0;
    }
}

// Device types handed to the tone map for the four sound byte forms of wall and base sounders.
constexpr uint8_t kWallFirstFormType = 23;
constexpr uint8_t kBaseFirstFormType = 25;
constexpr uint8_t kWallSecondFormType = 42;
constexpr uint8_t kBaseSecondFormType = 40;

uint8_t WallFirstForm(const TSound &s)
{
    // Raw tone in bits 0 to 4, bit 5 for a volume other than zero, bit 6 for fast blink, bit 7 for
    // any blink intensity.
    return static_cast<uint8_t>((ToneToRawTone(kWallFirstFormType, s.Tone) & 0x1F) | BitIf(s.Volume != 0, 5) |
                                BitIf(s.BlinkAtHighFreq, 6) | BitIf(s.BlinkIntensity > 0, 7));
}

uint8_t BaseFirstForm(const TSound &s)
{
    // Volume is added at bit 4, so it fills bits 4 and 5 for volumes up to 3 over a raw tone below
    // 16. Example: raw tone 3 and volume 2 give 3 + 32 = 0x23 before the blink bits.
    uint8_t b = static_cast<uint8_t>(ToneToRawTone(kBaseFirstFormType, s.Tone) + 16u * s.Volume);
    halvec::SetBit8(b, 6, s.BlinkAtHighFreq);
    halvec::SetBit8(b, 7, s.BlinkIntensity > 0);
    return b;
}

uint8_t SecondForm(uint8_t deviceType, const TSound &s, bool volumeBit)
{
    // The second byte repeats the tone under its own type's table with a volume bit the caller
    // chooses; bit 5, for intensity above 1, is where intensity 2 is kept.
    uint8_t b = ToneToRawTone(deviceType, s.Tone);
    halvec::SetBit8(b, 4, volumeBit);
    halvec::SetBit8(b, 5, s.BlinkIntensity > 1);
    halvec::SetBit8(b, 6, s.BlinkAtHighFreq);
    halvec::SetBit8(b, 7, s.BlinkIntensity > 0);
    return b;
}

void ReadBlink(uint8_t first, uint8_t second, TSound &s)
{
    // Intensity is 2 when the second byte's bit 5 is set, else 1 when the first byte's bit 7 is
    // set, else 0.
    s.BlinkIntensity = Bit(second, 5) ? 2 : Bit(first, 7) ? 1 : 0;
    s.BlinkAtHighFreq = Bit(first, 6);
    s.Blink = Bit(first, 7);
}

void ReadWallSound(uint8_t first, uint8_t second, TSound &s)
{
    // Tone and volume come only from the first byte, so the tone of the second byte is never read
    // back.
    s.Tone = RawToneToTone(kWallFirstFormType, first & 0x1F);
    s.Volume = Bit(first, 5) ? 1 : 0;
    ReadBlink(first, second, s);
}

void ReadBaseSound(uint8_t first, uint8_t second, TSound &s)
{
    // The inverse of BaseFirstForm: tone from bits 0 to 3, volume from bits 4 and 5.
    s.Tone = RawToneToTone(kBaseFirstFormType, first & 0x0F);
    s.Volume = (first >> 4) & 0x03;
    ReadBlink(first, second, s);
}

// The identifier's code as the block carries it: four bytes, the ones an identifier too short
// to fill them leaves are zero and are no part of it (kept to two so that the brand marks
// still have their two characters).
QByteArray PanelIdCodeOf(const QByteArray &block)
{
    // Bytes 55 to 58. Example: four bytes whose last two are zero shrink to two; four whose last
    // alone is zero shrink to three.
    QByteArray code = halvec::THalvecPanel::ExtractCodeFromRawPanelId(block.mid(55, 4));
    while (code.size() > 2 && code.endsWith('\0'))
        code.chop(1);
    return code;
}

bool ReadPanelId(TZRPanel &panel, const QByteArray &block)
{
    try {
        // An identifier SetPanelId rejects makes the whole block decode fail.
        panel.SetPanelId(QString::fromLatin1(PanelIdCodeOf(block)));
        return true;
    } catch (const halvec::EProgramError &) {
        return false;
    }
}

} // namespace

QByteArray EncodePanelOptionsBlock(const TZRPanel &panel, const QByteArray *panelBlock)
{
    // In production test mode the supply and battery bytes carry 255 instead of the panel's codes.
    const bool productionTest = ProductionTestMode();
    const TCodeSource codes(panelBlock, kBlockPageSize);
    const TZRPanelOptions &o = *panel.Options();
    QByteArray page = NewPage(kBlockPageSize);

    // The block puts installer 0 before user 0; the ZR640 page swaps them.
    codes.Put(page, 0, panel.Installer(0));
    codes.Put(page, 5, panel.User(0));
    Put(page, 10, o.LockInstallerPwd ? 1 : 0);
    Put(page, 11, static_cast<uint32_t>(o.ResetDelay));
    PutDelayWords(page, 12, o);
    Put(page, 20, panel.ActiveLanguage());
    ForEachPhysicalLoop(panel, 8,
                        [&](int n, const halvec::TPhisicalLoop &loop) { Put(page, 21 + n, WiringCode(loop.WiringMode)); });
    Put(page, 29, WorkingModeCode(o.PanelWorkingMode));
    PutTime(page, 30, o.SwNightToDayEnable, o.TimeNightToDay);
    PutTime(page, 32, o.SwDayToNightEnable, o.TimeDayToNight);
    Put(page, 34, FirstOutputDisabled(panel) ? 1 : 0);
    Put(page, 35, o.ConvZoneDisabled ? 1 : 0);
    Put(page, 36, static_cast<uint8_t>(NetworkRoleCharacter(panel.PanelNetType())));
    Put(page, 37, BitIf(o.NetworkEnabled, 0) | BitIf(o.NetworkCommands, 1) | BitIf(o.NetworkBuzzSilence, 3));
    PutBoards(page, 38, 45, panel, 2);
    PutMfiBits(page, 53, panel);
    QByteArray rawId;
    // When no raw ID can be built from brand and ID, the stored raw ID is used; at most four bytes
    // are written, and a shorter ID leaves the rest as NewPage made them.
    try {
        rawId = halvec::THalvecPanel::CreateRawPanelId(panel.PanelBrand(), panel.PanelId().toLatin1());
    } catch (const halvec::EProgramError &) {
        rawId = panel.RawPanelId();
    }
    for (int i = 0; i < std::min<int>(4, rawId.size()); ++i)
        page[55 + i] = rawId[i];
    Put(page, 59, CommunicatorBits(panel));
    // Record d starts at 60 + 12d: ten name characters, then the delay in tens, so delay 4 ends at
    // byte 118. Example: 155 is written as 15 and reads back as 150.
    for (int d = 0; d < std::min<int>(panel.NUM_ALARM_DELAYS(), kDelays); ++d)
        if (const halvec::TAlarmDelay *delay = panel.GetDelay(d)) {
            WriteLcdLabel(page, 60 + 12 * d, kDelayNameWidth, delay->name());
            Put(page, 60 + 12 * d + kDelayNameWidth, static_cast<uint32_t>(delay->DelayValue / 10));
        }
    // Installer 1 takes 120 to 124 with its presence at 125; users 1 to 7 follow in 8-byte slots
    // from 128, user 7 ending at byte 181.
    codes.Put(page, 120, panel.Installer(1));
    if (const TZRPanelUser *installer = panel.Installer(1))
        Put(page, 125, AccountPresenceCode(installer->presence()));
    for (int n = 1; n <= 7; ++n)
        if (const TZRPanelUser *user = panel.User(n)) {
            const int at = 128 + 8 * (n - 1);
            codes.Put(page, at, user);
            Put(page, at + kCodeLength, AccountPresenceCode(user->presence()));
        }
    Put(page, 184, VariantCode(panel));
    Put(page, 185, productionTest ? 255 : PsuCode(panel));
    Put(page, 186, static_cast<uint32_t>(o.ReActivationOnNewAlarm));
    Put(page, 187, productionTest ? 255 : BatteryCode(panel.InstalledBatteryType()));
    Put(page, 189, o.SilencingDelayDisabled ? 1 : 0);
    Put(page, 190, static_cast<uint32_t>(o.MonostableOutputsDuration));
    Put(page, 191, o.ScreenSaverDisabled ? 1 : 0);
    const auto &reminders = o.ResoundAndRetransmitTimes();
    // Only UL panels with at least three reminders write them, two bytes each from 192; a disabled
    // reminder is 0xFF, 0xFF.
    if (IsUlVariant(panel) && reminders.size() > 2)
        for (int r = 0; r < 3; ++r) {
            const TReminderTime &t = *reminders[size_t(r)];
            Put(page, 192 + 2 * r, t.Enabled ? t.Hours : 0xFF);
            Put(page, 193 + 2 * r, t.Enabled ? t.Minutes : 0xFF);
        }
    // Wall sounds fill bytes 198 to 200 and 206 to 208, base sounds 201 to 203 and 209 to 211,
    // each in the order alarm, prealarm, warning. The second-form volume bit is volume other than
    // zero for wall, above 1 for base.
    const TSound *wall[] = {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning};
    const TSound *base[] = {&o.AvBaseSndAlarm, &o.AvBaseSndPrealarm, &o.AvBaseSndWarning};
    for (int i = 0; i < 3; ++i) {
        Put(page, 198 + i, WallFirstForm(*wall[i]));
        Put(page, 201 + i, BaseFirstForm(*base[i]));
        Put(page, 206 + i, SecondForm(kWallSecondFormType, *wall[i], wall[i]->Volume != 0));
        Put(page, 209 + i, SecondForm(kBaseSecondFormType, *base[i], base[i]->Volume > 1));
    }
    Put(page, 204, BitIf(o.PulseOnPrealarm, 2) | BitIf(o.PulseOnWarning, 3) | BitIf(o.PulseOnDetectorAlarm, 4));
    Put(page, 205, static_cast<uint32_t>(o.TimedWarningDuration));
    Put(page, 212, Present(panel.GatewayPresent()) ? 1 : 0);
    Put(page, 213, panel.GatewayPresent() == Epresence_Type::prtPRESENT_AND_ENABLED ? 1 : 0);
    return Sealed(page);
}

bool DecodePanelOptionsBlock(TZRPanel &panel, const QByteArray &block)
{
    if (!SizeAndCheckOk(block, kBlockPageSize))
        return false;
    // The only step that can refuse the block, so it goes first.
    if (!ReadPanelId(panel, block))
        return false;
    TZRPanelOptions &o = *panel.Options();

    ReadDelayWords(block, 12, o);
    o.ResetDelay = Get(block, 11);
    o.MonostableOutputsDuration = Get(block, 190);
    o.TimedWarningDuration = Get(block, 205);

    // An unknown mode falls back to day.
    o.PanelWorkingMode = WorkingModeOf(Get(block, 29)).value_or(EpanelWorkingMode_Type::pwmDAY);
    const std::optional<QTime> dayToNight = TimeAt(block, 32);
    const std::optional<QTime> nightToDay = TimeAt(block, 30);
    // A missing time is set one minute before the other. Example: day-to-night at 20:00 with 0xFF
    // night-to-day bytes gives night-to-day 19:59. With neither time valid the panel goes to day
    // mode with 06:00 and 20:00.
    if (dayToNight && nightToDay) {
        o.TimeDayToNight = *dayToNight;
        o.TimeNightToDay = *nightToDay;
    } else if (dayToNight) {
        o.TimeDayToNight = *dayToNight;
        o.TimeNightToDay = MinuteBefore(*dayToNight);
    } else if (nightToDay) {
        o.TimeNightToDay = *nightToDay;
        o.TimeDayToNight = MinuteBefore(*nightToDay);
    } else {
        o.PanelWorkingMode = EpanelWorkingMode_Type::pwmDAY;
        o.TimeNightToDay = QTime(6, 0);
        o.TimeDayToNight = QTime(20, 0);
    }
    // Both switches end up enabled, whatever the time bytes held.
    o.SwDayToNightEnable = true;
    o.SwNightToDayEnable = true;

    o.ConvZoneDisabled = Get(block, 35) != 0;
    ReadFirstOutputDisabled(panel, Get(block, 34));
    o.ScreenSaverDisabled = Get(block, 191) != 0;
    // Codes above 2 leave the resound mode as it was.
    if (Get(block, 186) <= 2)
        o.ReActivationOnNewAlarm = static_cast<EResoundModeOnNewAlarm>(Get(block, 186));
    o.SilencingDelayDisabled = Get(block, 189) != 0;

    auto &reminders = o.ResoundAndRetransmitTimes();
    // A reminder is enabled only when neither byte is 0xFF; a disabled one keeps its previous
    // hours and minutes.
    if (IsUlVariant(panel) && reminders.size() > 2)
        for (int r = 0; r < 3; ++r) {
            TReminderTime &t = *reminders[size_t(r)];
            const uint8_t h = Get(block, 192 + 2 * r);
            const uint8_t m = Get(block, 193 + 2 * r);
            t.Enabled = h != 0xFF && m != 0xFF;
            if (t.Enabled) {
                t.Hours = h;
                t.Minutes = m;
            }
        }

    const uint8_t network = Get(block, 37);
    o.NetworkEnabled = Bit(network, 0);
    o.NetworkCommands = Bit(network, 1);
    o.NetworkBuzzSilence = Bit(network, 3);
    ReadBoards(block, 38, 45, panel, 2);
    ReadMfiBits(block, 53, panel);

    for (int d = 0; d < std::min<int>(panel.NUM_ALARM_DELAYS(), kDelays); ++d)
        if (halvec::TAlarmDelay *delay = panel.GetDelay(d)) {
            // The byte counts in tens, so values run 0 to 2550 in steps of 10.
            delay->DelayValue = 10 * Get(block, 60 + 12 * d + kDelayNameWidth);
            delay->setName(ReadLcdLabel(block, 60 + 12 * d, kDelayNameWidth));
        }

    o.LockInstallerPwd = Get(block, 10) != 0;
    ReadCode(block, 5, panel.User(0));
    ReadCode(block, 0, panel.Installer(0));
    for (int n = 1; n <= 7; ++n)
        if (TZRPanelUser *user = panel.User(n)) {
            const int at = 128 + 8 * (n - 1);
            user->SetPresence(AccountPresenceOf(Get(block, at + kCodeLength)));
            ReadCode(block, at, user);
        }
    if (TZRPanelUser *installer = panel.Installer(1)) {
        installer->SetPresence(AccountPresenceOf(Get(block, 125)));
        ReadCode(block, 120, installer);
    }

    panel.SetActiveLanguage(Get(block, 20));
    ForEachPhysicalLoop(panel, 8, [&](int n, halvec::TPhisicalLoop &loop) {
        if (const auto wiring = WiringOf(Get(block, 21 + n), true))
            loop.WiringMode = *wiring;
    });

    ReadCommunicators(panel, Get(block, 59));
    // Byte 212 must be exactly 1 for a gateway, and then a byte 213 of 1 means enabled.
    panel.SetGatewayPresent(Get(block, 212) != 1   ? Epresence_Type::prtNOT_PRESENT
                            : Get(block, 213) == 1 ? Epresence_Type::prtPRESENT_AND_ENABLED
                                                   : Epresence_Type::prtPRESENT_NOT_ENABLED);
    ReadPsuCode(panel, Get(block, 185));
    // Battery codes outside the listed values are stored as 0.
    panel.SetInstalledBatteryType(BatteryCode(Get(block, 187)));

    TSound *wall[] = {&o.CantaraSndAlarm, &o.CantaraSndPrealarm, &o.CantaraSndWarning};
    TSound *base[] = {&o.AvBaseSndAlarm, &o.AvBaseSndPrealarm, &o.AvBaseSndWarning};
    for (int i = 0; i < 3; ++i) {
        ReadWallSound(Get(block, 198 + i), Get(block, 206 + i), *wall[i]);
        ReadBaseSound(Get(block, 201 + i), Get(block, 209 + i), *base[i]);
    }
    const uint8_t pulses = Get(block, 204);
    o.PulseOnPrealarm = Bit(pulses, 2);
    o.PulseOnWarning = Bit(pulses, 3);
    o.PulseOnDetectorAlarm = Bit(pulses, 4);
    return true;
}

bool DecodePanelIdFromOptionsBlock(TZRPanel &panel, const QByteArray &block)
{
    return SizeAndCheckOk(block, kBlockPageSize) && ReadPanelId(panel, block);
}

QByteArray EncodeOptionsPage(const TZRPanel &panel, const QByteArray *panelPage)
{
    const TCodeSource codes(panelPage, kPageSize);
    const TZRPanelOptions &o = *panel.Options();
    QByteArray page = NewPage(kPageSize);
    // Unlike the block, user 0 comes first at 0 and installer 0 at 5.
    codes.Put(page, 0, panel.User(0));
    codes.Put(page, 5, panel.Installer(0));
    PutDelayWords(page, 10, o);
    Put(page, 18, panel.ActiveLanguage());
    // Only the first two loops; a loop without wiring leaves its byte as NewPage made it.
    ForEachPhysicalLoop(panel, 2, [&](int n, const halvec::TPhisicalLoop &loop) {
        if (loop.WiringMode != EPhisicalLoopWiringMode_Type::lwNONE)
            Put(page, 19 + n, WiringCode(loop.WiringMode));
    });
    PutTime(page, 21, o.SwNightToDayEnable, o.TimeNightToDay);
    PutTime(page, 23, o.SwDayToNightEnable, o.TimeDayToNight);
    Put(page, 25, FirstOutputDisabled(panel) ? 1 : 0);
    Put(page, 26, o.ConvZoneDisabled ? 1 : 0);
    // Bit 2 holds the inverse of the network flag, and DecodeOptionsPage does not read it back.
    Put(page, 27,
        BitIf(o.NetworkEnabled, 0) | BitIf(o.NetworkCommands, 1) | BitIf(!o.NetworkEnabled, 2) |
            BitIf(o.NetworkBuzzSilence, 3));
    Put(page, 28, WorkingModeCode(o.PanelWorkingMode));
    Put(page, 29, static_cast<uint8_t>(NetworkRoleCharacter(panel.PanelNetType())));
    // Slaves take bytes 30 to 36 and repeaters 37 to 44, with 1 as the present code.
    PutBoards(page, 30, 37, panel, 1);
    Put(page, 50, CommunicatorBits(panel));
    // Only the delay values, in tens, at 51 to 55; this page holds no delay names.
    for (int d = 0; d < std::min<int>(panel.NUM_ALARM_DELAYS(), kDelays); ++d)
        if (const halvec::TAlarmDelay *delay = panel.GetDelay(d))
            Put(page, 51 + d, static_cast<uint32_t>(delay->DelayValue / 10));
    Put(page, 56, static_cast<uint32_t>(o.ResetDelay));
    Put(page, 57, o.LockInstallerPwd ? 1 : 0);
    PutMfiBits(page, 58, panel);
    return Sealed(page);
}

bool DecodeOptionsPage(TZRPanel &panel, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize))
        return false;
    TZRPanelOptions &o = *panel.Options();
    ReadDelayWords(page, 10, o);
    o.ResetDelay = Get(page, 56);
    // An unknown mode leaves the mode as it was.
    if (const auto mode = WorkingModeOf(Get(page, 28)))
        o.PanelWorkingMode = *mode;
    const std::optional<QTime> dayToNight = TimeAt(page, 23);
    const std::optional<QTime> nightToDay = TimeAt(page, 21);
    // Unlike the block, each switch is enabled only when its time bytes are valid, and an invalid
    // time leaves the stored time.
    o.SwDayToNightEnable = dayToNight.has_value();
    if (dayToNight)
        o.TimeDayToNight = *dayToNight;
    o.SwNightToDayEnable = nightToDay.has_value();
    if (nightToDay)
        o.TimeNightToDay = *nightToDay;
    o.ConvZoneDisabled = Get(page, 26) != 0;
    ReadFirstOutputDisabled(panel, Get(page, 25));
    const uint8_t network = Get(page, 27);
    o.NetworkEnabled = Bit(network, 0);
    o.NetworkCommands = Bit(network, 1);
    o.NetworkBuzzSilence = Bit(network, 3);
    ReadBoards(page, 30, 37, panel, 1);
    ReadMfiBits(page, 58, panel);
    for (int d = 0; d < std::min<int>(panel.NUM_ALARM_DELAYS(), kDelays); ++d)
        if (halvec::TAlarmDelay *delay = panel.GetDelay(d))
            delay->DelayValue = 10 * Get(page, 51 + d);
    o.LockInstallerPwd = Get(page, 57) != 0;
    ReadCode(page, 0, panel.User(0));
    ReadCode(page, 5, panel.Installer(0));
    panel.SetActiveLanguage(Get(page, 18));
    ForEachPhysicalLoop(panel, 2, [&](int n, halvec::TPhisicalLoop &loop) {
        if (const auto wiring = WiringOf(Get(page, 19 + n), false))
            loop.WiringMode = *wiring;
    });
    ReadCommunicators(panel, Get(page, 50));
    return true;
}

} // namespace zrc
