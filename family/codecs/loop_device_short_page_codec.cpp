/*
 * Packs one loop device into the ZR640's short page and reads it back. EncodeLoopDeviceShortPage
 * picks a writer by the device's dynamic type: detector, input/output module, sounder, or a call
 * point's single zone word. It then writes the disable, raw type code and LED/base bytes for every
 * device and seals the page. A null device gives a page with only bit 0 of the disable byte set.
 * DecodeLoopDeviceShortPage refuses that page, a page failing its size or check, and one whose
 * type code differs from the device's, and it makes these checks before any read that writes to
 * the device.
 */
#include "family/codecs/loop_device_page_codec.h"

#include "family/codecs/loop_device_page_parts.h"
#include "family/codecs/loop_device_page_rules.h"
#include "family/codecs/output_fields.h"
#include "family/codecs/page_fields.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/codecs/programming_pages.h"

#include <algorithm>

namespace zrc {

using namespace pagefields;
using namespace devicepage;
using namespace outputfields;
using halvec::ELoopDeviceFamily_Type;
using halvec::ELoopDevice_Type;

namespace {

// The ZR640's short page of one device, 64 bytes.
constexpr int kZoneWordsAt = 0;
// Three big-endian input words fill bytes 0 to 5, so the output records start right after them at
// byte 6.
constexpr int kModuleInputWords = 3;
constexpr int kModuleRecordsAt = 6;
// Each record holds packed zones in its bytes 0 to 2, trigger points from byte 3 and event bytes
// from byte 9. Four records cover bytes 6 to 53, and the per-output delay bytes follow at 54 to
// 57.
constexpr int kModuleRecordSize = 12;
constexpr int kModuleRecords = 4;
// A sounder's own layout: its zones take the words at 0 to 7, then triggers, events, one delay
// byte, five sound bytes at 39 to 43 and the subtype.
constexpr int kSounderTriggersAt = 28;
constexpr int kSounderEventsAt = 34;
constexpr int kSounderDelayAt = 38;
constexpr int kSoundsAt = 39;
constexpr int kSubtypeAt = 44;
constexpr int kModuleDelaysAt = 54;
// The door supervision time goes in the byte after this one, 59, which is also kOptionsAt, where
// the NUK flags go.
constexpr int kModuleOptionsAt = 58;
constexpr int kOptionsAt = 59;
constexpr int kDisableAt = 60;
constexpr int kTypeCodeAt = 61;
constexpr int kLedBaseAt = 62;

// Nine bits, zones 0 to 511; higher bits are dropped wherever the mask is applied.
constexpr int kZoneNumberMask = 0x01FF;

bool IsVotaOrVote(int type)
{
    return type == static_cast<int>(ELoopDevice_Type::dtVOTA5xx) ||
           type == static_cast<int>(ELoopDevice_Type::dtVOTE5xx);
}

// Reached only for the two types IsVotaOrVote accepts: dtVOTA5xx gets the five-bit tone form,
// dtVOTE5xx the four-bit tone with two volume bits.
ESoundForm ShortSoundForm(int type)
{
    return type == static_cast<int>(ELoopDevice_Type::dtVOTA5xx) ? ESoundForm::Tone5Volume1
                                                                  : ESoundForm::Tone4Volume2;
}

bool IsNuk(const TZRLoopDevice &d)
{
    return d.DeviceType() == ELoopDevice_Type::dtNUK520;
}

// One word per module input: connection, zone processing and the zone.
uint16_t InputWord(const TZRInputChannel &input)
{
    const halvec::TProcessing *p = input.Processing();
    const bool prealarm = p && p->EventDriven.Prealarm;
    const bool warning = p && p->EventDriven.Warning && !prealarm;
    const uint16_t zone = input.NumZones() > 0 ? input.zones.front() : 0;
    // Bits 15 to 13 hold the connection code, bit 12 own processing, bit 11 prealarm, bit 10
    // warning (cleared when prealarm is set) and bits 8 to 0 the zone; bit 9 stays clear. Example:
    // CNC (3), own processing, prealarm and zone 5 give 0x6000 | 0x1000 | 0x0800 | 5 = 0x7805.
    return static_cast<uint16_t>((ConnectionCode(input.Connection()) << 13) | ((p && !p->UseZoneSettings) << 12) |
                                 (prealarm << 11) | (warning << 10) | (zone & kZoneNumberMask));
}

// Reads bits 12, 11 and 10 as bits 4, 3 and 2 of the high byte. A connection code ConnectionOf
// does not map leaves the connection as it was, and a channel without processing or without a zone
// keeps those parts.
void ReadInputWord(uint16_t word, TZRInputChannel &input)
{
    if (const auto connection = ConnectionOf(static_cast<uint8_t>(word >> 13)))
        input.SetConnection(*connection);
    if (halvec::TProcessing *p = input.Processing()) {
        p->UseZoneSettings = !Bit(static_cast<uint8_t>(word >> 8), 4);
        p->EventDriven.Prealarm = Bit(static_cast<uint8_t>(word >> 8), 3);
        p->EventDriven.Warning = Bit(static_cast<uint8_t>(word >> 8), 2);
    }
    if (input.NumZones() > 0)
        input.zones.front() = word & kZoneNumberMask;
}

// The NUK keeps its flags in a byte of their own, with warning in bit 1 rather than 2 and cleared
// when prealarm is set; no processing gives 0.
uint8_t NukFlags(const TZRInputChannel &input)
{
    const halvec::TProcessing *p = input.Processing();
    if (!p)
        return 0;
    return BitIf(!p->UseZoneSettings, 4) | BitIf(p->EventDriven.Prealarm, 3) |
           BitIf(p->EventDriven.Warning && !p->EventDriven.Prealarm, 1);
}

void ReadNukFlags(uint8_t flags, TZRInputChannel &input)
{
    if (halvec::TProcessing *p = input.Processing()) {
        p->UseZoneSettings = !Bit(flags, 4);
        p->EventDriven.Prealarm = Bit(flags, 3);
        p->EventDriven.Warning = Bit(flags, 1);
    }
}

// Two zones packed in three bytes: the first from bit 15, the second in the low bits.
void PutPackedZones(QByteArray &page, int at, const TZROutChannel &o)
{
    const uint32_t first = o.NumZones() > 0 ? (o.zones[0] & kZoneNumberMask) : 0;
    const uint32_t second = o.NumZones() > 1 ? (o.zones[1] & kZoneNumberMask) : 0;
    // The first zone lands in bits 15 to 23 of the 24-bit value, the second in bits 0 to 8.
    // Example: zones 3 and 10 give 0x01800A, written as byte 0x01 then word 0x800A; reading shifts
    // right by 15 to get 3 and masks to get 10.
    const uint32_t packed = first * 32768u + second;
    Put(page, at, packed >> 16);
    halvec::PutBE16(page, at + 1, static_cast<uint16_t>(packed & 0xFFFF));
}

void ReadPackedZones(const QByteArray &page, int at, TZROutChannel &o)
{
    const uint32_t packed = (uint32_t(Get(page, at)) << 16) | halvec::GetBE16(page, at + 1);
    if (o.NumZones() > 0)
        o.zones[0] = static_cast<uint16_t>((packed >> 15) & kZoneNumberMask);
    if (o.NumZones() > 1)
        o.zones[1] = static_cast<uint16_t>(packed & kZoneNumberMask);
}

bool HasModuleOptionsByte(const TZRLoopDevice &d)
{
    return dynamic_cast<const TZRIOHAT520 *>(&d) || dynamic_cast<const TZRIOHAP520 *>(&d);
}

void PutModule(QByteArray &page, const TZRInOutDevice &module)
{
    // The NUK uses one input: an unmasked zone word, two threshold bytes (element 1 before element
    // 0), the two verification counts, the connection code and its flag byte.
    if (IsNuk(module)) {
        if (const TZRInputChannel *input = module.GetInputChannel(0)) {
            halvec::PutBE16(page, kZoneWordsAt, input->NumZones() > 0 ? input->zones.front() : 0);
            Put(page, 28, input->GetThresholdDayElement(1));
            Put(page, 29, input->GetThresholdDayElement(0));
            Put(page, 30, module.NumVerificheAllarme());
            Put(page, 31, module.NumVerificheAvviso());
            Put(page, 32, ConnectionCode(input->Connection()));
            Put(page, kOptionsAt, NukFlags(*input));
        }
    } else {
        // Other modules write one InputWord per input, at most three; a missing channel leaves its
        // word as NewPage made it.
        for (int n = 0; n < std::min<int>(module.MAX_INP_CHANNELS(), kModuleInputWords); ++n)
            if (const TZRInputChannel *input = module.GetInputChannel(n))
                halvec::PutBE16(page, kZoneWordsAt + 2 * n, InputWord(*input));
    }
    for (int n = 0; n < std::min<int>(module.MAX_OUT_CHANNELS(), kModuleRecords); ++n) {
        const TZROutChannel *out = module.GetOutputChannel(n);
        if (!out)
            continue;
        // Record n starts at 6 + 12n, so record 3 covers bytes 42 to 53; each output's LinkedDelay
        // takes byte 54 + n.
        const int at = kModuleRecordsAt + kModuleRecordSize * n;
        PutPackedZones(page, at, *out);
        PutZr640TriggerPoints(page, at + 3, *out);
        PutEventBytes(page, at + 9, *out, {});
        Put(page, kModuleDelaysAt + n, static_cast<uint32_t>(out->LinkedDelay));
    }
    // Written once: the conventional-line module has no outputs to repeat it for.
    if (HasModuleOptionsByte(module))
        Put(page, kModuleOptionsAt, ModuleOptionsByte(module));
    if (const auto *tsm = dynamic_cast<const TZRIOHAT520 *>(&module))
        Put(page, kModuleOptionsAt + 1, tsm->DoorSupervisionTime_s);
}

void ReadModule(const QByteArray &page, TZRInOutDevice &module)
{
    if (HasModuleOptionsByte(module))
        ReadModuleOptionsByte(module, Get(page, kModuleOptionsAt));
    if (auto *tsm = dynamic_cast<TZRIOHAT520 *>(&module))
        tsm->DoorSupervisionTime_s = Get(page, kModuleOptionsAt + 1);
    if (IsNuk(module)) {
        if (TZRInputChannel *input = module.GetInputChannel(0)) {
            // Unlike the input words, the NUK zone is read without the nine-bit mask.
            if (input->NumZones() > 0)
                input->zones.front() = halvec::GetBE16(page, kZoneWordsAt);
            input->SetThresholdDayElement(1, Get(page, 28));
            input->SetThresholdDayElement(0, Get(page, 29));
            module.SetNumVerificheAllarme(Get(page, 30));
            module.SetNumVerificheAvviso(Get(page, 31));
            if (const auto connection = ConnectionOf(Get(page, 32)))
                input->SetConnection(*connection);
            ReadNukFlags(Get(page, kOptionsAt), *input);
        }
    } else {
        for (int n = 0; n < std::min<int>(module.MAX_INP_CHANNELS(), kModuleInputWords); ++n)
            if (TZRInputChannel *input = module.GetInputChannel(n))
                ReadInputWord(halvec::GetBE16(page, kZoneWordsAt + 2 * n), *input);
    }
    for (int n = 0; n < std::min<int>(module.MAX_OUT_CHANNELS(), kModuleRecords); ++n) {
        TZROutChannel *out = module.GetOutputChannel(n);
        if (!out)
            continue;
        const int at = kModuleRecordsAt + kModuleRecordSize * n;
        ReadPackedZones(page, at, *out);
        ReadZr640TriggerPoints(page, at + 3, *out);
        ReadEventBytes(page, at + 9, *out, {});
        out->LinkedDelay = Get(page, kModuleDelaysAt + n);
    }
}

void PutSounder(QByteArray &page, const TZROutModDevice &sounder)
{
    if (const TZROutChannel *out = sounder.GetOutputChannel(0)) {
        // Up to four zones of output channel 0, unmasked; a channel with fewer zones leaves the
        // remaining words untouched.
        for (int i = 0; i < std::min(out->NumZones(), 4); ++i)
            halvec::PutBE16(page, kZoneWordsAt + 2 * i, out->zones[size_t(i)]);
        PutZr640TriggerPoints(page, kSounderTriggersAt, *out);
        PutEventBytes(page, kSounderEventsAt, *out, {});
        Put(page, kSounderDelayAt, static_cast<uint32_t>(out->LinkedDelay));
    }
    const int type = TypeOf(sounder);
    // Other sounders stop here, so their sound and subtype bytes are never written.
    if (!IsVotaOrVote(type))
        return;
    // The order of this array fixes bytes 39 to 43 and must match the one in ReadSounder.
    const TSound *sounds[] = {&sounder.SndAlarm, &sounder.SndPrealarm, &sounder.SndFault, &sounder.SndWarning,
                              &sounder.SndWalkTest};
    for (int i = 0; i < 5; ++i)
        Put(page, kSoundsAt + i, SoundByte(ShortSoundForm(type), type, *sounds[i]));
    Put(page, kSubtypeAt, SubtypeCode(sounder.Subtype()));
}

void ReadSounder(const QByteArray &page, TZROutModDevice &sounder)
{
    if (TZROutChannel *out = sounder.GetOutputChannel(0)) {
        for (int i = 0; i < std::min(out->NumZones(), 4); ++i)
            out->zones[size_t(i)] = halvec::GetBE16(page, kZoneWordsAt + 2 * i);
        ReadZr640TriggerPoints(page, kSounderTriggersAt, *out);
        ReadEventBytes(page, kSounderEventsAt, *out, {});
        out->LinkedDelay = Get(page, kSounderDelayAt);
    }
    const int type = TypeOf(sounder);
    if (!IsVotaOrVote(type))
        return;
    TSound *sounds[] = {&sounder.SndAlarm, &sounder.SndPrealarm, &sounder.SndFault, &sounder.SndWarning,
                        &sounder.SndWalkTest};
    for (int i = 0; i < 5; ++i)
        ReadSoundByte(ShortSoundForm(type), type, Get(page, kSoundsAt + i), *sounds[i]);
    // A code SubtypeOf does not know for this type leaves the subtype as it was.
    if (const auto subtype = SubtypeOf(type, Get(page, kSubtypeAt)))
        sounder.SetSubtype(*subtype);
}

uint8_t DisableByte(const TZRLoopDevice &d)
{
    // Devices other than input/output modules use only bit 1, set when disabled. Modules map
    // inputs 0 to 2 to bits 1 to 3 and outputs 0 to 3 to bits 4 to 7. Bit 0 is never set here, so
    // only the null-device page carries it. Example: input 1 and output 2 disabled give bits 2 and
    // 6, 0x44.
    if (d.DeviceFamily() != ELoopDeviceFamily_Type::dfIO_MOD)
        return BitIf(!d.enabled(), 1);
    uint8_t b = 0;
    for (int n = 0; n < std::min<int>(d.MAX_INP_CHANNELS(), 3); ++n)
        if (const TZRInputChannel *input = d.GetInputChannel(n))
            b |= BitIf(!input->Enabled(), n + 1);
    for (int n = 0; n < std::min<int>(d.MAX_OUT_CHANNELS(), 4); ++n)
        if (const TZROutChannel *out = d.GetOutputChannel(n))
            b |= BitIf(!out->Enabled(), n + 4);
    return b;
}

void ReadDisableByte(TZRLoopDevice &d, uint8_t b)
{
    // A module's own enabled flag is left alone; only its channels are read.
    if (d.DeviceFamily() != ELoopDeviceFamily_Type::dfIO_MOD) {
        d.SetEnabled(!Bit(b, 1));
        return;
    }
    for (int n = 0; n < std::min<int>(d.MAX_INP_CHANNELS(), 3); ++n)
        if (TZRInputChannel *input = d.GetInputChannel(n))
            input->SetEnabled(!Bit(b, n + 1));
    for (int n = 0; n < std::min<int>(d.MAX_OUT_CHANNELS(), 4); ++n)
        if (TZROutChannel *out = d.GetOutputChannel(n))
            out->SetEnabled(!Bit(b, n + 4));
}

} // namespace

QByteArray EncodeLoopDeviceShortPage(const TZRLoopDevice *device)
{
    QByteArray page = NewPage(kPageSize);
    if (!device) {
        // An empty slot, marked by bit 0, which DecodeLoopDeviceShortPage refuses.
        Put(page, kDisableAt, 1);
        return Sealed(page);
    }
    const TZRLoopDevice &d = *device;
    if (const auto *det = dynamic_cast<const TZRDetectorDevice *>(&d))
        PutDetector(page, *det, kShortPageDetectorLayout);
    else if (const auto *module = dynamic_cast<const TZRInOutDevice *>(&d))
        PutModule(page, *module);
    else if (const auto *sounder = dynamic_cast<const TZROutModDevice *>(&d))
        PutSounder(page, *sounder);
    else if (d.DeviceFamily() == ELoopDeviceFamily_Type::dfCALL_POINT)
        halvec::PutBE16(page, kZoneWordsAt, d.DevZone());
    Put(page, kDisableAt, DisableByte(d));
    // Decoding compares this byte with the device's code, so a page written for another model is
    // refused.
    Put(page, kTypeCodeAt, d.RawTypeCode());
    Put(page, kLedBaseAt, LedBaseByte(d));
    return Sealed(page);
}

bool DecodeLoopDeviceShortPage(TZRLoopDevice &device, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kPageSize) || Bit(Get(page, kDisableAt), 0) ||
        Get(page, kTypeCodeAt) != device.RawTypeCode())
        return false;
    auto *det = dynamic_cast<TZRDetectorDevice *>(&device);
    if (det && !DetectorSensitivitiesKnown(page, *det, kShortPageDetectorLayout))
        return false;

    ReadLedBaseByte(device, Get(page, kLedBaseAt));
    ReadDisableByte(device, Get(page, kDisableAt));
    if (det)
        ReadDetector(page, *det, kShortPageDetectorLayout);
    else if (auto *module = dynamic_cast<TZRInOutDevice *>(&device))
        ReadModule(page, *module);
    else if (auto *sounder = dynamic_cast<TZROutModDevice *>(&device))
        ReadSounder(page, *sounder);
    else if (device.DeviceFamily() == ELoopDeviceFamily_Type::dfCALL_POINT)
        device.SetDevZone(halvec::GetBE16(page, kZoneWordsAt));
    return true;
}

} // namespace zrc
