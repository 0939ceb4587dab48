// The default output of the logging library: each line to the engine console with a time stamp,
// the frame number and a colour per level.
#pragma once

#include <array>
#include <initializer_list>
#include <string_view>
#include <string>

#include "core/halm_log/log.h"

namespace Halm::Log {

class EngineLogger : public ILogger {
public:
    // {0} time, {1} colour, {2} message, {3} frame number.
    static constexpr const char* LOG_COLOR_KEY = "[{0}] [{3}] <color=#{1}>{2}</color>";
    // {0} time, {1} colour, {2} frame number.
    static constexpr const char* LOG_COLOR_KEY_HEAD = "[{0}] [{2}] <color=#{1}>";
    static constexpr const char* LOG_COLOR_KEY_TAIL = "</color>";
    // Colours (RGB hex) by level number: 0 debug, 1 info, 2 warning, 3 error.
    static constexpr std::array<const char*, 4> LOG_COLOR_LEVEL = {"949494", "5FA1E3", "D8C10B", "E53D3D"};

    void Debug(const std::string& message) override;    // plain console log
    void Info(const std::string& message) override;     // plain console log
    void Warning(const std::string& message) override;  // warning console log
    void Error(const std::string& message) override;    // error console log

    // The coloured console line for `message` at level number 0 to 3 (others throw
    // std::out_of_range): only the first line of a multi-line text is coloured.
    static std::string GetColorLog(const std::string& message, int level);
};

namespace detail {
// Fills "{0}", "{1}", ... of `pattern` with `args`.
std::string FormatIndexed(std::string_view pattern, std::initializer_list<std::string_view> args);
// The current local time as "HH:mm:ss fff".
std::string ConsoleTimeStamp();
}  // namespace detail

}  // namespace Halm::Log
