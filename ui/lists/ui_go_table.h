// UIGoTable: the node-binding component's button hook, which scripts fill.
#pragma once

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/lua/lua_env.h"

class UIGoTable : public engine::Behaviour {
public:
    using LuaOnBtnClickAction = core::Delegate<void(lua::LuaTable t, engine::Component* g, int isOn)>;

    static inline LuaOnBtnClickAction luaOnBtnClick;  // installed by the scripts
};
