/*
 * Evaluates, measures, edits and walks a chain of cubic Bezier curves whose neighbours share an
 * end point. Queries turn a parameter over the whole chain into a curve number and a place on that
 * curve, compute on local points and then convert to world space. Lengths and the
 * distance-to-parameter table are cached; edits mark them dirty, and they are rebuilt on the next
 * request, lengths first because the table is built from them. Walks advance one step per frame
 * through GetProgressAtSpeed, which divides by the local speed so that the pace stays even where
 * the parameter does not.
 */
#include "story/spline.h"

#include <algorithm>
#include <cmath>

#include "core/number_format.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "story/bezier.h"

using engine::Quaternion;
using engine::Vector3;
namespace nf = QuarnCore::NumberFormat;

namespace {

float Unit(float t) {
    // Written as a negated test because any comparison with NaN is false.
    if (!(t >= 0)) return 0;  // NaN too
    return t > 1 ? 1 : t;
}

// The whole part of x limited to lo..hi (NaN: lo), without converting an unchecked float.
int WholePart(float x, int lo, int hi) {
    if (!(x >= static_cast<float>(lo))) return lo;
    if (x >= static_cast<float>(hi)) return hi;
    return std::clamp(static_cast<int>(x), lo, hi);
}

// x mod m (m > 0) in [0, m), the floor form: the library's fmod costs more than the rest of a step.
float Remainder(float x, float m) {
    // For example, x = 0.7 and m = 0.25: the floor of 2.8 is 2, and 0.7 - 0.5 leaves 0.2.
    const float r = x - m * std::floor(x / m);
    // Rounding can put the result just below 0 or at m; both are brought back into the range.
    return r < 0 ? 0 : (r >= m ? r - m : r);
}

Vector3 NormalizedOrZero(Vector3 v) {
    const float m = v.Magnitude();
    // Very short vectors become zero, so callers get no direction rather than a noisy one.
    return m > 1e-5f ? v / m : Vector3::Zero();
}

// The general text of a number, or its round-trip text where the general one reads back to
// another float.
std::string NumberText(float v) {
    std::string text = nf::FormatFloat(v);
    float back = 0;
    // Prefer the shorter text when parsing it gives the same float, so exported points survive a
    // later import without drift.
    if (nf::ParseFloat(text, back) == nf::ParseStatus::Ok && back == v) return text;
    return nf::FormatReal(v, "R", true);
}

}  // namespace

// Builds a rotation without roll. A forward of (1, 0, 0) gives yaw 90 and pitch 0; (0, 1, 0) gives
// yaw 0 and pitch -90. When the vector is too short, the output is not written and the caller
// keeps its old rotation.
bool SplineLookRotation(Vector3 forward, Quaternion& out) {
    if (forward.Magnitude() <= 1e-5f) return false;
    constexpr float kDeg = 180.0f / 3.14159265f;
    const float yaw = std::atan2(forward.x, forward.z) * kDeg;
    const float pitch = std::atan2(-forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)) * kDeg;
    out = Quaternion::Euler(pitch, yaw, 0);
    return true;
}

Spline::Spline() { Reset(); }

Spline* Spline::Create() {
    engine::GameObject* go = engine::GameObject::Create("Spline");
    return go->AddComponent<Spline>();
}

Spline* Spline::Create(std::vector<Vector3> points) { return Create()->init(std::move(points)); }

Spline* Spline::init(std::vector<Vector3> points) {
    // Modes and the loop flag keep their values; PadModes fills in missing modes later, when an
    // edit needs them.
    _points = std::move(points);
    SetDirty();
    return this;
}

void Spline::SetSaved(std::vector<Vector3> points, std::vector<BezierControlPointMode> modes, bool loop) {
    _points = std::move(points);
    _modes = std::move(modes);
    _loop = loop;
    SetDirty();
}

void Spline::Awake() {
    // An id that is already there is kept; the instance id is just the fallback.
    if (_id.empty()) _id = std::to_string(GetInstanceID());
}

void Spline::Start() {
    // Builds the caches at start, so the first query during play does not carry that cost.
    EnsureLengths();
    EnsureSamples();
}

// The first curve takes four points and each further one three, as it shares its start: 4 points
// make 1 curve, 7 make 2. Points left over count for nothing, so 6 points still make 1.
int Spline::curveCount() const { return _points.size() < 4 ? 0 : static_cast<int>((_points.size() - 1) / 3); }

Vector3 Spline::ToWorld(Vector3 local) const {
    const engine::Transform* t = GetTransform();
    return t ? t->TransformPoint(local) : local;
}

Vector3 Spline::ToWorldOffset(Vector3 local) const {
    const engine::Transform* t = GetTransform();
    // Subtracting the position takes the translation out again, which is what velocities and
    // accelerations need; rotation and scale remain.
    return t ? t->TransformPoint(local) - t->Position() : local;
}

Vector3 Spline::GetPointAtIndex(int index) const { return ToWorld(GetControlPoint(index)); }

// ---- evaluation ----

Spline::Place Spline::Locate(float t) const {
    const int count = curveCount();
    // Curve -1 marks a spline without curves, and the Local functions test for it before touching
    // any points.
    if (count == 0) return {-1, 0};
    if (t >= 1) return {count - 1, 1};
    // With 4 curves, t = 0.6 gives u = 2.4, which is curve 2 at 0.4. The end t = 1 maps to the
    // last curve at 1, since no curve has the number count.
    const float u = Unit(t) * static_cast<float>(count);
    const int c = WholePart(u, 0, count);
    if (c >= count) return {count - 1, 1};
    return {c, u - static_cast<float>(c)};
}

Spline::Place Spline::Locate(int startIndex, int endIndex, float t) const {
    const int count = curveCount();
    if (count == 0) return {-1, 0};
    const int start = std::clamp(startIndex, 0, count - 1);
    // The range holds at least one curve, even if the caller passes equal or reversed indices. For
    // start 1, end 3 and t = 0.75, u is 1.5, giving curve 2 at 0.5.
    const int end = std::clamp(endIndex, start + 1, count);
    if (t >= 1) return {end - 1, 1};
    const float u = Unit(t) * static_cast<float>(end - start);
    const int c = WholePart(u, 0, end - start);
    if (c >= end - start) return {end - 1, 1};
    return {start + c, u - static_cast<float>(c)};
}

Vector3 Spline::LocalPoint(Place p) const {
    // With too few points for a curve, the first point stands for the whole spline.
    if (p.curve < 0) return _points.empty() ? Vector3::Zero() : _points.front();
    const Vector3* q = Curve(p.curve);
    return Bezier::GetPoint(q[0], q[1], q[2], q[3], p.t);
}

Vector3 Spline::LocalFirst(Place p) const {
    if (p.curve < 0) return Vector3::Zero();
    const Vector3* q = Curve(p.curve);
    return Bezier::GetFirstDerivative(q[0], q[1], q[2], q[3], p.t);
}

Vector3 Spline::LocalSecond(Place p) const {
    if (p.curve < 0) return Vector3::Zero();
    const Vector3* q = Curve(p.curve);
    return Bezier::GetSecondDerivative(q[0], q[1], q[2], q[3], p.t);
}

Vector3 Spline::GetPoint(float t) const {
    // A spline without points answers with its object's own position.
    if (curveCount() == 0 && _points.empty()) return GetTransform() ? GetTransform()->Position() : Vector3::Zero();
    return ToWorld(LocalPoint(Locate(t)));
}
// This is the derivative by the parameter of the single curve, not by t over the whole spline.
// Callers that mix the two must scale by the number of curves, as GetSubdivision does.
Vector3 Spline::GetVelocity(float t) const { return curveCount() ? ToWorldOffset(LocalFirst(Locate(t))) : Vector3::Zero(); }
Vector3 Spline::GetAcceleration(float t) const {
    return curveCount() ? ToWorldOffset(LocalSecond(Locate(t))) : Vector3::Zero();
}
Vector3 Spline::GetDirection(float t) const { return NormalizedOrZero(GetVelocity(t)); }

Vector3 Spline::GetPoint(int startIndex, int endIndex, float t) const {
    if (curveCount() == 0) return GetPoint(t);
    return ToWorld(LocalPoint(Locate(startIndex, endIndex, t)));
}
Vector3 Spline::GetVelocity(int startIndex, int endIndex, float t) const {
    return curveCount() ? ToWorldOffset(LocalFirst(Locate(startIndex, endIndex, t))) : Vector3::Zero();
}
Vector3 Spline::GetAcceleration(int startIndex, int endIndex, float t) const {
    return curveCount() ? ToWorldOffset(LocalSecond(Locate(startIndex, endIndex, t))) : Vector3::Zero();
}
Vector3 Spline::GetDirection(int startIndex, int endIndex, float t) const {
    return NormalizedOrZero(GetVelocity(startIndex, endIndex, t));
}

// ---- lengths and samples ----

void Spline::SetDirty(bool lengths, bool orientations) {
    if (lengths) lengthsDirty_ = true;
    // The sample table is derived from the lengths, so it can never stay valid when they change;
    // the reverse does not hold.
    if (lengths || orientations) samplesDirty_ = true;
}

void Spline::EnsureLengths() {
    if (!lengthsDirty_) return;
    const int count = curveCount();
    curveLengths_.assign(static_cast<std::size_t>(count), 0);
    // One entry more than there are curves, starting at 0: lengths 2 and 3 give 0, 2, 5. That
    // leaves a valid last entry even without curves, which length() depends on.
    cumulative_.assign(static_cast<std::size_t>(count) + 1, 0);
    for (int c = 0; c < count; ++c) {
        const Vector3* q = Curve(c);
        curveLengths_[c] = Bezier::Integrate(q[0], q[1], q[2], q[3], 0, 1);
        cumulative_[c + 1] = cumulative_[c] + curveLengths_[c];
    }
    lengthsDirty_ = false;
    samplesDirty_ = true;
}

float Spline::length() {
    EnsureLengths();
    return cumulative_.back();
}

float Spline::CumulativeLength(int c) {
    EnsureLengths();
    // Clamping lets callers pass any knot number: below the first gives 0, beyond the last gives
    // the total.
    return cumulative_[static_cast<std::size_t>(std::clamp(c, 0, curveCount()))];
}

float Spline::CurveLength(int c) {
    EnsureLengths();
    if (c < 0 || c >= curveCount()) return 0;
    return curveLengths_[static_cast<std::size_t>(c)];
}

float Spline::GetArcLength(float t0, float t1) {
    if (t0 == t1) return 0;
    const int count = curveCount();
    if (count == 0) return 0;
    EnsureLengths();
    // Sorting the ends makes the result independent of their order, and never negative through a
    // swap. With 3 curves, 0.5 to 0.9 becomes 1.5 to 2.7: curve 1 from 0.5 to its end, plus curve
    // 2 from 0 to 0.7.
    const float lo = Unit(std::min(t0, t1)), hi = Unit(std::max(t0, t1));
    const float n = static_cast<float>(count);
    const int sc = WholePart(lo * n, 0, count - 1);
    const int ec = hi >= 1 ? count - 1 : WholePart(hi * n, 0, count - 1);
    const float ls = std::min(lo * n - static_cast<float>(sc), 1.0f);
    const float le = std::min(hi * n - static_cast<float>(ec), 1.0f);
    if (sc == ec) {
        const Vector3* q = Curve(sc);
        return Bezier::Integrate(q[0], q[1], q[2], q[3], ls, le);
    }
    const Vector3* a = Curve(sc);
    const Vector3* b = Curve(ec);
    float sum = Bezier::Integrate(a[0], a[1], a[2], a[3], ls, 1);
    // Only the two end curves need integrating; whole curves between them come from the cache.
    for (int c = sc + 1; c < ec; ++c) sum += curveLengths_[c];
    return sum + Bezier::Integrate(b[0], b[1], b[2], b[3], 0, le);
}

float Spline::GetArcLengthBetweenKnots(int a, int b) {
    if (a == b) return 0;
    EnsureLengths();
    const int count = curveCount();
    const int lo = std::clamp(std::min(a, b), 0, count), hi = std::clamp(std::max(a, b), 0, count);
    float sum = 0;
    // Knots 1 and 3 enclose curves 1 and 2, so the upper knot is not itself summed.
    for (int c = lo; c < hi; ++c) sum += curveLengths_[c];
    return sum;
}

float Spline::GetArcLengthParameter(float s, float epsilon) {
    // Zero, negative and NaN distances all map to the start.
    if (!(s > 0)) return 0;
    const float total = length();
    if (s >= total) return 1;
    const int count = curveCount();
    int c = 0;
    while (c < count - 1 && !(cumulative_[c + 1] > s)) ++c;
    // For lengths 2, 3 and 5 and s = 3.5, the search stops at curve 1 with a rest of 1.5. The
    // starting guess is then 1.5 / 3 = 0.5, and a solution of 0.5 would return (0.5 + 1) / 3 =
    // 0.5.
    const float rest = s - cumulative_[c];
    const float len = curveLengths_[c];
    const Vector3* q = Curve(c);
    const float u = Bezier::GetArcLengthParameter(q[0], q[1], q[2], q[3], rest, len > 0 ? rest / len : 0, epsilon, 10);
    return (u + static_cast<float>(c)) / static_cast<float>(count);
}

void Spline::EnsureSamples() {
    EnsureLengths();
    if (!samplesDirty_) return;
    // Cleared before the early return below, so settings that allow no table are not tried again
    // on each query.
    samplesDirty_ = false;
    samples_.clear();
    slopes_.clear();
    const float total = cumulative_.back(), d = _samplesDistance;
    // A distance that is not positive, an endless length or a table that would grow too large
    // leaves the table empty, and lookups then use the exact search. The negated tests also catch
    // NaN.
    if (!(d > 0) || !std::isfinite(total) || !(total / d < static_cast<float>(kMaxSamples - 2))) return;
    // A total of 10 with a distance of 3 gives n = 3 and five entries, for 0, 3, 6, 9 and 12. The
    // last one lies past the end, where the parameter is 1, and closes the final interval.
    const int n = WholePart(total / d, 0, kMaxSamples - 2);
    samples_.assign(static_cast<std::size_t>(n) + 2, 0);
    slopes_.assign(static_cast<std::size_t>(n) + 2, 0);
    for (int i = 1; i <= n + 1; ++i) {
        samples_[i] = GetArcLengthParameter(static_cast<float>(i) * d, 1e-4f);
        // Each slope belongs to the interval that ends at its index, so entry 0 stays unused at 0.
        slopes_[i] = (samples_[i] - samples_[i - 1]) / d;
    }
}

const std::vector<float>& Spline::Samples() {
    EnsureSamples();
    return samples_;
}

const std::vector<float>& Spline::SampleSlopes() {
    EnsureSamples();
    return slopes_;
}

float Spline::GetArcLengthParameterApproximate(float s) {
    if (!(s > 0)) return 0;
    if (s >= length()) return 1;
    EnsureSamples();
    const float d = _samplesDistance;
    // Must come before the index is computed, because an empty table has no valid interval.
    if (samples_.empty()) return GetArcLengthParameter(s, 1e-4f);
    const int i = WholePart(s / d, 0, static_cast<int>(samples_.size()) - 2);
    // Linear between two samples: with d = 3 and s = 7, i is 2, and the result is samples_[2] plus
    // 1 times slopes_[3].
    return samples_[i] + (s - static_cast<float>(i) * d) * slopes_[i + 1];
}

void Spline::set_samplesDistance(float value) {
    _samplesDistance = value;
    SetDirty();
}

// Returns four world-space control points for the stretch between two distances, taking the end
// points and tangents from the spline itself.
std::vector<Vector3> Spline::GetSubdivision(float s0, float s1) {
    const float u0 = GetArcLengthParameter(s0, 1e-4f), u1 = GetArcLengthParameter(s1, 1e-4f);
    const Vector3 q0 = GetPoint(u0), q3 = GetPoint(u1);
    const Vector3 d0 = GetVelocity(u0), d1 = GetVelocity(u1);
    const int count = curveCount();
    const float n = static_cast<float>(count);
    // The inner maximum keeps the limits in order when there are no curves.
    const int c0 = WholePart(u0 * n, 0, std::max(count - 1, 0)), c1 = WholePart(u1 * n, 0, std::max(count - 1, 0));
    Vector3 q1, q2;
    if (c0 == c1) {
        // A cubic's handle lies a third of the end derivative away, scaled by the share of the
        // curve that is used. With 2 curves, u from 0.5 to 0.75 is a local span of 0.25 × 2 = 0.5.
        q1 = q0 + d0 * ((u1 - u0) / 3 * n);
        q2 = q3 - d1 * ((u1 - u0) / 3 * n);
    } else {
        const float l0 = CurveLength(c0), l1 = CurveLength(c1);
        // Across a knot there is no single parameter span, so the handles are scaled by the
        // distance relative to each end curve's length. A curve of zero length puts the handle on
        // its end point instead of dividing by zero.
        q1 = l0 > 0 ? q0 + (d0 / 3) * ((s1 - s0) / l0) : q0;
        q2 = l1 > 0 ? q3 - (d1 / 3) * ((s1 - s0) / l1) : q3;
    }
    return {q0, q1, q2, q3};
}

// ---- stepping ----

float Spline::GetProgressAtSpeed(float p, float v, float dt, int direction) const {
    const int count = curveCount();
    if (count == 0) return p;
    const float seg = 1.0f / static_cast<float>(count);
    // A point where the curve stands still (coincident handles) moves at the curve's mean speed.
    auto speed = [&](Vector3 w, int curve) {
        float m = w.Magnitude();
        if (m <= 1e-5f) {
            const Vector3* q = Curve(std::clamp(curve, 0, count - 1));
            m = Bezier::Integrate(q[0], q[1], q[2], q[3], 0, 1);
        }
        return m;
    };
    const Place at = Locate(p);
    const float w = speed(ToWorldOffset(LocalFirst(at)), at.curve);
    // No speed even from the mean means a curve without length, and the position then stays put.
    if (!(w > 0)) return p;
    // Distance over speed is the step in the curve's own parameter, and seg turns it into a step
    // over the whole spline. With 2 curves, v = 4, dt = 0.1 and w = 8, the step is 0.5 × 0.05 =
    // 0.025.
    float q = p + seg * (v * dt / w) * static_cast<float>(direction);
    if (!std::isfinite(q)) return p;
    if (direction == 1) {
        q = std::min(q, 1.0f);
        // Leave before the remainder test: the end has remainder 0 and would look like a knot that
        // was just crossed.
        if (q == 1) return 1;
        // A remainder that falls while moving forward means a knot was passed. With seg = 0.5,
        // going from 0.48 to 0.52 crosses b = 0.5 at f = 0.5, so the other half of dt is spent
        // again at the next curve's starting speed. Without this, the pace would jump where
        // neighbouring curves differ in speed.
        if (Remainder(p, seg) > Remainder(q, seg)) {
            const int k = WholePart(q / seg, 0, count - 1);
            const float b = seg * static_cast<float>(k);
            const float f = (b - p) / (q - p);
            const float w2 = speed(GetVelocity(k, k + 1, 0), k);
            if (w2 > 0) return b + seg * ((1 - f) * dt * v / w2);
        }
        return q;
    }
    q = std::max(q, 0.0f);
    if (q == 0) return 0;
    // The mirror case: moving back from 0.52 to 0.48 crosses the same knot, and the rest of the
    // time uses the speed at the end of the curve before it.
    if (Remainder(p, seg) < Remainder(q, seg)) {
        const int k = WholePart(p / seg, 0, count);
        if (k >= 1) {
            const float b = seg * static_cast<float>(k);
            const float f = (p - b) / (p - q);
            const float w2 = speed(GetVelocity(k - 1, k, 1), k - 1);
            if (w2 > 0) return b - seg * ((1 - f) * dt * v / w2);
        }
    }
    return q;
}

float Spline::GetProgressAtSpeedByTime(float progress, float velocity, int direction) const {
    return GetProgressAtSpeed(progress, velocity, engine::Time::DeltaTime(), direction);
}

float Spline::GetProgressAtSpeedByFixTime(float progress, float velocity, int direction) const {
    return GetProgressAtSpeed(progress, velocity, engine::Time::FixedDeltaTime(), direction);
}

// ---- points and modes ----

BezierControlPointMode Spline::GetControlPointMode(int index) const {
    // A knot shares its mode with the handles on both sides: points 2, 3 and 4 all map to mode 1,
    // points 0 and 1 to mode 0. Entries missing from the list read as Smooth.
    const int k = (index + 1) / 3;
    if (k < 0 || k >= static_cast<int>(_modes.size())) return BezierControlPointMode::Smooth;
    return _modes[static_cast<std::size_t>(k)];
}

void Spline::PadModes() {
    if (static_cast<int>(_modes.size()) < KnotCount())
        _modes.resize(static_cast<std::size_t>(KnotCount()), BezierControlPointMode::Smooth);
}

void Spline::SetControlPointRaw(int index, Vector3 point) {
    if (index < 0 || index >= PointCount()) return;
    // Moves just this point: the handles beside it and the mode rules are left alone, unlike
    // SetControlPoint.
    _points[index] = point;
    SetDirty();
}

void Spline::SetControlPoint(int index, Vector3 point) {
    const int size = PointCount();
    if (index < 0 || index >= size) return;
    // Every third point is a knot, and its handles travel with it so the shape around it is kept.
    if (index % 3 == 0) {
        const Vector3 d = point - _points[index];
        if (_loop && size >= 3) {
            // On a loop, the first and last points are the same place, so moving either moves
            // both, along with the handle on each side of the joint.
            if (index == 0) {
                _points[1] += d;
                _points[size - 2] += d;
                _points[size - 1] = point;
            } else if (index == size - 1) {
                _points[0] = point;
                _points[1] += d;
                _points[index - 1] += d;
            } else {
                _points[index - 1] += d;
                _points[index + 1] += d;
            }
        } else {
            if (index > 0) _points[index - 1] += d;
            if (index + 1 < size) _points[index + 1] += d;
        }
    }
    _points[index] = point;
    // Runs after the point is stored, because it reads the new position to place the opposite
    // handle.
    EnforceMode(index);
    SetDirty();
}

void Spline::SetControlPointMode(int index, BezierControlPointMode mode) {
    if (index < 0 || index >= PointCount()) return;
    const int k = (index + 1) / 3;
    PadModes();
    // Points after the last whole curve can map to a knot number beyond the padded list.
    if (static_cast<int>(_modes.size()) <= k) _modes.resize(static_cast<std::size_t>(k) + 1, BezierControlPointMode::Smooth);
    _modes[k] = mode;
    // The two ends of a loop meet in one joint and must agree on its mode.
    if (_loop) {
        if (k == 0) _modes.back() = mode;
        else if (k == static_cast<int>(_modes.size()) - 1) _modes.front() = mode;
    }
    EnforceMode(index);
    SetDirty();
}

void Spline::set_loop(bool value) {
    _loop = value;
    if (value && !_points.empty()) {
        PadModes();
        _modes.back() = _modes.front();
        // Setting the first point to its own value moves nothing by itself, but it copies the
        // point onto the last one and applies the mode at the joint.
        SetControlPoint(0, _points[0]);
    }
}

void Spline::EnforceMode(int index) {
    const int size = PointCount();
    if (index < 0 || index >= size || size < 3) return;
    const int k = (index + 1) / 3;
    const BezierControlPointMode m = GetControlPointMode(index);
    if (m == BezierControlPointMode::Corner) return;
    // The end knots of an open spline have a handle on one side only, so there is nothing to
    // align.
    if (!_loop && (k == 0 || k >= KnotCount() - 1)) return;
    const int middle = 3 * k;
    if (middle >= size) return;
    int fixed, enforced;
    // The handle being edited stays and the opposite one gives way; if the knot itself is edited,
    // the handle before it stays. For knot 3, index 4 keeps point 4 and moves point 2. At a loop's
    // joint, the neighbours wrap to points 1 and size - 2, skipping the doubled end point.
    if (index <= middle) {
        fixed = middle - 1 < 0 ? size - 2 : middle - 1;
        enforced = middle + 1 >= size ? 1 : middle + 1;
    } else {
        fixed = middle + 1 >= size ? 1 : middle + 1;
        enforced = middle - 1 < 0 ? size - 2 : middle - 1;
    }
    const Vector3 mid = _points[middle];
    Vector3 tangent = mid - _points[fixed];
    // Aligned copies the direction but keeps the other handle's own distance; otherwise the mirror
    // is exact. With the knot at 0 and the kept handle at 2 on x, the mirror lands at -2, while an
    // aligned handle 5 away lands at -5.
    if (m == BezierControlPointMode::Aligned) tangent = NormalizedOrZero(tangent) * Vector3::Distance(mid, _points[enforced]);
    _points[enforced] = mid + tangent;
}

// ---- editing ----

void Spline::AddPoint(int selectedIndex) {
    PadModes();
    const int size = PointCount();
    const int count = curveCount();
    // A knot with a curve after it splits that curve; any other selection appends a new curve at
    // the end.
    const bool split = selectedIndex >= 0 && selectedIndex < size - 1 && selectedIndex % 3 == 0 && selectedIndex / 3 < count;
    if (!split) {
        const Vector3 last = _points.empty() ? Vector3::Zero() : _points.back();
        Vector3 dir = Vector3::Zero();
        if (count > 0) {
            const Vector3* q = Curve(count - 1);
            dir = NormalizedOrZero(Bezier::GetFirstDerivative(q[0], q[1], q[2], q[3], 1));
        }
        // The new points continue straight on from the end, one unit apart. Without a curve there
        // is no direction, and all three land on the last point.
        _points.push_back(last + dir);
        _points.push_back(last + dir * 2);
        _points.push_back(last + dir * 3);
        _modes.push_back(BezierControlPointMode::Corner);
        _modes.back() = BezierControlPointMode::Corner;
        _modes[_modes.size() - 2] = BezierControlPointMode::Aligned;
        // The old end is now an inner knot. Enforcing its mode lines up the new curve's first
        // handle with the handle before it.
        EnforceMode(size - 1);
        if (_loop) {
            // The new end must coincide with the start again, or the loop would be open.
            _points.back() = _points.front();
            _modes.back() = _modes.front();
            EnforceMode(0);
        }
        SetDirty();
        return;
    }
    const int i = selectedIndex;
    const int c = i / 3;
    EnsureLengths();
    // Split at half the curve's length, not at half its parameter, so both parts come out about
    // equally long. The result covers the whole spline and is turned back into this curve's own
    // parameter below.
    const float u = GetArcLengthParameter(cumulative_[c] + curveLengths_[c] / 2, 1e-4f);
    const float t = Unit(u * static_cast<float>(count) - static_cast<float>(c));
    const Vector3 p0 = _points[i], p1 = _points[i + 1], p2 = _points[i + 2], p3 = _points[i + 3];
    const Vector3 b = Bezier::GetPoint(p0, p1, p2, p3, t);
    const Vector3 d = Bezier::GetFirstDerivative(p0, p1, p2, p3, t);
    // Three new slots push the curve's old second handle and end to i + 5 and i + 6. The original
    // points were copied above because these writes overwrite them.
    _points.insert(_points.begin() + (i + 2), 3, Vector3::Zero());
    // These are the handles of the two partial curves, so the path does not change. For x values
    // 0, 3, 6, 9 and t = 0.5, b is 4.5 and d is 9, which gives 0, 1.5, 3, 4.5, 6, 7.5, 9.
    _points[i + 1] = p0 + (p1 - p0) * t;
    _points[i + 2] = b - d * (t / 3);
    _points[i + 3] = b;
    _points[i + 4] = b + d * ((1 - t) / 3);
    _points[i + 5] = p3 + (p2 - p3) * (1 - t);
    _modes.insert(_modes.begin() + (c + 1), BezierControlPointMode::Aligned);
    // The outer handles have just been shortened, so the neighbouring knots become Corner; a
    // mirroring mode would later pull their other handles along.
    _modes[c] = BezierControlPointMode::Corner;
    _modes[c + 1] = BezierControlPointMode::Aligned;
    _modes[c + 2] = BezierControlPointMode::Corner;
    SetDirty();
}

void Spline::DeletePoint(int pointIndex) {
    const int size = PointCount();
    // Seven points are two curves, the fewest that leave one after a deletion.
    if (size < 7 || pointIndex < 0 || pointIndex >= size) return;
    // Removes a knot with both its handles, or an end knot with the two points next to it. Of 7
    // points, index 3 removes 2 to 4, index 0 removes 0 to 2, and index 6 removes 4 to 6.
    const int start = pointIndex == 0 ? 0 : pointIndex == size - 1 ? pointIndex - 2 : pointIndex - 1;
    _points.erase(_points.begin() + start, _points.begin() + start + 3);
    const int k = (pointIndex + 1) / 3;
    if (k < static_cast<int>(_modes.size())) _modes.erase(_modes.begin() + k);
    SetDirty();
}

void Spline::Reset() {
    // One straight curve along x, with a mode for each of its two knots.
    _points = {{1, 2, 2}, {2, 2, 2}, {3, 2, 2}, {4, 2, 2}};
    _modes = {BezierControlPointMode::Smooth, BezierControlPointMode::Smooth};
    SetDirty();
}

// ---- walking ----

engine::Routine Spline::Walk(engine::Ref<Spline> self, int startIndex, int endIndex, float velocity,
                             engine::Ref<engine::Transform> obj, SplineWalkerMode mode, bool lookForward,
                             WalkCompleteFunction complete, WalkUpdateFunction update, std::shared_ptr<Vector3> current) {
    // The walk holds references and not pointers, since the spline or the moved object can
    // disappear between two frames.
    if (!self) co_return;
    const int count = self->curveCount();
    if (count == 0) co_return;
    const float n = static_cast<float>(count);
    // Knot numbers become progress over the whole spline: with 4 curves, walking from 1 to 3 runs
    // from 0.25 to 0.75.
    const float first = static_cast<float>(startIndex) / n;
    float progress = first;
    float limit = static_cast<float>(endIndex) / n;
    *current = self->GetPoint(progress);
    co_await engine::NextFrame{};
    int direction = endIndex > startIndex ? 1 : -1;
    bool towardsEnd = true;
    for (;;) {
        // Fetched again each frame; the walk ends quietly, without the complete callback, once the
        // spline is gone.
        Spline* s = self.Get();
        if (!s) co_return;
        progress = s->GetProgressAtSpeedByTime(progress, velocity, direction);
        const bool reached = direction > 0 ? progress >= limit : progress <= limit;
        if (reached) {
            if (mode == SplineWalkerMode::Once) {
                if (complete) complete();
                co_return;
            }
            if (mode == SplineWalkerMode::Loop) {
                // Moves back by the whole span instead of to the start, so the overshoot is kept:
                // from 0.25 to 0.75, a progress of 0.77 continues at 0.27. Walking backwards, the
                // span is negative and the same line works.
                progress -= limit - first;
            } else {
                direction = -direction;
                // Turns round and aims at the other end; the flag tells which end was the target
                // until now.
                limit = static_cast<float>(towardsEnd ? startIndex : endIndex) / n;
                towardsEnd = !towardsEnd;
            }
        }
        const Vector3 position = s->GetPoint(progress);
        *current = position;
        if (engine::Transform* o = obj.Get()) {
            o->SetPosition(position);
            Quaternion look;
            // A direction too short to look along leaves the object's rotation as it was.
            if (lookForward && SplineLookRotation(s->GetDirection(progress), look)) o->SetRotation(look);
        }
        if (update) update(position, progress);
        co_await engine::NextFrame{};
    }
}

SplineWalk Spline::WalkAtSpeed(int startIndex, int endIndex, float velocity, engine::Transform* obj,
                               SplineWalkerMode mode, bool lookForward, WalkCompleteFunction complete,
                               WalkUpdateFunction update) {
    // The position is shared between the running walk and the returned handle, and it starts at
    // the first knot so it can be read before the walk has run.
    auto current = std::make_shared<Vector3>(GetPoint(curveCount() ? static_cast<float>(startIndex) / curveCount() : 0));
    SplineWalk walk{Walk(engine::Ref<Spline>(this), startIndex, endIndex, velocity, engine::Ref<engine::Transform>(obj), mode, lookForward,
                         std::move(complete), std::move(update), current),
                    current};
    return walk;
}

SplineWalk Spline::WalkDuration(int startIndex, int endIndex, float duration, engine::Transform* obj,
                                SplineWalkerMode mode, bool lookForward, WalkCompleteFunction complete,
                                WalkUpdateFunction update) {
    // Ordering the indices keeps the length positive when walking backwards; Walk works out the
    // direction from the original pair. A span of 12 over a duration of 4 gives a speed of 3.
    const float span = CumulativeLength(std::max(startIndex, endIndex)) - CumulativeLength(std::min(startIndex, endIndex));
    return WalkAtSpeed(startIndex, endIndex, span / duration, obj, mode, lookForward, std::move(complete), std::move(update));
}

// ---- text forms ----

std::string Spline::toStringList() const {
    std::string out;
    for (const Vector3& p : _points) {
        for (float v : {p.x, p.y, p.z}) {
            // An empty output means no number has been written yet, so the list gets no leading
            // comma. No points give an empty text.
            if (!out.empty()) out += ',';
            out += NumberText(v);
        }
    }
    return out;
}

std::string Spline::toJsonString() const {
    std::string out = "{\"points\":[";
    for (std::size_t i = 0; i < _points.size(); ++i) {
        if (i) out += ',';
        // The numbers are written as quoted strings, so a reader has to parse them from text.
        out += "{\"x\":\"" + NumberText(_points[i].x) + "\",\"y\":\"" + NumberText(_points[i].y) + "\",\"z\":\"" +
               NumberText(_points[i].z) + "\"}";
    }
    return out + "]}";
}

bool Spline::ImportData_StringList(std::string_view text) {
    std::vector<std::pair<std::size_t, std::string_view>> pieces;  // (offset, text)
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        // Each piece keeps its offset so an error can point to its place in the text. Empty pieces
        // are kept too: an empty text is one piece and fails the test for multiples of three.
        pieces.emplace_back(start, text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (pieces.size() % 3 != 0) return false;
    // Filled apart from the live points, so a bad number late in the text cannot leave a
    // half-imported spline.
    std::vector<Vector3> points(pieces.size() / 3);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        float v = 0;
        if (nf::ParseFloat(pieces[k].second, v) != nf::ParseStatus::Ok) {
            engine::Console::LogError("Spline \"" + _id + "\" import failed: number " + std::to_string(k + 1) +
                                      " (at character " + std::to_string(pieces[k].first + 1) +
                                      ") is not a single-precision number; the points are unchanged");
            return false;
        }
        // Piece 4, for example, is the y of point 1.
        float* slot = k % 3 == 0 ? &points[k / 3].x : k % 3 == 1 ? &points[k / 3].y : &points[k / 3].z;
        *slot = v;
    }
    // Only the points are replaced; modes and the loop flag stay as they were.
    _points = std::move(points);
    SetDirty();
    return true;
}
