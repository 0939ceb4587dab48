// Vector and quaternion operations against the same arithmetic written by hand.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/math/qn_quaternion.h"
#include "core/math/qn_vector3d.h"
#include "core/math/qn_vector3f.h"

using namespace QuarnCore;

namespace {

constexpr int kN = 1024;

// The points lie on a straight line that misses the origin, so the cross product of each
// neighbouring pair is the same vector, (0.875, 1.5, -0.5), about 1.81 long. Normalising therefore
// never meets a zero length here.
std::vector<QNVector3d> Points() {
  std::vector<QNVector3d> v;
  for (int i = 0; i < kN; ++i) v.emplace_back(i * 0.5, 1.0 - i * 0.25, i * 0.125 + 3);
  return v;
}

void BM_Vector3dCrossNormalize(benchmark::State& state) {
  auto pts = Points();
  for (auto _ : state) {
    QNVector3d acc;
    // Stops one short of the end because each step reads a point and its successor, which makes
    // 1023 pairs from 1024 points.
    for (int i = 0; i + 1 < kN; ++i) acc = acc + QNVector3d::Cross(pts[i], pts[i + 1]).Normalized() * 0.5;
    benchmark::DoNotOptimize(acc);
  }
  // Counts pairs, not points, so the rate is per cross product and can be set beside the hand
  // version.
  state.SetItemsProcessed(state.iterations() * (kN - 1));
}

void BM_HandCrossNormalize(benchmark::State& state) {
  auto pts = Points();
  for (auto _ : state) {
    double ax = 0, ay = 0, az = 0;
    for (int i = 0; i + 1 < kN; ++i) {
      const QNVector3d &l = pts[i], &r = pts[i + 1];
      double cx = l.y * r.z - l.z * r.y, cy = l.z * r.x - l.x * r.z, cz = l.x * r.y - l.y * r.x;
      double m = std::sqrt(cx * cx + cy * cy + cz * cz);
      // A length of 1e-5 or less gives the zero vector, which avoids dividing by zero or by a tiny
      // number.
      if (m > 1e-5) { cx /= m; cy /= m; cz /= m; } else { cx = cy = cz = 0; }
      ax += cx * 0.5; ay += cy * 0.5; az += cz * 0.5;
    }
    // All three sums are kept alive; otherwise the compiler could drop the work behind an unused
    // component.
    benchmark::DoNotOptimize(ax);
    benchmark::DoNotOptimize(ay);
    benchmark::DoNotOptimize(az);
  }
  state.SetItemsProcessed(state.iterations() * (kN - 1));
}

void BM_Vector3fLerpDot(benchmark::State& state) {
  std::vector<QNVector3f> pts;
  for (int i = 0; i < kN; ++i) pts.emplace_back(i * 0.5f, 1.0f - i * 0.25f, i * 0.125f);
  for (auto _ : state) {
    float acc = 0;
    // Blends each point 30 % of the way to its successor, then takes the dot product with the
    // first of the two.
    for (int i = 0; i + 1 < kN; ++i) acc += QNVector3f::Lerp(pts[i], pts[i + 1], 0.3f).Dot(pts[i]);
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * (kN - 1));
}

void BM_HandLerpDot(benchmark::State& state) {
  std::vector<QNVector3f> pts;
  for (int i = 0; i < kN; ++i) pts.emplace_back(i * 0.5f, 1.0f - i * 0.25f, i * 0.125f);
  for (auto _ : state) {
    float acc = 0;
    for (int i = 0; i + 1 < kN; ++i) {
      const QNVector3f &a = pts[i], &b = pts[i + 1];
      float t = 0.3f;
      // The weight is a constant between 0 and 1, so no clamp is needed in the hand form.
      float x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t, z = a.z + (b.z - a.z) * t;
      acc += x * a.x + y * a.y + z * a.z;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * (kN - 1));
}

void BM_QuaternionRotate(benchmark::State& state) {
  auto pts = Points();
  QNQuaternion q = QNQuaternion::FromAngleAxis(QNVector3d(1, 2, 3).Normalized(), 0.7);
  QNQuaternion step = QNQuaternion::FromAngleAxis({0, 1, 0}, 0.001);
  for (auto _ : state) {
    QNVector3d acc;
    // Starts again from q, so every iteration does the same work and rounding error in the running
    // product cannot build up from one iteration to the next.
    QNQuaternion r = q;
    for (const auto& p : pts) {
      // The rotation changes before each point, so the compiler cannot prepare it once for the
      // whole loop.
      r = r * step;
      acc = acc + r * p;
    }
    benchmark::DoNotOptimize(acc);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_HandQuaternionRotate(benchmark::State& state) {
  auto pts = Points();
  QNQuaternion q0 = QNQuaternion::FromAngleAxis(QNVector3d(1, 2, 3).Normalized(), 0.7);
  QNQuaternion s = QNQuaternion::FromAngleAxis({0, 1, 0}, 0.001);
  for (auto _ : state) {
    double ax = 0, ay = 0, az = 0;
    double x = q0.x, y = q0.y, z = q0.z, w = q0.w;
    for (const auto& p : pts) {
      // The quaternion product of the running rotation and s. All four results go into new
      // variables first, since each formula still needs the old x, y, z and w.
      double nx = w * s.x + x * s.w + y * s.z - z * s.y, ny = w * s.y + y * s.w + z * s.x - x * s.z;
      double nz = w * s.z + z * s.w + x * s.y - y * s.x, nw = w * s.w - x * s.x - y * s.y - z * s.z;
      x = nx; y = ny; z = nz; w = nw;
      // Rotates p without building a matrix: c is the cross product of (x, y, z) with p, d is the
      // cross product of (x, y, z) with c, and the result is p + 2w·c + 2d. This holds for a unit
      // quaternion. With (0, 1, 0), w = 0 and p = (1, 0, 0), c is (0, 0, -1), d is (-1, 0, 0) and
      // the result is (-1, 0, 0), a half turn about y.
      double cx = y * p.z - z * p.y, cy = z * p.x - x * p.z, cz = x * p.y - y * p.x;
      double dx = y * cz - z * cy, dy = z * cx - x * cz, dz = x * cy - y * cx;
      ax += p.x + cx * (2 * w) + dx * 2;
      ay += p.y + cy * (2 * w) + dy * 2;
      az += p.z + cz * (2 * w) + dz * 2;
    }
    benchmark::DoNotOptimize(ax);
    benchmark::DoNotOptimize(ay);
    benchmark::DoNotOptimize(az);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}

void BM_QuaternionSlerp(benchmark::State& state) {
  QNQuaternion a = QNQuaternion::FromAngleAxis({0, 1, 0}, 0.2), b = QNQuaternion::FromAngleAxis({1, 0, 0}, 1.3);
  double t = 0;
  for (auto _ : state) {
    // Changes the weight on each call so that the result cannot be reused; it takes about a
    // million iterations to reach 1.
    t += 1e-6;
    benchmark::DoNotOptimize(QNQuaternion::Slerp(a, b, t, true));
  }
}

}  // namespace

BENCHMARK(BM_Vector3dCrossNormalize);
BENCHMARK(BM_HandCrossNormalize);
BENCHMARK(BM_Vector3fLerpDot);
BENCHMARK(BM_HandLerpDot);
BENCHMARK(BM_QuaternionRotate);
BENCHMARK(BM_HandQuaternionRotate);
BENCHMARK(BM_QuaternionSlerp);
