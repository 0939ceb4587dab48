// The render-to-texture model, described in every program, so that Main's InitModel finds it in
// the main code module even where nothing else refers to it; its classes join the framework's Lua
// lists.
#include "graphics/camera/render_to_texture.h"
#include "graphics/camera/render_to_texture_lua.h"
#include "graphics/camera/quality_lua.h"
#include "launch/lua_bindings.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterRenderToTextureLua);
    AddFrameworkLuaList(&RegisterGraphicsQualityLua);
    return true;
}();

}  // namespace
