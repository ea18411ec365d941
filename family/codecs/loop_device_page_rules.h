#pragma once

// What the loop-device page codecs share: which device types a rule of the layouts names,
// the algorithm and sensitivity codes, the bytes of one sound and the version gate of the
// base output. Internal to the codecs.

#include "family/devices/zr_loop_device.h"
#include "family/sound.h"

#include "platform/panel_enums.h"

#include <cstdint>
#include <optional>

namespace zrc::devicepage {

// The model of a device as the number the layouts name it by.
inline int TypeOf(const TZRLoopDevice &device)
{
    return static_cast<int>(device.DeviceType());
}

bool IsBeaconWithBaseOutput(int type);   // 7, 8: their base output takes record 1
bool HasSounderSubtypeByte(int type);    // 22, 23, 28, 37, 39, 42
bool HasExtPowerBit(int type);           // 15, 17, 18, 19, 27
bool SetsNacFireBit(int type);           // the sounder types whose records carry the NAC fire bit
bool SoundsOnBaseWithoutBase(int type);  // 20, 22 to 25: bit 3 of the LED byte without a base

// Slot of each detector channel kind in the algorithm bytes of the 256-byte block.
struct SAlgorithmSlots
{
    int smoke;
    int heat;
    int co;
};
SAlgorithmSlots BlockAlgorithmSlots(int type);
SAlgorithmSlots ShortPageAlgorithmSlots(int type);

uint8_t SmokeAlgorithmCode(halvec::EInputAlgorithm_Type a);
uint8_t HeatAlgorithmCode(halvec::EInputAlgorithm_Type a);
uint8_t CoAlgorithmCode(halvec::EInputAlgorithm_Type a);
halvec::EInputAlgorithm_Type SmokeAlgorithmOf(uint8_t code);
halvec::EInputAlgorithm_Type HeatAlgorithmOf(uint8_t code);
halvec::EInputAlgorithm_Type CoAlgorithmOf(uint8_t code);

// The sensitivity a warning or alarm threshold stands for; none for a value the tables lack.
std::optional<halvec::EInputSensitivity_Type> BlockSmokeSensitivity(uint8_t threshold);
std::optional<halvec::EInputSensitivity_Type> BlockCoSensitivity(uint8_t threshold);
std::optional<halvec::EInputSensitivity_Type> ShortPageSmokeSensitivity(uint8_t threshold);
std::optional<halvec::EInputSensitivity_Type> ShortPageCoSensitivity(uint8_t threshold);

// Connection codes of a module input: BNO 1, CNO and CONVENTIONAL 2, CNC 3, others 0;
// reading 1 to 3 gives BNO, CNO, CNC and 0 none.
uint8_t ConnectionCode(halvec::EInputConnection_Type c);
std::optional<halvec::EInputConnection_Type> ConnectionOf(uint8_t code);

// How a sound byte packs tone, volume and blink intensity below its two blink bits.
enum class ESoundForm : uint8_t {
    None,              // no tone table: only the blink bits
    Tone5Volume1,      // tone in bits 0 to 4, bit 5 volume on
    Tone4Volume2,      // tone in bits 0 to 3, volume in bits 4 and 5
    Tone4Volume1Blink, // tone in bits 0 to 3, bit 4 volume, bit 5 high blink intensity
};
// The form of the 256-byte block for a sounder of that type.
ESoundForm BlockSoundForm(int type);

// One sound byte of a sounder of that type; reading leaves what the byte does not carry.
uint8_t SoundByte(ESoundForm form, int type, const TSound &sound);
void ReadSoundByte(ESoundForm form, int type, uint8_t value, TSound &sound);

// The module options of the block's byte 180 (door module, conventional-line module, external
// supply bit), which the ZR640 short page carries in its byte 58.
uint8_t ModuleOptionsByte(const TZRLoopDevice &device);
void ReadModuleOptionsByte(TZRLoopDevice &device, uint8_t value);

// The subtype code of byte 185 (block) and byte 44 (ZR640 short page), and back.
uint8_t SubtypeCode(halvec::ELoopDeviceSub_Type subtype);
std::optional<halvec::ELoopDeviceSub_Type> SubtypeOf(int type, uint8_t code);

// The panel variant and main firmware let the block carry the base output's presence and
// disable bits; false for a device on no panel or a panel without a variant.
bool BaseOutputGateOpen(const TZRLoopDevice &device);

// The LED and base byte, shared by both layouts.
uint8_t LedBaseByte(const TZRLoopDevice &device);
void ReadLedBaseByte(TZRLoopDevice &device, uint8_t value);

} // namespace zrc::devicepage
