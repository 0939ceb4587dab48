// The event classes join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "ui/events/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiEventsLua);
    return true;
}();

}  // namespace
