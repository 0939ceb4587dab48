/*
 * Builds one coloured console line per message and picks the console log by level. The four level
 * methods go through GetColorLog, which gathers the local time and the driver's frame number and
 * fills a pattern with them. No state is kept here between calls.
 */
#include "core/halm_log/engine_logger.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "core/halm_log/update_driver.h"
#include "platform/engine/console.h"

namespace Halm::Log {

namespace detail {

std::string FormatIndexed(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 64);
    for (size_t i = 0; i < pattern.size(); ++i) {
        // One pass over the pattern, so braces inside an argument stay as they are. With two
        // arguments "{1}" is replaced while "{2}" is copied literally. A single digit is read, so
        // indexes end at 9.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
            pattern[i + 1] >= '0' && static_cast<size_t>(pattern[i + 1] - '0') < args.size()) {
            out += args.begin()[pattern[i + 1] - '0'];
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string ConsoleTimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    // The stamp takes 12 characters plus the terminator, as in "09:05:07 042".
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %03d", local.tm_hour, local.tm_min, local.tm_sec, ms);
    return buf;
}

}  // namespace detail

std::string EngineLogger::GetColorLog(const std::string& message, int level) {
    if (level < 0 || level >= static_cast<int>(LOG_COLOR_LEVEL.size())) {
        throw std::out_of_range("GetColorLog: level " + std::to_string(level) + " is not 0 to 3");
    }
    const std::string time = detail::ConsoleTimeStamp();
    const std::string frame = std::to_string(UpdateDriver::Instance()->frameCount());
    const char* colour = LOG_COLOR_LEVEL[static_cast<size_t>(level)];
    const size_t newline = message.find('\n');
    // The closing tag goes in ahead of the line end: "ab", a line end and "cd" give a coloured
    // "ab", then the line end and "cd" unchanged.
    if (newline != std::string::npos) {
        std::string line = detail::FormatIndexed(LOG_COLOR_KEY_HEAD, {time, colour, frame});
        line.append(message, 0, newline);
        line += LOG_COLOR_KEY_TAIL;
        line.append(message, newline, std::string::npos);
        return line;
    }
    return detail::FormatIndexed(LOG_COLOR_KEY, {time, colour, message, frame});
}

void EngineLogger::Debug(const std::string& message) { engine::Console::Log(GetColorLog(message, 0)); }
void EngineLogger::Info(const std::string& message) { engine::Console::Log(GetColorLog(message, 1)); }
void EngineLogger::Warning(const std::string& message) { engine::Console::LogWarning(GetColorLog(message, 2)); }
void EngineLogger::Error(const std::string& message) { engine::Console::LogError(GetColorLog(message, 3)); }

}  // namespace Halm::Log
