#include "core/random_base.h"

#include <chrono>
#include <ctime>

namespace QuarnCore {

namespace {
// 2^-31 exactly, in both precisions.
constexpr float kTwoPowMinus31f = 1.0f / 2147483648.0f;
// Seconds from 0001-01-01 00:00 to 1970-01-01 00:00 in the proleptic Gregorian calendar.
constexpr int64_t kSecondsFromYearOneToUnixEpoch = 62135596800LL;
}  // namespace

RandomBase::RandomBase() : seed(TimeSeed()) {}

int32_t RandomBase::TimeSeed() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset east of UTC; adding it gives local wall-clock seconds.
    const int64_t localSeconds = static_cast<int64_t>(now) + local.tm_gmtoff + kSecondsFromYearOneToUnixEpoch;
    // The count (about 6.4e10) does not fit in 32 bits: fold the high half into the low half so
    // that every second still gives a different seed.
    const uint64_t u = static_cast<uint64_t>(localSeconds);
    return static_cast<int32_t>(static_cast<uint32_t>(u ^ (u >> 32)));
}

float RandomBase::randomFloat() {
    return static_cast<float>(randomInt()) * kTwoPowMinus31f;
}

double RandomBase::randomDouble() {
    return static_cast<double>(randomInt()) / 2147483647.0;
}

int32_t RandomBase::randomValue(int32_t v1, int32_t v2) {
    if (v1 == v2) return v1;
    const int64_t lo = v1 < v2 ? v1 : v2;
    const int64_t hi = v1 < v2 ? v2 : v1;
    const int64_t r = randomInt();
    // Computed in 64 bits so that a span wider than the contract allows cannot overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(lo + r % (hi - lo + 1))));
}

float RandomBase::randomValue(float v1, float v2) {
    if (v1 == v2) return v1;
    const float lo = v1 < v2 ? v1 : v2;
    const float hi = v1 < v2 ? v2 : v1;
    const float unit = static_cast<float>(randomInt()) * kTwoPowMinus31f;
    return lo + unit * (hi - lo);
}

double RandomBase::randomValue(double v1, double v2) {
    if (v1 == v2) return v1;
    const double lo = v1 < v2 ? v1 : v2;
    const double hi = v1 < v2 ? v2 : v1;
    const double unit = static_cast<double>(randomInt()) / 2147483647.0;
    return lo + unit * (hi - lo);
}

}  // namespace QuarnCore
