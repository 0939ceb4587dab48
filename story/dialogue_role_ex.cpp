/*
 * Recolours and fades a character model through the "_Color" property of its renderers' materials,
 * and draws models a further time late in the main camera's frame. The colour functions gather
 * materials from the target and its children, then either write the colour at once or start one
 * tween per material. Fading in or out first switches the materials to the alpha blend factors,
 * and these stay until the reset puts the normal ones back. The extra draw lives in a command
 * buffer that is attached to the camera on enable and detached on disable.
 */
#include "story/dialogue_role_ex.h"

#include <string>
#include <vector>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/tween/tweener.h"

using engine::Color;
using engine::GameObject;

namespace {

// Inactive children are included, and a null target gives an empty list. The pointers are borrowed
// from the renderers, so use them at once and don't store them.
std::vector<engine::Material*> RoleExMaterials(GameObject* target) {
    std::vector<engine::Material*> out;
    if (!target) return out;
    std::vector<engine::Renderer*> renderers;
    target->GetComponentsInChildren<engine::Renderer>(renderers, true);
    for (engine::Renderer* r : renderers)
        for (const auto& m : r->Materials())
            if (m) out.push_back(m.get());
    return out;
}

// Materials whose shader lacks the property are skipped, so a model may mix shaders.
void RoleExSetIfPresent(engine::Material* m, const char* name, float v) {
    if (m->HasProperty(name)) m->SetFloat(name, v);
}

void RoleExAlphaBlend(engine::Material* m) {
    RoleExSetIfPresent(m, "_srcBlend", DialogueRoleEx::_srcBlend_alphaBlend);
    RoleExSetIfPresent(m, "_dstBlend", DialogueRoleEx::_dstBlend_alphaBlend);
    RoleExSetIfPresent(m, "_srcAlphaBlend", DialogueRoleEx::_srcAlphaBlend_alphaBlend);
    RoleExSetIfPresent(m, "_dstAlphaBlend", DialogueRoleEx::_dstAlphaBlend_alphaBlend);
}

void RoleExNormalBlend(engine::Material* m) {
    RoleExSetIfPresent(m, "_srcBlend", DialogueRoleEx::_srcBlend_normal);
    RoleExSetIfPresent(m, "_dstBlend", DialogueRoleEx::_dstBlend_normal);
    RoleExSetIfPresent(m, "_srcAlphaBlend", DialogueRoleEx::_srcAlphaBlend_normal);
    RoleExSetIfPresent(m, "_dstAlphaBlend", DialogueRoleEx::_dstAlphaBlend_normal);
}

// A tween of one material instance's "_Color"; it ends quietly once the instance is gone.
std::shared_ptr<tween::Tweener> RoleExColorTween(const std::shared_ptr<engine::Material>& material, Color end,
                                                   float duration) {
    // The tween holds the material weakly, so a running tween doesn't keep a destroyed model's
    // material alive.
    std::weak_ptr<engine::Material> weak = material;
    return DialogueRoleEx::To_Color(
        [weak](float& g, float& b, float& a) {
            const auto m = weak.lock();
            const Color c = m ? m->GetColor("_Color") : Color{};
            g = c.g;
            b = c.b;
            a = c.a;
            return c.r;
        },
        [weak](float r, float g, float b, float a) {
            if (const auto m = weak.lock()) m->SetColor("_Color", Color{r, g, b, a});
        },
        end, duration);
}

// Every own material with "_Color": tweened to `end`; `completed` runs when each tween completes.
void RoleExTweenColor(GameObject* target, Color end, float duration, const std::function<void()>& completed) {
    if (!target) return;
    std::vector<engine::Renderer*> renderers;
    target->GetComponentsInChildren<engine::Renderer>(renderers, true);
    for (engine::Renderer* r : renderers)
        for (const auto& m : r->Materials()) {
            if (!m || !m->HasProperty("_Color")) continue;
            auto t = RoleExColorTween(m, end, duration);
            // The callback is attached to each tween separately: a model with three tinted
            // materials can run it three times, so it must tolerate repeats.
            if (completed) t->OnComplete(completed);
        }
}

}  // namespace

// Adapts a getter that returns red and writes green, blue and alpha through its references to a
// tween over a whole Color. An empty getter yields a default Color and an empty setter drops the
// value.
std::shared_ptr<tween::Tweener> DialogueRoleEx::To_Color(DO_Color_Value_Getter getter, DO_Color_Value_Setter setter,
                                                         Color endValue, float duration) {
    return tween::ToColor(
        [getter] {
            Color c;
            if (getter) c.r = getter(c.g, c.b, c.a);
            return c;
        },
        [setter](Color c) {
            if (setter) setter(c.r, c.g, c.b, c.a);
        },
        endValue, duration);
}

void DialogueRoleEx::DialogueRoleToColor(GameObject* target, Color endColor, float duration) {
    RoleExTweenColor(target, endColor, duration, {});
}

void DialogueRoleEx::DialogueRoleSetColor(GameObject* target, Color color) {
    for (engine::Material* m : RoleExMaterials(target))
        if (m->HasProperty("_Color")) m->SetColor("_Color", color);
}

void DialogueRoleEx::DialogueRoleFadeAway(GameObject* target, float duration) {
    for (engine::Material* m : RoleExMaterials(target)) RoleExAlphaBlend(m);
    // The tween may outlast the model, so the callback looks the object up again through this
    // reference instead of keeping a raw pointer.
    engine::Ref<GameObject> ref(target);
    // The first tween to complete deactivates the whole object. If no material has "_Color", no
    // tween starts and the object stays active.
    RoleExTweenColor(target, Color{0, 0, 0, 0}, duration, [ref] {
        if (GameObject* go = ref.Get()) go->SetActive(false);
    });
}

// Changes blending and colour only; an object that a finished fade-away deactivated must be
// activated by the caller.
void DialogueRoleEx::DialogueRoleShowUp(GameObject* target, float duration) {
    for (engine::Material* m : RoleExMaterials(target)) RoleExAlphaBlend(m);
    RoleExTweenColor(target, Color{1, 1, 1, 1}, duration, {});
}

void DialogueRoleEx::ResetDialogueRole(GameObject* target) {
    for (engine::Material* m : RoleExMaterials(target)) {
        RoleExNormalBlend(m);
        m->SetColor("_Color", Color{0, 0, 0, 0});
    }
}

// ---- TalkRoleTopRender ----

namespace {

engine::Camera* TopRenderMainCamera() {
    FrameWork::Graphic::GraphicsManager* g = FrameWork::Graphic::GraphicsManager::Instance();
    return g ? g->MainCamera() : nullptr;
}

// A material without a shader counts as one pass, which OnEnable treats as nothing to draw.
int TopRenderPassCount(const engine::Material& m) {
    const engine::Shader* s = m.GetShader();
    return s ? s->passCount : 1;
}

}  // namespace

void TalkRoleTopRender::OnEnable() {
    mCB = std::make_shared<engine::CommandBuffer>("TalkRoleTopRender");
    engine::Camera* cam = TopRenderMainCamera();
    if (!cam) return;
    // Clears depth but keeps colour, so the models drawn next aren't hidden by scene geometry
    // already rendered.
    mCB->ClearRenderTarget(true, false, Color{0, 0, 0, 0});
    const bool high = FrameWork::Graphic::GraphicsQualityManager::GetModelLevel() == EQualityLevel::High;
    std::vector<engine::Renderer*> renderers;
    GetGameObject()->GetComponentsInChildren<engine::Renderer>(renderers, true);
    for (engine::Renderer* r : renderers) {
        const auto& shared = r->SharedMaterials();
        // Only the first shared material of each renderer is used, and OnDisable makes the same
        // choice when it resets the flag.
        if (shared.empty() || !shared.front()) continue;
        const std::shared_ptr<engine::Material>& m = shared.front();
        m->SetFloat(kLightFlag, 1);
        const int passes = TopRenderPassCount(*m);
        // Pass 0 needs at least two passes, and pass 1 needs three plus the High model level. A
        // three-pass shader thus queues both at High and only pass 0 below it; a single-pass
        // shader queues none.
        if (passes > 1) mCB->DrawRenderer(r, m, 0, 0);
        if (high && passes > 2) mCB->DrawRenderer(r, m, 0, 1);
    }
    cam->AddCommandBuffer(engine::CameraEvent::AfterForwardAlpha, mCB);
}

void TalkRoleTopRender::OnDisable() {
    std::vector<engine::Renderer*> renderers;
    if (GameObject* go = GetGameObject()) go->GetComponentsInChildren<engine::Renderer>(renderers, true);
    for (engine::Renderer* r : renderers) {
        const auto& shared = r->SharedMaterials();
        if (!shared.empty() && shared.front()) shared.front()->SetFloat(kLightFlag, 0);
    }
    // The camera is looked up afresh and may be gone by now, in which case only the material flags
    // are reset.
    if (engine::Camera* cam = TopRenderMainCamera(); cam && mCB) cam->RemoveCommandBuffer(engine::CameraEvent::AfterForwardAlpha, mCB);
}
