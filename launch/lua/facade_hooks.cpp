// The engine object facade reports misuse to the scripts' error log (LuaLogUtils.LogError).
#include "launch/lua/lua_log_utils.h"
#include "script_helpers/engine_object_extends.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    EngineObjectExtends::LogError = [](const std::string& message) { LuaLogUtils::LogError(message); };
    return true;
}();

}  // namespace
