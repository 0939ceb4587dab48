// Camera paths against the same maths by hand over plain arrays: building a distance table of
// 1,000 samples, a distance-to-position look-up in it, the closest-point search on a 20-waypoint
// path, and a frame of 50 dolly carts (also as a share of a 16.7 ms frame).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/pair_ratio.h"
#include "graphics/camera/camera_path.h"
#include "graphics/camera/camera_rig_math.h"
#include "graphics/camera/tracked_dolly.h"
#include "graphics/camera/visual_camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using namespace FrameWork::Graphic;

// 9 segments of 111 samples: a table of 1,000.
constexpr int kTableWaypoints = 10;
constexpr int kTableResolution = 111;
constexpr int kCarts = 50;
constexpr float kFrame = 1.0f / 60;

// Waypoints advance 4 units along x while y and z swing, so ten of them reach x = 36 and twenty
// reach x = 76.
Vector3 WaypointAt(int i) {
    const float a = static_cast<float>(i) * 0.7f;
    return {static_cast<float>(i) * 4, 2 * std::sin(a), 3 * std::cos(a)};
}
Vector3 TangentAt(int i) { return {1.3f, std::cos(static_cast<float>(i)), -std::sin(static_cast<float>(i))}; }

// Both sides draw on WaypointAt and TangentAt, so PlainPath describes the same curve as the path
// built here.
GEVPath* MakePath(int waypoints, int resolution) {
    auto* p = engine::GameObject::Create("path")->AddComponent<GEVPath>();
    p->m_Resolution = resolution;
    for (int i = 0; i < waypoints; ++i) p->m_Waypoints.push_back({WaypointAt(i), TangentAt(i), 0});
    return p;
}

// The same Bezier path as flat arrays of control points a segment.
struct PlainPath {
    // Segment s is made of p0[s], p1[s], p2[s] and p3[s], so the four vectors must keep the same
    // length, which is the number of segments.
    std::vector<Vector3> p0, p1, p2, p3;
    explicit PlainPath(int waypoints) {
        // One segment fewer than waypoints: ten give nine. At least two waypoints are needed,
        // because At and Tangent index a segment without testing for an empty path.
        for (int i = 0; i + 1 < waypoints; ++i) {
            p0.push_back(WaypointAt(i));
            p1.push_back(WaypointAt(i) + TangentAt(i));
            // The control point before a waypoint lies against its tangent and the one after lies
            // along it, so neighbouring segments meet without a kink.
            p2.push_back(WaypointAt(i + 1) - TangentAt(i + 1));
            p3.push_back(WaypointAt(i + 1));
        }
    }
    float MaxPos() const { return static_cast<float>(p0.size()); }
    // The whole part of pos picks the segment and the rest is the place within it: 2.25 is a
    // quarter of the way through segment 2.
    Vector3 At(float pos) const {
        pos = std::clamp(pos, 0.0f, MaxPos());
        std::size_t s = static_cast<std::size_t>(pos);
        // The very end belongs to the last segment. On nine segments pos = 9 would index segment
        // 9, so s becomes 8 and t becomes 1, which yields the last waypoint exactly.
        if (s >= p0.size()) s = p0.size() - 1;
        const float t = pos - static_cast<float>(s), d = 1 - t;
        // The cubic Bezier weights, which add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and
        // 0.125.
        return p0[s] * (d * d * d) + p1[s] * (3 * t * d * d) + p2[s] * (3 * t * t * d) + p3[s] * (t * t * t);
    }
    Vector3 Tangent(float pos) const {
        pos = std::clamp(pos, 0.0f, MaxPos());
        std::size_t s = static_cast<std::size_t>(pos);
        if (s >= p0.size()) s = p0.size() - 1;
        const float t = pos - static_cast<float>(s);
        // The derivative of the curve in At, ordered by powers of t. It is not of unit length: at
        // t = 0 it is 3 * (p1 - p0), three times the waypoint's tangent, and at t = 1 it is 3 *
        // (p3 - p2).
        return (p1[s] - p0[s]) * 3 + (p0[s] * 6 - p1[s] * 12 + p2[s] * 6) * t +
               (p0[s] * -3 + p1[s] * 9 - p2[s] * 9 + p3[s] * 3) * (t * t);
    }
};

// ---- the distance table ----

void BM_DistanceTable(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kTableWaypoints, kTableResolution);
    for (auto _ : state) {
        // Dropping the cache makes each PathLength call build the table again; without it only the
        // first iteration would do the work.
        p->InvalidateDistanceCache();
        benchmark::DoNotOptimize(p->PathLength());
    }
    state.counters["samples"] = static_cast<double>(p->PosToDistanceTable().size());
    engine::Engine::Reset();
}
BENCHMARK(BM_DistanceTable)->Unit(benchmark::kMicrosecond);

void BM_HandDistanceTable(benchmark::State& state) {
    const PlainPath plain(kTableWaypoints);
    // Nine segments of 111 steps, plus one for the starting point, make 1,000 samples.
    const int n = static_cast<int>(plain.MaxPos()) * kTableResolution + 1;
    std::vector<float> distances(static_cast<std::size_t>(n));
    const float step = 1.0f / kTableResolution;
    for (auto _ : state) {
        Vector3 prev = plain.At(0);
        float length = 0;
        // Entry 0 is never written: it keeps the zero it was created with, which is the distance
        // at the start.
        for (int i = 1; i < n; ++i) {
            // The position comes from i and not from a running sum, so rounding errors do not pile
            // up; should the last one land just past the end, At clamps it.
            const Vector3 v = plain.At(static_cast<float>(i) * step);
            // The length is the sum of straight pieces between samples, so it comes out slightly
            // short of the true curve.
            length += Vector3::Distance(prev, v);
            prev = v;
            distances[static_cast<std::size_t>(i)] = length;
        }
        benchmark::DoNotOptimize(distances.data());
    }
}
BENCHMARK(BM_HandDistanceTable)->Unit(benchmark::kMicrosecond);

// ---- distance to position ----

constexpr int kLookups = 1000;

void BM_DistanceLookup(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kTableWaypoints, kTableResolution);
    const float length = p->PathLength();
    for (auto _ : state) {
        float sum = 0;
        // The distances spread evenly from 0 to 0.999 of the length, so the look-ups visit the
        // whole table and never ask for the very end.
        for (int i = 0; i < kLookups; ++i) sum += p->GetPathPositionFromDistance(length * static_cast<float>(i) / kLookups);
        benchmark::DoNotOptimize(sum);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_DistanceLookup)->Unit(benchmark::kMicrosecond);

void BM_HandDistanceLookup(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kTableWaypoints, kTableResolution);
    const float length = p->PathLength();
    const std::vector<float> distances = p->PosToDistanceTable();  // the same samples, a plain array
    const float step = 1.0f / kTableResolution;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < kLookups; ++i) {
            const float d = length * static_cast<float>(i) / kLookups;
            // Leaving out the first and last entries keeps j between 1 and size - 1, so both j - 1
            // and j are valid even at the ends. With distances 0, 2, 5, 9 and d = 6, the search
            // sees only 2 and 5 and stops at j = 3; the result is (2 + (6 - 5) / 4) steps, or
            // 2.25.
            const auto it = std::upper_bound(distances.begin() + 1, distances.end() - 1, d);
            const std::size_t j = static_cast<std::size_t>(it - distances.begin());
            const float seg = distances[j] - distances[j - 1];
            // Two samples at the same place would make seg zero; the test then takes the earlier
            // sample instead of dividing by zero.
            sum += (static_cast<float>(j - 1) + (seg > 0 ? (d - distances[j - 1]) / seg : 0)) * step;
        }
        benchmark::DoNotOptimize(sum);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandDistanceLookup)->Unit(benchmark::kMicrosecond);

// ---- the closest point ----

constexpr int kSearchWaypoints = 20;
constexpr int kSearchSteps = 5;

// Probes run along x from 0 to 79 and sway in z from -3 to 3. The waypoints end at x = 76, so some
// probes lie beyond the path's end.
Vector3 Probe(int i) { return {static_cast<float>(i % 80), 3, static_cast<float>(i % 7) - 3}; }

void BM_ClosestPoint(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kSearchWaypoints, 20);
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(p->FindClosestPoint(Probe(++i), 0, -1, kSearchSteps));
    engine::Engine::Reset();
}
BENCHMARK(BM_ClosestPoint)->Unit(benchmark::kMicrosecond);

void BM_HandClosestPoint(benchmark::State& state) {
    const PlainPath plain(kSearchWaypoints);
    int i = 0;
    for (auto _ : state) {
        const Vector3 probe = Probe(++i);
        // bestD starts close to the largest float, so the first piece examined becomes the first
        // best. It is kept across the passes, so a later pass replaces the result only with a
        // strictly nearer point.
        float start = 0, end = plain.MaxPos(), best = 0, bestD = 3.4e38f, step = 1;
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass is five times finer than the one before: steps of 0.2, 0.04 and 0.008 of a
            // segment.
            step /= kSearchSteps;
            // After the first pass start can lie below 0, when the best point is near the
            // beginning; At clamps it.
            Vector3 q = plain.At(start);
            for (float f = start + step; f <= end; f += step) {
                const Vector3 v = plain.At(f);
                // The curve is treated as straight between two samples, and t tells how far along
                // that piece the nearest point lies.
                const float t = EngineVectorExtensions::ClosestPointOnSegment(probe, q, v);
                const float d = (Vector3::Lerp(q, v, t) - probe).SqrMagnitude();
                if (d < bestD) {
                    bestD = d;
                    // Turns t back into a path position: with f = 2.4, a step of 0.2 and t = 0.25,
                    // the point is at 2.4 - 0.75 * 0.2 = 2.25.
                    best = f - (1 - t) * step;
                }
                // The end of one piece is the start of the next, so each step evaluates the curve
                // only once.
                q = v;
            }
            // The next pass searches only one step to either side of the best point so far.
            start = best - step;
            end = best + step;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_HandClosestPoint)->Unit(benchmark::kMicrosecond);

// ---- 50 carts ----

void BM_CartFrame(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kTableWaypoints, kTableResolution);
    p->m_Looped = true;
    // Looping adds the stretch from the last waypoint back to the first, so distances are worked
    // out anew after the flag changes.
    p->InvalidateDistanceCache();
    for (int i = 0; i < kCarts; ++i) {
        auto* cart = engine::GameObject::Create("cart")->AddComponent<DollyCart>();
        cart->m_Path.Set(p);
        // Speeds of 3 to 7 and starts 2 units apart make the carts read different parts of the
        // path; BM_HandCartFrame uses the same values.
        cart->m_Speed = 3 + static_cast<float>(i % 5);
        cart->m_Position = static_cast<float>(i) * 2;
    }
    // A few frames pass before the clock starts, so that the carts' first frames are not measured.
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(kFrame);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) engine::Engine::RunFrame(kFrame);
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
    state.counters["share_of_16.7ms_pct"] = ns / 16.7e6 * 100;
    engine::Engine::Reset();
}
BENCHMARK(BM_CartFrame)->Unit(benchmark::kMicrosecond);

void BM_HandCartFrame(benchmark::State& state) {
    engine::Engine::Reset();
    GEVPath* p = MakePath(kTableWaypoints, kTableResolution);
    p->m_Looped = true;
    p->InvalidateDistanceCache();
    // The cache has just been invalidated, so the length is asked for before the table is copied.
    p->PathLength();
    // The same table, and the looped path's segments (the last one back to the start) by hand.
    const std::vector<float> toPos = p->DistanceToPosTable();
    const float length = p->PathLength();
    // The table's entries are evenly spaced in distance, and n entries span n - 1 gaps.
    const float distanceStep = length / static_cast<float>(toPos.size() - 1);
    PlainPath plain(kTableWaypoints);
    // The constructor makes an open path of nine segments; this tenth one leaves the last waypoint
    // along its tangent and arrives at the first along that one's, so MaxPos becomes 10.
    plain.p0.push_back(WaypointAt(kTableWaypoints - 1));
    plain.p1.push_back(WaypointAt(kTableWaypoints - 1) + TangentAt(kTableWaypoints - 1));
    plain.p2.push_back(WaypointAt(0) - TangentAt(0));
    plain.p3.push_back(WaypointAt(0));
    std::vector<float> position(kCarts), speed(kCarts);
    std::vector<Vector3> at(kCarts);
    std::vector<Quaternion> facing(kCarts);
    for (int i = 0; i < kCarts; ++i) {
        position[static_cast<std::size_t>(i)] = static_cast<float>(i) * 2;
        speed[static_cast<std::size_t>(i)] = 3 + static_cast<float>(i % 5);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < kCarts; ++i) {
            // Wraps the distance on the closed path: with a length of 50, a cart at 49.98 with
            // speed 6 moves 0.1 and lands at 0.08. fmod keeps the sign of its first argument, so a
            // cart moving backwards past the start needs the length added.
            float d = std::fmod(position[i] + speed[i] * kFrame, length);
            if (d < 0) d += length;
            position[i] = d;
            const float f = d / distanceStep;
            // k stops at size - 2 so that toPos[k + 1] exists even when rounding puts d at the
            // very end. With gaps of 0.05 and d = 0.12, f is 2.4, so the position lies 0.4 of the
            // way from entry 2 to entry 3.
            const std::size_t k = std::min(static_cast<std::size_t>(f), toPos.size() - 2);
            const float pos = toPos[k] + (toPos[k + 1] - toPos[k]) * std::clamp(f - static_cast<float>(k), 0.0f, 1.0f);
            at[i] = plain.At(pos);
            facing[i] = CameraLookRotation(plain.Tangent(pos), Vector3::Up());
        }
        benchmark::DoNotOptimize(at.data());
        benchmark::DoNotOptimize(facing.data());
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_HandCartFrame)->Unit(benchmark::kMicrosecond);

QN_PAIR("distance table of 1,000 samples", "BM_HandDistanceTable", "BM_DistanceTable", 0.5);
QN_PAIR("distance to position, 1,000 look-ups", "BM_HandDistanceLookup", "BM_DistanceLookup", 0.5);
QN_PAIR("closest point on a 20-waypoint path", "BM_HandClosestPoint", "BM_ClosestPoint", 0.5);
QN_PAIR("frame of 50 dolly carts", "BM_HandCartFrame", "BM_CartFrame", 0.5);

}  // namespace

QN_PAIR_MAIN()
