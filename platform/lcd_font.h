#pragma once

// The 5 x 7 dot shapes the program draws for panel characters (LCD preview). Column 0 is the
// leftmost; bit 0 of a column is the top row.

#include <array>
#include <cstdint>
#include <span>

namespace halvec {

struct TGlyph
{
    uint8_t Code;
    std::array<uint8_t, 5> Columns;
};

// The printable ASCII characters 32 to 126, in order.
std::span<const TGlyph> AsciiFont();
// The panel LCD's bytes whose shape is its own: 92, 123 to 127 and the letters and symbols
// of its upper half, by panel byte.
std::span<const TGlyph> LcdOwnGlyphs();

} // namespace halvec
