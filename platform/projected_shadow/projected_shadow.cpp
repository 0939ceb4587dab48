/*
 * Creates the shadow system's two cameras and keeps its list of receivers. Setup reads ZClipFar
 * and ShadowResolution when it is called, so a later change to either reaches the light camera
 * only through another Setup. Receivers are held as engine::Ref, and entries that test false are
 * not counted.
 */
#include "platform/projected_shadow/projected_shadow.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/transform.h"

namespace projected_shadow {

// Tier 7 clamps to 5 and gives 4096; tier -1 clamps to 0 and gives 128.
int ResolutionSide(int tier) { return kResolutionSides[std::clamp(tier, 0, 5)]; }

namespace {
engine::Camera* MakeCamera(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create(name);
    if (parent) go->GetTransform()->SetParent(parent, false);
    auto* c = go->AddComponent<engine::Camera>();
    c->SetEnabled(false);
    c->SetOrthographic(true);
    return c;
}
}  // namespace

void ShadowSystem::Setup(engine::Transform* parent) {
    ++setup_count_;
    if (!light_camera_) light_camera_ = engine::Ref<engine::Camera>(MakeCamera("ShadowLightCamera", parent));
    if (!projector_camera_) projector_camera_ = engine::Ref<engine::Camera>(MakeCamera("ShadowProjectorCamera", parent));
    light_camera_->SetFarClipPlane(ZClipFar);
    const int side = ResolutionSide(ShadowResolution);
    light_camera_->SetAspect(1);
    // Each Setup makes a new texture, even when it keeps the cameras; the default tier 2 gives 512
    // by 512.
    light_camera_->targetTexture = std::make_shared<engine::RenderTexture>(side, side, 16);
}

void ShadowSystem::AddReceiver(ShadowReceiver* r) {
    if (!r) return;
    std::erase_if(receivers_, [](const engine::Ref<ShadowReceiver>& x) { return !x; });
    for (const auto& x : receivers_)
        if (x.Get() == r) return;
    receivers_.emplace_back(r);
}

void ShadowSystem::RemoveReceiver(ShadowReceiver* r) {
    std::erase_if(receivers_, [r](const engine::Ref<ShadowReceiver>& x) { return !x || x.Get() == r; });
}

int ShadowSystem::ReceiverCount() const {
    // Dead entries stay in the list until the next add or remove, so its size could be too high.
    return static_cast<int>(std::count_if(receivers_.begin(), receivers_.end(), [](const auto& x) { return static_cast<bool>(x); }));
}

}  // namespace projected_shadow
