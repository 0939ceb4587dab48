// The buttons, toggles, drags and swipes join the framework's Lua lists and take their node type
// keys, so that a screen's table holds them.
#include "launch/lua_bindings.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/buttons_lua_list.h"
#include "ui/controls/t_swipe.h"
#include "ui/controls/vel_drag.h"
#include "ui/controls/vel_toggle.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiButtonsLua);
    UINodeSingleton::RegisterType("veltoggle", &UINodeSingleton::SelectComponent<VelToggle>);
    UINodeSingleton::RegisterType("veldrag", &UINodeSingleton::SelectComponent<VelDrag>);
    UINodeSingleton::RegisterType("tswipe", &UINodeSingleton::SelectComponent<GeneralModule::UIComponent::TSwipe>);
    return true;
}();

}  // namespace
