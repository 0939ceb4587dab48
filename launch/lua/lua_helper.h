// LuaHelper: running Lua for the framework in the Lua host's environment.
#pragma once

#include <string>

#include "platform/lua/lua_env.h"

class LuaHelper {
public:
    // The result of the Lua global reimport(path); without that function logs
    // "找不到Lua测热重载脚本方法:reimport!" as an error and gives false.
    static bool HotLoadLuaFile(const std::string& luafilepath);
    // Runs the text as the chunk "chunk" and gives true; an error reaches the caller
    // (lua::LuaException; core::InvalidOperationException without an environment).
    static bool DoLuaCode(const std::string& luacode);
    // Logs "SafeGetGlobalLuaTable(<name>)", requires the module (Lua's `require` called with the name
    // as its argument) and gives the table it returns
    // (after reading its field "TriggerLazyLoad", which lets a lazily filled table fill itself).
    // core::InvalidCastException when the module gives no table; a Lua error reaches the caller.
    static lua::LuaTable SafeGetGlobalLuaTable(const std::string& tablename);
};
