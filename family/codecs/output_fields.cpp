/*
 * Encodes and decodes the output fields that every output record shares: three event bytes, then
 * up to three trigger points in either the 4-byte form or the ZR640's 2-byte form. Each Put
 * function writes into an existing page at an offset the caller gives, and the matching Read
 * function takes the same bits back out. Bytes that a record does not cover are left as the page
 * holds them.
 */
#include "family/codecs/output_fields.h"

#include "family/codecs/page_fields.h"

#include <algorithm>

namespace zrc::outputfields {

using namespace pagefields;
using halvec::TGeneralEventMask;

namespace {

// Trigger points beyond three are neither written nor read, whatever count the output reports.
constexpr int kMaxTriggerPoints = 3;

int TriggerPoints(const TZROutChannel &o)
{
    return std::min(o.NumTriggerPoints(), kMaxTriggerPoints);
}

// The ZR640 numbers its logic loops 0, 2, 1; the mapping is its own inverse.
uint8_t Zr640LoopCode(uint8_t logicLoopIdx)
{
    // 2*1 = 2 and 2*2 = 4, which is 1 mod 3, so indices 1 and 2 swap and 0 stays; the same
    // function serves both writing and reading.
    return static_cast<uint8_t>((2 * logicLoopIdx) % 3);
}

} // namespace

void PutEventBytes(QByteArray &page, int at, const TZROutChannel &o, SEventBits bits)
{
    Put(page, at,
        BitIf(o.OptionsZone.Warning, 7) | BitIf(o.OptionsZone.Fault, 6) | BitIf(o.OptionsZone.Prealarm, 5) |
            BitIf(o.OptionsZone.Alarm, 4) | BitIf(o.OptionsZone.DoubleKnock, 3) | BitIf(o.OptionsZone.WalkTest, 0));
    // Bit 2 of the point byte is never set. Bits 1 and 0 are set only when the record carries them
    // and the output also asks for them.
    Put(page, at + 1,
        BitIf(o.OptionsPoint.Warning, 7) | BitIf(o.OptionsPoint.Fault, 6) | BitIf(o.OptionsPoint.Prealarm, 5) |
            BitIf(o.OptionsPoint.Alarm, 4) | BitIf(o.Silenceable, 3) | BitIf(bits.nacFire && o.SetAsNacFire, 1) |
            BitIf(bits.activeOnDisablement && o.ActiveOnDisablement, 0));
    const TGeneralEventMask none;
    // Without a network, the network bits are taken from a default-constructed mask.
    const TGeneralEventMask &net = o.HasNetwork() ? *o.OptionsNetwork() : none;
    // Panel and network events interleave, with panel on bits 7, 5, 3 and 1 and network on bits 6,
    // 4, 2 and 0. A panel alarm with a network fault gives 0x02 | 0x10 = 0x12.
    Put(page, at + 2,
        BitIf(o.OptionsPanel.Warning, 7) | BitIf(net.Warning, 6) | BitIf(o.OptionsPanel.Fault, 5) |
            BitIf(net.Fault, 4) | BitIf(o.OptionsPanel.Prealarm, 3) | BitIf(net.Prealarm, 2) |
            BitIf(o.OptionsPanel.Alarm, 1) | BitIf(net.Alarm, 0));
}

void ReadEventBytes(const QByteArray &page, int at, TZROutChannel &o, SEventBits bits)
{
    const uint8_t zone = Get(page, at);
    o.OptionsZone.Warning = Bit(zone, 7);
    o.OptionsZone.Fault = Bit(zone, 6);
    o.OptionsZone.Prealarm = Bit(zone, 5);
    o.OptionsZone.Alarm = Bit(zone, 4);
    o.OptionsZone.DoubleKnock = Bit(zone, 3);
    o.OptionsZone.WalkTest = Bit(zone, 0);
    const uint8_t point = Get(page, at + 1);
    o.OptionsPoint.Warning = Bit(point, 7);
    o.OptionsPoint.Fault = Bit(point, 6);
    o.OptionsPoint.Prealarm = Bit(point, 5);
    o.OptionsPoint.Alarm = Bit(point, 4);
    o.Silenceable = Bit(point, 3);
    // A bit the record does not carry leaves the output's field unchanged rather than clearing it.
    if (bits.nacFire)
        o.SetAsNacFire = Bit(point, 1);
    if (bits.activeOnDisablement)
        o.ActiveOnDisablement = Bit(point, 0);
    const uint8_t panel = Get(page, at + 2);
    o.OptionsPanel.Warning = Bit(panel, 7);
    o.OptionsPanel.Fault = Bit(panel, 5);
    o.OptionsPanel.Prealarm = Bit(panel, 3);
    o.OptionsPanel.Alarm = Bit(panel, 1);
    // For an output with no network mask, the network bits are ignored.
    if (TGeneralEventMask *net = o.OptionsNetwork()) {
        net->Warning = Bit(panel, 6);
        net->Fault = Bit(panel, 4);
        net->Prealarm = Bit(panel, 2);
        net->Alarm = Bit(panel, 0);
    }
}

void PutTriggerPoints(QByteArray &page, int at, const TZROutChannel &o)
{
    for (int i = 0; i < TriggerPoints(o); ++i) {
        const halvec::SDeviceRef &pt = o.triggerDevices[size_t(i)];
        // Only three of each point's four bytes are written; the fourth keeps what the page held.
        Put(page, at + 4 * i, pt.logicloopIdx);
        Put(page, at + 4 * i + 1, pt.Address);
        Put(page, at + 4 * i + 2, pt.Channel);
    }
}

void ReadTriggerPoints(const QByteArray &page, int at, TZROutChannel &o)
{
    for (int i = 0; i < TriggerPoints(o); ++i) {
        halvec::SDeviceRef &pt = o.triggerDevices[size_t(i)];
        pt.logicloopIdx = Get(page, at + 4 * i);
        pt.Address = Get(page, at + 4 * i + 1);
        pt.Channel = Get(page, at + 4 * i + 2);
    }
}

void PutZr640TriggerPoints(QByteArray &page, int at, const TZROutChannel &o)
{
    for (int i = 0; i < TriggerPoints(o); ++i) {
        Put(page, at + 2 * i, Zr640LoopCode(o.triggerDevices[size_t(i)].logicloopIdx));
        Put(page, at + 2 * i + 1, o.triggerDevices[size_t(i)].Address);
    }
}

void ReadZr640TriggerPoints(const QByteArray &page, int at, TZROutChannel &o)
{
    for (int i = 0; i < TriggerPoints(o); ++i) {
        halvec::SDeviceRef &pt = o.triggerDevices[size_t(i)];
        pt.logicloopIdx = Zr640LoopCode(Get(page, at + 2 * i));
        pt.Address = Get(page, at + 2 * i + 1);
        // The 2-byte form names no channel, so every point read this way gets channel 0.
        pt.Channel = 0;
    }
}

} // namespace zrc::outputfields
