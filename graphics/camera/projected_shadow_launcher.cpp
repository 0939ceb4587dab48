/*
 * Reads the shadow settings and launcher descriptions from JSON and brings the shadow manager up
 * from them. A template reader fills a launcher and adds it to an object; the launcher's Awake
 * then creates the manager, passes it the camera and settings, initialises it and removes itself.
 * The settings are copied into the manager's shadow system by value, so later edits to the asset
 * have no effect until Configure is called again.
 */
#include "graphics/camera/projected_shadow_launcher.h"

#include "graphics/camera/component_fields.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/json_read.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {

// ---- settings ----

bool ProjectedShadowSettings::FromJson(const std::string& text) {
    const nlohmann::json j = engine::TryParseJson(text);
    if (!j.is_object()) {
        engine::Console::LogError("ProjectedShadowSettings: the description is not a JSON object");
        return false;
    }
    ComponentFields f("ProjectedShadowSettings", j);
    // Parsing goes into a scratch copy seeded with the current values, so a field the JSON leaves
    // out keeps its value and a failure halfway changes nothing. A new setting has to be added to
    // the seeding, the reading and the copying back.
    ProjectedShadowSettings read;
    read.ZClipFar = ZClipFar;
    read.ProjectionAngles = ProjectionAngles;
    read.FixedProjection = FixedProjection;
    read.ShadowResolution = ShadowResolution;
    if (!f.Float("ZClipFar", read.ZClipFar) || !f.Vector("ProjectionAngles", read.ProjectionAngles) ||
        !f.Bool("FixedProjection", read.FixedProjection) || !f.Int("ShadowResolution", read.ShadowResolution, 0, 5))
        return false;
    ZClipFar = read.ZClipFar;
    ProjectionAngles = read.ProjectionAngles;
    FixedProjection = read.FixedProjection;
    ShadowResolution = read.ShadowResolution;
    return true;
}

std::shared_ptr<ProjectedShadowSettings> ProjectedShadowSettings::Load(const std::string& json, const std::string& name) {
    auto asset = std::make_shared<ProjectedShadowSettings>();
    asset->SetName(name);
    // A refused description logs twice, first the reason from FromJson and then the asset's name,
    // and the half-made asset is dropped.
    if (!asset->FromJson(json)) {
        engine::Console::LogError("ProjectedShadowSettings \"" + name + "\" can't be read");
        return nullptr;
    }
    return asset;
}

// ---- manager ----

ProjectedShadowManager* ProjectedShadowManager::CreateInstance(engine::Transform* parent) {
    return ManagerBase::CreateInstance(_instance, _NameDefine, parent);
}

void ProjectedShadowManager::Awake() { VerifyUniqueOnInit(_instance, this); }

void ProjectedShadowManager::OnDestroy() { VerifyUniqueOnDispose(_instance, this); }

void ProjectedShadowManager::init() {
    // The base class initialises first, then the shadow system is set up under this manager's own
    // transform.
    ManagerBase::init();
    ++init_count_;
    system_.Setup(GetTransform());
}

// ShadowResolution is passed on as a tier, not in pixels: the default 2 means 512, which is 128
// doubled twice.
void ProjectedShadowManager::Configure(const ProjectedShadowSettings& s) {
    system_.FixedProjection = s.FixedProjection;
    system_.ZClipFar = s.ZClipFar;
    system_.ShadowResolution = s.ShadowResolution;
    // The direction the angles turn the forward axis to: (90, 0, 0) looks straight down.
    system_.GlobalProjectionDir = engine::Quaternion::Euler(s.ProjectionAngles) * engine::Vector3{0, 0, 1};
}

// ---- launcher ----

void ProjectedShadowLauncher::Awake() {
    ProjectedShadowManager* m = ProjectedShadowManager::CreateInstance(ParentTransformPovit.Get());
    onManagerBeforeInitialization();
    // Without a manager the set-up is skipped, but both hooks still run and the launcher still
    // removes itself, so an override of either hook can't assume a manager exists.
    if (m) {
        if (engine::Camera* view = _viewCamera.Get()) m->System().SetViewCamera(view);
        // A fresh settings object supplies the defaults when no asset is set: far clip 30, looking
        // straight down, tier 2, projection not fixed.
        const ProjectedShadowSettings defaults;
        m->Configure(_SettingAsset ? *_SettingAsset : defaults);
        m->isSetuped = true;
        // Initialisation comes last, so that the camera and settings are already in the shadow
        // system by then.
        m->__init();
    }
    onManagerAfterInitialization();
    engine::Destroy(this);
}

// ---- recorder ----

void BakedValuesRecorder::Awake() { engine::Destroy(this); }  // the game always plays here

// ---- template readers ----

void RegisterProjectedShadowReaders() {
    engine::RegisterTemplateComponent("ProjectedShadowLauncher", [](engine::GameObject* go, const std::string& fields) {
        const nlohmann::json j = engine::TryParseJson(fields);
        if (!j.is_object()) {
            engine::Console::LogError("ProjectedShadowLauncher: the description is not a JSON object");
            return false;
        }
        ComponentFields f("ProjectedShadowLauncher", j);
        std::string parent, camera;
        if (!f.ScenePath("ParentTransformPovit", parent) || !f.ScenePath("_viewCamera", camera)) return false;
        ProjectedShadowLauncher read;
        // For example, {"ZClipFar": 50} gives a far clip of 50 with the other defaults, while a
        // value that isn't an object, such as null, is refused by FromJson.
        if (j.contains("_SettingAsset")) {
            // The settings inline; a refused one loads as none and the defaults apply.
            read._SettingAsset = ProjectedShadowSettings::Load(j["_SettingAsset"].dump(), "ProjectedShadowSettings");
        }
        // An empty path or one that finds no object isn't an error: the reference stays empty and
        // the launcher is still added.
        if (engine::GameObject* p = parent.empty() ? nullptr : engine::GameObject::Find(parent))
            read.ParentTransformPovit = engine::Ref<engine::Transform>(p->GetTransform());
        if (engine::GameObject* c = camera.empty() ? nullptr : engine::GameObject::Find(camera))
            read._viewCamera = engine::Ref<engine::Camera>(c->GetComponent<engine::Camera>());
        // The filled launcher is handed over in one call because its Awake uses the fields once
        // and then removes it; values set afterwards could come too late.
        return go->AddComponent<ProjectedShadowLauncher>(read) != nullptr;
    });
    engine::RegisterTemplateComponent("BakedValuesRecorder", [](engine::GameObject* go, const std::string& fields) {
        const nlohmann::json j = engine::TryParseJson(fields);
        if (!j.is_object()) {
            engine::Console::LogError("BakedValuesRecorder: the description is not a JSON object");
            return false;
        }
        ComponentFields f("BakedValuesRecorder", j);
        BakedValuesRecorder read;
        // One malformed colour refuses the whole recorder, and nothing is added to the object.
        if (!f.Colour("BakedAmbientColor", read.BakedAmbientColor) || !f.Colour("BakedFogColor", read.BakedFogColor)) return false;
        return go->AddComponent<BakedValuesRecorder>(read) != nullptr;
    });
}

}  // namespace FrameWork::Graphic
