// VelText: the engine's text control with a language key filled in when it wakes (through the
// static hook OnAwake that the bootstrap installs), the bracket short-hand for colour tags
// (ChangeFormat), rounding of its world position to hundredths (Pixfit) and withdrawal from pointer
// hit tests when it is not a raycast target. Its letter spacing is kept for scripts; its mesh is the
// engine's.
#pragma once

#include <cstdint>
#include <string>

#include "core/delegate.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"

class VelText : public engine::Text {
public:
    static inline core::Delegate<void(int64_t languageKey, VelText* control)> OnAwake;

    float m_spacing = 0;
    int64_t languageKey = 0;  // 0: none
    bool autoFix = false;     // Pixfit before the first frame
    bool m_bHasReplace = false;

    // Stores through the engine's text control; the headless run always plays, so a written text
    // counts as replaced and the language hook is not called any more.
    void SetText(std::string value) override;
    float spacing() const { return m_spacing; }
    void SetSpacing(float value);
    // The world position rounded up to hundredths on each axis.
    void Pixfit();
    // "[n]" → line break, "[-]" → "</color>", "[" → "<color=#", "]" → ">" (in this order, every
    // occurrence), and the result assigned to the text.
    void ChangeFormat();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;

private:
    void LeaveRaycastsUnlessTarget();
};
