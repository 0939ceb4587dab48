/*
 * Holds the installed log output and does the non-template part of each log call. The templates in
 * the header check level and output, join the parts, and call AppendTrace or AppendFailure to
 * complete the text; Send then adds the prefix and passes it on. The logger pointer is guarded by
 * a mutex, while installed_ mirrors its presence so that a disabled call takes no lock.
 */
#include "core/log.h"

#include <cstdio>
#include <iostream>
#include <mutex>

#include "core/failures.h"
#include "platform/diagnostics/call_stack.h"

namespace QuarnCore {

namespace {

std::mutex g_logger_mutex;
std::shared_ptr<LoggerUtility> g_logger;

// Returns a shared copy, so the logger runs outside the lock and outlives a concurrent Init that
// replaces it.
std::shared_ptr<LoggerUtility> Output() {
  std::lock_guard<std::mutex> lock(g_logger_mutex);
  return g_logger;
}

}  // namespace

void Log::Init(std::shared_ptr<LoggerUtility> logger) {
  std::lock_guard<std::mutex> lock(g_logger_mutex);
  // Must precede the move, which leaves logger null.
  installed_.store(logger != nullptr, std::memory_order_relaxed);
  g_logger = std::move(logger);
}

std::shared_ptr<LoggerUtility> Log::Installed() {
  std::lock_guard<std::mutex> lock(g_logger_mutex);
  return g_logger;
}

void Log::AppendTrace(std::string& text, const core::SourceLocation& where) {
  static constexpr std::string_view kSkipped = "HandleMessage,Debug,Info,Warning,Error,";
  const std::vector<diag::CallFrame> frames = diag::CaptureCallStack();
  // The facade's own frames (this function, the joiner, the level operation) come first.
  size_t i = 0;
  while (i < frames.size() && (frames[i].declaringClass == "QuarnCore::Log" ||
                               frames[i].declaringClass.starts_with("QuarnCore::Log::") ||
                               frames[i].declaringClass.starts_with("QuarnCore::detail"))) {
    ++i;
  }
  bool anyLine = false;
  for (; i < frames.size(); ++i) {
    const diag::CallFrame& f = frames[i];
    if (f.line == 0) continue;
    // Set before the name test: if all frames with lines are skipped by name, the fallback below
    // stays out too.
    anyLine = true;
    // This is a substring search, so a frame with an empty method name is skipped as well.
    if (kSkipped.find(f.method) != std::string_view::npos) continue;
    text += "at ";
    if (!f.declaringClass.empty()) {
      text += f.declaringClass;
      text += '.';
    }
    text += f.method;
    text += "( in ";
    text += f.file;
    text += ':';
    text += std::to_string(f.line);
    text += ")\n";
  }
  if (anyLine || where.line() == 0) return;
  // A build without line information: at least the caller's place, as the compiler saw it.
  std::string scope, method;
  core::SplitFunctionName(where.function_name(), scope, method);
  if (kSkipped.find(method) != std::string_view::npos) return;
  text += core::FormatFrame(where);
  text += '\n';
}

void Log::AppendFailure(std::string& text, const std::exception& ex) {
  text += '\n';
  text += ex.what();
  text += '\n';
  // Only core::Exception supplies a stack trace; other exceptions contribute just their message.
  if (auto* ours = dynamic_cast<const core::Exception*>(&ex)) text += ours->StackTrace();
  text += '\n';
}

void Log::Send(std::uint32_t bit, std::string text) {
  std::shared_ptr<LoggerUtility> out = Output();
  // Tested again because the output may have been uninstalled since the caller's check.
  if (!out) return;
  switch (bit) {
    case LEVEL_MASK_DEBUG: out->Debug("Debug:" + text); break;
    case LEVEL_MASK_INFO: out->Info("Info:" + text); break;
    case LEVEL_MASK_WARNING: out->Warning("Waining:" + text); break;
    default: out->Error("Error:" + text); break;
  }
}

}  // namespace QuarnCore

// The joined text already ends in a line break, so std::endl leaves an empty line after each
// entry, and it flushes.
void ConsoleLogger::Debug(const std::string& message) { std::cout << message << std::endl; }
void ConsoleLogger::Info(const std::string& message) { std::cout << message << std::endl; }
void ConsoleLogger::Warning(const std::string& message) { std::cout << message << std::endl; }
void ConsoleLogger::Error(const std::string& message) { std::cout << message << std::endl; }
