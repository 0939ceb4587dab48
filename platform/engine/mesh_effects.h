// Mesh effects of UI graphics: Shadow (one copy of the mesh behind it, moved by effectDistance, in
// effectColor) and Outline (four such copies, one toward each diagonal). They modify the mesh of
// the graphic on their object; a change of colour or distance dirties its vertices.
#pragma once

#include "platform/engine/graphic.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/value_types.h"

namespace engine {

class Shadow : public UIBehaviour, public IMeshModifier {
public:
    Color effectColor() const { return effect_color_; }
    void SetEffectColor(Color c);
    Vector2 effectDistance() const { return effect_distance_; }
    void SetEffectDistance(Vector2 d);
    bool useGraphicAlpha = true;  // the copies' alpha times the vertex's own

    void ModifyMesh(VertexHelper& vh) override;

protected:
    // Appends a copy of vertices [start, end) of `verts` moved by (x, y), in the effect colour.
    void ApplyShadow(std::vector<UIVertex>& verts, std::size_t start, std::size_t end, float x, float y) const;
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }

private:
    void Dirty();
    Color effect_color_{0, 0, 0, 0.5f};
    Vector2 effect_distance_{1, -1};
};

class Outline final : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
