/*
 * Keeps the screen, input and cache state in one DeviceState, which the static methods read and
 * write through State(). Input arrives as a queue: Play appends frames, and AdvanceInput moves the
 * front one into `current`, then updates the held keys and the mouse position, which outlive that
 * frame. Key and touch queries therefore give the same answers until the next AdvanceInput or
 * Input::Reset. Screen, Input and Caching reset separately, and none of them touches the fields of
 * the others.
 */
#include "platform/engine/screen.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>

#include "platform/engine/console.h"
#include "platform/engine/scene_epoch.h"
#include <cmath>

namespace engine {
namespace {

struct DeviceState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    int sleep = SleepTimeout::SystemSetting;
    bool multiTouch = true;
    int cacheClears = 0;
    std::deque<InputFrame> script;
    InputFrame current;
    // Keys that went down and have not gone up yet. Unlike `current.down` it carries over from
    // frame to frame, and a key stands in it at most once.
    std::vector<KeyCode> held;
    Vector2 mouse;
    float dpi = 160;
    Rect safe;
    bool safeSet = false;
    bool fullScreen = true;
    int refreshRate = 60;
};

DeviceState& State() {
    static DeviceState s;
    return s;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Console::LogError("The screen size must be above 0: " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    State().width = width;
    State().height = height;
    // An area set for the old size may not fit the new one, so SafeArea falls back to the full
    // rectangle until it is set again. PoseChanged then makes caches taken at the old size stale.
    State().safeSet = false;
    detail::PoseChanged();
}

int Screen::SleepTimeout() { return State().sleep; }
void Screen::SetSleepTimeout(int seconds) { State().sleep = seconds; }

void Screen::SetResolution(int width, int height, bool fullScreen, int preferredRefreshRate) {
    // Checked before delegating, so that a bad size or rate leaves size, mode and rate all
    // unchanged.
    if (width <= 0 || height <= 0 || preferredRefreshRate < 0) {
        Console::LogError("The screen size must be above 0 and the refresh rate 0 or above: " + std::to_string(width) + " x " +
                          std::to_string(height) + " at " + std::to_string(preferredRefreshRate) + " Hz");
        return;
    }
    SetResolution(width, height);
    State().fullScreen = fullScreen;
    State().refreshRate = preferredRefreshRate > 0 ? preferredRefreshRate : 60;
}
bool Screen::FullScreen() { return State().fullScreen; }
int Screen::RefreshRate() { return State().refreshRate; }

void Screen::Reset() {
    State().fullScreen = true;
    State().refreshRate = 60;
    State().width = kDefaultWidth;
    State().height = kDefaultHeight;
    State().sleep = SleepTimeout::SystemSetting;
    State().dpi = 160;
    State().safeSet = false;
}

bool Input::MultiTouchEnabled() { return State().multiTouch; }
void Input::SetMultiTouchEnabled(bool on) { State().multiTouch = on; }

int Input::TouchCount() { return static_cast<int>(State().current.touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = State().current.touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
    return t[static_cast<std::size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
    const auto& k = State().current.down;
    return std::find(k.begin(), k.end(), key) != k.end();
}

bool Input::GetKey(KeyCode key) {
    const auto& k = State().held;
    return std::find(k.begin(), k.end(), key) != k.end();
}
bool Input::MousePresent() { return State().current.mousePresent; }
Vector2 Input::MousePosition() { return State().mouse; }
Vector2 Input::MouseScrollDelta() { return State().current.mouseScrollDelta; }

float Screen::Dpi() { return State().dpi; }
void Screen::SetDpi(float dpi) {
    // NaN, infinity, zero and negative values are dropped silently and the previous density stays.
    if (std::isfinite(dpi) && dpi > 0) State().dpi = dpi;
}
Rect Screen::SafeArea() {
    const DeviceState& s = State();
    return s.safeSet ? s.safe : Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}
void Screen::SetSafeArea(Rect area) {
    State().safe = area;
    State().safeSet = true;
}

bool Input::GetKeyUp(KeyCode key) {
    const auto& k = State().current.up;
    return std::find(k.begin(), k.end(), key) != k.end();
}

void Input::Play(std::vector<InputFrame> frames) {
    for (auto& f : frames) State().script.push_back(std::move(f));
}

std::size_t Input::PendingFrames() { return State().script.size(); }

void Input::Reset() {
    State().multiTouch = true;
    State().script.clear();
    State().current = InputFrame{};
    State().held.clear();
    State().mouse = {};
}

void detail::AdvanceInput() {
    DeviceState& s = State();
    if (s.script.empty()) {
        // With the script used up, the frame's touches, key edges and wheel are cleared, but
        // `held` and `mouse` are kept: a key whose release was not scripted still reads as held.
        if (!s.current.touches.empty() || !s.current.down.empty() || !s.current.up.empty() || s.current.mousePresent ||
            s.current.mouseScrollDelta != Vector2{})
            s.current = InputFrame{};
        return;
    }
    s.current = std::move(s.script.front());
    s.script.pop_front();
    // Presses are applied before releases, so a key listed in both `down` and `up` of one frame
    // ends up not held, while GetKeyDown and GetKeyUp both report it.
    for (KeyCode k : s.current.down)
        if (std::find(s.held.begin(), s.held.end(), k) == s.held.end()) s.held.push_back(k);
    for (KeyCode k : s.current.up) s.held.erase(std::remove(s.held.begin(), s.held.end(), k), s.held.end());
    if (s.current.mousePresent) s.mouse = s.current.mousePosition;
}

bool Caching::ClearCache() {
    ++State().cacheClears;
    return true;
}
int Caching::ClearCount() { return State().cacheClears; }
void Caching::Reset() { State().cacheClears = 0; }

}  // namespace engine
