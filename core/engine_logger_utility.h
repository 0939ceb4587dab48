// The output of the core log facade that writes to the engine console, filtered by a text.
#pragma once

#include <string>

#include "core/log.h"

namespace FrameWork {

class EngineLoggerUtility : public LoggerUtility {
 public:
  explicit EngineLoggerUtility(std::string filterStr) : filterString(std::move(filterStr)) {}

  // Written to the console's plain (debug, info) or warning log only when the message contains
  // the filter text; the empty filter lets every line through.
  void Debug(const std::string& message) override;
  void Info(const std::string& message) override;
  void Warning(const std::string& message) override;
  // Always written to the console's error log.
  void Error(const std::string& message) override;

  std::string filterString;
};

}  // namespace FrameWork
