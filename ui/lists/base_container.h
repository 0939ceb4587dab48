// BaseContainer: what every cell container shares. Scripts hear of the script cells bound to and
// unbound from a container through two hooks they install.
#pragma once

#include <memory>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "ui/lists/base_cell.h"

namespace GeneralModule::Cell {

class BaseContainer : public engine::Behaviour {
public:
    using LuaCellCall = core::Delegate<void(std::shared_ptr<BaseCell::LuaBaseCell> luacell)>;

    // Installed by the scripts; an absent hook is skipped.
    static inline LuaCellCall LuaBindLuaCellCall, LuaUnbindLuaCellCall;

    // Hands `luacell` to LuaBindLuaCellCall. A null cell logs the engine error
    // "不允许空Lua单元格绑定Lua单元格!" and calls nothing.
    void BindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell);
    // Hands `luacell` to LuaUnbindLuaCellCall. A null cell logs the engine error
    // "不允许空Lua单元格解除Lua单元格绑定!" and calls nothing.
    void UnbindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell);
};

}  // namespace GeneralModule::Cell
