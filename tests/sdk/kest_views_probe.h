// What the SDK's views show, read back from their nodes under "KestUICanvas".
#pragma once

#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_views.h"

namespace kest_test {

// Paths of the dialog's buttons, for engine::ClickNode.
inline constexpr const char* kDialogLeft = "KestUICanvas/KestDialogView(Clone)/DialogPanel/LeftBtn";
inline constexpr const char* kDialogRight = "KestUICanvas/KestDialogView(Clone)/DialogPanel/RightBtn";
inline constexpr const char* kDialogMiddle = "KestUICanvas/KestDialogView(Clone)/DialogPanel/MiddleBtn";

// The dialog when one is shown, else null.
inline KestSpace::KestDialog* ShownDialog() {
    KestSpace::KestDialog* d = KestSpace::KestDialog::Existing();
    return d && d->GetGameObject()->ActiveInHierarchy() ? d : nullptr;
}

inline std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t.Get()->GetText() : "<no text>"; }

// A button's label: the text of its first child.
inline std::string LabelOf(const engine::Ref<engine::Button>& b) {
    engine::Transform* child = b ? b.Get()->GetTransform()->GetChild(0) : nullptr;
    engine::Text* t = child ? child->GetGameObject()->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<no label>";
}

}  // namespace kest_test
