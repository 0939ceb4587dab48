// The node binding's classes join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/binding/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiBindingLua);
    return true;
}();

}  // namespace
