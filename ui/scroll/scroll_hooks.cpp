// The scroll-part bindings join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/scroll/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiScrollLua);
    return true;
}();

}  // namespace
