// Camera paths: curves in the path object's local space that a dolly stage or a dolly cart rides.
// A position on a path is in path units (waypoint i at i, the fraction between two waypoints the
// place on their segment) or a distance along it (arc length in world units); a cache of samples
// converts between the two. GEVPath is a cubic Bezier path with a tangent given at each waypoint;
// GEVSmoothPath passes smoothly through its waypoints with control points solved from them.
//
// A path without usable waypoints (none; fewer than two for the smooth path's tangent) answers at
// its own object: the object's position, its rotation and its forward axis as the tangent.
#pragma once

#include <vector>

#include "graphics/camera/camera_rig_math.h"
#include "platform/engine/component.h"
#include "platform/engine/render_math.h"
#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

using engine::Color;
using engine::Vector4;

class SplineHelpers {
public:
    // The cubic Bernstein form, t limited to 0..1.
    static Vector3 Bezier3(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    static Vector4 Bezier3(float t, Vector4 p0, Vector4 p1, Vector4 p2, Vector4 p3);
    // Its derivative with respect to t (t limited to 0..1).
    static Vector3 BezierTangent3(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);
    static Vector4 BezierTangent3(float t, Vector4 p0, Vector4 p1, Vector4 p2, Vector4 p3);
    static float Bezier1(float t, float p0, float p1, float p2, float p3);
    static float BezierTangent1(float t, float p0, float p1, float p2, float p3);

    // The control points of a smooth curve through `knots` (x, y, z, roll): segment i runs from
    // knots[i] through ctrl1[i] and ctrl2[i] to knots[i + 1]. Both arrays get one entry a knot
    // (the last is not read on an open curve).
    static void ComputeSmoothControlPoints(const std::vector<Vector4>& knots, std::vector<Vector4>& ctrl1,
                                           std::vector<Vector4>& ctrl2);
    // The same for a closed curve, whose last segment runs back to the first knot.
    static void ComputeSmoothControlPointsLooped(const std::vector<Vector4>& knots, std::vector<Vector4>& ctrl1,
                                                 std::vector<Vector4>& ctrl2);
};

class GEVPathBase : public engine::Behaviour {
public:
    enum class PositionUnits : int { PathUnits = 0, Distance = 1 };

    struct Appearance {
        Color pathColor{0, 1, 0, 1};
        Color inactivePathColor{0.5f, 0.5f, 0.5f, 1};
        float width = 0.2f;
    };

    // Samples a segment for the distance cache.
    int m_Resolution = 20;
    Appearance m_Appearance;

    virtual float MinPos() const = 0;
    virtual float MaxPos() const = 0;
    virtual bool Looped() const = 0;
    // Wrapped into 0..MaxPos on a looped path, clamped to it on an open one; 0 on a path of no
    // length in path units.
    virtual float NormalizePos(float pos) const;
    // World position, tangent and rotation at a position in path units.
    virtual Vector3 EvaluatePosition(float pos) const { return LocalToWorld(EvaluateLocalPosition(pos)); }
    virtual Vector3 EvaluateTangent(float pos) const = 0;
    virtual Quaternion EvaluateOrientation(float pos) const = 0;
    // Both at once (one look-up of the segment where a path can).
    virtual void EvaluatePose(float pos, Vector3& position, Quaternion& orientation) const {
        position = EvaluatePosition(pos);
        orientation = EvaluateOrientation(pos);
    }
    // The path position (in path units) nearest to `p`, searched from `startSegment` within
    // `searchRadius` segments each way (below 0: the whole path), with `stepsPerSegment` samples a
    // segment refined twice around the best one. The result may lie outside 0..MaxPos on a looped
    // path; normalise it to use it as a place.
    virtual float FindClosestPoint(Vector3 p, int startSegment, int searchRadius, int stepsPerSegment) const;
    virtual float NormalizeUnit(float pos, PositionUnits units) const;
    virtual int DistanceCacheSampleStepsPerSegment() const { return m_Resolution; }
    virtual void InvalidateDistanceCache();

    float MinUnit(PositionUnits units) const { return units == PositionUnits::Distance ? 0 : MinPos(); }
    float MaxUnit(PositionUnits units) const { return units == PositionUnits::Distance ? PathLength() : MaxPos(); }
    float NormalizePathDistance(float distance) const;
    // The length in world units; the cache is rebuilt first when it is out of date.
    float PathLength() const;
    float GetPathPositionFromDistance(float distance) const;
    float GetPathDistanceFromPosition(float pos) const;
    Vector3 EvaluatePositionAtUnit(float pos, PositionUnits units) const { return EvaluatePosition(ToPathUnits(pos, units)); }
    Vector3 EvaluateTangentAtUnit(float pos, PositionUnits units) const { return EvaluateTangent(ToPathUnits(pos, units)); }
    Quaternion EvaluateOrientationAtUnit(float pos, PositionUnits units) const {
        return EvaluateOrientation(ToPathUnits(pos, units));
    }
    float ToPathUnits(float pos, PositionUnits units) const {
        return units == PositionUnits::Distance ? GetPathPositionFromDistance(pos) : pos;
    }
    bool DistanceCacheIsValid() const;
    // Rebuilds both tables with `stepsPerSegment` samples a segment.
    void ResamplePath(int stepsPerSegment) const;

    // Run when the path is edited: the cache goes.
    virtual void OnValidate() { InvalidateDistanceCache(); }

    // The cache, read by tools and tests: path position at each distance step, distance at each
    // position step.
    const std::vector<float>& DistanceToPosTable() const { return m_DistanceToPos; }
    const std::vector<float>& PosToDistanceTable() const { return m_PosToDistance; }
    int CachedSampleSteps() const { return m_CachedSampleSteps; }

protected:
    GEVPathBase() = default;
    GEVPathBase(const GEVPathBase&) = default;

    // The point at a position in the path object's own space.
    virtual Vector3 EvaluateLocalPosition(float pos) const = 0;
    // `count` points from `start` on, `step` apart, in the path object's own space.
    virtual void SampleLocalPositions(float start, float step, std::size_t count, Vector3* out) const;
    // The path object's space to world as one matrix, for many points in a row.
    engine::Matrix4x4 LocalToWorldMatrix() const;
    // The cache's length and steps when it is up to date (rebuilt first when not); false for a
    // path of no length.
    bool CacheReady() const;
    // A distance into 0..length for a known length above 0.
    float WrapDistance(float distance, float length) const;

    // The path object's rotation and forward axis for a path without usable waypoints.
    Quaternion ObjectRotation() const;
    Vector3 ObjectForward() const;
    Vector3 LocalToWorld(Vector3 p) const;
    Vector3 LocalToWorldDirection(Vector3 d) const;
    // The rotation looking along a world tangent with the object's up, rolled by `roll` degrees;
    // the object's rotation when the tangent is too short.
    Quaternion OrientationAlong(Vector3 worldTangent, float roll) const;

    mutable std::vector<float> m_DistanceToPos;
    mutable std::vector<float> m_PosToDistance;
    mutable int m_CachedSampleSteps = 0;
    mutable float m_PathLength = 0;
    mutable float m_cachedPosStepSize = 0;
    mutable float m_cachedDistanceStepSize = 0;

private:
    mutable std::vector<Vector3> m_SampleScratch;
};

class GEVPath final : public GEVPathBase {
public:
    struct Waypoint {
        Vector3 position;
        // The Bezier handle: out of the waypoint along it, into the waypoint against it.
        Vector3 tangent;
        float roll = 0;  // degrees
    };

    bool m_Looped = false;
    std::vector<Waypoint> m_Waypoints;

    float MinPos() const override { return 0; }
    float MaxPos() const override;
    bool Looped() const override { return m_Looped; }
    Vector3 EvaluateTangent(float pos) const override;
    Quaternion EvaluateOrientation(float pos) const override;
    void EvaluatePose(float pos, Vector3& position, Quaternion& orientation) const override;

    // The waypoints around `pos` (equal when it sits on one) and the normalised position.
    void GetBoundingIndices(float pos, int& indexA, int& indexB, float& normalized) const;

protected:
    Vector3 EvaluateLocalPosition(float pos) const override;
    void SampleLocalPositions(float start, float step, std::size_t count, Vector3* out) const override;
};

class GEVSmoothPath final : public GEVPathBase {
public:
    struct Waypoint {
        Vector3 position;
        float roll = 0;  // degrees
        Vector4 AsVector4() const { return {position, roll}; }
        static Waypoint FromVector4(Vector4 v) { return {{v.x, v.y, v.z}, v.w}; }
    };

    bool m_Looped = false;
    std::vector<Waypoint> m_Waypoints;

    float MinPos() const override { return 0; }
    float MaxPos() const override;
    bool Looped() const override { return m_Looped; }
    Vector3 EvaluateTangent(float pos) const override;
    Quaternion EvaluateOrientation(float pos) const override;
    // Also drops the control points (solved again on the next evaluation).
    void InvalidateDistanceCache() override;

    void GetBoundingIndices(float pos, int& indexA, int& indexB, float& normalized) const;
    // Solved again when the looped flag or the waypoint count changed since the last solve.
    void UpdateControlPoints() const;
    const std::vector<Waypoint>& ControlPoints1() const { return m_ControlPoints1; }
    const std::vector<Waypoint>& ControlPoints2() const { return m_ControlPoints2; }

protected:
    Vector3 EvaluateLocalPosition(float pos) const override;

private:
    mutable std::vector<Waypoint> m_ControlPoints1, m_ControlPoints2;
    mutable bool m_IsLoopedCache = false;
};

}  // namespace FrameWork::Graphic
