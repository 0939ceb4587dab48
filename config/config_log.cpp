#include "config/config_utils.h"
#include "platform/engine/console.h"

namespace QuarnCore {

void ConfigUtils::LogError(const std::string& message) { engine::Console::LogError(message); }

}  // namespace QuarnCore
