// LuaBehaviour and luaComponent for scripts, with luaComponent's hooks.
#include "core/lua_conv.h"
#include "launch/lua/lua_behaviour.h"

QN_LUA_CLASS(luaComponent, luaComponent, "luaComponent") {
    b.Shared()
        .StaticField("luaAwake", &luaComponent::luaAwake)
        .StaticField("luaStart", &luaComponent::luaStart)
        .StaticField("luaOnEnable", &luaComponent::luaOnEnable)
        .StaticField("luaDisable", &luaComponent::luaDisable)
        .StaticField("luaOnDestory", &luaComponent::luaOnDestory)
        .StaticField("luaOnTriggerEnter", &luaComponent::luaOnTriggerEnter)
        .StaticField("luaOnTriggerExit", &luaComponent::luaOnTriggerExit)
        .StaticField("GetLuaTableById", &luaComponent::GetLuaTableById)
        .StaticField("GetViewTable", &luaComponent::GetViewTable)
        .Method("GetSelfTable", &luaComponent::GetSelfTable)
        .Method("GetViewTableByName", &luaComponent::GetViewTableByName)
        .Method("Dispose", &luaComponent::Dispose)
        .Property("selfTable", [](luaComponent& c) { return c.selfTable; })
        .Property("obj", [](luaComponent& c) { return c.obj.Get(); });
}

QN_LUA_CLASS(LuaBehaviour, LuaBehaviour, "LuaBehaviour") {
    b.Base<engine::Behaviour>()
        .StaticMethod("AddLuaBehaviour", static_cast<LuaBehaviour* (*)(engine::GameObject*, const std::string&)>(
                                             &LuaBehaviour::AddLuaBehaviour))
        .StaticMethod("AddLuaBehaviour", static_cast<LuaBehaviour* (*)(engine::Component*, const std::string&)>(
                                             &LuaBehaviour::AddLuaBehaviour))
        .StaticMethod("GetLuaBehaviour", lua::bind::AcceptsMissing(&LuaBehaviour::GetLuaBehaviour))
        .Method("AddLuaComponent", &LuaBehaviour::AddLuaComponent)
        .Method("GetLuaComponent", &LuaBehaviour::GetLuaComponent)
        .Property("lua_component", [](LuaBehaviour& lb) { return lb.lua_component; })
        .Field("guide", &LuaBehaviour::guide)
        .Field("className", &LuaBehaviour::className);
}
