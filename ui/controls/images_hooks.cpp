// The image controls join the framework's Lua lists; VelImageText takes its node type key.
#include "launch/lua_bindings.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/images_lua_list.h"
#include "ui/controls/vel_image_text.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiImagesLua);
    UINodeSingleton::RegisterType("velimgtext", &UINodeSingleton::SelectComponent<VelImageText>);
    return true;
}();

}  // namespace
