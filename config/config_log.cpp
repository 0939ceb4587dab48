#include "config/config_utils.h"
#include "core/log.h"

namespace QuarnCore {

void ConfigUtils::LogError(const std::string& message) { QuarnCore::Log::Error(message); }

}  // namespace QuarnCore
