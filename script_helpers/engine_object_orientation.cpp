// EngineObjectExtends: directions, points and turning, distances and steps, plane geometry.
#include <cmath>
#include <random>

#include "core/failures.h"
#include "core/math/math_ex.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "script_helpers/engine_object_extends.h"
#include "script_helpers/transform_extends.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

inline void Out3(Vector3 v, float& x, float& y, float& z) {
    x = v.x;
    y = v.y;
    z = v.z;
}

// Both Must overloads end here, so a missing target fails with the same message whichever form the
// caller passed.
[[noreturn]] void NoTarget() {
    throw core::NullReferenceException("Object reference not set to an instance of an object");
}
// Only a null transform is tested here; the raw pointer overload below also tests for destroyed
// objects.
Transform* Must(EngineTarget t) {
    if (!t.tran) NoTarget();
    return t.tran;
}
// A raw pointer can outlast its object, so the transform and its game object are both tested. Null
// is ruled out before each member call.
Transform* Must(Transform* t) {
    if (!t || t->IsDestroyed() || !t->GetGameObject() || t->GetGameObject()->IsDestroyed()) NoTarget();
    return t;
}

// The local yaw toward (x, z) in single precision, π as the float 3.1415927.
void FaceLocally(Transform* t, Vector3 p, float x, float z) {
    // The x offset goes first in atan2, so 0 degrees points along +z and 90 along +x: an offset of
    // (1, 0) gives 90, (0, -1) gives 180.
    const float yaw = std::atan2(x - p.x, z - p.z) * 180.0f / 3.1415927f;
    TransformExtends::SetRot(t, std::nullopt, yaw, std::nullopt, false);
}

}  // namespace

// ---- directions, points, turning ----

void EngineObjectExtends::GetForward(EngineTarget t, float& x, float& y, float& z) {
    // The local axis turned into world space. A missing target throws here, unlike in
    // TransformPointE, which gives zeros.
    Out3(Must(t)->TransformDirection(Vector3::Forward()), x, y, z);
}
void EngineObjectExtends::GetRight(EngineTarget t, float& x, float& y, float& z) {
    Out3(Must(t)->TransformDirection(Vector3::Right()), x, y, z);
}
void EngineObjectExtends::GetUp(EngineTarget t, float& x, float& y, float& z) {
    Out3(Must(t)->TransformDirection(Vector3::Up()), x, y, z);
}

void EngineObjectExtends::TransformPointE(EngineTarget t, float x, float y, float z, float& outX, float& outY,
                                          float& outZ) {
    Out3(t.tran ? t.tran->TransformPoint({x, y, z}) : Vector3{}, outX, outY, outZ);
}

// Gives the world position of tran in the local space of t. The two objects are treated
// differently: a missing t gives zeros, a missing tran throws. As t is tested first, zeros come
// back when both are missing.
void EngineObjectExtends::GetInverseTransformPoint(EngineTarget t, Transform* tran, float& x, float& y, float& z) {
    if (!t.tran) {
        Out3({}, x, y, z);
        return;
    }
    Out3(t.tran->InverseTransformPoint(Must(tran)->Position()), x, y, z);
}

void EngineObjectExtends::WorldToScreenPointE(engine::Camera* camera, float x, float y, float z, float& outX,
                                              float& outY, float& outZ) {
    // Zeros go out first, so the early return for a missing camera still leaves defined results.
    Out3({}, outX, outY, outZ);
    if (!camera || camera->IsDestroyed() || !camera->GetGameObject() || camera->GetGameObject()->IsDestroyed()) return;
    // The inverse of the screen ray of rect_transform_utility.cpp: a perspective camera with a
    // vertical field of view over the whole screen.
    const Transform* t = camera->GetTransform();
    // Taking away the camera's position and undoing its rotation gives camera space, where v.z is
    // the depth along the view and is negative behind the camera.
    const Vector3 v = Quaternion::Inverse(t->Rotation()) * (Vector3{x, y, z} - t->Position());
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    // The tangent of half the vertical field of view is half the height of the view at depth 1; 90
    // degrees gives 1.
    const float tanHalf = std::tan(camera->FieldOfView() * 0.5f * 3.14159265f / 180.0f);
    // All three are divisors in the projection. If one is zero, x and y stay 0 and just the depth
    // is reported.
    if (v.z == 0 || tanHalf == 0 || h == 0) {
        outZ = v.z;
        return;
    }
    // The field of view is vertical, so x alone is also divided by the aspect w / h. On a 16:9
    // screen with tanHalf 1, a point at depth 1 reaches the right edge at x of about 1.78.
    const float nx = v.x / v.z / (tanHalf * (w / h)), ny = v.y / v.z / tanHalf;
    // Maps -1..1 to pixels: on a 1920 by 1080 screen nx = 0 gives 960 and ny = 1 gives 1080.
    // Nothing is clamped, so points outside the view get coordinates off the screen, and callers
    // need outZ to tell front from behind.
    Out3({(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z}, outX, outY, outZ);
}

void EngineObjectExtends::LookAtE(EngineTarget t, float x, float y, float z) {
    if (!t.tran) return;
    const Vector3 d = Vector3{x, y, z} - t.tran->Position();
    if (d.SqrMagnitude() == 0) return;  // no direction: the rotation stays
    // Forward = yaw about y of a pitch about x (positive pitch looks down); no roll keeps up up.
    constexpr float kDeg = 180.0f / 3.14159265f;
    const float yaw = std::atan2(d.x, d.z) * kDeg;
    // Pitch is measured against the horizontal distance, with y negated: d = (0, -1, 1) gives 45,
    // looking down. Straight above gives pitch -90 and yaw 0.
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kDeg;
    t.tran->SetRotation(Quaternion::Euler(pitch, yaw, 0));
}

void EngineObjectExtends::SetTowardsToTarget(EngineTarget self, EngineTarget target) {
    if (!self.tran || !target.tran) return;
    // The full angles are read so that y alone is replaced and the world pitch and roll are
    // written back as they were.
    Vector3 e = self.tran->EulerAngles();
    e.y = FrameWork::MathEx::AngleXZ(self.tran->Position(), target.tran->Position());
    self.tran->SetEulerAngles(e);
}

// Turns t at once and returns the travel time without moving it. The distance includes height,
// which the turn ignores: 10 units at speed 5 returns 2.
float EngineObjectExtends::SetDirection(Transform* t, float x, float y, float z, float speed) {
    const Vector3 p = Must(t)->Position();
    FaceLocally(t, p, x, z);
    return Vector3::Distance(p, {x, y, z}) / speed;
}

// Turns t even when it has already arrived, then reports whether it is within 0.1 of the point,
// height included.
bool EngineObjectExtends::SetDirectionByDis(Transform* t, float x, float y, float z) {
    const Vector3 p = Must(t)->Position();
    FaceLocally(t, p, x, z);
    return Vector3::Distance(p, {x, y, z}) <= 0.1f;
}

void EngineObjectExtends::SetRot(Transform* t, float x, float y, float z, bool isWorld) {
    TransformExtends::SetRot(Must(t), x, y, z, isWorld);
}

Quaternion EngineObjectExtends::GetLookCameraRotation(Transform* t) { return Quaternion::Normalize(Must(t)->Rotation()); }

// Copies the camera's world rotation, so t faces the same way as the camera, not towards it. The
// camera is checked first; if it is missing, t is left as it was.
void EngineObjectExtends::SetRotationLookCamera(Transform* t, Transform* viewCamera) {
    const Quaternion q = GetLookCameraRotation(viewCamera);
    Must(t)->SetRotation(q);
}

// ---- distances and steps ----

float EngineObjectExtends::Vector3DistanceE(EngineTarget t, float x, float y, float z) {
    // A missing target gives 0, the same value as standing on the point.
    return t.tran ? Vector3::Distance(t.tran->Position(), {x, y, z}) : 0.0f;
}

// The square of the distance on the ground plane, with no root taken, so compare it with a squared
// range: 25 for a range of 5.
float EngineObjectExtends::GetDistancePowXZ(Transform* mtran, EngineTarget target) {
    const Vector3 a = Must(mtran)->Position(), b = Must(target)->Position();
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Projects the offset onto the right and forward axes of tran: x tells how far the target lies to
// the right, z how far ahead. If tran faces +x, a target 3 units along +x gives (0, 3).
void EngineObjectExtends::GetPositionOnTarget(Transform* target, EngineTarget tran, float& x, float& z) {
    const Vector3 d = Must(target)->Position() - Must(tran)->Position();
    const Vector3 r = tran.tran->TransformDirection(Vector3::Right());
    const Vector3 f = tran.tran->TransformDirection(Vector3::Forward());
    x = d.x * r.x + d.z * r.z;
    z = d.x * f.x + d.z * f.z;
}

// Works out one step from the position of t towards the goal and writes it to the outputs; t
// itself is not moved, so the caller has to apply the result.
void EngineObjectExtends::SetMoveDirect(EngineTarget t, float x, float y, float z, float maxDistanceDelta, float& ox,
                                        float& oy, float& oz, int useDT) {
    const Vector3 p = Must(t)->Position();
    // With useDT 1 the limit is a speed per second; with other values it is the distance for this
    // call.
    const float d = useDT == 1 ? maxDistanceDelta * engine::Time::DeltaTime() : maxDistanceDelta;
    const Vector3 goal{x, y, z};
    const Vector3 v = goal - p;
    const float q = v.SqrMagnitude();
    // Squares are compared, so the root is left for steps that fall short. A step of 5 over a gap
    // of 3 (9 <= 25) lands exactly on the goal. The q == 0 test guards the division below, and d
    // >= 0 is needed because a negative step, which moves away from the goal, has a positive
    // square.
    if (q == 0 || (d >= 0 && q <= d * d)) {
        Out3(goal, ox, oy, oz);
        return;
    }
    Out3(p + v / std::sqrt(q) * d, ox, oy, oz);
}

// ---- plane geometry and numbers ----

void EngineObjectExtends::GetRotatePoint(float x, float z, float cx, float cz, int f, float& rx, float& rz) {
    // The factor is π/4, so f counts eighths of a turn: f = 2 turns by 90 degrees. The Vector2
    // carries z in its y field.
    const Vector2 r = RotatePoint({x, z}, {cx, cz}, f * 0.7853981633974483, false);
    rx = r.x;
    rz = r.y;
}

// Turns the offset into length and angle, shifts the angle and builds the point again. Turning (2,
// 1) about (1, 1) by π/2 anticlockwise gives (1, 2). A point on the centre has length 0 and stays
// there.
Vector2 EngineObjectExtends::RotatePoint(Vector2 nowPos, Vector2 roCenterPos, double rad, bool isClockwise) {
    const Vector2 v = nowPos - roCenterPos;
    const double r = DistanceTo(v, {0, 0});
    const double a = radPOX(v.x, v.y);
    const double b = isClockwise ? a - rad : a + rad;
    return {roCenterPos.x + static_cast<float>(r * std::cos(b)), roCenterPos.y + static_cast<float>(r * std::sin(b))};
}

double EngineObjectExtends::DistanceTo(Vector2 t, Vector2 p) {
    const float dx = p.x - t.x, dy = p.y - t.y;
    const float sum = dx * dx + dy * dy;
    return std::sqrt(static_cast<double>(sum));
}

// The angle from +x, counted from 0 up to 2π instead of atan2's -π..π. The axes are handled first,
// so the divisions by x don't meet a zero. (-1, 1) gives π - atan(1) = 3π/4, and (1, -1) gives
// 7π/4.
double EngineObjectExtends::radPOX(double x, double y) {
    constexpr double kPi = 3.141592653589793;
    if (x == 0 && y == 0) return 0;
    if (y == 0) return x > 0 ? 0 : kPi;
    if (x == 0) return y > 0 ? 1.5707963267948966 : 4.71238898038469;
    if (x > 0 && y > 0) return std::atan(y / x);
    if (x < 0 && y > 0) return kPi - std::atan(-y / x);
    if (x < 0 && y < 0) return std::atan(y / x) + kPi;
    return 6.283185307179586 - std::atan(-y / x);  // x > 0, y < 0
}

void EngineObjectExtends::GetRandomPointByR(double x, double y, double z, double radius, double& rx, double& ry,
                                            double& rz) {
    GetRandomPointByR(x, y, z, radius, rx, ry, rz, std::random_device{}());
}

void EngineObjectExtends::GetRandomPointByR(double x, double y, double z, double radius, double& rx, double& ry,
                                            double& rz, unsigned seed) {
    // The centre is the result for a radius that is zero, negative or NaN; the test below is
    // written as a negation so that NaN is caught too. ry keeps y in every case.
    rx = x;
    ry = y;
    rz = z;
    if (!(radius > 0)) return;
    std::mt19937 gen(seed);
    // The angle is drawn before the distance. Swapping the two draws would change the point that a
    // given seed yields.
    const int a = std::uniform_int_distribution<int>(0, 359)(gen);
    // Whole hundredths from 50 up to, not including, radius × 100; a radius below 0.5 has no such
    // hundredth and gives its own distance.
    double distance;
    const double top = std::floor(radius * 100);
    // The empty range is dealt with first, because the distribution needs its lower bound to be no
    // greater than its upper. Radius 0.3 gives 0.3, 0.5 gives 0.5, and 2 draws from 50 to 199,
    // that is 0.5 to 1.99.
    if (top <= 50) {
        distance = top < 50 ? radius : 0.5;
    } else {
        // The cap comes before the cast, since converting a double beyond the range of int is
        // undefined.
        const int hi = top > 2147483647.0 ? 2147483646 : static_cast<int>(top) - 1;
        distance = std::uniform_int_distribution<int>(50, hi)(gen) / 100.0;
    }
    const double rad = a * 3.141592653589793 / 180;
    rx = x + std::cos(rad) * distance;
    rz = z + std::sin(rad) * distance;
}

// The line from my through (x, z) crosses the circle of this radius around (x, z) at two points;
// the one nearer to my is returned, with y passed through. From (0, 0) to a centre at (10, 0) with
// radius 3 the candidates are 13 and 7, so 7 wins.
void EngineObjectExtends::GetClosestPointByTwoTarget(Transform* my, double x, double y, double z, double radius,
                                                     double& px, double& py, double& pz) {
    const Vector3 m = Must(my)->Position();
    const double mx = m.x, mz = m.z;
    double ax, az, bx, bz;
    // A line along z has no finite slope, and k would divide by zero.
    if (x == mx) {
        // A line along z: the two points radius away along it.
        ax = bx = x;
        az = z + radius;
        bz = z - radius;
    } else {
        const double k = (z - mz) / (x - mx);
        // The x share of the radius on a line of slope k: radius 5 and slope 4/3 give 3.
        const double h = std::sqrt(radius * radius / (k * k + 1));
        ax = x + h;
        bx = x - h;
        az = mz + (z - mz) * (ax - mx) / (x - mx);
        bz = mz + (z - mz) * (bx - mx) / (x - mx);
    }
    const double da = (ax - mx) * (ax - mx) + (az - mz) * (az - mz);
    const double db = (bx - mx) * (bx - mx) + (bz - mz) * (bz - mz);
    // When my stands on the centre both distances are equal and the first point, at z + radius, is
    // taken.
    const bool useA = da <= db;
    px = useA ? ax : bx;
    py = y;
    pz = useA ? az : bz;
}
