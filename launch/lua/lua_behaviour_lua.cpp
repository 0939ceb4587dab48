// LuaBehaviour and luaComponent for scripts, with luaComponent's hooks.
#include "core/lua_conv.h"
#include "launch/lua/lua_behaviour.h"
#include "platform/lua/lua_bind_list.h"

// The static fields are the hooks themselves: a script that assigns luaAwake here sets what the
// luaComponent constructor and LuaBehaviour::Forward call. selfTable gives the cached handle as it
// is, possibly invalid, while GetSelfTable also tries the look-up. obj is resolved at each read.
QN_LUA_CLASS(luaComponent, luaComponent, "luaComponent") {
    b.Shared()
        QN_LUA_STATIC_FIELDS(luaComponent, luaAwake, luaStart, luaOnEnable, luaDisable, luaOnDestory, luaOnTriggerEnter,
            luaOnTriggerExit, GetLuaTableById, GetViewTable)
        QN_LUA_METHODS(luaComponent, GetSelfTable, GetViewTableByName, Dispose)
        .Property("selfTable", [](luaComponent& c) { return c.selfTable; })
        .Property("obj", [](luaComponent& c) { return c.obj.Get(); });
}

// AddLuaBehaviour is overloaded, so each cast picks the one function whose address is registered
// under the shared name. GetLuaBehaviour answers null for a null object.
QN_LUA_CLASS(LuaBehaviour, LuaBehaviour, "LuaBehaviour") {
    b.Base<engine::Behaviour>()
        .StaticMethod("AddLuaBehaviour", static_cast<LuaBehaviour* (*)(engine::GameObject*, const std::string&)>(
                                             &LuaBehaviour::AddLuaBehaviour))
        .StaticMethod("AddLuaBehaviour", static_cast<LuaBehaviour* (*)(engine::Component*, const std::string&)>(
                                             &LuaBehaviour::AddLuaBehaviour))
        .StaticMethod("GetLuaBehaviour", lua::bind::AcceptsMissing(&LuaBehaviour::GetLuaBehaviour))
        QN_LUA_METHODS(LuaBehaviour, AddLuaComponent, GetLuaComponent)
        .Property("lua_component", [](LuaBehaviour& lb) { return lb.lua_component; })
        QN_LUA_FIELDS(LuaBehaviour, guide, className);
}
