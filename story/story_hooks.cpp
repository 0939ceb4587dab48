// The story views' bridges join the framework's lists that the Lua host installs.
#include "launch/lua_bindings.h"
#include "story/story_script_views.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterStoryBridges);
    return true;
}();

}  // namespace
