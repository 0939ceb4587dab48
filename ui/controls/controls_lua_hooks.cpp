// The UI controls' bindings join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/controls/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiControlsLua);
    return true;
}();

}  // namespace
