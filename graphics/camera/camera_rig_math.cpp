#include "graphics/camera/camera_rig_math.h"

#include <cmath>

#include "graphics/camera/visual_camera.h"
#include "platform/engine/time.h"

namespace FrameWork::Graphic {

// ---- Damper ----

float Damper::Damp(float initial, float dampTime, float deltaTime) {
    if (dampTime < Epsilon || std::fabs(initial) < Epsilon) return initial;
    if (deltaTime < Epsilon) return 0;
    return initial - initial / std::exp(kNegligibleResidual / dampTime * deltaTime);
}

Vector3 Damper::Damp(Vector3 initial, Vector3 dampTime, float deltaTime) {
    return {Damp(initial.x, dampTime.x, deltaTime), Damp(initial.y, dampTime.y, deltaTime),
            Damp(initial.z, dampTime.z, deltaTime)};
}

Vector3 Damper::Damp(Vector3 initial, float dampTime, float deltaTime) {
    return {Damp(initial.x, dampTime, deltaTime), Damp(initial.y, dampTime, deltaTime),
            Damp(initial.z, dampTime, deltaTime)};
}

// ---- the window members ----

Vector3 GaussianWindow1D_Vector3::Compute(int windowPos) const {
    Vector3 sum;
    const int size = KernelSize();
    for (int i = 0; i < size; ++i) {
        sum += mData[static_cast<std::size_t>(windowPos)] * mKernel[static_cast<std::size_t>(i)];
        if (++windowPos == size) windowPos = 0;
    }
    return sum / mKernelSum;
}

Vector2 GaussianWindow1D_CameraRotation::Compute(int windowPos) const {
    Vector2 sum;
    const Vector2 s0 = mData[static_cast<std::size_t>(mCurrentPos)];
    const int size = KernelSize();
    for (int i = 0; i < size; ++i) {
        sum += (mData[static_cast<std::size_t>(windowPos)] - s0) * mKernel[static_cast<std::size_t>(i)];
        if (++windowPos == size) windowPos = 0;
    }
    return s0 + sum / mKernelSum;
}

Quaternion GaussianWindow1D_Quaternion::Compute(int windowPos) const {
    Quaternion sum{0, 0, 0, 0};
    const Quaternion q0 = mData[static_cast<std::size_t>(mCurrentPos)];
    const Quaternion q0inv = Quaternion::Inverse(q0);
    const int size = KernelSize();
    for (int i = 0; i < size; ++i) {
        const Quaternion q = q0inv * mData[static_cast<std::size_t>(windowPos)];
        float w = mKernel[static_cast<std::size_t>(i)];
        if (Quaternion::Dot(Quaternion::Identity(), q) < 0) w = -w;
        sum = {sum.x + q.x * w, sum.y + q.y * w, sum.z + q.z * w, sum.w + q.w * w};
        if (++windowPos == size) windowPos = 0;
    }
    return q0 * sum;
}

// ---- PositionPredictor ----

PositionPredictor::PositionPredictor() = default;

void PositionPredictor::SetSmoothing(float value) {
    // A value that is no number would never equal the stored one: new windows every frame.
    if (value == mSmoothing || !std::isfinite(value)) return;
    mSmoothing = value;
    const float wide = std::floor(kRadiusPerSmoothing * value);
    const int radius = std::isfinite(wide) && wide > static_cast<float>(kMinKernelRadius) && wide < 1e6f
                           ? static_cast<int>(wide)
                           : kMinKernelRadius;
    m_Velocity = GaussianWindow1D_Vector3(value, radius);
    m_Accel = GaussianWindow1D_Vector3(value, radius);
}

void PositionPredictor::Reset() {
    m_Velocity.Reset();
    m_Accel.Reset();
}

void PositionPredictor::AddPosition(Vector3 p) { AddPosition(p, engine::Time::DeltaTime()); }

void PositionPredictor::AddPosition(Vector3 p, float frameTime) {
    if (m_Velocity.IsEmpty()) {
        m_Velocity.AddValue(Vector3::Zero());
    } else if (std::isfinite(frameTime) && frameTime > 0) {
        const Vector3 before = m_Velocity.Value();
        const Vector3 v = (p - m_Position) / frameTime;
        m_Velocity.AddValue(v);
        m_Accel.AddValue(v - before);
    }
    m_Position = p;
}

Vector3 PositionPredictor::PredictPosition(float lookaheadTime) const {
    return PredictPosition(lookaheadTime, engine::Time::DeltaTime());
}

Vector3 PositionPredictor::PredictPosition(float lookaheadTime, float frameTime) const {
    Vector3 pos = m_Position;
    if (!(frameTime > 0) || !std::isfinite(lookaheadTime)) return pos;
    const float steps = std::nearbyint(lookaheadTime / frameTime);  // halves to the even one
    if (!(steps >= 1)) return pos;
    const int n = steps < static_cast<float>(kMaxPredictionSteps) ? static_cast<int>(steps) : kMaxPredictionSteps;
    Vector3 v = m_Velocity.IsEmpty() ? Vector3::Zero() : m_Velocity.Value();
    Vector3 a = m_Accel.IsEmpty() ? Vector3::Zero() : m_Accel.Value();
    const float dt = lookaheadTime / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        pos += v * dt;
        const Vector3 next = v + a * dt;
        a = CameraFromToRotation(v, next) * a;
        v = next;
    }
    return pos;
}

// ---- EngineVectorExtensions ----

Vector3 EngineVectorExtensions::NormalizedOrZero(Vector3 v) {
    const float m = v.Magnitude();
    return m > kNormalizeEpsilon ? v / m : Vector3::Zero();
}

float EngineVectorExtensions::Angle(Vector3 from, Vector3 to) {
    const Vector3 a = NormalizedOrZero(from), b = NormalizedOrZero(to);
    const float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    if (d < kAngleEpsilon) return 0;
    const float c = std::fmax(-1.0f, std::fmin(1.0f, Vector3::Dot(a, b) / d));
    return std::acos(c) * kRadToDeg;
}

float EngineVectorExtensions::SignedAngle(Vector3 from, Vector3 to, Vector3 refNormal) {
    const float angle = Angle(from, to);
    return Vector3::Dot(refNormal, Vector3::Cross(from, to)) < 0 ? -angle : angle;
}

float EngineVectorExtensions::ClosestPointOnSegment(Vector3 p, Vector3 s0, Vector3 s1) {
    const Vector3 s = s1 - s0;
    const float len2 = s.SqrMagnitude();
    if (len2 < Epsilon) return 0;
    const float t = Vector3::Dot(p - s0, s) / len2;
    return std::fmax(0.0f, std::fmin(1.0f, t));
}

bool EngineVectorExtensions::IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// ---- EngineQuaternionExtensions ----

Vector2 EngineQuaternionExtensions::GetCameraRotationToTarget(Quaternion orient, Vector3 lookAtDir, Vector3 worldUp) {
    using V = EngineVectorExtensions;
    if (V::AlmostZero(lookAtDir)) return {0, 0};
    const Quaternion inv = Quaternion::Inverse(orient);
    const Vector3 up = inv * worldUp;
    const Vector3 dir = inv * lookAtDir;
    float yaw = 0;
    const Vector3 dirH = V::ProjectOntoPlane(dir, up);
    if (!V::AlmostZero(dirH)) {
        Vector3 curH = V::ProjectOntoPlane(Vector3::Forward(), up);
        if (V::AlmostZero(curH)) {
            // Looking along the up axis: measure from the screen's vertical instead.
            curH = V::ProjectOntoPlane(Vector3::Dot(curH, up) > 0 ? -Vector3::Up() : Vector3::Up(), up);
        }
        yaw = V::SignedAngle(curH, dirH, up);
    }
    const Quaternion q = Quaternion::AngleAxis(yaw, up);
    const float pitch = V::SignedAngle(q * Vector3::Forward(), dir, q * Vector3::Right());
    return {pitch, yaw};
}

Quaternion EngineQuaternionExtensions::ApplyCameraRotation(Quaternion orient, Vector2 rot, Vector3 worldUp) {
    return Quaternion::AngleAxis(rot.y, worldUp) * orient * Quaternion::AngleAxis(rot.x, Vector3::Right());
}

Quaternion EngineQuaternionExtensions::NormalizedOrZero(Quaternion q) {
    const float m = std::sqrt(Quaternion::Dot(q, q));
    if (!(m > EngineVectorExtensions::kNormalizeEpsilon)) return {0, 0, 0, 0};
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

bool EngineQuaternionExtensions::IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace FrameWork::Graphic
