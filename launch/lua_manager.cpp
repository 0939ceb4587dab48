/*
 * Creates the Lua environment in the host's creation step, hands out tables from it and ends it in
 * Dispose. The luaEnv pointer is the shared state: while it is empty, CreateNewTable throws and
 * Dispose returns at once.
 */
#include "launch/lua_manager.h"

#include <exception>

#include "core/failures.h"
#include "platform/engine/console.h"

void LuaManager::Init() { InitLuaEnv(); }

void LuaManager::InitLuaEnv() {
    try {
        luaEnv = std::make_shared<lua::LuaEnv>();
    } catch (const std::exception&) {
        // A failed creation leaves the pointer as it was, so an earlier environment has to be
        // dropped here for the check below to report the failure.
        luaEnv.reset();
    }
    hasGameStart_ = false;
    hasHotfix_ = false;
    if (!luaEnv) engine::Console::LogError("InitLuaEnv null!!!");
}

lua::LuaTable LuaManager::CreateNewTable() {
    if (!luaEnv || !luaEnv->L()) throw core::InvalidOperationException("The Lua environment has not been started");
    return luaEnv->NewTable();
}

void LuaManager::Dispose() {
    if (!luaEnv) return;
    try {
        luaEnv->Dispose();
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("Lua exception : ") + e.what() + "\n ");
    }
    // Stands after the catch, so the environment is forgotten even when ending it threw.
    luaEnv.reset();
}
