/*
 * Binds a scene object to the script side by its instance id. AddLuaBehaviour finds or adds the
 * LuaBehaviour, stores the guide and builds a luaComponent, whose constructor runs the awake and
 * enable hooks at once. Later engine events pass through Forward, which does nothing until
 * lua_component is set. The hooks are static, so one set serves all bindings and the guide tells
 * the scripts which object is meant.
 */
#include "launch/lua/lua_behaviour.h"

#include "core/failures.h"

// ---- luaComponent ------------------------------------------------------------------------------

luaComponent::luaComponent(const std::string& componentName, engine::GameObject* go, int guide) : obj(go) {
    // Checked before the hooks run, so scripts never see a guide whose binding was refused.
    if (!go || !go->ActiveInHierarchy())
        throw core::InvalidOperationException("不能在没有唤醒的情况下, 绑定组件" + componentName);
    if (luaAwake) luaAwake(guide);
    if (luaOnEnable) luaOnEnable(guide);
}

lua::LuaTable luaComponent::GetSelfTable(int guide) {
    if (selfTable.Valid()) return selfTable;
    if (!GetLuaTableById) return {};
    // An invalid result is not treated as cached: the next call fails the Valid test and asks the
    // hook again.
    selfTable = GetLuaTableById(guide);
    return selfTable;
}

lua::LuaTable luaComponent::GetViewTableByName(const std::string& name) {
    if (!GetViewTable) return {};
    return GetViewTable(name);
}

// ---- LuaBehaviour ------------------------------------------------------------------------------

LuaBehaviour* LuaBehaviour::AddLuaBehaviour(engine::GameObject* target, const std::string& className) {
    if (!target || target->IsDestroyed()) throw core::ArgumentNullException("Value cannot be null. (Parameter 'target')");
    LuaBehaviour* b = target->GetComponent<LuaBehaviour>();
    if (!b) b = target->AddComponent<LuaBehaviour>();
    b->className = className;
    b->guide = target->GetInstanceID();
    // Has to follow the guide assignment, since AddLuaComponent hands the stored guide to the
    // hooks.
    b->AddLuaComponent(className);
    return b;
}

LuaBehaviour* LuaBehaviour::AddLuaBehaviour(engine::Component* target, const std::string& className) {
    return AddLuaBehaviour(target && !target->IsDestroyed() ? target->GetGameObject() : nullptr, className);
}

LuaBehaviour* LuaBehaviour::GetLuaBehaviour(engine::GameObject* obj) {
    return obj && !obj->IsDestroyed() ? obj->GetComponent<LuaBehaviour>() : nullptr;
}

luaComponent* LuaBehaviour::AddLuaComponent(const std::string& name) {
    // Built before the member is replaced: while the constructor's hooks run, GetLuaComponent
    // still gives the previous binding or null, and a throw leaves that binding in place.
    auto made = std::make_shared<luaComponent>(name, GetGameObject(), guide);
    lua_component = std::move(made);
    return lua_component.get();
}

luaComponent* LuaBehaviour::GetLuaComponent(const std::string&) { return lua_component.get(); }

void LuaBehaviour::Forward(const luaComponent::GuideHook& hook) const {
    if (!lua_component || !hook) return;
    const luaComponent::GuideHook call = hook;  // the hook may be replaced while it runs
    call(guide);
}

void LuaBehaviour::Awake() { Forward(luaComponent::luaAwake); }
void LuaBehaviour::Start() { Forward(luaComponent::luaStart); }
void LuaBehaviour::OnEnable() { Forward(luaComponent::luaOnEnable); }
void LuaBehaviour::OnDisable() { Forward(luaComponent::luaDisable); }
void LuaBehaviour::OnDestroy() { Forward(luaComponent::luaOnDestory); }
