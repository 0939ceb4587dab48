/*
 * Supplies the matrix, box and plane arithmetic for placing objects and culling them. Matrices act
 * on column vectors, so in a product the right-hand factor applies first. Boxes are stored as
 * centre and half-size, with the min and max corners derived when needed. For culling, planes are
 * read out of a clip matrix with their normals pointing inward, and boxes are then tested against
 * them.
 */
#include "platform/engine/render_math.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/transform.h"

namespace engine {

Matrix4x4 Matrix4x4::Identity() {
    // Only the diagonal is written here, so the other entries rely on a default-constructed matrix
    // being all zeros; Scale and Perspective depend on the same thing.
    Matrix4x4 r;
    r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r = Identity();
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// Expects a unit quaternion; another length would not give a pure rotation. A quarter turn about z
// (z = w = 0.7071) yields r(0, 0) = 0 and r(1, 0) = 1, which sends +x to +y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = Identity();
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - z * w);
    r(0, 2) = 2 * (x * z + y * w);
    r(1, 0) = 2 * (x * y + z * w);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - x * w);
    r(2, 0) = 2 * (x * z - y * w);
    r(2, 1) = 2 * (y * z + x * w);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    r(3, 3) = 1;
    return r;
}

// Scale acts first, then rotation, then translation. With scale 2, a quarter turn about z and a
// move of (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }

// The view looks down -z, and after the divide by w depth runs from -1 at near to 1 at far. With
// near 1 and far 3 the depth row is -2z - 3: z = -1 gives -1 / 1 and z = -3 gives 3 / 3. The angle
// is the full vertical one; near and far must differ and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265358979f / 180.0f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = -(far + near) / (far - near);
    r(2, 3) = -2 * far * near / (far - near);
    r(3, 2) = -1;
    return r;
}

// Maps the box linearly onto -1 to 1 on each axis and leaves w at 1. With left 0 and right 200, x
// = 0 becomes -1 and x = 200 becomes 1. Opposite sides must differ, or the divisions fail.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float near, float far) {
    Matrix4x4 r = Identity();
    r(0, 0) = 2 / (right - left);
    r(1, 1) = 2 / (top - bottom);
    r(2, 2) = -2 / (far - near);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(far + near) / (far - near);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    return {Vector4::Dot(GetRow(0), v), Vector4::Dot(GetRow(1), v), Vector4::Dot(GetRow(2), v), Vector4::Dot(GetRow(3), v)};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1);
    // Divides by w, as projection matrices need; a w of 0 is replaced by 1, so the undivided
    // coordinates come back.
    const float w = r.w != 0 ? r.w : 1;
    return {r.x / w, r.y / w, r.z / w};
}

// Ignores the bottom row and skips the divide, which is right only for affine matrices, not for
// Perspective.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    const Vector4 q(p, 1);
    return {Vector4::Dot(GetRow(0), q), Vector4::Dot(GetRow(1), q), Vector4::Dot(GetRow(2), q)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // A w of 0 cancels the translation column, so directions turn and scale but do not move.
    const Vector4 q(v, 0);
    return {Vector4::Dot(GetRow(0), q), Vector4::Dot(GetRow(1), q), Vector4::Dot(GetRow(2), q)};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
    return r;
}

namespace {
// Cofactor expansion of the inverse (the adjugate over the determinant).
void Adjugate(const std::array<float, 16>& a, std::array<float, 16>& inv) {
    // Each entry is a signed 3 × 3 cofactor, already transposed. The two arrays must be distinct,
    // since every input is still read after the first outputs are written.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}
}  // namespace

float Matrix4x4::Determinant() const {
    std::array<float, 16> inv;
    Adjugate(m, inv);
    // Expands along four entries of the matrix and their cofactors; diag(2, 4, 5, 1) has inv[0] =
    // 20 and so gives 2 × 20 = 40.
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 r;
    Adjugate(m, r.m);
    const float det = m[0] * r.m[0] + m[1] * r.m[4] + m[2] * r.m[8] + m[3] * r.m[12];
    // A singular matrix, or one whose determinant overflows or is NaN, yields the zero matrix,
    // which callers can test for. The comparison is exact, so a nearly singular matrix is still
    // inverted.
    if (det == 0 || !std::isfinite(det)) return Zero();
    for (float& v : r.m) v /= det;
    return r;
}

bool ApproximatelyEqual(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
    for (std::size_t i = 0; i < 16; ++i)
        if (!(std::fabs(a.m[i] - b.m[i]) <= tolerance)) return false;
    return true;
}

bool ApproximatelyEqual(Vector3 a, Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

// ---- Bounds ----

Bounds Bounds::FromMinMax(Vector3 min, Vector3 max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

void Bounds::SetMinMax(Vector3 min, Vector3 max) {
    extents = (max - min) * 0.5f;
    // Uses the extents just computed, so the order matters: min 0 and max 4 give extents 2 and
    // centre 2.
    center = min + extents;
}

void Bounds::Encapsulate(Vector3 p) {
    // Both corners are copied before SetMinMax changes the fields they derive from. The present
    // box always stays included, even one of zero size, so start from a real point.
    const Vector3 lo = Min(), hi = Max();
    SetMinMax({std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
              {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)});
}

void Bounds::Encapsulate(const Bounds& b) {
    // The two opposite corners are enough, because every other corner mixes their coordinates.
    Encapsulate(b.Min());
    Encapsulate(b.Max());
}

// The amount is added to the full size, half on each side: 2 moves every face out by 1, and a
// negative amount shrinks the box.
void Bounds::Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }

bool Bounds::Contains(Vector3 p) const {
    const Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    // The boxes are apart as soon as one axis separates them; touching faces count as an
    // intersection.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::Transformed(const Matrix4x4& mat) const {
    // The centre moves as a point; the extents grow by the absolute values of the 3 × 3 part.
    Bounds r;
    // Assumes an affine matrix. The result is the axis-aligned box around the transformed one and
    // can be larger than it: extents (1, 1, 0) turned 45 degrees about z become about (1.41, 1.41,
    // 0).
    r.center = mat.MultiplyPoint3x4(center);
    r.extents = {std::fabs(mat(0, 0)) * extents.x + std::fabs(mat(0, 1)) * extents.y + std::fabs(mat(0, 2)) * extents.z,
                 std::fabs(mat(1, 0)) * extents.x + std::fabs(mat(1, 1)) * extents.y + std::fabs(mat(1, 2)) * extents.z,
                 std::fabs(mat(2, 0)) * extents.x + std::fabs(mat(2, 1)) * extents.y + std::fabs(mat(2, 2)) * extents.z};
    return r;
}

bool ApproximatelyEqual(const Bounds& a, const Bounds& b, float tolerance) {
    return ApproximatelyEqual(a.center, b.center, tolerance) && ApproximatelyEqual(a.extents, b.extents, tolerance);
}

// ---- Plane ----

Plane::Plane(Vector3 inNormal, Vector3 inPoint) : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, inPoint)) {}

// The order of the points decides the facing: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives the normal (0,
// 0, 1). The distance is computed from the finished normal, so normal has to be declared before
// distance.
Plane::Plane(Vector3 a, Vector3 b, Vector3 c)
    : normal(Vector3::Cross(b - a, c - a).Normalized()), distance(-Vector3::Dot(normal, a)) {}

Plane Plane::Normalized() const {
    const float len = normal.Magnitude();
    // Both parts are divided so the plane stays where it is: normal (0, 0, 2) with distance 4
    // becomes (0, 0, 1) with 2. A zero normal is returned unchanged.
    return len > 0 ? Plane{normal / len, distance / len} : *this;
}

bool ApproximatelyEqual(const Plane& a, const Plane& b, float tolerance) {
    return ApproximatelyEqual(a.normal, b.normal, tolerance) && std::fabs(a.distance - b.distance) <= tolerance;
}

// ---- frustum ----

FrustumPlanes GeometryUtility::CalculateFrustumPlanes(const Matrix4x4& c) {
    // A clip point (x, y, z, w) is inside when −w ≤ x, y, z ≤ w: each bound is a row sum.
    const Vector4 r0 = c.GetRow(0), r1 = c.GetRow(1), r2 = c.GetRow(2), r3 = c.GetRow(3);
    auto plane = [](Vector4 v) { return Plane{{v.x, v.y, v.z}, v.w}.Normalized(); };
    // In order: left, right, bottom, top, near, far. For example, -w ≤ x means x + w ≥ 0, hence
    // the sum of rows 3 and 0.
    return {plane(r3 + r0), plane(r3 - r0), plane(r3 + r1), plane(r3 - r1), plane(r3 + r2), plane(r3 - r2)};
}

bool GeometryUtility::TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
    for (const Plane& p : planes) {
        // The box's reach along the normal against the centre's distance.
        const float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y + std::fabs(p.normal.z) * b.extents.z;
        // Rejects only a box wholly behind one plane: a reach of 2 with the centre at -3 fails,
        // while -1.5 passes. A box outside near a frustum corner can still pass, so true means
        // possibly visible.
        if (p.GetDistanceToPoint(b.center) + reach < 0) return false;
    }
    return true;
}

Matrix4x4 LocalToWorldMatrix(const Transform& t) { return Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale()); }

}  // namespace engine
