// WorldMapUtils: two map coordinates packed into one 32-bit integer.
#pragma once

#include <cstdint>

#include "core/math/int_tuples.h"

class WorldMapUtils {
public:
    // (u << 16) | v in 32 bits: u's upper 16 bits are lost, and v is not masked, so a v outside
    // 0..65535 overlaps u's bits.
    static int32_t UVToInt(int32_t u, int32_t v) {
        return static_cast<int32_t>((static_cast<uint32_t>(u) << 16) | static_cast<uint32_t>(v));
    }
    static int32_t UVToInt(const QuarnCore::Int2& v) { return UVToInt(v.u, v.v); }
};
