#pragma once

// Outputs name the devices that trigger them by logic loop and address. When a device moves to
// another address or leaves the loop, those names must follow it: otherwise an output keeps
// pointing at the old address and is later triggered by whatever device is placed there.

#include "platform/model/model_types.h"

#include <cstdint>

namespace halvec {
class THalvecPanel;
} // namespace halvec

namespace zrc {

// The outputs looked at are the panel's own, and every loop device's output channels, base
// output and remote-indicator output.

// Exchanges the trigger points that name address a and address b of logic loop loopNumber
// (1-based, as trigger points count loops); each keeps its channel. Returns how many points
// changed. Equal addresses change nothing.
int SwapTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t a, uint16_t b);

// Empties every trigger point that names that address of logic loop loopNumber (1-based);
// returns how many were emptied.
int ClearTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t address);

// Turns the trigger points that name address from of logic loop loopNumber (1-based) into
// points that name address to; each keeps its channel. Returns how many points changed.
int MoveTriggerReferences(halvec::THalvecPanel &panel, uint8_t loopNumber, uint16_t from, uint16_t to);

// Moves the device of position from to position to (both 1-based) of the logic loop of that
// index (0-based), exchanging it with whatever sits there, and makes the trigger points of a
// device that moves follow it. Points that name an empty position name it still (a device put
// there takes them). False, with nothing changed, when the loop refuses the positions.
bool SwapDevicesWithTriggers(halvec::THalvecPanel &panel, int logicLoopIdx, int from, int to);

// Removes the device of the slot (0-based) of the logic loop of that index and empties the
// trigger points that named its address. False, with nothing changed, when there is no device.
bool RemoveDeviceWithTriggers(halvec::THalvecPanel &panel, int logicLoopIdx, int slot);

} // namespace zrc
