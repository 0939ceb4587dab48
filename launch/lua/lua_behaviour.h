// LuaBehaviour and luaComponent: tie a scene object to a Lua class and forward the object's life
// cycle to the hooks that the scripts install on luaComponent (each call only while a hook is
// installed), keyed by the object's instance id (the guide).
#pragma once

#include <memory>
#include <string>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/lua/lua_env.h"

namespace engine {
class Transform;
}  // namespace engine

class luaComponent {
public:
    using GuideHook = core::Delegate<void(int)>;
    using TriggerHook = core::Delegate<void(int, int)>;

    // Life-cycle hooks, with the guide.
    static inline GuideHook luaAwake, luaStart, luaOnEnable, luaDisable, luaOnDestory;
    // Trigger hooks; nothing in the framework calls them.
    static inline TriggerHook luaOnTriggerEnter, luaOnTriggerExit;
    // Look-ups of the scripts' tables: by guide, and of views by name.
    static inline core::Delegate<lua::LuaTable(int)> GetLuaTableById;
    static inline core::Delegate<lua::LuaTable(const std::string&)> GetViewTable;

    // Binds `obj`: core::InvalidOperationException "不能在没有唤醒的情况下, 绑定组件<name>" when the
    // object is not active in the hierarchy; otherwise luaAwake(guide), then luaOnEnable(guide).
    luaComponent(const std::string& componentName, engine::GameObject* obj, int guide);

    // The cached table; without one, GetLuaTableById(guide) (none without the hook), kept when it is
    // a table.
    lua::LuaTable GetSelfTable(int guide);
    // GetViewTable(name), or none without the hook.
    lua::LuaTable GetViewTableByName(const std::string& name);
    void Dispose() {}

    lua::LuaTable selfTable;
    engine::Ref<engine::GameObject> obj;
};

class LuaBehaviour : public engine::Behaviour {
public:
    // Gets or adds the behaviour of the target's scene object, sets className and guide, and binds
    // it (AddLuaComponent). A null target is refused with core::ArgumentNullException.
    static LuaBehaviour* AddLuaBehaviour(engine::GameObject* target, const std::string& className);
    static LuaBehaviour* AddLuaBehaviour(engine::Component* target, const std::string& className);
    // The LuaBehaviour of `obj`, or none.
    static LuaBehaviour* GetLuaBehaviour(engine::GameObject* obj);

    // A new binding of this behaviour's object, stored as lua_component (only when it was made).
    luaComponent* AddLuaComponent(const std::string& className);
    // lua_component; the name is not used.
    luaComponent* GetLuaComponent(const std::string& className);

    std::shared_ptr<luaComponent> lua_component;
    int guide = 0;
    std::string className;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Forward(const luaComponent::GuideHook& hook) const;
};
