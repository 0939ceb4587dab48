// The controls that exist take their node type keys, so that a screen's table holds them.
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/vel_button.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_raw_image.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text_inc_sprites.h"
#include "ui/controls/vel_text2.h"

namespace {

// The constant exists so that its initialiser runs during static initialisation, without a call
// from elsewhere. The selector table is built on first use, so it is ready here. A key whose
// control is not registered keeps a null selector, and the scan leaves its nodes out with an error
// line.
[[maybe_unused]] const bool registered = [] {
    UINodeSingleton::RegisterType("velbtn", &UINodeSingleton::SelectComponent<VelButton>);
    UINodeSingleton::RegisterType("veltext", &UINodeSingleton::SelectComponent<VelText>);
    UINodeSingleton::RegisterType("veltext2", &UINodeSingleton::SelectComponent<VelText2>);
    UINodeSingleton::RegisterType("velTexetIS", &UINodeSingleton::SelectComponent<VelTextIncSprites>);
    UINodeSingleton::RegisterType("velimage", &UINodeSingleton::SelectComponent<VelImage>);
    UINodeSingleton::RegisterType("velrawimage", &UINodeSingleton::SelectComponent<VelRawImage>);
    return true;
}();

}  // namespace
