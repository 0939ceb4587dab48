// The maths the virtual-camera stages share: frame-rate-independent damping (Damper), the
// Gaussian-window filters (GaussianWindow1d<T> and its three members), the position predictor
// built on them, and vector and quaternion helpers for camera rotations (pitch and yaw in
// degrees). Everything is in single precision unless a step says otherwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/engine/value_types.h"

namespace FrameWork::Graphic {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class Damper {
public:
    // Below this a damping time, a step or a frame time counts as nothing.
    static constexpr float Epsilon = 1e-4f;
    // ln(100): after the damping time only 1 % of a step is left.
    static constexpr float kNegligibleResidual = 4.6051702f;

    // The part of `initial` to apply this step: all of it without damping, none in a frame of no
    // time; the same total however a span is cut into frames.
    static float Damp(float initial, float dampTime, float deltaTime);
    static Vector3 Damp(Vector3 initial, Vector3 dampTime, float deltaTime);
    static Vector3 Damp(Vector3 initial, float dampTime, float deltaTime);
};

// A ring buffer of the last kernel-length samples, weighted by a Gaussian kernel. The buffer is
// made (filled with the first value) on the first value; the output lags by the kernel radius.
template <class T>
class GaussianWindow1d {
public:
    // A kernel radius is at most this many times sigma.
    static constexpr float kRadiusPerSigma = 2.5f;

    GaussianWindow1d(float sigma, int maxKernelRadius) {
        GenerateKernel(sigma, maxKernelRadius);
        mCurrentPos = 0;
    }
    virtual ~GaussianWindow1d() = default;

    float Sigma() const { return sigma_; }
    int KernelSize() const { return static_cast<int>(mKernel.size()); }
    const std::vector<float>& Kernel() const { return mKernel; }
    float KernelSum() const { return mKernelSum; }

    void GenerateKernel(float sigma, int maxKernelRadius);
    void Reset() { mData.clear(); }
    bool IsEmpty() const { return mData.empty(); }
    void AddValue(T v);
    // Short kernels (under 3 weights) pass the value through.
    T Filter(T v) {
        if (KernelSize() < 3) return v;
        AddValue(v);
        return Value();
    }
    T Value() const { return Compute(mCurrentPos); }

protected:
    // The weighted window read from `windowPos` (the oldest sample) on, wrapping.
    virtual T Compute(int windowPos) const = 0;

    std::vector<T> mData;
    std::vector<float> mKernel;
    float mKernelSum = 0;
    int mCurrentPos = 0;

private:
    float sigma_ = 0;
};

class GaussianWindow1D_Vector3 final : public GaussianWindow1d<Vector3> {
public:
    using GaussianWindow1d::GaussianWindow1d;

protected:
    Vector3 Compute(int windowPos) const override;
};

// Pitch and yaw, averaged as offsets from the oldest sample.
class GaussianWindow1D_CameraRotation final : public GaussianWindow1d<Vector2> {
public:
    using GaussianWindow1d::GaussianWindow1d;

protected:
    Vector2 Compute(int windowPos) const override;
};

// Rotations averaged in the oldest sample's frame, each on the identity's side; not normalised.
class GaussianWindow1D_Quaternion final : public GaussianWindow1d<Quaternion> {
public:
    using GaussianWindow1d::GaussianWindow1d;

protected:
    Quaternion Compute(int windowPos) const override;
};

// Smoothed velocity and acceleration of a moving point, and where it will be after a while.
class PositionPredictor {
public:
    static constexpr float kSmoothingDefault = 10;
    // The longest look-ahead is cut into at most this many steps.
    static constexpr int kMaxPredictionSteps = 6;
    // The windows' radius is at least this, and this many times the smoothing.
    static constexpr int kMinKernelRadius = 10;
    static constexpr float kRadiusPerSmoothing = 1.5f;

    PositionPredictor();

    float Smoothing() const { return mSmoothing; }
    // A new value makes new windows (the history is dropped).
    void SetSmoothing(float value);
    bool IsEmpty() const { return m_Velocity.IsEmpty(); }
    void Reset();
    // With the engine's frame time.
    void AddPosition(Vector3 p);
    // A frame of no time (or a time that is not a finite number above 0) feeds the windows
    // nothing; the position is taken all the same.
    void AddPosition(Vector3 p, float frameTime);
    Vector3 PredictPosition(float lookaheadTime) const;
    Vector3 PredictPosition(float lookaheadTime, float frameTime) const;

    Vector3 m_Position;

private:
    float mSmoothing = kSmoothingDefault;
    GaussianWindow1D_Vector3 m_Velocity{kSmoothingDefault, kMinKernelRadius};
    GaussianWindow1D_Vector3 m_Accel{kSmoothingDefault, kMinKernelRadius};
};

class EngineVectorExtensions {
public:
    static constexpr float Epsilon = 1e-4f;
    // A normalised vector shorter than this is the zero vector.
    static constexpr float kNormalizeEpsilon = 1e-5f;
    // Below this the product of two lengths makes no angle.
    static constexpr float kAngleEpsilon = 1e-15f;
    static constexpr float kRadToDeg = 57.29578f;

    // Squared length below the square of Epsilon (single precision).
    static bool AlmostZero(Vector3 v) { return v.SqrMagnitude() < Epsilon * Epsilon; }
    static Vector3 ProjectOntoPlane(Vector3 v, Vector3 n) { return v - n * Vector3::Dot(v, n); }
    static Vector3 NormalizedOrZero(Vector3 v);
    // Degrees from `from` to `to`, negative when their cross product points away from `refNormal`.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 refNormal);
    // Degrees between the two (0 when either is too short).
    static float Angle(Vector3 from, Vector3 to);
    // Where along s0..s1 (0..1) the point nearest to p lies; 0 for a segment too short.
    static float ClosestPointOnSegment(Vector3 p, Vector3 s0, Vector3 s1);
    static bool IsFinite(Vector3 v);
};

class EngineQuaternionExtensions {
public:
    // (pitch, yaw) in degrees that turn `orient` to look along `lookAtDir`: yaw about the up axis,
    // then pitch about the turned right axis; (0, 0) for a direction of no length.
    static Vector2 GetCameraRotationToTarget(Quaternion orient, Vector3 lookAtDir, Vector3 worldUp);
    // Yaw (rot.y) about the world up, pitch (rot.x) about the camera's own right axis.
    static Quaternion ApplyCameraRotation(Quaternion orient, Vector2 rot, Vector3 worldUp);
    // Unit length, or the zero rotation when the length is not above kNormalizeEpsilon.
    static Quaternion NormalizedOrZero(Quaternion q);
    static bool IsFinite(Quaternion q);
};

template <class T>
void GaussianWindow1d<T>::GenerateKernel(float sigma, int maxKernelRadius) {
    // A radius that is no number or out of range counts as none (a single weight).
    const float wide = std::floor(std::fabs(sigma) * kRadiusPerSigma);
    int r = std::isfinite(wide) && wide < 2147483520.0f ? static_cast<int>(wide) : 0;
    r = std::min(maxKernelRadius, r);
    if (r < 0) r = 0;
    mKernel.assign(static_cast<std::size_t>(2 * r + 1), 0.0f);
    mKernelSum = 0;
    if (r == 0) {
        mKernel[0] = 1;
        mKernelSum = 1;
    } else {
        const double norm = std::sqrt(2.0 * 3.14159265358979323846 * static_cast<double>(sigma));
        for (int x = -r; x <= r; ++x) {
            const float exponent = -static_cast<float>(x * x) / (2 * sigma * sigma);
            const float w = static_cast<float>(std::exp(static_cast<double>(exponent)) / norm);
            mKernel[static_cast<std::size_t>(x + r)] = w;
            mKernelSum += w;
        }
    }
    sigma_ = sigma;
}

// The screen rectangles of a stage's dead zone (soft guide) and soft zone (hard guide), for the
// stages that keep the screen-zone fields (`m_ScreenX`/`Y`, `m_DeadZoneWidth`/`Height`,
// `m_SoftZoneWidth`/`Height`, `m_BiasX`/`Y`): the composer and the framing stage.
struct ScreenZones {
    static constexpr float kMaxSoftZone = 2, kMaxBias = 0.5f;

    template <class S>
    static engine::Rect SoftGuideRect(const S& s) {
        return {s.m_ScreenX - s.m_DeadZoneWidth / 2, s.m_ScreenY - s.m_DeadZoneHeight / 2, s.m_DeadZoneWidth,
                s.m_DeadZoneHeight};
    }
    // The dead zone from `r` (clamped into the screen); the soft zone grows to hold it.
    template <class S>
    static void SetSoftGuideRect(S& s, engine::Rect r) {
        s.m_DeadZoneWidth = std::clamp(r.width, 0.0f, 1.0f);
        s.m_DeadZoneHeight = std::clamp(r.height, 0.0f, 1.0f);
        s.m_ScreenX = std::clamp(r.x + s.m_DeadZoneWidth / 2, 0.0f, 1.0f);
        s.m_ScreenY = std::clamp(r.y + s.m_DeadZoneHeight / 2, 0.0f, 1.0f);
        s.m_SoftZoneWidth = std::max(s.m_SoftZoneWidth, s.m_DeadZoneWidth);
        s.m_SoftZoneHeight = std::max(s.m_SoftZoneHeight, s.m_DeadZoneHeight);
    }
    template <class S>
    static engine::Rect HardGuideRect(const S& s) {
        engine::Rect r{s.m_ScreenX - s.m_SoftZoneWidth / 2, s.m_ScreenY - s.m_SoftZoneHeight / 2, s.m_SoftZoneWidth,
                       s.m_SoftZoneHeight};
        r.x += s.m_BiasX * (s.m_SoftZoneWidth - s.m_DeadZoneWidth);
        r.y += s.m_BiasY * (s.m_SoftZoneHeight - s.m_DeadZoneHeight);
        return r;
    }
    // The soft zone from `r` (sides 0..2); the dead zone shrinks into it and the bias follows the
    // rectangle's centre.
    template <class S>
    static void SetHardGuideRect(S& s, engine::Rect r) {
        s.m_SoftZoneWidth = std::clamp(r.width, 0.0f, kMaxSoftZone);
        s.m_SoftZoneHeight = std::clamp(r.height, 0.0f, kMaxSoftZone);
        s.m_DeadZoneWidth = std::min(s.m_DeadZoneWidth, s.m_SoftZoneWidth);
        s.m_DeadZoneHeight = std::min(s.m_DeadZoneHeight, s.m_SoftZoneHeight);
        const Vector2 c = r.Center();
        const float w = s.m_SoftZoneWidth - s.m_DeadZoneWidth, h = s.m_SoftZoneHeight - s.m_DeadZoneHeight;
        s.m_BiasX = w < EngineVectorExtensions::Epsilon ? 0 : std::clamp((c.x - s.m_ScreenX) / w, -kMaxBias, kMaxBias);
        s.m_BiasY = h < EngineVectorExtensions::Epsilon ? 0 : std::clamp((c.y - s.m_ScreenY) / h, -kMaxBias, kMaxBias);
    }
};

template <class T>
void GaussianWindow1d<T>::AddValue(T v) {
    const int size = KernelSize();
    if (mData.empty()) {
        mData.assign(static_cast<std::size_t>(size), v);
        mCurrentPos = std::min(1, size - 1);
    }
    mData[static_cast<std::size_t>(mCurrentPos)] = v;
    if (++mCurrentPos >= size) mCurrentPos = 0;
}

}  // namespace FrameWork::Graphic
