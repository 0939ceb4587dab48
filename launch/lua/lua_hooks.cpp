// The Lua host's registration with the core: the core's helpers that hand tables to the scripts
// make them in the host's environment.
#include "core/script_tables.h"
#include "launch/lua/lua_manager.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    core::ScriptTables::Maker = []() -> std::optional<lua::LuaTable> {
        LuaManager* host = LuaManager::Instance();
        if (!host) return std::nullopt;
        return host->CreateNewTable();
    };
    return true;
}();

}  // namespace
