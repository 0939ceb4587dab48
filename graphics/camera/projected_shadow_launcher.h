// The projected-shadow set-up: the settings asset (far clip, projection angles, fixed projection,
// resolution tier), the manager that holds the shadow package's state, and the launcher component
// that creates and configures the manager once and then removes itself. BakedValuesRecorder: the
// editor's record of baked colours (it removes itself in a running game).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "core/manager_base.h"
#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/value_types.h"
#include "platform/projected_shadow/projected_shadow.h"

namespace FrameWork::Graphic {

class ProjectedShadowSettings : public engine::ScriptableObject {
public:
    float ZClipFar = 30;
    engine::Vector3 ProjectionAngles{90, 0, 0};
    bool FixedProjection = false;
    int ShadowResolution = 2;  // tier 0..5: 128 .. 4096 pixels

    // The fields that the JSON object names; false with a console line on a malformed one (the
    // asset then unchanged).
    bool FromJson(const std::string& json) override;
    // The asset of that description; none (with the reader's console line and one naming the
    // asset) when it is refused.
    static std::shared_ptr<ProjectedShadowSettings> Load(const std::string& json, const std::string& name);
};

// The projected-shadow manager: a ManagerBase holding the shadow package's state.
class ProjectedShadowManager : public FrameWork::ManagerBase {
public:
    static constexpr const char* _NameDefine = "ProjectedShadowManager";
    static ProjectedShadowManager* Instance() { return _instance.Get(); }
    static bool IsInit() { return VerifyIsInit(_instance); }
    // Found or made on the object "ProjectedShadowManager" under `parent`.
    static ProjectedShadowManager* CreateInstance(engine::Transform* parent);

    projected_shadow::ShadowSystem& System() { return system_; }
    // The settings copied into the package's state; the projection direction from the angles.
    void Configure(const ProjectedShadowSettings& settings);
    int InitCount() const { return init_count_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void init() override;

private:
    static inline engine::Ref<ProjectedShadowManager> _instance;
    projected_shadow::ShadowSystem system_;
    int init_count_ = 0;
};

class ProjectedShadowLauncher : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> ParentTransformPovit;
    std::shared_ptr<ProjectedShadowSettings> _SettingAsset;  // none: the defaults
    engine::Ref<engine::Camera> _viewCamera;

protected:
    virtual void onManagerBeforeInitialization() {}
    virtual void onManagerAfterInitialization() {}
    void Awake() override;
};

class BakedValuesRecorder : public engine::Behaviour {
public:
    engine::Color BakedAmbientColor;
    engine::Color BakedFogColor;

protected:
    void Awake() override;
};

// Template readers of the launcher and the recorder.
void RegisterProjectedShadowReaders();

}  // namespace FrameWork::Graphic

using FrameWork::Graphic::BakedValuesRecorder;
using FrameWork::Graphic::ProjectedShadowLauncher;
using FrameWork::Graphic::ProjectedShadowManager;
using FrameWork::Graphic::ProjectedShadowSettings;
