// The UI root's classes join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/root/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiRootLua);
    return true;
}();

}  // namespace
