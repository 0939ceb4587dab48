// The recycling lists and the cell containers take their node type keys, so that a screen's table
// holds them.
#include "ui/binding/ui_node_singleton.h"
#include "ui/lists/horizontal_container.h"
#include "ui/lists/horizontal_grid_container.h"
#include "ui/lists/vertical_container.h"
#include "ui/lists/vertical_grid_container.h"
#include "ui/lists/my_scroll_list.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

// The constant exists only for its initializer, which registers the types during static
// initialization, before any screen asks for them by key.
[[maybe_unused]] const bool registered = [] {
    // The key is plain text tied to the class only here, so a changed spelling has to be changed
    // wherever the key is used too.
    UINodeSingleton::RegisterType("vellooplist", &UINodeSingleton::SelectComponent<MyScrollList>);
    UINodeSingleton::RegisterType("scrollloopvectical", &UINodeSingleton::SelectComponent<ScrollLoopVertical>);
    UINodeSingleton::RegisterType("scrollloophorizontal", &UINodeSingleton::SelectComponent<ScrollLoopHorizontal>);
    using namespace GeneralModule::Cell;
    // The cell containers live in GeneralModule::Cell; the using directive stays inside the lambda
    // and so does not reach the rest of the file.
    UINodeSingleton::RegisterType("hcontainer", &UINodeSingleton::SelectComponent<HorizontalContainer>);
    UINodeSingleton::RegisterType("vcontainer", &UINodeSingleton::SelectComponent<VerticalContainer>);
    UINodeSingleton::RegisterType("hgcontainer", &UINodeSingleton::SelectComponent<HorizontalGridContainer>);
    UINodeSingleton::RegisterType("vgcontainer", &UINodeSingleton::SelectComponent<VerticalGridContainer>);
    return true;
}();

}  // namespace
