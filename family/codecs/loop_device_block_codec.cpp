/*
 * Encodes and decodes the 256-byte programming block of one loop device, and finds the device at a
 * loop address. Encoding starts from NewPage and writes the family's own fields: detector
 * programming, module inputs and options, a call point's zone, or a sounder's tones. It then
 * writes the output records, the physical loop byte, the presence and disable masks and the type,
 * LED/base and variant bytes. Decoding runs LoopDevicePageFault first, so a refused page changes
 * nothing. It then reads the LED/base byte, the enable bits, the family fields and the output
 * records. Byte rules and the detector layout come from devicepage.
 */
#include "family/codecs/loop_device_page_codec.h"

#include "family/codecs/loop_device_page_parts.h"
#include "family/codecs/loop_device_page_rules.h"
#include "family/codecs/output_fields.h"
#include "family/codecs/page_fields.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_io_module_models.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <algorithm>
#include <array>

namespace zrc {

using namespace pagefields;
using namespace devicepage;
using namespace outputfields;
using halvec::EInputConnection_Type;
using halvec::ELoopDeviceBase_Type;
using halvec::ELoopDeviceFamily_Type;
using halvec::EGeneralEvent_Type;

namespace {

// Every input and output channel count is clamped to four through Channels, as the page has slots
// for four of each.
constexpr int kMaxChannels = 4;
// Output records are 28 bytes each from offset 68, so records 0 to 3 start at 68, 96, 124 and 152
// and end at 180, where kCommonAt begins.
constexpr int kOutputsAt = 68;
constexpr int kRecordSize = 28;
// Family bytes: a module's option byte and a second module byte, or a sounder's five sound bytes
// and its subtype byte at +5.
constexpr int kCommonAt = 180;
constexpr int kPhysicalLoopAt = 188;
// In the presence and disable bytes, bits 0 to 3 stand for input channels and bits 4 to 7 for
// output records.
constexpr int kPresenceAt = 189;
constexpr int kDisableAt = 190;
constexpr int kTypeCodeAt = 191;
constexpr int kLedBaseAt = 192;
constexpr int kVariantAt = 194;

// Module input programming.
constexpr int kInputRecordsAt = 32;
// Input n's record starts at 32 + 8 * n after four 8-byte zone lists at 0 to 31, so input 2's
// record is at 48.
constexpr int kInputRecordSize = 8;

int Channels(int count)
{
    return std::min(count, kMaxChannels);
}

// Which of the optional bits an output record carries for its output.
struct SRecordRules
{
    // The event bits PutEventBytes and ReadEventBytes carry for this record.
    SEventBits events;
    // Whether option bit 1 carries the Monostable flag.
    bool monostable = true;
    // Whether option bits 0 and 2 to 5 carry the timed warning, pulse and panel-settings flags.
    bool sounderExtras = false;
};

// Output modules set the NAC fire bit only for types SetsNacFireBit lists, and HAS520 devices
// always set it. Activation on disablement goes with IO modules only, and the sounder extras go
// with output modules and HAS520 devices.
SRecordRules DeviceOutputRules(const TZRLoopDevice &device)
{
    const int type = TypeOf(device);
    const bool sounder = device.DeviceFamily() == ELoopDeviceFamily_Type::dfOUTPUT_MOD;
    const bool snm = device.DeviceType() == halvec::ELoopDevice_Type::dtHAS520;
    SRecordRules r;
    r.events.nacFire = (sounder && SetsNacFireBit(type)) || snm;
    r.events.activeOnDisablement = device.DeviceFamily() == ELoopDeviceFamily_Type::dfIO_MOD;
    r.sounderExtras = sounder || snm;
    return r;
}

// Base outputs keep the monostable bit and remote LEDs carry no option bits. Both set the first
// field of SEventBits and clear the second.
constexpr SRecordRules kBaseOutputRules{{true, false}, true, false};
constexpr SRecordRules kRemoteLedRules{{true, false}, false, false};

// Record layout from at: up to four big-endian zones at +0, trigger points at +8, event bytes from
// +20, the linked delay at +23 and the option byte at +24.
void PutOutputRecord(QByteArray &page, int at, const TZROutChannel &o, const SRecordRules &r)
{
    for (int i = 0; i < Channels(o.NumZones()); ++i)
        halvec::PutBE16(page, at + 2 * i, o.zones[size_t(i)]);
    PutTriggerPoints(page, at + 8, o);
    PutEventBytes(page, at + 20, o, r.events);
    Put(page, at + 23, static_cast<uint32_t>(o.LinkedDelay));
    // Bit 1 is set only when the rules allow it, so a remote LED record always has it clear.
    uint8_t options = BitIf(r.monostable && o.Monostable, 1);
    if (r.sounderExtras)
        options |= BitIf(o.TimedWarning, 0) | BitIf(o.PulseOnPrealarm, 2) | BitIf(o.PulseOnWarning, 3) |
                   BitIf(o.PulseOnDetectorAlarm, 4) | BitIf(o.UsePanelSettings, 5);
    Put(page, at + 24, options);
}

void ReadOutputRecord(const QByteArray &page, int at, TZROutChannel &o, const SRecordRules &r)
{
    for (int i = 0; i < Channels(o.NumZones()); ++i)
        o.zones[size_t(i)] = halvec::GetBE16(page, at + 2 * i);
    ReadTriggerPoints(page, at + 8, o);
    ReadEventBytes(page, at + 20, o, r.events);
    o.LinkedDelay = Get(page, at + 23);
    const uint8_t options = Get(page, at + 24);
    // Fields the rules leave out are not read, so the channel keeps the values it held.
    if (r.monostable)
        o.Monostable = Bit(options, 1);
    if (r.sounderExtras) {
        o.TimedWarning = Bit(options, 0);
        o.PulseOnPrealarm = Bit(options, 2);
        o.PulseOnWarning = Bit(options, 3);
        o.PulseOnDetectorAlarm = Bit(options, 4);
        o.UsePanelSettings = Bit(options, 5);
    }
}

int RecordAt(int record)
{
    return kOutputsAt + kRecordSize * record;
}

// The record of the device's base output, -1 when the base output is not programmed through
// the block.
int BaseOutputRecord(const TZRLoopDevice &device)
{
    const TZRDeviceBaseOut *base = device.BaseOutput();
    if (!device.needsAbase() || !base || !base->IsProgrammable())
        return -1;
    // A detector's base output takes record 0 and the types IsBeaconWithBaseOutput lists take
    // record 1. Any other device's base output has no record.
    if (device.DeviceFamily() == ELoopDeviceFamily_Type::dfDETECTOR)
        return 0;
    return IsBeaconWithBaseOutput(TypeOf(device)) ? 1 : -1;
}

const TZRRemoteLedOut *ProgrammableRemoteLed(const TZRLoopDevice &device)
{
    const TZRRemoteLedOut *led = device.RemoteLedOutput();
    // Only a detector's programmable remote LED gets a record, and it always uses record 1.
    return device.DeviceFamily() == ELoopDeviceFamily_Type::dfDETECTOR && led && led->IsProgrammable() ? led
                                                                                                          : nullptr;
}

// Output modules and modules with a programmable channel give each channel its own presence
// and disable bit; every other device has presence 1 and one disable bit.
bool HasChannelBits(const TZRLoopDevice &device)
{
    if (device.DeviceFamily() == ELoopDeviceFamily_Type::dfOUTPUT_MOD)
        return true;
    const auto *module = dynamic_cast<const TZRInOutDevice *>(&device);
    return module && module->hasAtleastOneProgrammableChannel();
}

uint8_t InputFlags(const halvec::TProcessing &p)
{
    // Flag bits: 0 restorable warning, 1 event-driven warning, 3 event-driven prealarm, 4 set when
    // zone settings are not used, 6 fast. Bits 2, 5 and 7 stay clear.
    return BitIf(p.RestorableWarning, 0) | BitIf(p.EventDriven.Warning, 1) | BitIf(p.EventDriven.Prealarm, 3) |
           BitIf(!p.UseZoneSettings, 4) | BitIf(p.Fast, 6);
}

void ReadInputFlags(uint8_t flags, halvec::TProcessing &p)
{
    p.RestorableWarning = Bit(flags, 0);
    p.EventDriven.Warning = Bit(flags, 1);
    p.EventDriven.Prealarm = Bit(flags, 3);
    p.UseZoneSettings = !Bit(flags, 4);
    p.Fast = Bit(flags, 6);
}

void PutModuleInputs(QByteArray &page, const TZRInOutDevice &module)
{
    // A module with no programmable channel keeps its device zone in bytes 0 and 1, the slot that
    // input 0's first zone uses otherwise.
    if (!module.hasAtleastOneProgrammableChannel() && !module.Zones().empty())
        halvec::PutBE16(page, 0, module.DevZone());
    for (int n = 0; n < Channels(module.MAX_INP_CHANNELS()); ++n) {
        const TZRInputChannel *input = module.GetInputChannel(n);
        if (!input)
            continue;
        for (int z = 0; z < Channels(input->NumZones()); ++z)
            halvec::PutBE16(page, 8 * n + 2 * z, input->zones[size_t(z)]);
        const int at = kInputRecordsAt + kInputRecordSize * n;
        // The record holds day threshold element 1, then element 0, the module's alarm and warning
        // check counts at +2 and +3, the connection code at +4 and the flag byte at +5.
        Put(page, at, input->GetThresholdDayElement(1));
        Put(page, at + 1, input->GetThresholdDayElement(0));
        Put(page, at + 2, module.NumVerificheAllarme());
        Put(page, at + 3, module.NumVerificheAvviso());
        Put(page, at + 4, ConnectionCode(input->Connection()));
        if (const halvec::TProcessing *p = input->Processing())
            Put(page, at + 5, InputFlags(*p));
    }
}

void ReadModuleInputs(const QByteArray &page, TZRInOutDevice &module)
{
    if (!module.hasAtleastOneProgrammableChannel() && !module.Zones().empty())
        module.SetDevZone(halvec::GetBE16(page, 0));
    for (int n = 0; n < Channels(module.MAX_INP_CHANNELS()); ++n) {
        TZRInputChannel *input = module.GetInputChannel(n);
        if (!input)
            continue;
        for (int z = 0; z < Channels(input->NumZones()); ++z)
            input->zones[size_t(z)] = halvec::GetBE16(page, 8 * n + 2 * z);
        const int at = kInputRecordsAt + kInputRecordSize * n;
        input->SetThresholdDayElement(1, Get(page, at));
        input->SetThresholdDayElement(0, Get(page, at + 1));
        // Code 0 or any code ConnectionOf does not know leaves the input's connection as it was.
        if (const auto connection = ConnectionOf(Get(page, at + 4)))
            input->SetConnection(*connection);
        if (halvec::TProcessing *p = input->Processing())
            ReadInputFlags(Get(page, at + 5), *p);
    }
}

} // namespace

QByteArray EncodeLoopDevicePage(const TZRLoopDevice *device)
{
    QByteArray page = NewPage(kBlockPageSize);
    // For a null device the fresh page comes back as NewPage made it, without the tail bytes or
    // Sealed.
    if (!device)
        return page;
    const TZRLoopDevice &d = *device;
    const int type = TypeOf(d);

    switch (d.DeviceFamily()) {
    case ELoopDeviceFamily_Type::dfDETECTOR:
        // When the cast fails the family fields are skipped, but the output records and tail bytes
        // below are still written.
        if (const auto *det = dynamic_cast<const TZRDetectorDevice *>(&d))
            PutDetector(page, *det, kBlockDetectorLayout);
        break;
    case ELoopDeviceFamily_Type::dfIO_MOD:
        if (const auto *module = dynamic_cast<const TZRInOutDevice *>(&d)) {
            PutModuleInputs(page, *module);
            // The second common byte holds the door supervision time for TZRIOHAT520 and the
            // inhibit mask for TZRIOHAP520, and other modules leave it as NewPage made it.
            Put(page, kCommonAt, ModuleOptionsByte(d));
            if (const auto *tsm = dynamic_cast<const TZRIOHAT520 *>(&d))
                Put(page, kCommonAt + 1, tsm->DoorSupervisionTime_s);
            else if (const auto *ddm = dynamic_cast<const TZRIOHAP520 *>(&d))
                Put(page, kCommonAt + 1, ddm->InhibitChannelsMask);
        }
        break;
    case ELoopDeviceFamily_Type::dfCALL_POINT:
        halvec::PutBE16(page, 0, d.DevZone());
        break;
    case ELoopDeviceFamily_Type::dfOUTPUT_MOD:
        if (const auto *sounder = dynamic_cast<const TZROutModDevice *>(&d)) {
            // The five sounds take bytes 180 to 184 in this order, and DecodeLoopDevicePage reads
            // them back in the same order.
            const TSound *sounds[] = {&sounder->SndAlarm, &sounder->SndPrealarm, &sounder->SndFault,
                                      &sounder->SndWarning, &sounder->SndWalkTest};
            for (int i = 0; i < 5; ++i)
                Put(page, kCommonAt + i, SoundByte(BlockSoundForm(type), type, *sounds[i]));
            if (HasSounderSubtypeByte(type))
                Put(page, kCommonAt + 5, SubtypeCode(d.Subtype()));
        }
        break;
    default:
        break;
    }

    // Channel records are written first, then the base output and remote LED records, so those two
    // are the ones left at record 0 or 1.
    const SRecordRules outputRules = DeviceOutputRules(d);
    for (int n = 0; n < Channels(d.MAX_OUT_CHANNELS()); ++n)
        if (const TZROutChannel *out = d.GetOutputChannel(n))
            PutOutputRecord(page, RecordAt(n), *out, outputRules);
    const int baseRecord = BaseOutputRecord(d);
    if (baseRecord >= 0)
        PutOutputRecord(page, RecordAt(baseRecord), *d.BaseOutput(), kBaseOutputRules);
    if (const TZRRemoteLedOut *led = ProgrammableRemoteLed(d))
        PutOutputRecord(page, RecordAt(1), *led, kRemoteLedRules);

    // Stored one less than the panel's index and never below 0: index 3 becomes 2, and both 1 and
    // 0 become 0.
    Put(page, kPhysicalLoopAt, static_cast<uint32_t>(std::max(d.GetPhisicalLoopAbsIdx() - 1, 0)));

    uint8_t presence = 0;
    uint8_t disabled = 0;
    // For per-channel devices, input n sets bit n and output n sets bit 4 + n. Every other device
    // writes presence 1 and its own enable state in bit 0.
    if (HasChannelBits(d)) {
        for (int n = 0; n < Channels(d.MAX_INP_CHANNELS()); ++n)
            if (const TZRInputChannel *input = d.GetInputChannel(n)) {
                presence |= BitIf(input->IsProgrammable(), n);
                disabled |= BitIf(!input->Enabled(), n);
            }
        for (int n = 0; n < Channels(d.MAX_OUT_CHANNELS()); ++n)
            if (const TZROutChannel *out = d.GetOutputChannel(n)) {
                presence |= BitIf(out->IsProgrammable(), 4 + n);
                disabled |= BitIf(!out->Enabled(), 4 + n);
            }
    } else {
        presence = 1;
        disabled = BitIf(!d.enabled(), 0);
    }
    // Base output bits are written only while BaseOutputGateOpen passes: a detector uses bit 4 and
    // a beacon type uses bit 5. Presence is set only for a sounder base.
    if (baseRecord >= 0 && BaseOutputGateOpen(d)) {
        presence |= BitIf(d.BaseType() == ELoopDeviceBase_Type::btSOUNDER, 4 + baseRecord);
        disabled |= BitIf(!d.BaseOutput()->Enabled(), 4 + baseRecord);
    }
    Put(page, kPresenceAt, presence);
    Put(page, kDisableAt, disabled);
    Put(page, kTypeCodeAt, d.RawTypeCode());
    Put(page, kLedBaseAt, LedBaseByte(d));
    Put(page, kVariantAt, d.RawTypeVariant());
    return Sealed(page);
}

TLoopDevicePageFault LoopDevicePageFault(const TZRLoopDevice &device, const QByteArray &page)
{
    // The checks stop at the first one that fails: size and check byte, then the type code byte at
    // 191 against the device's, then the sensitivities for detectors.
    if (!SizeAndCheckOk(page, kBlockPageSize))
        return TLoopDevicePageFault::SizeOrCheckByte;
    if (Get(page, kTypeCodeAt) != device.RawTypeCode())
        return TLoopDevicePageFault::OtherModel;
    const auto *det = dynamic_cast<const TZRDetectorDevice *>(&device);
    if (det && !DetectorSensitivitiesKnown(page, *det, kBlockDetectorLayout))
        return TLoopDevicePageFault::UnknownSensitivity;
    return TLoopDevicePageFault::None;
}

bool DecodeLoopDevicePage(TZRLoopDevice &device, const QByteArray &page)
{
    if (LoopDevicePageFault(device, page) != TLoopDevicePageFault::None)
        return false;
    auto *det = dynamic_cast<TZRDetectorDevice *>(&device);
    const int type = TypeOf(device);

    // It is read first because it can set the base type and switch the interface, which rewires
    // the device's channels. The enable bits and records below then land on the channels the page
    // configures.
    ReadLedBaseByte(device, Get(page, kLedBaseAt));

    const uint8_t disabled = Get(page, kDisableAt);
    if (HasChannelBits(device)) {
        // Output modules read only the output bits 4 to 7.
        if (device.DeviceFamily() != ELoopDeviceFamily_Type::dfOUTPUT_MOD)
            for (int n = 0; n < Channels(device.MAX_INP_CHANNELS()); ++n)
                if (TZRInputChannel *input = device.GetInputChannel(n))
                    input->SetEnabled(!Bit(disabled, n));
        for (int n = 0; n < Channels(device.MAX_OUT_CHANNELS()); ++n)
            if (TZROutChannel *out = device.GetOutputChannel(n))
                out->SetEnabled(!Bit(disabled, 4 + n));
    } else {
        device.SetEnabled(!Bit(disabled, 0));
    }

    const SRecordRules outputRules = DeviceOutputRules(device);
    switch (device.DeviceFamily()) {
    case ELoopDeviceFamily_Type::dfDETECTOR:
        if (det)
            ReadDetector(page, *det, kBlockDetectorLayout);
        break;
    case ELoopDeviceFamily_Type::dfOUTPUT_MOD:
        if (auto *sounder = dynamic_cast<TZROutModDevice *>(&device)) {
            if (HasSounderSubtypeByte(type))
                if (const auto subtype = SubtypeOf(type, Get(page, kCommonAt + 5)))
                    sounder->SetSubtype(*subtype);
            // A beacon's blink setting is bit 0 of the LED/base byte, stored inverted as
            // LedBaseByte writes it.
            if (IsBeaconWithBaseOutput(type))
                sounder->SetBeaconBlinks(!Bit(Get(page, kLedBaseAt), 0));
            TSound *sounds[] = {&sounder->SndAlarm, &sounder->SndPrealarm, &sounder->SndFault,
                                &sounder->SndWarning, &sounder->SndWalkTest};
            for (int i = 0; i < 5; ++i)
                ReadSoundByte(BlockSoundForm(type), type, Get(page, kCommonAt + i), *sounds[i]);
        }
        break;
    case ELoopDeviceFamily_Type::dfIO_MOD:
        if (auto *module = dynamic_cast<TZRInOutDevice *>(&device)) {
            // The module's mode rewires its inputs, so it comes first and the inputs as the
            // page has them after.
            ReadModuleOptionsByte(device, Get(page, kCommonAt));
            if (auto *tsm = dynamic_cast<TZRIOHAT520 *>(&device))
                tsm->DoorSupervisionTime_s = Get(page, kCommonAt + 1);
            else if (auto *ddm = dynamic_cast<TZRIOHAP520 *>(&device))
                ddm->InhibitChannelsMask = Get(page, kCommonAt + 1);
            ReadModuleInputs(page, *module);
        }
        break;
    case ELoopDeviceFamily_Type::dfCALL_POINT:
        device.SetDevZone(halvec::GetBE16(page, 0));
        break;
    default:
        break;
    }

    for (int n = 0; n < Channels(device.MAX_OUT_CHANNELS()); ++n)
        if (TZROutChannel *out = device.GetOutputChannel(n))
            ReadOutputRecord(page, RecordAt(n), *out, outputRules);
    // The base output's enable bit is read only under the same firmware gate that encoding checks.
    const int baseRecord = BaseOutputRecord(device);
    if (baseRecord >= 0) {
        TZRDeviceBaseOut *base = device.BaseOutput();
        ReadOutputRecord(page, RecordAt(baseRecord), *base, kBaseOutputRules);
        if (BaseOutputGateOpen(device))
            base->SetEnabled(!Bit(disabled, 4 + baseRecord));
    }
    if (ProgrammableRemoteLed(device))
        ReadOutputRecord(page, RecordAt(1), *device.RemoteLedOutput(), kRemoteLedRules);
    return true;
}

TZRLoopDevice *LoopDeviceAt(const halvec::THalvecPanel &panel, int logicLoopIdx, int address)
{
    // A negative index is refused without asking the panel.
    const halvec::TLogicLoop *loop = logicLoopIdx >= 0 ? panel.GetRawLoop(logicLoopIdx) : nullptr;
    if (!loop)
        throw halvec::EProgramError(
            QStringLiteral("Logic loop [%1] not available on this panel.").arg(logicLoopIdx));
    // Addresses run from 1 to MAX_DEVICES_NUM while the raw list is 0-based, so address 1 reads
    // entry 0. A device that is not a TZRLoopDevice also comes back null from the cast.
    if (address < 1 || address > loop->MAX_DEVICES_NUM())
        throw halvec::EProgramError(
            QStringLiteral("Device address [%1] not available on this panel loop.").arg(address));
    return dynamic_cast<TZRLoopDevice *>(loop->GetRawDevice(address - 1));
}

} // namespace zrc
