/*
 * Draws quads that another control supplies. updateFBV stores them and triggers a rebuild,
 * UpdateGeometry then has OnPopulateMesh turn them into a mesh, lets the object's mesh modifiers
 * change it and hands it to the canvas renderer. The rect is held to its parent's area whenever
 * its dimensions change.
 */
#include "ui/controls/sprite_graphic.h"

#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

using namespace engine;

const SpriteAssetInfo* SpriteAsset::Find(std::string_view name) const {
    for (const SpriteAssetInfo& info : listSpriteInfo)
        if (info.name == name) return &info;
    return nullptr;
}

void SpriteGraphic::updateFBV(const std::vector<UIVertex>& vertices) {
    // Stored before the active check, so quads given to an inactive companion are there for its
    // next rebuild.
    _spriteUiVertices = vertices;
    _fillEmpty = false;
    if (!IsActiveAndEnabled()) return;
    // The text hands its sprites over while its own mesh is rebuilt, when no graphic may join the
    // queue: the companion then rebuilds at once.
    if (CanvasUpdateRegistry::IsRebuildingGraphics()) UpdateGeometry();
    else SetVerticesDirty();
}

// The held quads stay and no rebuild is requested here; the flag takes effect when OnPopulateMesh
// next runs.
void SpriteGraphic::updateFBVEmpty() { _fillEmpty = true; }

Object* SpriteGraphic::mainTexture() const {
    if (m_spriteAsset && m_spriteAsset->texSource) return m_spriteAsset->texSource.get();
    return DefaultWhiteTexture().get();
}

void SpriteGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (_fillEmpty) return;
    UIVertex quad[4];
    // Only whole groups of four are drawn: with 10 vertices the quads start at 0 and 4, and the
    // last two are left out.
    for (std::size_t i = 0; i + 3 < _spriteUiVertices.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) quad[k] = _spriteUiVertices[i + k];
        vh.AddUIVertexQuad(quad);
    }
}

void SpriteGraphic::UpdateGeometry() {
    vh_.Clear();
    // Without a rect the mesh stays empty but is still handed on below, replacing the previous
    // one.
    if (rectTransform()) OnPopulateMesh(vh_);
    GameObject* go = GetGameObject();
    for (int i = 0; go && i < go->ComponentCount(); ++i)
        if (auto* mod = dynamic_cast<IMeshModifier*>(go->ComponentAt(i)))
            if (auto* b = dynamic_cast<Behaviour*>(go->ComponentAt(i)); !b || b->IsActiveAndEnabled()) mod->ModifyMesh(vh_);
    if (CanvasRenderer* r = canvasRenderer()) r->SetMesh(vh_);
}

void SpriteGraphic::OnRectTransformDimensionsChange() {
    RectTransform* rt = rectTransform();
    if (rt != nullptr) {
        // Each setter only acts on a different value, so the size change it may cause comes back
        // here once and finds everything in place.
        Transform* t = GetTransform();
        if (t->LocalPosition() != Vector3{0, 0, 0}) t->SetLocalPosition({0, 0, 0});
        if (t->LocalRotation() != Quaternion{}) t->SetLocalRotation(Quaternion{});
        if (t->LocalScale() != Vector3{1, 1, 1}) t->SetLocalScale({1, 1, 1});
        if (rt->Pivot() != Vector2{0, 1}) rt->SetPivot({0, 1});
        if (rt->AnchorMin() != Vector2{0, 0}) rt->SetAnchorMin({0, 0});
        if (rt->AnchorMax() != Vector2{1, 1}) rt->SetAnchorMax({1, 1});
        if (rt->SizeDelta() != Vector2{0, 0}) rt->SetSizeDelta({0, 0});
    }
    MaskableGraphic::OnRectTransformDimensionsChange();
}
