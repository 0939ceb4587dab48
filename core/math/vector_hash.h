// Exact component equality and the component hashes shared by the vector and quaternion types.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace QuarnCore::VectorHash {

// Exact equality in which a NaN equals a NaN (and +0 equals −0).
inline bool SameDouble(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Hash of a double: its bit pattern with ±0 as 0 and every NaN as +∞, low 32 bits XOR high 32 bits.
inline int32_t OfDouble(double v) {
  uint64_t bits = v == 0 ? 0 : (std::isnan(v) ? std::bit_cast<uint64_t>(std::numeric_limits<double>::infinity()) : std::bit_cast<uint64_t>(v));
  return static_cast<int32_t>(static_cast<uint32_t>(bits) ^ static_cast<uint32_t>(bits >> 32));
}

// Hash of a float: its bit pattern with ±0 as 0 and every NaN as +∞.
inline int32_t OfFloat(float v) {
  uint32_t bits = v == 0 ? 0 : (std::isnan(v) ? std::bit_cast<uint32_t>(std::numeric_limits<float>::infinity()) : std::bit_cast<uint32_t>(v));
  return static_cast<int32_t>(bits);
}

// hx XOR (hy << 2) XOR (hz >> 2), on 32-bit signed integers with an arithmetic right shift.
inline int32_t Combine3(int32_t hx, int32_t hy, int32_t hz) {
  return hx ^ static_cast<int32_t>(static_cast<uint32_t>(hy) << 2) ^ (hz >> 2);
}

// Order-dependent mix for the types whose hash only has to agree with `Equals`.
inline int32_t Mix(int32_t seed, int32_t h) {
  return static_cast<int32_t>(static_cast<uint32_t>(seed) * 0xA5A5A5A5u + static_cast<uint32_t>(h) + 0x9E3779B9u);
}

}  // namespace QuarnCore::VectorHash
