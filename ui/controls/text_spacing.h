// Letter spacing for the engine's text control (TextSpacing, a mesh effect), and SpacingText, the
// engine's text control with a stored spacing value.
//
// TextSpacing reads the mesh as a triangle stream (six vertices a character: quad vertices 0, 1,
// 2, 2, 3, 0) and splits the text at line feeds; each line's characters move along x by Spacing
// per character: left-aligned lines grow to the right, right-aligned ones to the left, centred
// ones around their middle. A line counts one more character exactly when a line feed follows it.
#pragma once

#include "core/type_of.h"
#include "platform/engine/graphic.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/ui_controls.h"

class TextSpacing : public engine::UIBehaviour, public engine::IMeshModifier {
public:
    // One line in the triangle stream: made from (start, length in characters).
    struct Line {
        Line(int start, int length) : StartVertexIndex(start), EndVertexIndex(start + 6 * length - 1), VertexCount(6 * length) {}
        int StartVertexIndex, EndVertexIndex, VertexCount;
    };
    float Spacing = 1;

    void ModifyMesh(engine::VertexHelper& vh) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
QN_TYPE(TextSpacing, engine::Behaviour)

class SpacingText : public engine::Text {
public:
    float spacing() const { return m_spacing; }
    void SetSpacing(float value);  // a different value marks the vertices dirty

private:
    float m_spacing = 0;
};
QN_TYPE(SpacingText, engine::Behaviour)
