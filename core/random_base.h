// RandomBase: a seeded pseudo-random source whose whole state is one 32-bit number.
#pragma once

#include <cstdint>

namespace QuarnCore {

// The state `seed` is both the starting seed and the running state: saving getSeed() and passing
// it back to setSeed() (or to the seeded constructor) continues the same sequence from there.
// Derived classes supply the raw draw; this base turns raw draws into floats, doubles and ranges.
class RandomBase {
public:
    // Seeds from the current local time (whole seconds since 0001-01-01 00:00, folded into 32 bits).
    RandomBase();
    explicit RandomBase(int32_t seed) : seed(seed) {}
    virtual ~RandomBase() = default;

    int32_t getSeed() const { return seed; }
    void setSeed(int32_t value) { seed = value; }

    // The next raw value; its range is the derived generator's.
    virtual int32_t randomInt() = 0;

    // randomInt() in single precision times 2^-31; can be exactly 1 for the largest raw values.
    float randomFloat();
    // randomInt() / 2147483647.0, in [0, 1) for raw values below 2147483647.
    double randomDouble();

    // A whole number from the smaller to the larger argument, both included; equal arguments
    // return v1 without drawing. The span hi - lo + 1 must not exceed 2147483647.
    int32_t randomValue(int32_t v1, int32_t v2);
    // lo + (raw * 2^-31 in single precision) * (hi - lo); equal arguments return v1 without drawing.
    float randomValue(float v1, float v2);
    // lo + (raw / 2147483647.0) * (hi - lo); equal arguments return v1 without drawing.
    double randomValue(double v1, double v2);

    // The local-time seed used by the default constructors.
    static int32_t TimeSeed();

protected:
    int32_t seed;
};

}  // namespace QuarnCore
