// The list-cell bindings join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/lists/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiListsLua);
    return true;
}();

}  // namespace
