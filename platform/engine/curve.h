// Curves, noise and random numbers for motion: an AnimationCurve of Hermite keys, a smooth 2D noise,
// and a seedable random source that code needing chance takes by injection (never a global).
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A key of a curve: its time and value, and the slopes (value per second) of the curve arriving at
// it and leaving it. An infinite slope makes the segment a step (it holds the left key's value).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// Keys sorted by time; between two keys the curve is the cubic Hermite spline through them with
// the left key's out-slope and the right key's in-slope. Before the first key and after the last
// the curve holds the end value (clamped). An empty curve is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time (stable)

    float Evaluate(float time) const;
    // Adds a key in time order (after keys of the same time); returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    float StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    // A straight line from (t0, v0) to (t1, v1): both tangents the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A smooth step from (t0, v0) to (t1, v1): flat tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // `value` from t0 to t1 (and, clamped, everywhere).
    static AnimationCurve Constant(float t0, float t1, float value);

private:
    std::vector<Keyframe> keys_;
};

// A smooth deterministic gradient noise over the plane: the same (x, y) always gives the same
// value, of range about 0..1 (clamped to it), continuous with a continuous slope; the value at
// whole-number points is 0.5.
float PerlinNoise(float x, float y);

// A source of chance, taken by whoever needs one (shakes, particles); tests give a seeded one.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t NextUInt() = 0;
    float Value();                       // [0, 1)
    float Range(float min, float max);   // [min, max)
    int Range(int min, int maxExclusive);  // [min, maxExclusive); min when the range is empty
};

// A small fast generator (xorshift of 64 bits, seeded through splitmix64): the same seed gives the
// same numbers on every machine.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt() override;

private:
    std::uint64_t state_ = 1;
};

}  // namespace engine
