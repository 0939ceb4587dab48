// The SDK layer's classes join the bindings the Lua host installs.
#include "launch/lua_bindings.h"
#include "sdk/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterSdkLua);
    return true;
}();

}  // namespace
