// The depth scroll bindings join the framework's lists that the Lua host installs, and the Lua
// list takes its node type key, so that a screen's table holds it.
#include "launch/lua_bindings.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/depth/lua_bindings.h"
#include "ui/depth/my_depth_scroll_list.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiDepthLua);
    UINodeSingleton::RegisterType("depthlist", &UINodeSingleton::SelectComponent<MyDepthScrollList>);
    return true;
}();

}  // namespace
