/*
 * Keeps the trigger points of outputs in step with devices that move or leave a logic loop.
 * EachOutput visits every output the panel and its loop devices hold. The swap, move and clear
 * helpers rewrite the points that match a 1-based loop number and an address. The two device
 * operations first change the loop, then call one of those helpers with the loop index plus one
 * and the 1-based position as the address. A point with loop 0 and address 0 is an empty one, so
 * no helper ever acts on loop number 0.
 */
#include "family/trigger_points.h"

#include "platform/model/halvec_panel.h"
#include "platform/model/logic_loop.h"
#include "platform/model/loop_device.h"
#include "platform/model/output_channel.h"

namespace zrc {

namespace {

// Calls fn once per output reached: the panel's own outputs first, then each occupied slot of each
// present loop. Null loops, devices and channels are skipped at every level, so fn never receives
// a null.
template <typename Fn>
void EachOutput(const halvec::THalvecPanel &panel, Fn fn)
{
    for (int i = 0; i < panel.OUTPUTS_NUM(); ++i)
        if (halvec::TOutputChannel *out = panel.GetRawOutput(i))
            fn(*out);
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const halvec::TLogicLoop *loop = panel.GetRawLoop(l);
        if (!loop)
            continue;
        for (int slot = 0; slot < loop->MAX_DEVICES_NUM(); ++slot) {
            const halvec::TLoopDevice *device = loop->GetRawDevice(slot);
            if (!device)
                continue;
            for (int k = 0; k < device->MAX_OUT_CHANNELS(); ++k)
                if (halvec::TOutputChannel *out = device->OutputChannel(k))
                    fn(*out);
            // A device with no base, or a base without an output, adds nothing here.
            if (device->RawBase() && device->RawBase()->Output())
                fn(*device->RawBase()->Output());
            if (device->RemoteLedOutput())
                fn(*device->RemoteLedOutput());
        }
    }
}

} // namespace

int SwapTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t a, uint16_t b)
{
    // Loop number 0 is what an emptied point names, so it is refused; with equal addresses there
    // is nothing to exchange.
    if (a == b || loopNumber == 0)
        return 0;
    int changed = 0;
    EachOutput(panel, [&](halvec::TOutputChannel &out) {
        for (halvec::SDeviceRef &point : out.triggerDevices) {
            if (point.logicloopIdx != loopNumber)
                continue;
            // The else-if checks each point once, so a point just turned into b is not flipped
            // back. Example: points at 3 and 5 with a=3 and b=5 become 5 and 3, and the count is
            // 2.
            if (point.Address == a) {
                point.Address = b;
                ++changed;
            } else if (point.Address == b) {
                point.Address = a;
                ++changed;
            }
        }
    });
    return changed;
}

int MoveTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t from, uint16_t to)
{
    if (from == to || loopNumber == 0)
        return 0;
    int changed = 0;
    EachOutput(panel, [&](halvec::TOutputChannel &out) {
        for (halvec::SDeviceRef &point : out.triggerDevices)
            if (point.logicloopIdx == loopNumber && point.Address == from) {
                point.Address = to;
                ++changed;
            }
    });
    return changed;
}

int ClearTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t address)
{
    // Loop 0 or address 0 could only match points that are already empty, so these return 0 at
    // once.
    if (loopNumber == 0 || address == 0)
        return 0;
    int cleared = 0;
    EachOutput(panel, [&](halvec::TOutputChannel &out) {
        for (halvec::SDeviceRef &point : out.triggerDevices)
            if (point.logicloopIdx == loopNumber && point.Address == address) {
                // An empty trigger point names no loop and no address.
                point.logicloopIdx = 0;
                point.Address = 0;
                ++cleared;
            }
    });
    return cleared;
}

bool SwapDevicesWithTriggers(halvec::THalvecPanel &panel, int logicLoopIdx, int from, int to)
{
    halvec::TLogicLoop *loop = panel.GetRawLoop(logicLoopIdx);
    // Occupancy is read before the swap, because afterwards the two slots hold each other's
    // devices. from and to are 1-based positions, hence the minus one for the 0-based slot lookup.
    const bool fromHeld = loop && loop->GetRawDevice(from - 1);
    const bool toHeld = loop && loop->GetRawDevice(to - 1);
    // A missing loop or a refused swap returns before any trigger point is touched.
    if (!loop || !loop->SwapDevices(from, to))
        return false;
    // Trigger points count loops from 1, so index 0 becomes loop number 1.
    const auto number = static_cast<uint8_t>(logicLoopIdx + 1);
    // Only the points of a device that moves go with it: a point that named an empty address
    // was not the moved device's and does not become the old address's.
    if (fromHeld && toHeld)
        SwapTriggerReferences(panel, number, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
    else if (fromHeld)
        MoveTriggerReferences(panel, number, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
    else if (toHeld)
        MoveTriggerReferences(panel, number, static_cast<uint16_t>(to), static_cast<uint16_t>(from));
    return true;
}

bool RemoveDeviceWithTriggers(halvec::THalvecPanel &panel, int logicLoopIdx, int slot)
{
    halvec::TLogicLoop *loop = panel.GetRawLoop(logicLoopIdx);
    // The device is checked first, so an empty slot returns false before anything is removed.
    if (!loop || !loop->GetRawDevice(slot))
        return false;
    // The device's own outputs go with it; the points that name it elsewhere are emptied after.
    if (!loop->RemoveDevice(slot))
        return false;
    // Slot 0 holds address 1. Example: logic loop index 2, slot 4 clears the points naming loop 3,
    // address 5.
    ClearTriggerReferences(panel, static_cast<uint8_t>(logicLoopIdx + 1), static_cast<uint16_t>(slot + 1));
    return true;
}

} // namespace zrc
