/*
 * Turns frame times into a rate and runs a recorded test on top of it. FPSCheckShow feeds its
 * FpsInfo once per frame, formats the rate, and between StartTest and StopTest stores it as a
 * sample. StopTest reduces the samples to an average, and OnGUI draws the three prepared strings
 * and the two buttons that drive the run.
 */
#include "graphics/debug_tools/fps_info.h"

#include <cstdio>

#include "core/failures.h"
#include "core/number_format.h"
#include "graphics/debug_tools/texture_util.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/time.h"

namespace {
constexpr const char* kRunning = "测试开启中";
constexpr const char* kStopped = "测试关闭";

void CheckInterval(float value) {
    // The negated comparison also refuses NaN, which a plain test for 0 or less would let through.
    if (!(value > 0)) throw core::ArgumentOutOfRangeException("Update interval is invalid.");
}
}  // namespace

FpsInfo::FpsInfo(float updateInterval) : m_UpdateInterval(updateInterval) { CheckInterval(updateInterval); }

void FpsInfo::SetUpdateInterval(float value) {
    CheckInterval(value);
    m_UpdateInterval = value;
    Reset();
}

void FpsInfo::Reset() {
    m_CurrentFps = 0;
    m_Frames = 0;
    m_Accumulator = 0;
    m_TimeLeft = 0;
}

void FpsInfo::Update(float /*elapseSeconds*/, float realElapseSeconds) {
    ++m_Frames;
    m_Accumulator += realElapseSeconds;
    m_TimeLeft -= realElapseSeconds;
    if (m_TimeLeft <= 0) {
        m_CurrentFps = m_Accumulator > 0 ? static_cast<float>(m_Frames) / m_Accumulator : 0.0f;
        m_Frames = 0;
        m_Accumulator = 0;
        // Adding the interval, instead of assigning it, carries the overshoot forward. With 0.5 s
        // and frames of 0.2 s, the first frame gives 1 / 0.2 = 5 and leaves 0.3; two frames later
        // the time left is -0.1, the rate is 2 / 0.4 = 5, and the next interval starts at 0.4.
        m_TimeLeft += m_UpdateInterval;
    }
}

void FPSCheckShow::Update() {
    // Unscaled time keeps slow motion or a paused game clock from distorting the rate.
    const float dt = engine::Time::UnscaledDeltaTime();
    fpsInfo.Update(dt, dt);
    const float fps = fpsInfo.CurrentFps();
    stringFpsInfo = "FPS:" + QuarnCore::NumberFormat::FormatReal(fps, "F2", true);
    if (isStart) {
        state = kRunning;
        // The rate changes only when an interval ends, so the same value is stored for each frame
        // in between: about 30 equal samples for 0.5 s at 60 frames per second.
        openAllFps.push_back(fps);
    } else {
        state = kStopped;
    }
    curTime = engine::Time::UnscaledTime();
    if (fps < kLowFps && isStart && curTime - lastTime >= kShotInterval) {
        // Stored before the utility is looked up, so a dropped request also uses up the waiting
        // time.
        lastTime = curTime;
        const engine::LocalDateTime t = engine::LocalTime::Now();
        char stamp[32];
        // Hyphens stand in for colons in the time because some file systems refuse colons in
        // names.
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
        // Without a texture utility the request is dropped.
        if (TextureUtil* util = TextureUtil::GetInstance())
            util->ScreenShotStart("FPS-" + QuarnCore::NumberFormat::FormatReal(fps, "F0", true) + "--Time-" + stamp +
                                  ".jpg");
    }
}

// Pressing start during a run throws away its samples and begins again.
void FPSCheckShow::StartTest() {
    openAllFps.clear();
    isStart = true;
    state = kRunning;
    pjFps.clear();
}

void FPSCheckShow::StopTest() {
    isStart = false;
    state = kStopped;
    float sum = 0;
    for (float f : openAllFps) sum += f;
    // No sample: the average of nothing is shown as 0.
    const float average = openAllFps.empty() ? 0.0f : sum / static_cast<float>(openAllFps.size());
    // Samples of 30 and 60 show 45. The list is emptied afterwards, so another stop without a new
    // run shows 0.
    pjFps = "平均帧率：" + QuarnCore::NumberFormat::FormatFloat(average);
    openAllFps.clear();
}

void FPSCheckShow::OnGUI() {
    engine::GUIStyle& style = engine::GUI::EmptyStyle();
    style.fontSize = 40;
    style.textColor = engine::Color(1, 0, 0, 1);
    style.alignment = engine::TextAnchor::UpperLeft;
    engine::GUI::Label(engine::Rect(0, 0, 100, 100), stringFpsInfo, style);
    engine::GUI::Label(engine::Rect(0, 60, 100, 100), state, style);
    engine::GUI::Label(engine::Rect(0, 120, 100, 100), pjFps, style);
    // Continues the labels' step of 60 (0, 60, 120), which puts the layout buttons below them.
    engine::GUILayout::Space(180);
    engine::GUI::ButtonFontSize() = 30;
    if (engine::GUILayout::Button("开始测试fps", 200, 80)) StartTest();
    if (engine::GUILayout::Button("结束测试fps", 200, 80)) StopTest();
}
