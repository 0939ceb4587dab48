// Single-precision geometry of the render phase: 4 × 4 matrices (column vectors, stored column by
// column), axis-aligned bounds, planes, the six planes of a view frustum and the test of bounds
// against planes. Exact comparisons are operator==; approximate ones are the Approximately*
// functions, each taking its tolerance.
#pragma once

#include <array>

#include "platform/engine/value_types.h"

namespace engine {

class Transform;

struct Matrix4x4 {
    std::array<float, 16> m{};  // column by column: m[col * 4 + row]

    float operator()(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float& operator()(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }

    static Matrix4x4 Zero() { return {}; }
    static Matrix4x4 Identity();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);  // scale, then rotate, then move
    // The clip convention: camera space looks along −z, clip z runs −1 (near) to 1 (far).
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float near, float far);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float near, float far);

    Matrix4x4 operator*(const Matrix4x4& o) const;  // o first, then this
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;     // with the division by w
    Vector3 MultiplyPoint3x4(Vector3 p) const;  // affine: the last row ignored
    Vector3 MultiplyVector(Vector3 v) const;    // the upper 3 × 3 only
    Vector4 GetRow(int row) const { return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)}; }
    Vector4 GetColumn(int col) const { return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)}; }
    Matrix4x4 Transposed() const;
    float Determinant() const;
    // The inverse; the zero matrix for a singular one.
    Matrix4x4 Inverse() const;
    bool IsIdentity() const { return *this == Identity(); }

    bool operator==(const Matrix4x4& o) const { return m == o.m; }
};

// Every element within `tolerance` of the other's.
bool ApproximatelyEqual(const Matrix4x4& a, const Matrix4x4& b, float tolerance);
bool ApproximatelyEqual(Vector3 a, Vector3 b, float tolerance);

// An axis-aligned box: its centre and half its size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max);

    Vector3 Size() const { return extents * 2; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(Vector3 min, Vector3 max);
    void Encapsulate(Vector3 p);
    void Encapsulate(const Bounds& b);
    void Expand(float amount);  // the size grows by `amount` on each axis
    bool Contains(Vector3 p) const;      // faces included
    bool Intersects(const Bounds& o) const;  // touching counts
    // The box around the eight corners moved by `m`.
    Bounds Transformed(const Matrix4x4& m) const;

    bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};
bool ApproximatelyEqual(const Bounds& a, const Bounds& b, float tolerance);

// The points p with Dot(normal, p) + distance = 0; the normal points to the positive side.
struct Plane {
    Vector3 normal;
    float distance = 0;

    Plane() = default;
    Plane(Vector3 n, float d) : normal(n), distance(d) {}
    Plane(Vector3 inNormal, Vector3 inPoint);  // normal normalized
    Plane(Vector3 a, Vector3 b, Vector3 c);    // normal along (b − a) × (c − a)
    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0; }
    Plane Normalized() const;  // the same plane with a unit normal

    bool operator==(const Plane& o) const { return normal == o.normal && distance == o.distance; }
};
bool ApproximatelyEqual(const Plane& a, const Plane& b, float tolerance);

using FrustumPlanes = std::array<Plane, 6>;

class GeometryUtility {
public:
    // The planes of the frustum of `worldToClip` (projection × world-to-camera) in the order left,
    // right, bottom, top, near, far; normals unit length, pointing inwards.
    static FrustumPlanes CalculateFrustumPlanes(const Matrix4x4& worldToClip);
    // True unless the box lies wholly on the negative side of one of the planes.
    static bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);
};

// The transform's local-to-world matrix (position, rotation and lossy scale).
Matrix4x4 LocalToWorldMatrix(const Transform& t);

}  // namespace engine
