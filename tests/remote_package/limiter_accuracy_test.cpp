// The limiter's accuracy under the download jobs' way of asking (again at once after a grant, 40 ms
// later after a refusal), in simulated time: 10 s of 16 ms frames at 10 MB/s.
#include <gtest/gtest.h>

#include <vector>

#include "remote_package/speed_limiter.h"

namespace limiter_accuracy_test {

struct Reader : ISpeedRestricted {
    int Speed() const override { return SpeedLimiter::kUnlimited; }
    int BufferLength() const override { return 1048576; }
    SpeedLimiter* SpeedLimit() const override { return nullptr; }
    void SetSpeedLimit(SpeedLimiter*) override {}
    int nextAskMs = 0;
};

TEST(LimiterAccuracy, TenSecondsAtTenMegabytesASecond) {
    constexpr int kSpeed = 10'000'000;
    constexpr int kFrameMs = 16;
    SpeedLimiter limiter;
    limiter.SetSpeed(kSpeed);
    std::vector<Reader> readers(3);
    for (Reader& r : readers) limiter.AddSpeedRestricted(&r);
    long long total = 0;
    std::vector<long long> perSecond(10, 0);
    for (int ms = 0; ms < 10'000; ++ms) {
        if (ms % kFrameMs == 0) limiter.Tick(kFrameMs / 1000.0f);
        for (Reader& r : readers) {
            if (ms < r.nextAskMs) continue;
            const int q = limiter.GetQuota(&r);
            if (q > 0) {
                total += q;
                perSecond[ms / 1000] += q;
                r.nextAskMs = ms + 1;
            } else {
                r.nextAskMs = ms + 40;
            }
        }
    }
    const double average = total / 10.0;
    EXPECT_NEAR(average, kSpeed, kSpeed * 0.05);
    const long long frameShare = static_cast<long long>(kSpeed) * kFrameMs / 1000;
    for (int s = 0; s < 10; ++s) EXPECT_LE(perSecond[s], kSpeed + frameShare) << "second " << s;
    for (Reader& r : readers) limiter.RemveSpeedRestricted(&r);
}

}  // namespace limiter_accuracy_test
