/*
 * Reads the panel's real-time replies into the real-time status of the panel, its zones and its
 * loop devices. Panel and zone replies map bits to a fresh flag set that replaces the old one. A
 * logic-loop reply sets the loop's state from its first byte, then gives each device one byte
 * whose meaning depends on the reply kind: status flags, an analog reading routed by
 * AnalogChannel, a dirt level, channel activation or enabling. Device flags are read, changed and
 * written back, so reply kinds that do not touch them leave them as they were.
 */
#include "family/codecs/real_time_page_codecs.h"

#include "family/codecs/page_fields.h"
#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/codecs/programming_pages.h"

#include "platform/program_error.h"

#include <array>
#include <utility>

namespace zrc {

using namespace pagefields;
using halvec::E_RTSts_Type;
using halvec::ELoopDeviceFamily_Type;
using halvec::EzrRtLoopStsParam_Type;
using halvec::S_RTStsSet_Type;

namespace {

using TBitFlag = std::pair<int, E_RTSts_Type>;

// Only adds flags: a clear bit leaves the set as it was, so callers start from an empty set.
void AddFlags(S_RTStsSet_Type &set, uint8_t value, std::initializer_list<TBitFlag> flags)
{
    for (const auto &[bit, flag] : flags)
        if (Bit(value, bit))
            set.Include(flag);
}

// Used where the set already carries earlier flags, so a clear bit must also remove its flag.
void SetFlag(S_RTStsSet_Type &set, E_RTSts_Type flag, bool on)
{
    if (on)
        set.Include(flag);
    else
        set.Exclude(flag);
}

E_RTSts_Type LoopStateFlag(uint8_t code)
{
    static constexpr std::array<E_RTSts_Type, 8> kFlags{
        E_RTSts_Type::rtsUNKNOWN,           E_RTSts_Type::rtsSCANNING,          E_RTSts_Type::rtsRESETTING,
        E_RTSts_Type::rtsLOCAL_PROGRAMMING, E_RTSts_Type::rtsREMOTE_PROGRAMMING, E_RTSts_Type::rtsINITIALISING,
        E_RTSts_Type::rtsVERIFYING,         E_RTSts_Type::rtsLOG_CLEARING};
    // Codes 8 and above map to the unknown state, the same as code 0.
    return code < kFlags.size() ? kFlags[code] : E_RTSts_Type::rtsUNKNOWN;
}

constexpr uint8_t kNotScanned = 90;

bool IsOneOf(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// AnalogChannel returns null for a kind that has no channel or a device that lacks that input, and
// such readings are dropped.
void SetAnalog(TZRInputChannel *channel, uint8_t value)
{
    if (channel)
        channel->RtStatus().SetAnalogValue(value);
}

void SetInputActive(const TZRLoopDevice &device, int idx, bool on)
{
    if (TZRInputChannel *input = device.GetInputChannel(idx))
        input->RtStatus().SetActive(on);
}

// The channel an analog reading of that kind belongs to.
TZRInputChannel *AnalogChannel(const TZRLoopDevice &device, EzrRtLoopStsParam_Type kind)
{
    // For a type 5 detector, INP1 goes to heat, INP2 to smoke and INP3 to CO; for type 1, INP1
    // goes to smoke and INP2 to heat. An unlisted type takes its inputs by position, so INP1 goes
    // to input 0, INP2 to input 1 and so on.
    const int type = static_cast<int>(device.DeviceType());
    // det is null when the family is not a detector or the object is not a TZRDetectorDevice, and
    // every reading then goes to the input channel at its position.
    const auto *det = device.DeviceFamily() == ELoopDeviceFamily_Type::dfDETECTOR
                          ? dynamic_cast<const TZRDetectorDevice *>(&device)
                          : nullptr;
    switch (kind) {
    case EzrRtLoopStsParam_Type::rtlscINP1:
        if (det && IsOneOf(type, {1, 2, 31, 32, 44, 45}))
            return det->SmokeChannel();
        if (det && type == 4)
            return det->CoChannel();
        if (det && IsOneOf(type, {5, 34, 47}))
            return det->HeatChannel();
        return device.GetInputChannel(0);
    case EzrRtLoopStsParam_Type::rtlscINP2:
        if (det && IsOneOf(type, {1, 3, 4, 31, 33, 44, 46}))
            return det->HeatChannel();
        if (det && IsOneOf(type, {5, 34, 47}))
            return det->SmokeChannel();
        return device.GetInputChannel(1);
    case EzrRtLoopStsParam_Type::rtlscINP3:
        if (det && IsOneOf(type, {5, 34, 47}))
            return det->CoChannel();
        return device.GetInputChannel(2);
    case EzrRtLoopStsParam_Type::rtlscINP4:
        return device.GetInputChannel(3);
    default:
        return nullptr;
    }
}

void ReadDeviceEnabling(TZRLoopDevice &device, uint8_t v)
{
    switch (device.DeviceFamily()) {
    case ELoopDeviceFamily_Type::dfOUTPUT_MOD:
        // Output modules carry their enabled state in bit 4, where a set bit means disabled.
        device.SetEnabled(!Bit(v, 4));
        return;
    case ELoopDeviceFamily_Type::dfIO_MOD:
        // An I/O module with at least one programmable channel gets one bit per channel: bits 0 to
        // 3 for inputs and 4 to 7 for outputs, at most four of each, where a set bit means
        // disabled. Any other I/O module falls through to the device-wide bit 0.
        if (const auto *module = dynamic_cast<const TZRInOutDevice *>(&device);
            module && module->hasAtleastOneProgrammableChannel()) {
            for (int n = 0; n < std::min<int>(device.MAX_INP_CHANNELS(), 4); ++n)
                if (TZRInputChannel *input = device.GetInputChannel(n))
                    input->SetEnabled(!Bit(v, n));
            for (int n = 0; n < std::min<int>(device.MAX_OUT_CHANNELS(), 4); ++n)
                if (TZROutChannel *out = device.GetOutputChannel(n))
                    out->SetEnabled(!Bit(v, n + 4));
            return;
        }
        break;
    default:
        break;
    }
    device.SetEnabled(!Bit(v, 0));
}

void ReadChannelActivation(TZRLoopDevice &device, uint8_t v)
{
    // Bits 0 to 3 are the four inputs, bit 4 is the first output, and bits 5 to 7 are outputs 1 to
    // 3. A detector with a base output applies bit 4 to that output instead of to output channel
    // 0.
    for (int n = 0; n < 4; ++n)
        SetInputActive(device, n, Bit(v, n));
    TZROutChannel *first = device.DeviceFamily() == ELoopDeviceFamily_Type::dfDETECTOR && device.BaseOutput()
                               ? device.BaseOutput()
                               : device.GetOutputChannel(0);
    if (first)
        first->RtStatus().SetActive(Bit(v, 4));
    for (int n = 1; n < 4; ++n)
        if (TZROutChannel *out = device.GetOutputChannel(n))
            out->RtStatus().SetActive(Bit(v, n + 4));
}

} // namespace

// The low byte holds a local and a network flag for each condition, and the high byte holds four
// mode flags in bits 4 to 7; bits 0 to 3 of the high byte are not read. The new set replaces the
// panel's whole status, and the call always returns true.
bool DecodeRtPanelStatus(TZRPanel &panel, uint16_t value)
{
    const auto low = static_cast<uint8_t>(value & 0xFF);
    const auto high = static_cast<uint8_t>(value >> 8);
    S_RTStsSet_Type set;
    AddFlags(set, low,
             {{7, E_RTSts_Type::rtsWARNING},
              {6, E_RTSts_Type::rtsNETWORK_WARNING},
              {5, E_RTSts_Type::rtsFAULT},
              {4, E_RTSts_Type::rtsNETWORK_FAULT},
              {3, E_RTSts_Type::rtsPREALARM},
              {2, E_RTSts_Type::rtsNETWORK_PREALARM},
              {1, E_RTSts_Type::rtsALARM},
              {0, E_RTSts_Type::rtsNETWORK_ALARM}});
    AddFlags(set, high,
             {{7, E_RTSts_Type::rtsZONE_IN_WALK_TEST},
              {6, E_RTSts_Type::rtsDISABLED_PARTS},
              {5, E_RTSts_Type::rtsWALK_TEST_EVENT},
              {4, E_RTSts_Type::rtsDAY_MODE_ON}});
    panel.RtStatus().SetStatus(set);
    return true;
}

bool DecodeRtZoneStatus(TZRPanel &panel, int replyNumber, const QByteArray &page)
{
    if (replyNumber < 0 || page.size() != kPageSize)
        return false;
    // On a ZR640, bit 2 is not read, so each zone's enabled state stays as it was.
    const bool disableBit = panel.PanelType() != halvec::Epanel_Type::ptZR640;
    for (int i = 0; i < kPageSize; ++i) {
        // For example, byte 5 of reply 1 is zone 69. Indexes at or past ZONES_NUM are skipped.
        const int idx = kPageSize * replyNumber + i;
        TZRZone *zone = idx < panel.ZONES_NUM() ? panel.Zone(idx) : nullptr;
        if (!zone)
            continue;
        const uint8_t v = Get(page, i);
        S_RTStsSet_Type set;
        AddFlags(set, v,
                 {{7, E_RTSts_Type::rtsWARNING},
                  {6, E_RTSts_Type::rtsFAULT},
                  {5, E_RTSts_Type::rtsPREALARM},
                  {4, E_RTSts_Type::rtsALARM},
                  {3, E_RTSts_Type::rtsDOUBLE_ALARM},
                  {0, E_RTSts_Type::rtsWALK_TEST_EVENT}});
        zone->RtStatus().SetStatus(set);
        if (disableBit)
            zone->setEnabled(!Bit(v, 2));
    }
    return true;
}

bool DecodeRtLogicLoopStatus(TZRPanel &panel, EzrRtLoopStsParam_Type kind, int logicLoopIdx, const QByteArray &data)
{
    // The index is checked before LogicLoop is called, and the throw comes before the empty-data
    // test, so a bad index throws even when the data is empty.
    TZRLogicLoop *loop = logicLoopIdx >= 0 && logicLoopIdx < panel.LOGICAL_LOOPS_NUM() ? panel.LogicLoop(logicLoopIdx)
                                                                                         : nullptr;
    if (!loop)
        throw halvec::EProgramError(
            QStringLiteral("Logic loop [%1] not available on this panel.").arg(logicLoopIdx));
    if (data.isEmpty())
        return false;
    S_RTStsSet_Type loopState;
    // The loop's state is replaced by exactly one flag.
    loopState.Include(LoopStateFlag(Get(data, 0)));
    loop->RtLoopSts().SetStatus(loopState);

    const bool zr640 = panel.PanelType() == halvec::Epanel_Type::ptZR640;
    // Byte n + 1 belongs to device n, and data shorter than the loop leaves the later devices
    // untouched: 10 bytes cover devices 0 to 8.
    for (int n = 0; n < loop->MAX_DEVICES_NUM() && n + 1 < data.size(); ++n) {
        TZRLoopDevice *device = loop->Device(n);
        if (!device)
            continue;
        const uint8_t v = Get(data, n + 1);
        // Starting from the current flags keeps every flag this kind does not handle. The set is
        // written back after the switch for every kind.
        S_RTStsSet_Type flags = device->RtStatus().Status();
        switch (kind) {
        case EzrRtLoopStsParam_Type::rtlscSTATO_DISPOSITIVO:
            if (v == kNotScanned) {
                // Not scanned replaces every other flag, and the break skips the bit decoding
                // below.
                flags = S_RTStsSet_Type{E_RTSts_Type::rtsNOT_SCANNED};
                break;
            }
            SetFlag(flags, E_RTSts_Type::rtsWARNING, Bit(v, 7));
            // Any other value clears not scanned.
            flags.Exclude(E_RTSts_Type::rtsNOT_SCANNED);
            SetFlag(flags, E_RTSts_Type::rtsFAULT, Bit(v, 6));
            SetFlag(flags, E_RTSts_Type::rtsPREALARM, Bit(v, 5));
            SetFlag(flags, E_RTSts_Type::rtsALARM, Bit(v, 4));
            SetFlag(flags, E_RTSts_Type::rtsWALK_TEST_EVENT, Bit(v, 3));
            // ZR640 status bytes also carry the activity of the first three inputs in bits 0 to 2,
            // and input 3 is always set inactive.
            if (zr640) {
                for (int i = 0; i < 3; ++i)
                    SetInputActive(*device, i, Bit(v, i));
                SetInputActive(*device, 3, false);
            }
            break;
        case EzrRtLoopStsParam_Type::rtlscINP1:
        case EzrRtLoopStsParam_Type::rtlscINP2:
        case EzrRtLoopStsParam_Type::rtlscINP3:
        case EzrRtLoopStsParam_Type::rtlscINP4:
            SetAnalog(AnalogChannel(*device, kind), v);
            break;
        case EzrRtLoopStsParam_Type::rtlscDIRTY_LEVEL:
            device->RtStatus().SetDirtyLevelValue(v);
            break;
        case EzrRtLoopStsParam_Type::rtlscSTATO_ATTIVAZIONE_CANALI_INOUT:
            ReadChannelActivation(*device, v);
            break;
        case EzrRtLoopStsParam_Type::rtlscSTATO_ABILITAZIONE_DISPOSITIVO:
            ReadDeviceEnabling(*device, v);
            break;
        }
        device->RtStatus().SetStatus(flags);
    }
    return true;
}

} // namespace zrc
