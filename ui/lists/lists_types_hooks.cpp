// The recycling lists take their node type keys, so that a screen's table holds them.
#include "ui/binding/ui_node_singleton.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    UINodeSingleton::RegisterType("vellooplist", &UINodeSingleton::SelectComponent<MyScrollList>);
    UINodeSingleton::RegisterType("scrollloopvectical", &UINodeSingleton::SelectComponent<ScrollLoopVertical>);
    UINodeSingleton::RegisterType("scrollloophorizontal", &UINodeSingleton::SelectComponent<ScrollLoopHorizontal>);
    return true;
}();

}  // namespace
