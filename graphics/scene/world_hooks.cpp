// The world scene's classes join the framework's script lists.
#include "graphics/scene/world_lua.h"
#include "launch/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterWorldSceneLua);
    return true;
}();

}  // namespace
