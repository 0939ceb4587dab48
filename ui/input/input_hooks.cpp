// The input field joins the framework's Lua lists and takes its node type key "velinputfield".
#include "launch/lua_bindings.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/input/lua_bindings.h"
#include "ui/input/vel_input_field.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiInputLua);
    UINodeSingleton::RegisterType("velinputfield", &UINodeSingleton::SelectComponent<VelInputField>);
    return true;
}();

}  // namespace
