// The alias binder: hand-picked objects of a screen stored under chosen names in the sub-table
// "Components" of a Lua table.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/lua/lua_env.h"

namespace GeneralModule::ComponentBinder {

// One bound object: the target, the name it gets in "Components" and a description.
class UINodeData {
public:
    UINodeData() = default;
    // The target's name becomes the alias ("" without a target); the description is empty.
    explicit UINodeData(engine::Object* target);

    engine::Ref<engine::Object> NodeTarget;
    std::string VariableAlias;
    std::string NodeDes;
};

class UIBinder : public engine::Behaviour {
public:
    int BindCodeTypeIndex = 0;  // an authoring setting
    std::vector<UINodeData> UINodeDatas;
};

class UIBinderUtilities {
public:
    // Components[alias] = target for each entry with a live target, in list order (a later alias
    // overwrites an earlier one). False, changing nothing, when the table is missing, its
    // "Components" is no table, or the binder is missing (tested in that order).
    static bool BindComponents(const lua::LuaTable& table, UIBinder* binder);
};

}  // namespace GeneralModule::ComponentBinder
