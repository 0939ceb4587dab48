#include "platform/engine/screen.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>

#include "platform/engine/console.h"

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
}

int Screen::SleepTimeout() { return State().sleep; }
void Screen::SetSleepTimeout(int seconds) { State().sleep = seconds; }

void Screen::Reset() {
    State().width = kDefaultWidth;
    State().height = kDefaultHeight;
    State().sleep = SleepTimeout::SystemSetting;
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
}

void detail::AdvanceInput() {
    DeviceState& s = State();
    if (s.script.empty()) {
        if (!s.current.touches.empty() || !s.current.down.empty() || !s.current.up.empty()) s.current = InputFrame{};
        return;
    }
    s.current = std::move(s.script.front());
    s.script.pop_front();
}

bool Caching::ClearCache() {
    ++State().cacheClears;
    return true;
}
int Caching::ClearCount() { return State().cacheClears; }
void Caching::Reset() { State().cacheClears = 0; }

}  // namespace engine
