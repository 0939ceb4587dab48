/*
 * Stores a binder's live targets in a script's "Components" table, having checked all
 * preconditions before the first write.
 */
#include "ui/binding/ui_binder.h"

#include "platform/lua/lua_bind.h"

namespace GeneralModule::ComponentBinder {

UINodeData::UINodeData(engine::Object* target) : NodeTarget(target) {
    // Copied once, so renaming the target later leaves the alias unchanged.
    if (target != nullptr) VariableAlias = target->Name();
}

bool UIBinderUtilities::BindComponents(const lua::LuaTable& table, UIBinder* binder) {
    if (!table.Valid()) return false;
    const lua::LuaValue components = table.Get("Components");
    if (components.AsTable() == nullptr || binder == nullptr || binder->IsDestroyed()) return false;
    lua::LuaTable target = *components.AsTable();
    for (const UINodeData& data : binder->UINodeDatas) {
        engine::Object* obj = data.NodeTarget.Get();
        // Skipping leaves any earlier value under this alias in place.
        if (obj == nullptr) continue;
        target.Set(data.VariableAlias, lua::bind::EngineValue(target.State(), obj));
    }
    return true;
}

}  // namespace GeneralModule::ComponentBinder
