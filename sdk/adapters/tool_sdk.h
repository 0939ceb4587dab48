// ToolSDK: the device tools of the SDK layer: local notifications and the screen notch. Answers come
// back as SDK results (NOTCH_SUC for the notch description).
#pragma once

#include <string>

class ToolSDK {
public:
    static constexpr int NOTCH_SUC = 700;

    static ToolSDK& GetInstance();  // made and initialised on first use

    // A local notification with `content` after `delay` seconds, under `jobId`.
    void AddNotify(const std::string& content, int delay, const std::string& jobId);
    // Lets the application draw into the screen's notch area.
    void OpenNotchScreen();
    // Asks for the notch description; the answer is result 700 whose data is "-1" or empty (no
    // description) or a JSON object with "hasNotchScreen", "notchWight" and "notchLocation".
    void GetNotchScreen();

private:
    ToolSDK() = default;
};
