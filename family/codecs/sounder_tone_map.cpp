/*
 * Converts between tone values and the raw tone byte a sounder stores, through per-group tables,
 * with the device type picking group A, group B or none. A type outside both groups encodes every
 * tone as 0 and decodes every raw value to stDUTCH_SLOW_WHOOP.
 */
#include "family/codecs/sounder_tone_map.h"

#include <array>

namespace zrc {

using halvec::ECantaraTone_Type;

namespace {

// Raw tone by tone value 0 to 17, for each group.
constexpr std::array<uint8_t, 18> kRawA{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
// In group A, tone t from 2 to 16 is raw t - 1, and tones 0, 1 and 17 become 0. Group B gives raw
// 5 to tone 17, while tones 6 and 9 become 0.
constexpr std::array<uint8_t, 18> kRawB{0, 0, 1, 2, 3, 4, 0, 6, 7, 0, 8, 9, 10, 11, 12, 13, 14, 5};

// Group B read back: raw 0 to 14 to the tone of its row.
constexpr std::array<uint8_t, 15> kToneB{1, 2, 3, 4, 5, 17, 7, 8, 10, 11, 12, 13, 14, 15, 16};

} // namespace

ESounderToneGroup SounderToneGroup(uint8_t deviceType)
{
    switch (deviceType) {
    case 22:
    case 23:
    case 28:
    case 29:
    case 37:
    case 39:
        return ESounderToneGroup::A;
    case 24:
    case 25:
    case 30:
    case 36:
    case 38:
    case 40:
    case 41:
    case 42:
    case 43:
        return ESounderToneGroup::B;
    default:
        return ESounderToneGroup::None;
    }
}

ESounderToneGroup SounderToneGroup(halvec::ELoopDevice_Type deviceType)
{
    return SounderToneGroup(static_cast<uint8_t>(deviceType));
}

uint8_t ToneToRawTone(uint8_t deviceType, ECantaraTone_Type tone)
{
    const auto t = static_cast<size_t>(tone);
    // Tone values of 18 and above encode as 0.
    if (t >= kRawA.size())
        return 0;
    switch (SounderToneGroup(deviceType)) {
    case ESounderToneGroup::A:
        return kRawA[t];
    case ESounderToneGroup::B:
        return kRawB[t];
    case ESounderToneGroup::None:
        break;
    }
    return 0;
}

ECantaraTone_Type RawToneToTone(uint8_t deviceType, uint8_t rawTone)
{
    switch (SounderToneGroup(deviceType)) {
    case ESounderToneGroup::A:
        // Raw 1 to 15 returns tone raw + 1, the inverse of kRawA. Raw 0 is not decoded and falls
        // to the default.
        if (rawTone >= 1 && rawTone <= 15)
            return static_cast<ECantaraTone_Type>(rawTone + 1);
        break;
    case ESounderToneGroup::B:
        // kToneB inverts kRawB for raw 0 to 14, so raw 5 comes back as tone 17.
        if (rawTone < kToneB.size())
            return static_cast<ECantaraTone_Type>(kToneB[rawTone]);
        break;
    case ESounderToneGroup::None:
        break;
    }
    return ECantaraTone_Type::stDUTCH_SLOW_WHOOP;
}

} // namespace zrc
