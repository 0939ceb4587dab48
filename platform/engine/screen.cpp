#include "platform/engine/screen.h"

#include <atomic>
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
void Input::Reset() { State().multiTouch = true; }

bool Caching::ClearCache() {
    ++State().cacheClears;
    return true;
}
int Caching::ClearCount() { return State().cacheClears; }
void Caching::Reset() { State().cacheClears = 0; }

}  // namespace engine
