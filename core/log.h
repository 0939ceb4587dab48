// QuarnCore::Log, the framework's core log facade: a level mask, the prefixes "Debug:", "Info:",
// "Waining:" and "Error:", the caller's stack (function, file, line) appended to every line, and
// one pluggable output.
//
//   QuarnCore::Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>(""));
//   QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Warning;
//   QuarnCore::Log::Error("load failed: ", path);         // parts joined without separator
//   QuarnCore::Log::Warning(ex, "while reading ", path);  // with a failure
//
// A call below the level, or made while no output is installed, returns at once and formats
// nothing. Parts may be texts, numbers (invariant culture), booleans ("True"/"False"),
// enumeration values (their member name when declared), core::Value and nullable texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/number_format.h"
#include "core/nullable_string.h"
#include "core/source_location.h"
#include "core/value.h"

// The output of the core log facade.
class LoggerUtility {
 public:
  virtual ~LoggerUtility() = default;
  virtual void Debug(const std::string& message) = 0;
  virtual void Info(const std::string& message) = 0;
  virtual void Warning(const std::string& message) = 0;
  virtual void Error(const std::string& message) = 0;
};

// Writes every line, and a line end, to the process's standard output.
class ConsoleLogger : public LoggerUtility {
 public:
  void Debug(const std::string& message) override;
  void Info(const std::string& message) override;
  void Warning(const std::string& message) override;
  void Error(const std::string& message) override;
};

namespace QuarnCore {

namespace detail {

template <class T>
void AppendPart(std::string& out, const T& part) {
  using D = std::decay_t<T>;
  if constexpr (std::is_array_v<T>) {
    out += static_cast<const char*>(part);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    out += part;
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    if (part) out += part;
  } else if constexpr (std::is_same_v<D, char>) {
    out += part;
  } else if constexpr (std::is_same_v<D, bool>) {
    out += part ? "True" : "False";
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
  } else if constexpr (std::is_same_v<D, core::NullableString>) {
    if (part) out += *part;
  } else if constexpr (std::is_same_v<D, core::Value>) {
    out += part.ToString();
  } else if constexpr (std::is_same_v<D, float>) {
    out += QuarnCore::NumberFormat::FormatFloat(part);
  } else if constexpr (std::is_floating_point_v<D>) {
    out += QuarnCore::NumberFormat::FormatDouble(static_cast<double>(part));
  } else if constexpr (std::is_integral_v<D>) {
    out += std::to_string(part);
  } else if constexpr (std::is_enum_v<D>) {
    out += core::Value(part).ToString();
  } else if constexpr (std::is_base_of_v<std::exception, D>) {
    out += part.what();
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "a log part must be text, a number or a value");
    out += std::string_view(part);
  }
}

}  // namespace detail

class Log {
 public:
  // Each level holds its own bit and those of all more severe levels.
  enum class LogLevel : std::uint32_t { Off = 0, Error = 8, Warning = 12, Info = 14, Debug = 15, All = 65535 };

  static constexpr std::uint32_t LEVEL_MASK_DEBUG = 1;
  static constexpr std::uint32_t LEVEL_MASK_INFO = 2;
  static constexpr std::uint32_t LEVEL_MASK_WARNING = 4;
  static constexpr std::uint32_t LEVEL_MASK_ERROR = 8;

  // The level mask; Off until the launcher sets it.
  static inline std::atomic<LogLevel> Level{LogLevel::Off};

  // Installs the output, replacing any installed one (none uninstalls).
  static void Init(std::shared_ptr<LoggerUtility> logger);
  // The installed output (none when there is none).
  static std::shared_ptr<LoggerUtility> Installed();

  static bool IsDebug() { return Has(LEVEL_MASK_DEBUG); }
  static bool IsInfo() { return Has(LEVEL_MASK_INFO); }

  // Does nothing.
  template <class T>
  static void Assert(bool, const T&) {}

  // The first part of a message; it also takes the caller's place (and, when it is a failure,
  // makes the message one "with an exception").
  class FirstPart {
   public:
    template <class T>
    FirstPart(const T& part, core::SourceLocation where = core::SourceLocation::current()) noexcept
        : part_(&part), append_(&AppendOne<T>), where_(where) {
      if constexpr (std::is_base_of_v<std::exception, T>) failure_ = &part;
    }

   private:
    friend class Log;
    template <class T>
    static void AppendOne(std::string& out, const void* p) {
      detail::AppendPart(out, *static_cast<const T*>(p));
    }
    const void* part_;
    void (*append_)(std::string&, const void*);
    core::SourceLocation where_;
    const std::exception* failure_ = nullptr;
  };

  template <class... Rest>
  static void Debug(const FirstPart& first, const Rest&... rest) {
    if (Enabled(LEVEL_MASK_DEBUG)) Send(LEVEL_MASK_DEBUG, Join(first, false, rest...));
  }
  template <class... Rest>
  static void Info(const FirstPart& first, const Rest&... rest) {
    if (Enabled(LEVEL_MASK_INFO)) Send(LEVEL_MASK_INFO, Join(first, false, rest...));
  }
  // With a failure as first part: the other parts, then the failure's message and stack trace.
  template <class... Rest>
  static void Warning(const FirstPart& first, const Rest&... rest) {
    if (Enabled(LEVEL_MASK_WARNING)) Send(LEVEL_MASK_WARNING, Join(first, true, rest...));
  }
  template <class... Rest>
  static void Error(const FirstPart& first, const Rest&... rest) {
    if (Enabled(LEVEL_MASK_ERROR)) Send(LEVEL_MASK_ERROR, Join(first, true, rest...));
  }

 private:
  static bool Has(std::uint32_t bit) {
    return (static_cast<std::uint32_t>(Level.load(std::memory_order_relaxed)) & bit) != 0;
  }
  static bool Enabled(std::uint32_t bit) { return Has(bit) && installed_.load(std::memory_order_relaxed); }

  template <class... Rest>
  static std::string Join(const FirstPart& first, bool failure_form, const Rest&... rest) {
    std::string text;
    if (failure_form && first.failure_) {
      (detail::AppendPart(text, rest), ...);
      AppendFailure(text, *first.failure_);
      return text;
    }
    first.append_(text, first.part_);
    (detail::AppendPart(text, rest), ...);
    text += '\n';
    AppendTrace(text, first.where_);
    return text;
  }

  // "at Class.Method( in file:line)\n" for every frame of the caller's stack, innermost first,
  // unless skipped (no line, or a method whose name occurs in "HandleMessage,Debug,Info,Warning,
  // Error,"). Without any line information in the program, the caller's place alone.
  static void AppendTrace(std::string& text, const core::SourceLocation& where);
  // "\n", the failure's message and a line end, its stack trace and a line end.
  static void AppendFailure(std::string& text, const std::exception& ex);
  // Prefixes the text and hands it to the output.
  static void Send(std::uint32_t bit, std::string text);

  static inline std::atomic<bool> installed_{false};
};

}  // namespace QuarnCore
