// The weather's script bindings join the framework's lists.
#include "graphics/scene/weather_lua.h"
#include "launch/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterWeatherLua);
    return true;
}();

}  // namespace
