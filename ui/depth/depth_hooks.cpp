// The depth scroll bindings join the framework's lists that the Lua host installs, the Lua list
// takes its node type key, so that a screen's table holds it, and item drags read the data index
// of the depth-list cell they start on.
#include "launch/lua_bindings.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/depth/lua_bindings.h"
#include "ui/depth/my_depth_scroll_list.h"
#include "ui/scroll/item_on_drag.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiDepthLua);
    UINodeSingleton::RegisterType("depthlist", &UINodeSingleton::SelectComponent<MyDepthScrollList>);
    ItemOnDrag::GetDepthCellIndex = core::Delegate<int(engine::GameObject*)>([](engine::GameObject* go) {
        const NormalDepthCellView* view = go ? go->GetComponent<NormalDepthCellView>() : nullptr;
        return view ? view->GetIndex() : -1;
    });
    return true;
}();

}  // namespace
