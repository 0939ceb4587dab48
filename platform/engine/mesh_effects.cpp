/*
 * Makes shadows and outlines by adding shifted, recoloured copies of a graphic's triangles to its
 * mesh. A changed colour or distance marks the graphic's vertices dirty, and ModifyMesh applies
 * the current values.
 */
#include "platform/engine/mesh_effects.h"

#include "platform/engine/game_object.h"

namespace engine {

void Shadow::SetEffectColor(Color c) {
    // An unchanged value returns early and so doesn't mark the graphic dirty.
    if (c == effect_color_) return;
    effect_color_ = c;
    Dirty();
}

void Shadow::SetEffectDistance(Vector2 d) {
    if (d.x == effect_distance_.x && d.y == effect_distance_.y) return;
    effect_distance_ = d;
    Dirty();
}

void Shadow::Dirty() {
    if (Graphic* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ApplyShadow(std::vector<UIVertex>& verts, std::size_t start, std::size_t end, float x, float y) const {
    for (std::size_t i = start; i < end; ++i) {
        // Taken by value because push_back may reallocate verts. The caller fixes end beforehand,
        // so the loop doesn't run on into its own copies.
        UIVertex v = verts[i];
        v.position.x += x;
        v.position.y += y;
        Color32 c(effect_color_);
        // Scales the alpha by the vertex's own: 128 and 128 give 128 * 128 / 255 = 64.
        if (useGraphicAlpha) c.a = static_cast<std::uint8_t>(c.a * verts[i].color.a / 255);
        v.color = c;
        verts.push_back(v);
    }
}

// The copies go first in the stream so that the graphic's own triangles draw over them.
void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::size_t n = stream.size();
    ApplyShadow(stream, 0, n, effect_distance_.x, effect_distance_.y);
    std::vector<UIVertex> out(stream.begin() + static_cast<std::ptrdiff_t>(n), stream.end());
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
    vh.AddUIVertexTriangleStream(out);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const std::size_t n = stream.size();
    const float x = effectDistance().x, y = effectDistance().y;
    // Four passes, one per diagonal, each over the first n vertices, so copies aren't copied
    // again: 6 vertices become 30.
    ApplyShadow(stream, 0, n, x, y);
    ApplyShadow(stream, 0, n, x, -y);
    ApplyShadow(stream, 0, n, -x, y);
    ApplyShadow(stream, 0, n, -x, -y);
    std::vector<UIVertex> out(stream.begin() + static_cast<std::ptrdiff_t>(n), stream.end());
    out.insert(out.end(), stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
    vh.AddUIVertexTriangleStream(out);
}

}  // namespace engine
