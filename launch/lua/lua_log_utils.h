// LuaLogUtils: writes to the scripts' log by calling the Lua globals Log and LogError with the
// message as their argument, through the Lua host's SafeCallGlobal (so nothing happens while the
// host is inactive; a failure is logged there, the call shown as Log("<quoted message>")).
#pragma once

#include <string>
#include <string_view>

class LuaLogUtils {
public:
    static void Log(const std::string& message);
    static void LogError(const std::string& message);
    // `text` as a double-quoted Lua string literal: backslash, double quote, line breaks and other
    // control characters escaped; other bytes as they are.
    static std::string Quote(std::string_view text);
};
