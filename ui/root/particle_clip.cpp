/*
 * Clips particles, sprites and meshes to a mask's world rectangle, which it writes into a material
 * copy for each renderer. ClippableRenderers gathers the renderers and ClipRenderer swaps in the
 * copies. ParticleClipRect clips at start and again when its mask has moved, while ParticleMask
 * clips at start and on request. ChangeOrder and AlphaMask stand apart: one lifts a subtree's
 * order, the other writes second texture coordinates into a quad.
 */
#include "ui/root/particle_clip.h"

#include "graphics/scene/effect_script_texture_offset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/transform.h"
#include "ui/root/ui_components.h"

namespace ui_root_detail {

void ClippableRenderers(engine::GameObject* root, std::vector<engine::Renderer*>& out) {
    // Renderers without a material in slot 0 are left out, since that is the slot ClipRenderer
    // copies. Inactive children are included in all three searches.
    auto take = [&out](engine::Renderer* r) {
        if (r && !r->SharedMaterials().empty() && r->SharedMaterials()[0]) out.push_back(r);
    };
    std::vector<engine::ParticleSystem*> systems;
    root->GetComponentsInChildren(systems, true);
    for (auto* ps : systems) take(ps->GetRenderer());
    std::vector<engine::SpriteRenderer*> sprites;
    root->GetComponentsInChildren(sprites, true);
    for (auto* r : sprites) take(r);
    std::vector<engine::MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes, true);
    for (auto* r : meshes) take(r);
}

void ClipRenderer(engine::Renderer* r, engine::Vector4 clip, std::map<engine::Renderer*, std::shared_ptr<engine::Material>>& copies) {
    if (!r || r->SharedMaterials().empty() || !r->SharedMaterials()[0]) return;
    // The first call for a renderer creates an empty entry and fills it. Afterwards slot 0 holds
    // the copy itself, so finding it in the map avoids copying a copy.
    std::shared_ptr<engine::Material>& copy = copies[r];
    if (!copy) {
        const engine::Material& shared = *r->SharedMaterials()[0];
        copy = std::make_shared<engine::Material>(shared);
        copy->SetName(shared.Name());
    }
    copy->SetVector("_ClipRect", clip);
    copy->SetFloat("_UseClipRect", 1);
    // The list is copied and set back whole, so materials beyond slot 0 stay shared.
    std::vector<std::shared_ptr<engine::Material>> materials = r->SharedMaterials();
    materials[0] = copy;
    r->SetSharedMaterials(std::move(materials));
    // The offset script must drive the copy, because changes to the former material no longer
    // reach this renderer.
    if (auto* offset = r->GetGameObject()->GetComponent<EffectScriptTextureOffset>()) offset->mat = copy;
}

}  // namespace ui_root_detail

// ---- ChangeOrder ----

void ChangeOrder::Awake() {
    mTrans = engine::Ref<engine::Transform>(GetTransform());
    ui_root_detail::LiftSubtree(GetGameObject(), OderInLayer, false);
}

// ---- ParticleClipRect ----

void ParticleClipRect::Start() {
    started_ = true;
    ReStartCheckRect();
}

void ParticleClipRect::OnEnable() {
    // The first OnEnable comes before Start and is skipped. Later ones collect and clip again when
    // isReset is set, once per setting.
    if (started_ && isReset) {
        isReset = false;
        ReStartCheckRect();
    }
}

void ParticleClipRect::Collect() {
    std::vector<engine::Renderer*> found;
    ui_root_detail::ClippableRenderers(GetGameObject(), found);
    for (auto* r : found) renders.emplace_back(r);
}

void ParticleClipRect::FindMask() {
    engine::Behaviour* found = GetGameObject()->GetComponentInParent<engine::Mask>(true);
    // A Mask on any ancestor wins, even if a RectMask2D is nearer.
    if (!found) found = GetGameObject()->GetComponentInParent<engine::RectMask2D>(true);
    mask = engine::Ref<engine::Behaviour>(found);
    rect = engine::Ref<engine::RectTransform>(found ? found->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr);
}

void ParticleClipRect::ReStartCheckRect() {
    Collect();
    FindMask();
    CheckRect();
}

void ParticleClipRect::CheckRect() {
    engine::RectTransform* r = rect.Get();
    if (!mask || !r) return;
    r->GetWorldCorners(wc);
    // Corners 0 and 2 are the lower left and upper right, so for an unrotated mask this is min x,
    // min y, max x, max y.
    const engine::Vector4 clip{wc[0].x, wc[0].y, wc[2].x, wc[2].y};
    for (const auto& ref : renders)
        if (ref) ui_root_detail::ClipRenderer(ref.Get(), clip, mMaterialDic);
    // Remembers where the mask was, for the comparison in Update.
    fWs = r->GetTransform()->Position();
}

void ParticleClipRect::Update() {
    if (!NeedCheck || !mask || !rect || CheckOne == 0) return;
    // With CheckCount 10 the check falls on every 11th counted frame. A positive CheckOne limits
    // the number of checks and ends them at 0; a negative one never runs out.
    if (++runCount <= CheckCount) return;
    runCount = 0;
    if (CheckOne > 0) --CheckOne;
    if (!(rect->GetTransform()->Position() == fWs)) CheckRect();
}

// ---- ParticleMask ----

void ParticleMask::Start() {
    mTrans = engine::Ref<engine::Transform>(GetTransform());
    mMask = engine::Ref<engine::Mask>(GetGameObject()->GetComponentInParent<engine::Mask>(true));
    if (!mMask) return;
    Clip();
}

void ParticleMask::SetClip(engine::Vector2) { Clip(); }

void ParticleMask::Clip() {
    if (!mMask) return;
    const auto* r = mMask->GetGameObject()->GetComponent<engine::RectTransform>();
    if (!r) return;
    engine::Vector3 c[4];
    r->GetWorldCorners(c);
    // A positive ClipOffset shrinks the rectangle from both sides: x from 0 to 10 with an offset
    // of 1 becomes 1 to 9.
    const engine::Vector4 clip{c[0].x + ClipOffset.x, c[0].y + ClipOffset.y, c[2].x - ClipOffset.x, c[2].y - ClipOffset.y};
    // Searching again on each clip takes in children added since the last one.
    std::vector<engine::Renderer*> found;
    ui_root_detail::ClippableRenderers(GetGameObject(), found);
    for (auto* renderer : found) ui_root_detail::ClipRenderer(renderer, clip, mMaterialDic);
}

void ParticleMask::OnDestroy() {
    // The map holds the copies made by ClipRenderer, so the shared originals are not destroyed.
    for (auto& [renderer, copy] : mMaterialDic)
        if (copy) engine::Destroy(copy.get());
    mMaterialDic.clear();
}

// ---- AlphaMask ----

void AlphaMask::ModifyMesh(engine::VertexHelper& vh) {
    // uvList supplies one entry per corner, so only a mesh of exactly four vertices is changed;
    // others pass through untouched.
    if (!IsActiveAndEnabled() || vh.currentVertCount() != 4) return;
    engine::UIVertex v;
    for (int i = 0; i < 4; ++i) {
        // Reading the vertex first preserves its position, colour and first texture coordinates
        // when it is written back.
        vh.PopulateUIVertex(v, i);
        v.uv1 = {uvList[i].x, uvList[i].y, 0, 0};
        vh.SetUIVertex(v, i);
    }
}
