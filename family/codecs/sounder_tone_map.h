#pragma once

// The two maps between the program's sounder tones and the raw tone numbers the sounders
// understand. The sounders fall into two groups with different tone tables; every other
// device type has no tone table.

#include "platform/panel_enums.h"

#include <cstdint>

namespace zrc {

enum class ESounderToneGroup : uint8_t { None, A, B };

ESounderToneGroup SounderToneGroup(halvec::ELoopDevice_Type deviceType);
// Raw device type numbers, as the options page uses them.
ESounderToneGroup SounderToneGroup(uint8_t deviceType);

// 0 for a device type without a table and for a tone its table lacks.
uint8_t ToneToRawTone(uint8_t deviceType, halvec::ECantaraTone_Type tone);
// stDUTCH_SLOW_WHOOP for a raw value the table lacks and for a device type without a table.
halvec::ECantaraTone_Type RawToneToTone(uint8_t deviceType, uint8_t rawTone);

} // namespace zrc
