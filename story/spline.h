// Spline: a chain of cubic Bezier curves in the local space of its object. Knots stand at point
// indices 0, 3, 6, ...; curve c uses points 3c..3c+3 (curve count = (points − 1) / 3). Queries at a
// progress t in [0, 1] over the chain (or over the curves start..end−1) answer in world space;
// lengths, arc-length parameters and the sample table are measured on the local points, without
// the object's scale. Every edit marks the cached lengths and samples dirty; the next query
// rebuilds them.
//
// Knot modes: one a knot, Corner (handles free), Aligned (collinear), Smooth (mirrored). The mode
// of point i is that of knot (i + 1) / 3. A knot past the end of the mode list (after an import or
// init gave more points than modes) answers Smooth; an edit that stores a mode first fills the
// list up to the knot count with Smooth, so the list and the knots line up again.
//
// A spline without a whole curve (fewer than 4 points) answers every query without failing: its
// length is 0, its point is its first point (the object's position when it has none) and its
// velocity and direction are zero.
//
// Text forms, in the invariant culture (never the device's locale): the general single-precision
// text of each number, widened to the round-trip text where the general one would not read back
// to the same float, so that an export imports to the same points.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

enum class BezierControlPointMode { Corner = 0, Aligned = 1, Smooth = 2 };
enum class SplineWalkerMode { Once = 0, Loop = 1, PingPong = 2 };

// A walk along a spline: its routine (for a host's StartRoutine) and the point the walk stands at
// (its value after the routine's latest step; the start point after the first one).
struct SplineWalk {
    engine::Routine routine;
    std::shared_ptr<const engine::Vector3> current;
};

class Spline : public engine::Behaviour {
public:
    using Vector3 = engine::Vector3;
    using WalkUpdateFunction = std::function<void(Vector3 position, float progress)>;
    using WalkCompleteFunction = std::function<void()>;

    // Sample tables stop at this many entries; a longer one is not built, and the approximate
    // parameter is then the exact one.
    static constexpr int kMaxSamples = 1 << 17;

    // A new scene object "Spline" carrying a reset spline (with the given points).
    static Spline* Create();
    static Spline* Create(std::vector<Vector3> points);
    // Sets the points (modes as they are); returns this.
    Spline* init(std::vector<Vector3> points);
    // The saved state as it is (a template's), enforcing no mode.
    void SetSaved(std::vector<Vector3> points, std::vector<BezierControlPointMode> modes, bool loop);

    // ---- points and modes ----
    int PointCount() const { return static_cast<int>(_points.size()); }
    const std::vector<Vector3>& Points() const { return _points; }
    const std::vector<BezierControlPointMode>& Modes() const { return _modes; }
    Vector3 GetControlPoint(int index) const { return _points.at(static_cast<std::size_t>(index)); }
    Vector3 GetPointAtIndex(int index) const;  // the point in world space
    // Sets point `index`; a knot takes its handles along; the mode is enforced afterwards.
    void SetControlPoint(int index, Vector3 point);
    void SetControlPointRaw(int index, Vector3 point);
    BezierControlPointMode GetControlPointMode(int index) const;
    void SetControlPointMode(int index, BezierControlPointMode mode);
    int curveCount() const;
    float length();
    bool loop() const { return _loop; }
    void set_loop(bool value);
    float samplesDistance() const { return _samplesDistance; }
    void set_samplesDistance(float value);
    const std::string& id() const { return _id; }
    void set_id(std::string value) { _id = std::move(value); }

    // ---- world-space queries ----
    Vector3 GetPoint(float t) const;
    Vector3 GetVelocity(float t) const;
    Vector3 GetAcceleration(float t) const;
    Vector3 GetDirection(float t) const;
    Vector3 GetPoint(int startIndex, int endIndex, float t) const;
    Vector3 GetVelocity(int startIndex, int endIndex, float t) const;
    Vector3 GetAcceleration(int startIndex, int endIndex, float t) const;
    Vector3 GetDirection(int startIndex, int endIndex, float t) const;

    // ---- lengths ----
    float GetArcLength(float t0, float t1);
    float GetArcLengthBetweenKnots(int a, int b);
    float GetArcLengthParameter(float s, float epsilon = 1e-4f);
    float GetArcLengthParameterApproximate(float s);
    // The Bezier curve in world space from arc length s0 to s1: Q0..Q3.
    std::vector<Vector3> GetSubdivision(float s0, float s1);
    // Cumulative length of curves 0..c−1 (c up to the curve count).
    float CumulativeLength(int c);
    float CurveLength(int c);
    // The sample table: the parameter at each multiple of the sample distance, and the slope of
    // the parameter per unit of length arriving at each entry (empty when not built).
    const std::vector<float>& Samples();
    const std::vector<float>& SampleSlopes();

    // ---- stepping at a speed ----
    float GetProgressAtSpeed(float progress, float velocity, float deltaTime, int direction = 1) const;
    float GetProgressAtSpeedByTime(float progress, float velocity, int direction = 1) const;
    float GetProgressAtSpeedByFixTime(float progress, float velocity, int direction = 1) const;

    // ---- editing ----
    void AddPoint(int selectedIndex);
    void DeletePoint(int pointIndex);
    void Reset();
    void SetDirty(bool lengths = true, bool orientations = true);

    // ---- walking (routines to start on a host; start and end are knot indices) ----
    SplineWalk WalkAtSpeed(int startIndex, int endIndex, float velocity, engine::Transform* obj = nullptr,
                           SplineWalkerMode mode = SplineWalkerMode::Once, bool lookForward = true,
                           WalkCompleteFunction complete = nullptr, WalkUpdateFunction update = nullptr);
    SplineWalk WalkDuration(int startIndex, int endIndex, float duration, engine::Transform* obj,
                            SplineWalkerMode mode = SplineWalkerMode::Once, bool lookForward = true,
                            WalkCompleteFunction complete = nullptr, WalkUpdateFunction update = nullptr);

    // ---- text forms ----
    std::string toStringList() const;
    std::string toJsonString() const;
    // Points from comma-separated numbers, three a point. A count that is not a multiple of 3
    // changes nothing (false); a piece that is not a number fails the import with one console error
    // naming its place, the points as they were (false). True when the points were replaced.
    bool ImportData_StringList(std::string_view text);

    // ---- guide drawing settings ----
    bool showGizmo = true;
    engine::Color color = engine::Color::White();
    bool showVelocities = false;
    bool showAccelerations = false;
    bool showNumbers = false;

    Spline();

protected:
    void Awake() override;
    void Start() override;

private:
    struct Place {
        int curve;
        float t;
    };
    Place Locate(float t) const;
    Place Locate(int startIndex, int endIndex, float t) const;
    Vector3 LocalPoint(Place p) const;
    Vector3 LocalFirst(Place p) const;
    Vector3 LocalSecond(Place p) const;
    Vector3 ToWorld(Vector3 local) const;
    Vector3 ToWorldOffset(Vector3 local) const;
    const Vector3* Curve(int c) const { return &_points[static_cast<std::size_t>(3 * c)]; }
    void EnsureLengths();
    void EnsureSamples();
    void EnforceMode(int index);
    void PadModes();
    int KnotCount() const { return curveCount() + 1; }
    static engine::Routine Walk(engine::Ref<Spline> self, int startIndex, int endIndex, float velocity,
                                engine::Ref<engine::Transform> obj, SplineWalkerMode mode, bool lookForward,
                                WalkCompleteFunction complete, WalkUpdateFunction update,
                                std::shared_ptr<Vector3> current);

    std::vector<Vector3> _points;
    std::vector<BezierControlPointMode> _modes;
    bool _loop = false;
    std::string _id;
    float _samplesDistance = 1;
    bool lengthsDirty_ = true, samplesDirty_ = true;
    std::vector<float> curveLengths_, cumulative_;
    std::vector<float> samples_, slopes_;
};

// The rotation that looks along `forward` with the world's up: heading about y, then pitch (no
// roll). A zero direction gives none (false).
bool SplineLookRotation(engine::Vector3 forward, engine::Quaternion& out);
