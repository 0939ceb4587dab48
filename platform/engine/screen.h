// Device state the client or a test sets: the screen's size in pixels and its sleep time-out, the
// multi-touch switch, and the engine's cache of downloaded bundles (whose clears tests count).
#pragma once

#include <string_view>

#include <vector>

#include "platform/engine/value_types.h"

namespace engine {

class Screen {
public:
    static int Width();   // pixels
    static int Height();  // pixels
    // Both sizes above 0; anything else is refused with a console error.
    static void SetResolution(int width, int height);
    // The same, with the full-screen mode and the refresh rate (0: the display's own, 60 Hz).
    static void SetResolution(int width, int height, bool fullScreen, int preferredRefreshRate = 0);
    static bool FullScreen();   // on at start
    static int RefreshRate();   // Hz, 60 at start

    // Seconds of idleness before the screen dims; NeverSleep keeps it on.
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    // Dots per inch (160 at start) and the area not covered by notches, in pixels (the whole
    // screen at start and after a resolution change).
    static float Dpi();
    static void SetDpi(float dpi);
    static Rect SafeArea();
    static void SetSafeArea(Rect area);

    static void Reset();  // 1280 × 720, full screen at 60 Hz, the system's sleep setting

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels
    TouchPhase phase = TouchPhase::Began;
};

// The keys the framework reads.
enum class KeyCode {
    None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
    A = 97, C = 99, V = 118, X = 120, Z = 122,
    UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
    F1 = 282, F2 = 283, F3 = 284, F4 = 285, F5 = 286,
    RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
};

// The input of one frame: the touches on the screen and the keys pressed and released in it.
// A key is held from the frame it goes down until the frame it goes up (GetKey).
// The mouse: present in a frame that gives its position; the wheel's delta of that frame.
struct InputFrame {
    std::vector<Touch> touches;
    std::vector<KeyCode> down;
    std::vector<KeyCode> up;
    bool mousePresent = false;
    Vector2 mousePosition{};
    Vector2 mouseScrollDelta{};
};

// Scripted input: each frame that RunFrame begins takes the next queued InputFrame as its input
// (none left: no touch, no key). Reads outside a frame see the last frame's input.
class Input {
public:
    static bool MultiTouchEnabled();  // on at start
    static void SetMultiTouchEnabled(bool on);

    static int TouchCount();
    // The touch at `index` (0 to TouchCount() - 1); a default touch outside that range.
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);  // pressed in this frame
    static bool GetKeyUp(KeyCode key);    // released in this frame
    static bool GetKey(KeyCode key);      // held in this frame
    static bool ShiftHeld() { return GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift); }
    static bool ControlHeld() { return GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl); }
    static bool AltHeld() { return GetKey(KeyCode::LeftAlt) || GetKey(KeyCode::RightAlt); }
    static bool MousePresent();
    static Vector2 MousePosition();     // the last position the mouse reported
    static Vector2 MouseScrollDelta();  // this frame's wheel

    // Appends frames to the script (played one a frame, in order).
    static void Play(std::vector<InputFrame> frames);
    static void Play(InputFrame frame) { Play(std::vector<InputFrame>{std::move(frame)}); }
    static std::size_t PendingFrames();

    static void Reset();  // no script, no input, multi-touch on

    // Named axes ("Mouse X", "Horizontal", ...): the value a test set, 0 for a name never set
    // (input_axes.cpp). A value stays until set again or the engine's reset.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    static void SetAxis(std::string_view name, float value);
};

namespace detail {
void AdvanceInput();  // the frame loop: the next scripted frame becomes the input
}

// The cache of bundles downloaded from the network (nothing is downloaded here: the clears are
// counted so that tests see them).
class Caching {
public:
    static bool ClearCache();  // true: the cache is empty now
    static int ClearCount();   // clears since the last Reset
    static void Reset();
};

}  // namespace engine
