// KestSpace::Log: the SDK's levelled log, callable from any thread.
//
// A text line is "[yyyy-MM-dd HH:mm:ss] <message>\r\n" (the local time of engine::LocalTime), built
// under `lockObj` so that lines leave in the order of their times. It goes first to the device's
// system log (KestUtils::PrintLogOnNative, tag KEST_SDK_TAG); where that fails (no Android runtime:
// the failure is one console line of its own) it goes to the engine console as KEST_SDK_TAG + line:
// Info and Trace at the information severity, Warn as a warning, Error and Fatal as errors; a level
// outside 0..4 reaches no console.
//
// `enable` (on at start; EnableLog) silences every level but Error: Log::e is written whatever the
// switch says, Log::f is silenced like the others. A message that is no text (an exception) goes to
// the console unchanged at the information severity, whatever its level: no tag, no time, no system
// log copy; only the switch and the non-text path run outside the lock.
//
// No line ever carries a secret: every message, text or exception, passes Redact before it is
// written anywhere, the system log included.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>

namespace KestSpace {

class Log {
public:
    enum class LogType : int32_t { Info = 0, Trace = 1, Warn = 2, Error = 3, Fatal = 4 };

    static constexpr const char* KEST_SDK_TAG = "KestSDKLog:";
    static inline std::atomic<bool> enable{true};

    static void EnableLog(bool on) { enable.store(on, std::memory_order_relaxed); }

    // The switch is tested here, inline: a silenced line costs one relaxed load.
    static void i(std::string_view message) {
        if (enable.load(std::memory_order_relaxed)) Write(message, LogType::Info);
    }
    static void t(std::string_view message) {
        if (enable.load(std::memory_order_relaxed)) Write(message, LogType::Trace);
    }
    static void w(std::string_view message) {
        if (enable.load(std::memory_order_relaxed)) Write(message, LogType::Warn);
    }
    static void e(std::string_view message) { Write(message, LogType::Error); }
    static void f(std::string_view message) {
        if (enable.load(std::memory_order_relaxed)) Write(message, LogType::Fatal);
    }
    static void i(const std::exception& message) { Write(message, LogType::Info); }
    static void t(const std::exception& message) { Write(message, LogType::Trace); }
    static void w(const std::exception& message) { Write(message, LogType::Warn); }
    static void e(const std::exception& message) { Write(message, LogType::Error); }
    static void f(const std::exception& message) { Write(message, LogType::Fatal); }

    static void Write(std::string_view message, LogType level);
    static void Write(const std::exception& message, LogType level);
    // The current local time as "yyyy-MM-dd HH:mm:ss".
    static std::string CurrentTime();

    // The text with the value of every key holding "token", "ticket", "sign", "password", "pwd",
    // "card_id" or "UserInfo" (any case) replaced by "***": in a JSON text (objects at any depth, the whole value
    // of such a key, JSON texts nested in string values too), in "key": value fragments of free
    // text, and in name=value pairs (separated by '&', '?', ',', ';' or white space). A JSON text is
    // read within the engine's nesting bound (engine::JsonLimits; nested texts share it with the
    // text around them): a deeper one is redacted as free text.
    static std::string Redact(std::string_view text);
    // Whether a key names a secret (see Redact).
    static bool IsSecretKey(std::string_view key);

private:
    static inline std::mutex lockObj;  // serialises the building and output of text lines
};

}  // namespace KestSpace
