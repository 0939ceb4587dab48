// Frame time: scaled game time, real time since start-up, delta, time scale, frame count, target
// frame rate; and the clock the real time is read from.
#pragma once

#include <chrono>

namespace engine {

// Where real time comes from. Now() is seconds since the clock was made.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    // Called at the start of every frame with the frame's real length.
    virtual void OnFrame(double /*delta*/) {}
};

// The system's steady clock: the client runs on it.
class RealClock final : public Clock {
public:
    double Now() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// A clock that tests move by hand; by default each frame also moves it by the frame's delta.
class ManualClock final : public Clock {
public:
    explicit ManualClock(bool followFrames = true) : follow_frames_(followFrames) {}
    double Now() const override { return now_; }
    void OnFrame(double delta) override {
        if (follow_frames_) now_ += delta;
    }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_ = 0;
    bool follow_frames_;
};

// Read-only views of the frame clock, except for the time scale and the target frame rate.
// Game time advances by delta × time scale each frame; the unscaled values do not see the scale.
class Time {
public:
    static float GameTime();              // scaled seconds since start-up, as of this frame
    static float DeltaTime();             // this frame's scaled length
    static float UnscaledTime();          // sum of the frames' real lengths
    static float UnscaledDeltaTime();     // this frame's real length
    static float RealtimeSinceStartup();  // read from the clock at the moment of the call
    static float TimeScale();
    static void SetTimeScale(float scale);  // a negative or non-finite scale is refused with a console error
    // The fixed step (default 0.02 s of scaled time): each frame runs FixedUpdate once for every
    // whole step its scaled time covers. A step that is not a finite number above 0 is refused
    // with a console error.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static int FrameCount();                // frames begun so far; 1 during the first frame
    static int TargetFrameRate();           // -1: none set
    static void SetTargetFrameRate(int fps);

    // Scaled and real seconds as doubles, for waits that must not drift.
    static double GameTimeExact();
    static double FrameRealtimeExact();  // the clock as read at the start of this frame
};

}  // namespace engine
