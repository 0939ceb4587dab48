/*
 * Fits small UI objects to what surrounds them: a canvas's layer or sorting order, a mask's screen
 * area, or the size of a parent or of text. The components look up their canvas, mask or rect
 * through the hierarchy and keep references to it. Two of them, for the layer and the order
 * offset, retry in Update until a canvas turns up and then stop; the others work once at start or
 * when called.
 */
#include "ui/root/ui_components.h"

#include <algorithm>

#include "core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace ui_root_detail {

// Adds to the present orders instead of setting them, which keeps the renderers' order among
// themselves but makes a second call lift them again. With order 10, a sprite at 2 goes to 12 and
// a mesh at 2 to 13.
void LiftSubtree(engine::GameObject* root, int order, bool trails) {
    if (!root) return;
    std::vector<engine::ParticleSystem*> systems;
    root->GetComponentsInChildren(systems, true);
    for (auto* ps : systems)
        if (auto* r = ps->GetRenderer()) r->sortingOrder += order;
    std::vector<engine::SpriteRenderer*> sprites;
    root->GetComponentsInChildren(sprites, true);
    for (auto* r : sprites) r->sortingOrder += order;
    std::vector<engine::Canvas*> canvases;
    root->GetComponentsInChildren(canvases, true);
    for (auto* c : canvases) c->SetSortingOrder(c->SortingOrder() + order);
    std::vector<engine::MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes, true);
    for (auto* r : meshes) r->sortingOrder += order + 1;
    if (trails) {
        std::vector<engine::TrailRenderer*> trailList;
        root->GetComponentsInChildren(trailList, true);
        for (auto* r : trailList) r->sortingOrder += order + 1;
    }
}

}  // namespace ui_root_detail

// ---- TipsAdaptionBG ----

void TipsAdaptionBG::Refresh() {
    // A routine is started only on an active, enabled component; a call before that is dropped,
    // and Start refreshes later.
    if (IsActiveAndEnabled()) StartRoutine(Adapt());
}

engine::Routine TipsAdaptionBG::Adapt() {
    // Waiting for the end of the frame lets layout changes made in this frame reach the rects; the
    // references are tested after the wait.
    co_await engine::WaitForEndOfFrame{};
    engine::RectTransform* self = selfRect.Get();
    if (!self) self = GetGameObject()->GetComponent<engine::RectTransform>();
    if (!self || !content || !label) co_return;
    const engine::Rect c = content->GetRect(), l = label->GetRect();
    // The label adds height only. Content 200 × 60, a label 30 high, side offsets of 10, up 5 and
    // down 15 give 220 × 110.
    self->SetSizeDelta({c.width + leftOffset + rightOffset, c.height + l.height + upOffset + downOffset});
    const engine::Vector2 p = self->AnchoredPosition();
    self->SetAnchoredPosition({p.x, p.y + upOffset});
}

// ---- UILayerChange ----

void UILayerChange::Awake() {
    mTrans = engine::Ref<engine::Transform>(GetTransform());
    Apply();
}

// Retries each frame while no canvas is found, for an object that gets its parent after Awake.
// After one success, objects added to the subtree keep their own layer.
void UILayerChange::Update() {
    if (!isInitOver) Apply();
}

void UILayerChange::Apply() {
    engine::Canvas* canvas = GetGameObject()->GetComponentInParent<engine::Canvas>(true);
    mCanvas = engine::Ref<engine::Canvas>(canvas);
    if (!canvas) return;
    const int layer = canvas->GetGameObject()->Layer();
    std::vector<engine::Transform*> all;
    GetGameObject()->GetComponentsInChildren(all, true);
    for (engine::Transform* t : all) t->GetGameObject()->SetLayer(layer);
    isInitOver = true;
}

// ---- UIOrderOffset ----

void UIOrderOffset::Awake() {
    engine::GraphicRaycaster* raycaster = GetGameObject()->GetComponent<engine::GraphicRaycaster>();
    if (!raycaster) raycaster = GetGameObject()->AddComponent<engine::GraphicRaycaster>();
    raycaster->SetIgnoreReversedGraphics(true);
}

void UIOrderOffset::FindCanvases() {
    // The search starts at the parent because a search from this object could return its own
    // canvas, and the offset would then build on itself.
    engine::Transform* parent = GetTransform()->Parent();
    mParentCavans = engine::Ref<engine::Canvas>(parent ? parent->GetGameObject()->GetComponentInParent<engine::Canvas>(true) : nullptr);
    engine::Canvas* own = GetGameObject()->GetComponent<engine::Canvas>();
    if (!own) own = GetGameObject()->AddComponent<engine::Canvas>();
    mCavans = engine::Ref<engine::Canvas>(own);
}

// Needs both canvases, which the callers test. A parent at 100 with offset 5 puts this canvas at
// 105; setting mChange ends the polling in Update.
void UIOrderOffset::Apply() {
    mCavans->SetOverrideSorting(true);
    mCavans->SetSortingOrder(mParentCavans->SortingOrder() + offset);
    mChange = true;
}

void UIOrderOffset::Update() {
    if (mChange || offset <= 0) return;
    FindCanvases();
    if (mParentCavans && mCavans) Apply();
}

// Uses the canvases that Update found earlier, so it does nothing before that; it reads the
// parent's order afresh.
void UIOrderOffset::ModifyPos() {
    if (mParentCavans && mCavans) Apply();
}

// ---- UIParticleOrderChange ----

void UIParticleOrderChange::Start() {
    mTrans = engine::Ref<engine::Transform>(GetTransform());
    engine::Transform* parent = GetTransform()->Parent();
    engine::Canvas* canvas = parent ? parent->GetGameObject()->GetComponentInParent<engine::Canvas>(true) : nullptr;
    // Only without a canvas above does one on this object count.
    if (!canvas) canvas = GetGameObject()->GetComponentInParent<engine::Canvas>(true);
    mCanvas = engine::Ref<engine::Canvas>(canvas);
    mMask = engine::Ref<engine::Mask>(GetGameObject()->GetComponentInParent<engine::Mask>(true));
    if (!canvas) return;
    ui_root_detail::LiftSubtree(GetGameObject(), canvas->SortingOrder(), true);
}

void UIParticleOrderChange::SetShaderMaskClip(const engine::Camera* cam, const engine::Mask* mask, engine::Material* material) {
    if (!material) return;
    const engine::RectTransform* rect = mask ? mask->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!cam || !rect) {
        material->SetVector("_MaskClip", {0, 0, 1, 1});
        return;
    }
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // The bounds start inverted so that the first corner replaces them. Taking all four corners
    // gives the upright box around a rotated mask.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const engine::Vector3& c : corners) {
        const engine::Vector3 s = cam->WorldToScreenPoint(c);
        x0 = std::min(x0, s.x);
        y0 = std::min(y0, s.y);
        x1 = std::max(x1, s.x);
        y1 = std::max(y1, s.y);
    }
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    // On a 1920 × 1080 screen, a mask from (480, 270) to (1440, 810) gives (0.25, 0.25, 0.75,
    // 0.75). Values aren't clamped, so a mask reaching past the screen goes below 0 or above 1.
    material->SetVector("_MaskClip", {x0 / w, y0 / h, x1 / w, y1 / h});
}

// ---- UIParticleScale ----

void UIParticleScale::Awake() { mNewScale = GetTransform()->LocalScale(); }

engine::RectTransform* UIParticleScale::ParentRect() {
    // Looked up again as long as none is found; a found rect is kept.
    if (!mParentRect) {
        engine::Transform* parent = GetTransform()->Parent();
        if (parent) mParentRect = engine::Ref<engine::RectTransform>(parent->GetGameObject()->GetComponent<engine::RectTransform>());
    }
    return mParentRect.Get();
}

void UIParticleScale::UpdateScale() {
    engine::RectTransform* parent = ParentRect();
    if (!parent) {
        QuarnCore::Log::Error("UIParticleScale: the parent has no rect");
        return;
    }
    const engine::Rect r = parent->GetRect();
    // A parent of 400 × 300 gives scale (400, 300) with the z saved in Awake.
    GetTransform()->SetLocalScale({r.width, r.height, mNewScale.z});
}

// ---- SizeRe ----

void SizeRe::UpdateLayout() {
    if (auto* rt = GetGameObject()->GetComponent<engine::RectTransform>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}
