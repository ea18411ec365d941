#pragma once

#include <cstdint>

namespace halvec {

// The brand a panel is sold under; the panel ID carries it in bit 7 of its last characters.
enum class EBrand_Type : uint8_t {
    pbZIRVANDER = 0,
    pbORVANEX = 1,
    pbKRANTEL = 2,
};

} // namespace halvec
