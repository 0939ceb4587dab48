// Splines at size. Pairs (hand-written time / framework time, goal 0.5 each): a progress look-up
// from the sample table against a binary search over a plain array of the same samples; a
// 1,000-sample table built against the same curves sampled by hand; one frame of 100 spline
// animations against a hand loop stepping the same movers along the same curves at constant speed
// (the frame is also printed as a share of a 16.7 ms frame, budget 0.3 %). The exact arc-length parameter is counted in derivative
// evaluations per call (at most 120).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/pair_ratio.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "story/bezier.h"
#include "story/spline.h"
#include "story/spline_animation.h"

using engine::Vector3;

namespace {

// Ten arches in a row along x: each curve about 2 units long (length about 20).
std::vector<Vector3> Arches(int curves) {
    // One start point, then three points per curve, as each curve begins at the end point of the
    // one before: 10 curves give 31 points, and curve c uses p[3c] to p[3c + 3].
    std::vector<Vector3> p{{0, 0, 0}};
    for (int c = 0; c < curves; ++c) {
        const float x = static_cast<float>(c);
        p.push_back({x, 1, 0});
        p.push_back({x + 1, 1, 0.5f});
        p.push_back({x + 1, 0, 0});
    }
    return p;
}

// The table (20 / 0.02 = 1,000 samples) of a fresh spline.
Spline* TableSpline() {
    // Clears what an earlier benchmark left in the engine. Callers reset it again only after their
    // last use of the returned spline.
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    Spline* s = Spline::Create(Arches(10));
    // The extra half step keeps the count stable: length / spacing comes to about 1000.5, which
    // cuts to 1000 whatever the rounding, where a plain 1000 could fall to 999. Samples() is then
    // called once so that its first run lies outside the timed loops.
    s->set_samplesDistance(s->length() / 1000.5f);
    (void)s->Samples();
    return s;
}

// Distances spread over the spline in a scattered but repeatable order. 7919 is prime and shares
// no factor with 1000 or 100, so each fraction k/n comes up once: for n = 1000 the first are 0,
// 0.919 and 0.838 of the length. Zero is included, the full length is not. The int product
// overflows once n passes about 271,000.
std::vector<float> Queries(float length, int n) {
    std::vector<float> q;
    for (int i = 0; i < n; ++i) q.push_back(length * static_cast<float>((i * 7919) % n) / static_cast<float>(n));
    return q;
}

void BM_TableLookUp(benchmark::State& state) {
    Spline* s = TableSpline();
    const std::vector<float> q = Queries(s->length(), 1000);
    for (auto _ : state)
        for (float d : q) benchmark::DoNotOptimize(s->GetArcLengthParameterApproximate(d));
    engine::Engine::Reset();
}
BENCHMARK(BM_TableLookUp)->Unit(benchmark::kMicrosecond);

void BM_HandBinarySearch(benchmark::State& state) {
    Spline* s = TableSpline();
    const float d = s->samplesDistance(), length = s->length();
    // Copied out of the spline, so that the search runs over plain arrays.
    const std::vector<float> params = s->Samples();
    std::vector<float> dist(params.size());
    for (std::size_t i = 0; i < dist.size(); ++i) dist[i] = static_cast<float>(i) * d;
    const std::vector<float> q = Queries(length, 1000);
    for (auto _ : state)
        for (float x : q) {
            float r;
            // The ends are settled before the search, which needs x strictly inside the spline;
            // the query 0 takes this branch.
            if (x <= 0) r = 0;
            else if (x >= length) r = 1;
            else {
                // The first sample beyond x. As x > 0 and dist[0] is 0, hi is at least 1 and lo is
                // valid; the table must also reach past x, or hi would be one past its end.
                const std::size_t hi = static_cast<std::size_t>(std::upper_bound(dist.begin(), dist.end(), x) - dist.begin());
                const std::size_t lo = hi - 1;
                // Linear between the two samples: x = 2.5 d gives lo = 2, hi = 3 and the midpoint
                // of params[2] and params[3].
                r = params[lo] + (x - dist[lo]) * (params[hi] - params[lo]) / (dist[hi] - dist[lo]);
            }
            benchmark::DoNotOptimize(r);
        }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandBinarySearch)->Unit(benchmark::kMicrosecond);

void BM_BuildTable(benchmark::State& state) {
    Spline* s = TableSpline();
    for (auto _ : state) {
        // Marks the spline changed before each Samples() call, so that a pass measures the
        // building of the table and not the return of one already built.
        s->SetDirty();
        benchmark::DoNotOptimize(s->Samples().data());
    }
    state.counters["samples"] = static_cast<double>(s->Samples().size());
    engine::Engine::Reset();
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

// The same table by hand: curve lengths by the 12-point rule, then a guarded Newton per sample.
void BM_HandSampling(benchmark::State& state) {
    Spline* s = TableSpline();
    const std::vector<Vector3> p = s->Points();
    const int curves = s->curveCount();
    const float d = s->samplesDistance();
    // Length of the derivative at t on curve c, which is the rate at which arc length grows with
    // t.
    auto speed = [&](int c, float t) { return Bezier::GetFirstDerivative(p[3 * c], p[3 * c + 1], p[3 * c + 2], p[3 * c + 3], t).Magnitude(); };
    // Arc length of curve c from t0 to t1. The rule's nodes lie in -1 to 1, so they are moved to
    // the interval and the sum scaled by half its width: for 0 to 0.5 both mid and half are 0.25.
    auto integrate = [&](int c, float t0, float t1) {
        const float mid = (t0 + t1) / 2, half = (t1 - t0) / 2;
        float sum = 0;
        for (int k = 0; k < 12; ++k) sum += Bezier::Wvalues[k] * speed(c, mid + half * Bezier::Tvalues[k]);
        return half * sum;
    };
    // Kept outside the loop, so that later passes reuse its storage.
    std::vector<float> table;
    for (auto _ : state) {
        std::vector<float> len(curves), cum(curves + 1, 0);
        for (int c = 0; c < curves; ++c) {
            len[c] = integrate(c, 0, 1);
            // cum[c] is the length before curve c, and cum[curves] the whole length.
            cum[c + 1] = cum[c] + len[c];
        }
        // Whole steps that fit the length. The table gets n + 2 entries: entry 0 stays 0, and
        // entry n + 1 lies past the end and becomes 1, so a look-up near the end still has an
        // upper neighbour.
        const int n = static_cast<int>(cum[curves] / d);
        table.assign(n + 2, 0);
        for (int i = 1; i <= n + 1; ++i) {
            const float sl = static_cast<float>(i) * d;
            if (sl >= cum[curves]) { table[i] = 1; continue; }
            // Finds the curve that holds sl, with cum[c] <= sl < cum[c + 1]; the walk stops at the
            // last curve, so rounding can't push c out of range.
            int c = 0;
            while (c < curves - 1 && cum[c + 1] <= sl) ++c;
            const float rest = sl - cum[c];
            // The first guess takes the speed along the curve as constant; lo and hi bracket the
            // answer.
            float t = rest / len[c], lo = 0, hi = 1;
            // Ends when the length is within 1e-4, or after ten rounds with the last t.
            for (int j = 0; j < 10; ++j) {
                const float e = integrate(c, 0, t) - rest;
                if (std::fabs(e) < 1e-4f) break;
                // A Newton step: the slope of the arc length at t is the speed there.
                float next = t - e / speed(c, t);
                // Too far along, so t becomes the new upper bound; a step that would leave the
                // bracket is replaced by the middle of lo and t. The else branch mirrors this for
                // a t that falls short.
                if (e > 0) { if (next <= lo) next = (lo + t) / 2; hi = t; }
                else { if (next >= hi) next = (hi + t) / 2; lo = t; }
                t = next;
            }
            // From curve and local t to progress over the whole spline: t = 0.5 on curve 3 of 10
            // gives 0.35.
            table[i] = (t + static_cast<float>(c)) / static_cast<float>(curves);
        }
        benchmark::DoNotOptimize(table.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandSampling)->Unit(benchmark::kMillisecond);

void BM_ExactParameter(benchmark::State& state) {
    Spline* s = TableSpline();
    const std::vector<float> q = Queries(s->length(), 100);
    const std::uint64_t before = Bezier::DerivativeEvaluations();
    std::uint64_t calls = 0, most = 0;
    for (auto _ : state)
        for (float d : q) {
            // DerivativeEvaluations() is a running count, so a call's cost is the difference
            // around it; the average and the worst call are both reported, and the limit applies
            // to the worst.
            const std::uint64_t at = Bezier::DerivativeEvaluations();
            benchmark::DoNotOptimize(s->GetArcLengthParameter(d, 1e-4f));
            most = std::max(most, Bezier::DerivativeEvaluations() - at);
            ++calls;
        }
    state.counters["evaluations_per_call"] = static_cast<double>(Bezier::DerivativeEvaluations() - before) / static_cast<double>(calls);
    state.counters["most_per_call"] = static_cast<double>(most);
    if (most > 120) state.SkipWithError("more than 120 derivative evaluations in one call");
    engine::Engine::Reset();
}
BENCHMARK(BM_ExactParameter)->Unit(benchmark::kMicrosecond);

constexpr int kAnimations = 100;
constexpr float kFrame = 1.0f / 60;

void BM_AnimationFrame(benchmark::State& state) {
    Spline* s = TableSpline();
    std::vector<SplineAnimation*> all;
    for (int i = 0; i < kAnimations; ++i) {
        SplineAnimation* a = engine::GameObject::Create("mover")->AddComponent<SplineAnimation>();
        // The last argument gives speeds from 2.00 to 2.99, the same values as the hand loop's
        // movers, so they drift apart and don't all cross curve boundaries in one frame.
        a->Play(s, SplineWalkerMode::Loop, {}, false, false, false, 2.0f + 0.01f * static_cast<float>(i));
        all.push_back(a);
    }
    // One frame ahead of the clock, so that first-frame work isn't counted.
    engine::Engine::RunFrame(kFrame);
    const auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine::Engine::RunFrame(kFrame);
        ++frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Average wall time of a frame as a percentage of 16.7 ms: a frame of 50 us comes to about
    // 0.3.
    const double share = frames ? seconds / static_cast<double>(frames) / 0.0167 * 100 : 0;
    state.counters["share_of_16.7ms_pct"] = share;  // budget 0.3
    engine::Engine::Reset();
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

// By hand: the same stepping for each mover (its progress moved by its speed over the spline's
// velocity there, carried over a curve boundary at the next curve's speed, looping at the end),
// then the point placed, on the same spline object.
void BM_HandAnimationFrame(benchmark::State& state) {
    Spline* s = TableSpline();
    const std::vector<Vector3> p = s->Points();
    const int curves = s->curveCount();
    const float seg = 1.0f / static_cast<float>(curves);
    engine::Transform* frame = s->GetTransform();
    // Splits progress into a curve index and the local t on it: with 10 curves, 0.35 gives c = 3
    // and 0.5. At progress 1 the index is held at the last curve, which gives c = 9 and 1.
    auto local = [&](float t, int& c) {
        const float u = std::min(t, 1.0f) * static_cast<float>(curves);
        c = std::min(static_cast<int>(u), curves - 1);
        return u - static_cast<float>(c);
    };
    auto speedAt = [&](int c, float t) {
        const Vector3 d = Bezier::GetFirstDerivative(p[3 * c], p[3 * c + 1], p[3 * c + 2], p[3 * c + 3], t);
        // The derivative is a direction, but TransformPoint also adds the position; taking that
        // off leaves the spline's rotation and scale.
        return (frame->TransformPoint(d) - frame->Position()).Magnitude();
    };
    // at is progress over the whole spline, from 0 to 1; speed is in world units a second.
    struct Mover { engine::Transform* t; float at, speed; };
    std::vector<Mover> movers;
    for (int i = 0; i < kAnimations; ++i)
        movers.push_back({engine::GameObject::Create("mover")->GetTransform(), 0, 2.0f + 0.01f * static_cast<float>(i)});
    for (auto _ : state) {
        for (Mover& m : movers) {
            int c;
            const float t = local(m.at, c);
            // Distance of this frame over the velocity gives the step in local t, and seg turns it
            // into progress. At the start the velocity is 3 with an unscaled transform, so speed 2
            // moves 2 / 60 / 3 * 0.1, about 0.0011.
            float q = m.at + seg * (m.speed * kFrame / speedAt(c, t));
            if (q >= 1) {
                // The part of the step beyond the end is dropped.
                q = 0;
            } else if (static_cast<int>(q * static_cast<float>(curves)) > c) {
                const int k = c + 1;
                const float b = seg * static_cast<float>(k);
                // Share of the frame spent reaching the boundary b; the rest is moved at the next
                // curve's starting speed. From 0.099 to 0.101 over b = 0.1, f is 0.5 and half a
                // frame is left.
                const float f = (b - m.at) / (q - m.at);
                q = b + seg * ((1 - f) * kFrame * m.speed / speedAt(k, 0));
            }
            m.at = q;
            // Worked out again because the step may have changed the curve.
            const float u = local(q, c);
            m.t->SetPosition(frame->TransformPoint(Bezier::GetPoint(p[3 * c], p[3 * c + 1], p[3 * c + 2], p[3 * c + 3], u)));
        }
        benchmark::DoNotOptimize(movers.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandAnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

QN_PAIR("progress from the sample table vs binary search", "BM_HandBinarySearch", "BM_TableLookUp", 0.5);
QN_PAIR("1,000-sample table vs sampling by hand", "BM_HandSampling", "BM_BuildTable", 0.5);
// Hand time over framework time: 0.5 lets the framework take up to twice as long as the hand loop.
QN_PAIR("frame of 100 spline animations vs hand loop", "BM_HandAnimationFrame", "BM_AnimationFrame", 0.5);
QN_PAIR_MAIN()
