#include "ui/lists/base_container.h"

#include "platform/engine/console.h"

namespace GeneralModule::Cell {

// The headless engine is always playing (it has no edit mode), so the lines are always written.
void BaseContainer::BindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell) {
    if (!luacell) {
        engine::Console::LogError("不允许空Lua单元格绑定Lua单元格!");
        return;
    }
    if (!LuaBindLuaCellCall.IsNone()) LuaBindLuaCellCall(luacell);
}

void BaseContainer::UnbindLuaCell(const std::shared_ptr<BaseCell::LuaBaseCell>& luacell) {
    if (!luacell) {
        engine::Console::LogError("不允许空Lua单元格解除Lua单元格绑定!");
        return;
    }
    if (!LuaUnbindLuaCellCall.IsNone()) LuaUnbindLuaCellCall(luacell);
}

}  // namespace GeneralModule::Cell
