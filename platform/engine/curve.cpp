/*
 * Evaluates keyed curves, computes a 2D gradient noise and turns raw 32-bit draws into floats and
 * ranged integers. The constructor and AddKey both keep a curve's keys sorted by time, because
 * Evaluate finds its segment by binary search. The noise shuffles its table with a SeededRandom of
 * fixed seed, so a change to that generator or to the integer Range also changes what PerlinNoise
 * returns.
 */
#include "platform/engine/curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::AddKey(Keyframe key) {
    // Adding a key at time 1 to keys at 0, 1 and 2 puts it behind the equal one and returns index
    // 2.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (!(time > keys_.front().time)) return keys_.front().value;  // NaN holds the first value too
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment [a, b] with a.time <= time < b.time.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    // An infinite tangent would turn the products below into infinities or NaN, so the step is
    // handled before the spline.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    // s runs from 0 to 1 over the segment, and the tangents are scaled by dt because they are
    // slopes per second. EaseInOut(0, 0, 2, 10) at time 0.5 has s = 0.25 and h01 = 0.15625, which
    // gives 1.5625.
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero, so the slope is then 0.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

namespace {

// A fixed permutation of 0..255 (generated once from a fixed seed), doubled to skip the wrap.
struct Permutation {
    // The largest index read is p[xi + 1] + yi + 1 = 255 + 255 + 1 = 511, which just fits.
    unsigned char p[512];
    Permutation() {
        unsigned char base[256];
        for (int i = 0; i < 256; ++i) base[i] = static_cast<unsigned char>(i);
        SeededRandom r(0x5eed);
        // A Fisher-Yates shuffle: place i is swapped with one from 0 to i, and the bound is i + 1
        // because Range leaves its upper end out.
        for (int i = 255; i > 0; --i) std::swap(base[i], base[r.Range(0, i + 1)]);
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
    }
};

// Slope and curvature are 0 at t = 0 and t = 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int hash, float x, float y) {
    // Eight directions: the axes and the diagonals.
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float PerlinNoise(float x, float y) {
    static const Permutation perm;
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    const float fx = std::floor(x), fy = std::floor(y);
    // The mask also folds negative cells into the table: x = -0.25 floors to -1, which becomes
    // cell 255 with xf = 0.75.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
    const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float xf = x - fx, yf = y - fy;
    const unsigned char* p = perm.p;
    const int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
    const float u = Fade(xf), v = Fade(yf);
    const float x1 = Grad(aa, xf, yf) + (Grad(ba, xf - 1, yf) - Grad(aa, xf, yf)) * u;
    const float x2 = Grad(ab, xf, yf - 1) + (Grad(bb, xf - 1, yf - 1) - Grad(ab, xf, yf - 1)) * u;
    const float n = x1 + (x2 - x1) * v;  // about -1..1
    return std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
}

// A float holds 24 significant bits, so the top 24 bits of the draw convert exactly and the
// largest result, 16777215 / 16777216, stays below 1.
float RandomSource::Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }

float RandomSource::Range(float min, float max) { return min + (max - min) * Value(); }

int RandomSource::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Worked out in 64 bits because the span of two ints can exceed an int. For Range(5, 15) a
    // draw of 17 gives 5 + 17 % 10 = 12.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
}

void SeededRandom::Seed(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // An xorshift state of 0 would stay 0 for good, so it is replaced.
    state_ = z ? z : 0x9e3779b97f4a7c15ull;
}

std::uint32_t SeededRandom::NextUInt() {
    std::uint64_t x = state_;
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    state_ = x;
    return static_cast<std::uint32_t>(x >> 32);
}

}  // namespace engine
