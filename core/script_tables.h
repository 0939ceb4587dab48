// ScriptTables: new tables of the running Lua environment, for the core's helpers that hand
// tables to the scripts.
#pragma once

#include <functional>
#include <optional>

#include "platform/lua/lua_env.h"

namespace core {

class ScriptTables {
public:
    // A new empty table of the running environment. InvalidOperationException "The Lua environment
    // has not been started" when there is none.
    static lua::LuaTable New();

    // Installed by the Lua host (launch/lua/lua_hooks.cpp): a new table of the running
    // environment, or none when there is no environment.
    static inline std::function<std::optional<lua::LuaTable>()> Maker;
};

}  // namespace core
