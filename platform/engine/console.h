// The engine console: log, warning and error lines, printed to standard error and kept for tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Kinds in rising severity; the filter drops everything below its kind.
enum class LogType { Log = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogType type;
    std::string text;
    int contextId = 0;  // instance id of the object the line is about; 0 for none
};

class Object;

// Safe to call from any thread.
class Console {
public:
    static void Log(std::string_view text) { Write(LogType::Log, text); }
    static void LogWarning(std::string_view text) { Write(LogType::Warning, text); }
    static void LogError(std::string_view text) { Write(LogType::Error, text); }
    // An error about one object (its instance id is kept with the line).
    static void LogError(std::string_view text, const Object* context);
    static void Write(LogType type, std::string_view text, int contextId = 0);

    static void SetEnabled(bool on);       // off: nothing is printed or kept
    static bool Enabled();
    static void SetFilter(LogType lowest);  // lines below `lowest` are dropped (default: Log)
    static LogType Filter();
    static void SetEcho(bool on);           // print to standard error (default: on)

    // The kept lines, oldest first; at most kMaxKept, the oldest dropped first.
    static std::vector<LogEntry> Entries();
    static bool Contains(LogType type, std::string_view text);  // a kept line equal to `text`
    static void Clear();
    // Back to enabled, filter Log, echo on, nothing kept.
    static void Reset();

    static constexpr std::size_t kMaxKept = 10000;
};

}  // namespace engine
