// The raycaster and UIUtils bindings join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/raycast/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiRaycastLua);
    return true;
}();

}  // namespace
