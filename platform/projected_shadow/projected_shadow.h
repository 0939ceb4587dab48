// The projected-shadow package's state (nothing is drawn): the manager's settings (fixed
// projection, far clip distance, shadow resolution tier, global projection direction), its view
// camera, the light and projector cameras it makes when set up, and its shadow receivers.
#pragma once

#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/value_types.h"

namespace projected_shadow {

// Shadow-map sides by resolution tier 0..5.
inline constexpr int kResolutionSides[6] = {128, 256, 512, 1024, 2048, 4096};
// The side of a tier; a tier outside 0..5 is clamped into it.
int ResolutionSide(int tier);

class ShadowReceiver final : public engine::Behaviour {};

class ShadowSystem {
public:
    bool FixedProjection = false;
    float ZClipFar = 30;
    int ShadowResolution = 2;  // tier
    engine::Vector3 GlobalProjectionDir{0, -1, 0};

    void SetViewCamera(engine::Camera* camera) { view_camera_ = engine::Ref<engine::Camera>(camera); }
    engine::Camera* ViewCamera() const { return view_camera_.Get(); }

    // Makes the light camera and the projector camera under `parent` (once; again only after
    // they were destroyed), both disabled and orthographic, the light camera's far plane ZClipFar.
    void Setup(engine::Transform* parent);
    bool IsSetup() const { return setup_count_ > 0; }
    int SetupCount() const { return setup_count_; }
    engine::Camera* LightCamera() const { return light_camera_.Get(); }
    engine::Camera* ProjectorCamera() const { return projector_camera_.Get(); }

    void AddReceiver(ShadowReceiver* r);
    void RemoveReceiver(ShadowReceiver* r);
    int ReceiverCount() const;

private:
    engine::Ref<engine::Camera> view_camera_, light_camera_, projector_camera_;
    std::vector<engine::Ref<ShadowReceiver>> receivers_;
    int setup_count_ = 0;
};

}  // namespace projected_shadow
