/*
 * Checks the two-way mapping between tone values and raw tones for sounder device types.
 * ToneToRawTone picks one of two table columns from the device type byte. It gives 0 for types in
 * neither group and for tones past the table. RawToneToTone reads the column back for the same
 * type and falls back to tone 1 where a raw value has no single owner.
 */
#include "family/codecs/sounder_tone_map.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::ECantaraTone_Type;

namespace {

// The tone table as printed: tone value, raw tone of group A, raw tone of group B.
struct SRow
{
    int tone;
    int rawA;
    int rawB;
};
// Several tones share raw 0 in each column: tones 0, 1 and 17 in column A, and 0, 1, 6 and 9 in
// column B. The mapping only inverts where a raw value belongs to one tone.
constexpr SRow kTable[] = {
    {0, 0, 0},   {1, 0, 0},   {2, 1, 1},   {3, 2, 2},   {4, 3, 3},     {5, 4, 4},
    {6, 5, 0},   {7, 6, 6},   {8, 7, 7},   {9, 8, 0},   {10, 9, 8},    {11, 10, 9},
    {12, 11, 10}, {13, 12, 11}, {14, 13, 12}, {15, 14, 13}, {16, 15, 14}, {17, 0, 5},
};

constexpr uint8_t kGroupA[] = {22, 23, 28, 29, 37, 39};
constexpr uint8_t kGroupB[] = {24, 25, 30, 36, 38, 40, 41, 42, 43};
constexpr uint8_t kNoTable[] = {0, 1, 6, 7, 8, 17, 21, 26, 27, 31, 44, 255};

} // namespace

TEST(SounderToneMap, ToneToRawToneByGroup)
{
    for (const SRow &row : kTable) {
        const auto tone = static_cast<ECantaraTone_Type>(row.tone);
        for (uint8_t type : kGroupA)
            EXPECT_EQ(ToneToRawTone(type, tone), row.rawA) << int(type) << " " << row.tone;
        for (uint8_t type : kGroupB)
            EXPECT_EQ(ToneToRawTone(type, tone), row.rawB) << int(type) << " " << row.tone;
        for (uint8_t type : kNoTable)
            EXPECT_EQ(ToneToRawTone(type, tone), 0) << int(type);
    }
    // Tone 18 is past the table and maps to 0, even for a group A type.
    EXPECT_EQ(ToneToRawTone(22, static_cast<ECantaraTone_Type>(18)), 0);
}

TEST(SounderToneMap, RawToneToToneInvertsTheTable)
{
    for (int raw = 0; raw < 256; ++raw) {
        const auto r = static_cast<uint8_t>(raw);
        // Group A is an offset of one, so raw 7 reads back as tone 8. Raw 0 and every raw from 16
        // upward have no tone and give 1.
        const int a = raw >= 1 && raw <= 15 ? raw + 1 : 1;
        EXPECT_EQ(int(RawToneToTone(23, r)), a) << raw;
        // Expected group B tone is the row holding this raw value, skipping tone 0 and leaving raw
        // 0 to tone 1. So raw 5 gives 17, raw 8 gives 10, and unused raws keep the default 1.
        int b = 1;
        for (const SRow &row : kTable)
            if (row.rawB == raw && row.tone != 0 && (raw != 0 || row.tone == 1) &&
                row.tone != 6 && row.tone != 9)
                b = row.tone;
        EXPECT_EQ(int(RawToneToTone(40, r)), b) << raw;
        // A type with no table gives the same tone for every raw value.
        EXPECT_EQ(RawToneToTone(7, r), ECantaraTone_Type::stDUTCH_SLOW_WHOOP) << raw;
    }
    // The tones group B lacks come back as the slow whoop.
    EXPECT_EQ(RawToneToTone(25, ToneToRawTone(25, ECantaraTone_Type::stTEMPORAL_3)),
              ECantaraTone_Type::stDUTCH_SLOW_WHOOP);
    EXPECT_EQ(RawToneToTone(25, 5), ECantaraTone_Type::stAUSTRALIAN_SOUND);
    EXPECT_EQ(RawToneToTone(25, 8), ECantaraTone_Type::stDIN_1HZ_SWEEP);
}
