/*
 * Forwards log lines to the engine console, where the three lower levels pass only if filterString
 * occurs somewhere in the message. The match is case-sensitive: with the filter "Net", "Net: up"
 * is written and "net: up" is dropped.
 */
#include "core/engine_logger_utility.h"

#include "platform/engine/console.h"

namespace FrameWork {

void EngineLoggerUtility::Debug(const std::string& message) {
  if (message.find(filterString) != std::string::npos) engine::Console::Log(message);
}

void EngineLoggerUtility::Info(const std::string& message) {
  if (message.find(filterString) != std::string::npos) engine::Console::Log(message);
}

void EngineLoggerUtility::Warning(const std::string& message) {
  if (message.find(filterString) != std::string::npos) engine::Console::LogWarning(message);
}

void EngineLoggerUtility::Error(const std::string& message) { engine::Console::LogError(message); }

}  // namespace FrameWork
