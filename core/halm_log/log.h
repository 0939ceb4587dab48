// The logging library's facade: levels gated by a bit mask, messages joined from parts of any kind,
// an optional stack trace of the caller, exception texts with their nested chain, and assertions.
// Exactly one output (ILogger) is installed at a time; EngineLogger is installed on first use.
#pragma once

#include <atomic>
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace Halm::Log {

// An output of the facade. Implementations must accept calls from any thread the facade is
// called on.
class ILogger {
public:
    virtual ~ILogger() = default;
    virtual void Debug(const std::string& message) = 0;
    virtual void Info(const std::string& message) = 0;
    virtual void Warning(const std::string& message) = 0;
    virtual void Error(const std::string& message) = 0;
};

// What a failed assertion throws when Log::IS_ASSERT_EXCEPTION is set.
class ApplicationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
concept NotException = !std::is_base_of_v<std::exception, std::decay_t<T>>;

// Appends the text of one message part; a missing part (null pointer, empty optional, nullptr)
// adds nothing.
template <class T>
void AppendPart(std::string& out, const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, std::nullopt_t>) {
    } else if constexpr (std::is_array_v<T>) {
        out += std::string_view(v);
    } else if constexpr (std::is_same_v<D, bool>) {
        out += v ? "True" : "False";
    } else if constexpr (std::is_same_v<D, char>) {
        out += v;
    } else if constexpr (std::is_integral_v<D>) {
        out += std::to_string(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    } else if constexpr (std::is_pointer_v<D> && std::is_convertible_v<D, const char*>) {
        if (v != nullptr) out += v;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(v);
    } else if constexpr (IsOptional<D>::value) {
        if (v.has_value()) AppendPart(out, *v);
    } else if constexpr (IsSharedPtr<D>::value || std::is_pointer_v<D>) {
        if (v) AppendPart(out, *v);
    } else {
        std::ostringstream s;
        s << v;
        out += s.str();
    }
}

// Joins parts with "," between two of them and none after the last.
template <class... Parts>
std::string JoinParts(const Parts&... parts) {
    std::string out;
    [[maybe_unused]] bool first = true;
    ((out += first ? "" : ",", first = false, AppendPart(out, parts)), ...);
    return out;
}
}  // namespace detail

class Log {
public:
    // Each level holds its own bit and those of every more severe level.
    enum class LogLevel : uint32_t {
        Off = 0,
        Error = 8,
        Warning = 12,
        Info = 14,
        Debug = 15,
        All = 4294967295u,
    };

    static constexpr uint32_t levelMaskDebug = 1;
    static constexpr uint32_t levelMaskInfo = 2;
    static constexpr uint32_t levelMaskWarning = 4;
    static constexpr uint32_t levelMaskError = 8;

    // The level mask; All at start. Any code may change it at any time.
    static std::atomic<LogLevel> LEVEL;
    // When set, ordinary messages get the caller's stack trace. Off at start.
    static std::atomic<bool> IS_TRACE;
    // When set, a failed assertion throws ApplicationException instead of logging. Off at start.
    static std::atomic<bool> IS_ASSERT_EXCEPTION;

    // Installs the output; null uninstalls. When the installed output is of exactly the same class
    // as `logger`, the installed one stays and `logger` is dropped.
    static void Init(std::shared_ptr<ILogger> logger);
    // The installed output, or null.
    static std::shared_ptr<ILogger> LOGGER();

    // Ordinary messages: the parts' texts joined with ",", prefixed "Debug:", "Info:", "Waining:"
    // or "Error:". Below the level nothing is formatted.
    template <detail::NotException... Parts>
    static void Debug(const Parts&... parts) {
        if (IsDebug()) Send(levelMaskDebug, HandleMessage(detail::JoinParts(parts...)));
    }
    template <detail::NotException... Parts>
    static void Info(const Parts&... parts) {
        if (IsInfo()) Send(levelMaskInfo, HandleMessage(detail::JoinParts(parts...)));
    }
    template <detail::NotException... Parts>
    static void Warning(const Parts&... parts) {
        if (IsWarning()) Send(levelMaskWarning, HandleMessage(detail::JoinParts(parts...)));
    }
    template <detail::NotException... Parts>
    static void Error(const Parts&... parts) {
        if (IsError()) Send(levelMaskError, HandleMessage(detail::JoinParts(parts...)));
    }

    // Messages with an exception: the parts, then the exception's text and its nested chain
    // (never the caller's stack).
    template <detail::NotException... Parts>
    static void Warning(const std::exception& ex, const Parts&... parts) {
        if (IsWarning()) Send(levelMaskWarning, HandleMessage(detail::JoinParts(parts...), ex));
    }
    template <detail::NotException... Parts>
    static void Error(const std::exception& ex, const Parts&... parts) {
        if (IsError()) Send(levelMaskError, HandleMessage(detail::JoinParts(parts...), ex));
    }
    // The same with one part before the exception.
    template <detail::NotException Message>
    static void Error(const Message& message, const std::exception& ex) {
        if (IsError()) Send(levelMaskError, HandleMessage(detail::JoinParts(message), ex));
    }

    // Nothing when `b` holds; otherwise throws ApplicationException or logs an error with the
    // text of `info` (empty when missing), as IS_ASSERT_EXCEPTION says.
    template <class Info = std::nullptr_t>
    static void Assert(bool b, const Info& info = nullptr) {
        if (!b) AssertFailed(detail::JoinParts(info));
    }

    static bool IsDebug() { return Has(LEVEL.load(std::memory_order_relaxed), levelMaskDebug); }
    static bool IsInfo() { return Has(LEVEL.load(std::memory_order_relaxed), levelMaskInfo); }
    static bool IsWarning() { return Has(LEVEL.load(std::memory_order_relaxed), levelMaskWarning); }
    static bool IsError() { return Has(LEVEL.load(std::memory_order_relaxed), levelMaskError); }
    static bool IsDebug(LogLevel lv) { return Has(lv, levelMaskDebug) && IsDebug(); }
    static bool IsInfo(LogLevel lv) { return Has(lv, levelMaskInfo) && IsInfo(); }
    static bool IsWarning(LogLevel lv) { return Has(lv, levelMaskWarning) && IsWarning(); }
    static bool IsError(LogLevel lv) { return Has(lv, levelMaskError) && IsError(); }

private:
    static bool Has(LogLevel lv, uint32_t bit) { return (static_cast<uint32_t>(lv) & bit) != 0; }

    // The joined text, followed by the caller's trace when IS_TRACE is set.
    static std::string HandleMessage(std::string joined);
    // The joined text followed by the exception's text and its nested exceptions.
    static std::string HandleMessage(std::string joined, const std::exception& ex);
    // Installs EngineLogger when nothing is installed, prefixes the level and hands the text over.
    static void Send(uint32_t levelBit, std::string text);
    static void AssertFailed(std::string text);
};

}  // namespace Halm::Log
