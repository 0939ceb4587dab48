/*
 * Adds language text, colour short-hand, position rounding and raycast withdrawal to the engine's
 * text control, mostly by running the engine's own handler first and then its own step.
 */
#include "ui/controls/vel_text.h"

#include <cmath>

#include "platform/engine/canvas.h"
#include "platform/engine/transform.h"
#include "ui/controls/text_replace.h"

void VelText::SetText(std::string value) {
    engine::Text::SetText(std::move(value));
    m_bHasReplace = true;
}

void VelText::SetSpacing(float value) {
    if (value == m_spacing) return;
    m_spacing = value;
    SetVerticesDirty();
}

void VelText::Pixfit() {
    engine::Transform* t = GetTransform();
    if (t == nullptr) return;
    const engine::Vector3 p = t->Position();
    // Rounds up, not to the nearest: 1.234 becomes 1.24 and -1.234 becomes -1.23.
    const auto up = [](float v) { return std::ceil(v * 100) / 100; };
    t->SetPosition({up(p.x), up(p.y), up(p.z)});
}


void VelText::ChangeFormat() {
    std::string s = GetText();
    using V = std::string_view;
    // The longer marks must go before the single brackets, or "[n]" would turn into a colour tag.
    // "[ff0000]Hi[-]" becomes "<color=#ff0000>Hi</color>".
    ReplaceAllOf(s, V("[n]"), V("\n"));
    ReplaceAllOf(s, V("[-]"), V("</color>"));
    ReplaceAllOf(s, V("["), V("<color=#"));
    ReplaceAllOf(s, V("]"), V(">"));
    SetText(std::move(s));
}

void VelText::Awake() {
    engine::Text::Awake();
    // A text set before waking is kept, because SetText has already raised the flag.
    if (languageKey != 0 && !m_bHasReplace && !OnAwake.IsNone()) {
        OnAwake(languageKey, this);
        m_bHasReplace = true;
    }
}

void VelText::Start() {
    engine::Text::Start();
    if (autoFix) Pixfit();
}

// Called after the engine's handler in each callback, so that a registration made there is
// withdrawn again.
void VelText::LeaveRaycastsUnlessTarget() {
    if (RaycastTarget()) return;
    if (engine::Canvas* c = canvas()) engine::GraphicRegistry::UnregisterGraphicForCanvas(c, this);
}

void VelText::OnEnable() {
    engine::Text::OnEnable();
    LeaveRaycastsUnlessTarget();
}

void VelText::OnTransformParentChanged() {
    engine::Text::OnTransformParentChanged();
    LeaveRaycastsUnlessTarget();
}

void VelText::OnCanvasHierarchyChanged() {
    engine::Text::OnCanvasHierarchyChanged();
    LeaveRaycastsUnlessTarget();
}
