// FpsInfo: the frame rate over intervals of real time. FPSCheckShow: shows it (immediate-mode GUI)
// and, during a test run, collects one sample per frame and asks TextureUtil for a screenshot at
// most every 0.5 s while the rate is below 20.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/imgui.h"

class FpsInfo {
public:
    // An interval of 0 or less is refused: ArgumentOutOfRangeException "Update interval is invalid."
    explicit FpsInfo(float updateInterval);
    float UpdateInterval() const { return m_UpdateInterval; }
    // Stores the interval and zeroes the counters; a refused value changes nothing.
    void SetUpdateInterval(float value);
    float CurrentFps() const { return m_CurrentFps; }
    // Counts one frame of `realElapseSeconds` (the first argument is not used); at the end of an
    // interval the rate becomes frames / seconds counted (0 for no time) and the next interval starts.
    void Update(float elapseSeconds, float realElapseSeconds);
    void Reset();

private:
    float m_UpdateInterval;
    float m_CurrentFps = 0;
    int m_Frames = 0;
    float m_Accumulator = 0;
    float m_TimeLeft = 0;  // 0 at start: the first Update already gives a rate
};

class FPSCheckShow : public engine::GuiBehaviour {
public:
    static constexpr float kLowFps = 20;
    static constexpr float kShotInterval = 0.5f;

    FpsInfo fpsInfo{0.5f};
    std::string stringFpsInfo, state, pjFps;
    bool isStart = false;
    std::vector<float> openAllFps;
    float curTime = 0;
    float lastTime = 0;

    void StartTest();  // the button "开始测试fps"
    void StopTest();   // the button "结束测试fps"

protected:
    void Update() override;
    void OnGUI() override;
};
