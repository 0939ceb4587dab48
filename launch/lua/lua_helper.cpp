/*
 * Runs reloads, code text and module look-ups in the environment owned by LuaManager. Each entry
 * point gets it through HostEnv, which throws when there is no usable environment, and script
 * errors go on to the caller instead of being logged here.
 */
#include "launch/lua/lua_helper.h"

#include <memory>

#include "core/failures.h"
#include "launch/lua/lua_callbacks.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/console.h"

namespace {

std::shared_ptr<lua::LuaEnv> HostEnv() {
    LuaManager* host = LuaManager::Instance();
    std::shared_ptr<lua::LuaEnv> env = host ? host->GetLuaEnv() : nullptr;
    if (!env || env->Disposed()) throw core::InvalidOperationException("The Lua environment has not been started");
    return env;
}

}  // namespace

bool LuaHelper::HotLoadLuaFile(const std::string& luafilepath) {
    // ToDelegate gives an empty delegate unless the global holds a function. The result is read by
    // Lua truth, so a script returning 0 counts as success and nil as failure.
    auto reimport = LuaCallbacks::ToDelegate<bool(const std::string&)>(HostEnv()->Global().Get("reimport"));
    if (!reimport) {
        engine::Console::LogError("找不到Lua测热重载脚本方法:reimport!");
        return false;
    }
    return reimport(luafilepath);
}

bool LuaHelper::DoLuaCode(const std::string& luacode) {
    HostEnv()->DoString(luacode, "chunk");
    return true;
}

lua::LuaTable LuaHelper::SafeGetGlobalLuaTable(const std::string& tablename) {
    engine::Console::Log("SafeGetGlobalLuaTable(" + tablename + ")");
    // Held for the whole call, so the environment object outlives a module that makes the host
    // drop its own reference.
    const std::shared_ptr<lua::LuaEnv> env = HostEnv();
    // `require` called with the name as its argument: the name is never read as code
    const lua::LuaValue require = env->Global().Get("require");
    if (!require.AsFunction()) throw lua::LuaException("attempt to call a nil value (global 'require')");
    const std::vector<lua::LuaValue> results = require.AsFunction()->Call({lua::LuaValue(tablename)});
    const lua::LuaTable* table = results.empty() ? nullptr : results.front().AsTable();
    if (!table) throw core::InvalidCastException("The module '" + tablename + "' does not return a table");
    engine::Console::Log(table->ToString());
    (void)table->Get("TriggerLazyLoad");
    // Logged again because the read above may have changed the table.
    engine::Console::Log(table->ToString());
    return *table;
}
