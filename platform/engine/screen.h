// Device state the client or a test sets: the screen's size in pixels and its sleep time-out, the
// multi-touch switch, and the engine's cache of downloaded bundles (whose clears tests count).
#pragma once

namespace engine {

class Screen {
public:
    static int Width();   // pixels
    static int Height();  // pixels
    // Both sizes above 0; anything else is refused with a console error.
    static void SetResolution(int width, int height);

    // Seconds of idleness before the screen dims; NeverSleep keeps it on.
    static int SleepTimeout();
    static void SetSleepTimeout(int seconds);

    static void Reset();  // 1280 × 720, the system's sleep setting

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
};

struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Input {
public:
    static bool MultiTouchEnabled();  // on at start
    static void SetMultiTouchEnabled(bool on);
    static void Reset();
};

// The cache of bundles downloaded from the network (nothing is downloaded here: the clears are
// counted so that tests see them).
class Caching {
public:
    static bool ClearCache();  // true: the cache is empty now
    static int ClearCount();   // clears since the last Reset
    static void Reset();
};

}  // namespace engine
