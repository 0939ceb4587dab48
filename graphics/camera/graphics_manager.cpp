/*
 * Turns a JSON settings text into camera records, builds the main camera and its sub-cameras from
 * them, then drives that rig from one chosen virtual camera. Setup stores the asset before
 * starting initialisation, because init() reads it unchecked. A frame then has two halves: Update
 * or FixedUpdate runs process(), which ticks the virtual cameras, covers the lens and copies it to
 * the sub-cameras, and LateUpdate places the main camera. Registering or unregistering a virtual
 * camera re-sorts the registry and runs both halves at once. Blur and custom lights are reached
 * through optional hooks, tested before use.
 */
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/gm_effect.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "graphics/camera/post_processing/bloom.h"
#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/camera/visual_camera.h"
#include "graphics/scene/weather_control_sys.h"
#include "platform/engine/asset.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderers.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/ui.h"

namespace FrameWork::Graphic {

using engine::Camera;
using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// ---- records ----

GCLensSetting::GCLensSetting(Camera::ClearFlags clearFlags, Color background, bool orthographic, float orthographicSize,
                             float fieldOfView, float nearPlane, float farPlane, Camera::RenderingPath path,
                             bool occlusion, bool hdr, bool msaa)
    : init(true), ClearFlags(clearFlags), BackgroundColor(background), isOrthographicCamera(orthographic),
      OrthographicSize(orthographicSize), FieldOfView(fieldOfView), NearClipPlane(nearPlane), FarClipPlane(farPlane),
      RenderingPath(path), UseOcclusionCulling(occlusion), AllowHDR(hdr), AllowMSAA(msaa) {}

GCLensSetting GCLensSetting::Default() {
    return GCLensSetting(Camera::ClearFlags::Skybox, Color(0, 0, 1, 1), false, 5, 60, 0.3f, 1000,
                         Camera::RenderingPath::UsePlayerSettings, true, true, true);
}

// Takes no lens, so lensSetting keeps its member defaults with init false, which is the state in
// which ApplyDesDataToCameraFormDesInfo copies the lens to the camera.
GCamGDesInfo::GCamGDesInfo(std::string n, SubGCamType t, int mask, int d)
    : init(true), name(std::move(n)), type(t), cullingMask(mask), depth(static_cast<float>(d)) {}

GCamGDesInfo::GCamGDesInfo(std::string n, SubGCamType t, int mask, float d, GCLensSetting lens)
    : init(true), name(std::move(n)), type(t), cullingMask(mask), depth(d), lensSetting(lens) {}

// The default lens comes out of the long constructor with init true, so applying this record
// leaves the camera's own lens as it is. The values still matter: CoverLens reads them as the
// fallback for whatever a virtual camera doesn't override.
GCamGDesInfo GCamGDesInfo::Main() { return GCamGDesInfo("MainCamera", SubGCamType::MainCamera, -1, 0.0f, GCLensSetting::Default()); }

GCamGDesInfo GCamGDesInfo::Default() {
    GCamGDesInfo d;
    d.init = true;
    d.name = "Uname";
    return d;
}

// ---- the settings asset ----

namespace {

using json = nlohmann::json;

// A missing key counts as success and leaves `out` untouched, so the value the caller put there
// serves as the default. ReadFloat and ReadInt follow the same rule; a key of the wrong type, null
// included, is what makes them fail.
bool ReadBool(const json& j, const char* key, bool& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error = where + key + " is not true or false";
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

bool ReadFloat(const json& j, const char* key, float& out, std::string& error, const std::string& where) {
    if (!j.contains(key)) return true;
    // Whole numbers pass as well: 5 in the text is read as 5.0f.
    if (!j[key].is_number()) {
        error = where + key + " is not a number";
        return false;
    }
    out = j[key].get<float>();
    return true;
}

bool ReadInt(const json& j, const char* key, int& out, std::string& error, const std::string& where, int lo, int hi) {
    if (!j.contains(key)) return true;
    // The type test comes first, so the value is fetched only from an integer. The range is
    // checked in 64 bits before the cast narrows it: 4294967296 as a cullingMask is refused here,
    // while a bare cast to int would have turned it into 0.
    if (!j[key].is_number_integer() || j[key].get<long long>() < lo || j[key].get<long long>() > hi) {
        error = where + key + " is not a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        return false;
    }
    out = static_cast<int>(j[key].get<long long>());
    return true;
}

// Fills the lens field by field, so after a failure `l` may be partly overwritten. That is
// harmless to callers because Read works on temporary records and drops them on an error.
bool ReadLens(const json& j, GCLensSetting& l, std::string& error, const std::string& where) {
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    const std::string w = where + ".";
    // The enums travel as ints because ReadInt writes to an int. Starting from the present values
    // means that an absent key casts back to the same enumerator below.
    int clear = static_cast<int>(l.ClearFlags), path = static_cast<int>(l.RenderingPath);
    // The chain stops at the first reader that fails, so `error` describes the first bad field in
    // this order.
    if (!ReadBool(j, "init", l.init, error, w) || !ReadInt(j, "ClearFlags", clear, error, w, 0, 4) ||
        !ReadBool(j, "isOrthographicCamera", l.isOrthographicCamera, error, w) ||
        !ReadFloat(j, "OrthographicSize", l.OrthographicSize, error, w) ||
        !ReadFloat(j, "FieldOfView", l.FieldOfView, error, w) || !ReadFloat(j, "NearClipPlane", l.NearClipPlane, error, w) ||
        !ReadFloat(j, "FarClipPlane", l.FarClipPlane, error, w) || !ReadInt(j, "RenderingPath", path, error, w, -1, 3) ||
        !ReadBool(j, "UseOcclusionCulling", l.UseOcclusionCulling, error, w) ||
        !ReadBool(j, "AllowHDR", l.AllowHDR, error, w) || !ReadBool(j, "AllowMSAA", l.AllowMSAA, error, w))
        return false;
    if (j.contains("BackgroundColor")) {
        const json& c = j["BackgroundColor"];
        // The size is checked before the elements are indexed below. The order is red, green,
        // blue, alpha, and whole numbers are accepted.
        if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); })) {
            error = w + "BackgroundColor is not four numbers";
            return false;
        }
        l.BackgroundColor = Color(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>());
    }
    l.ClearFlags = static_cast<Camera::ClearFlags>(clear);
    l.RenderingPath = static_cast<Camera::RenderingPath>(path);
    return true;
}

bool ReadRecord(const json& j, GCamGDesInfo& r, std::string& error, const std::string& where) {
    if (!j.is_object()) {
        error = where + " is not an object";
        return false;
    }
    // The path grows with the nesting so that an error points at its field: "SubCamGDesInfos[2]"
    // becomes "SubCamGDesInfos[2].lensSetting", and ReadLens then reports
    // "SubCamGDesInfos[2].lensSetting.FarClipPlane is not a number".
    const std::string w = where + ".";
    int type = static_cast<int>(r.type);
    if (!ReadBool(j, "init", r.init, error, w) || !ReadInt(j, "type", type, error, w, 0, 1) ||
        !ReadInt(j, "cullingMask", r.cullingMask, error, w, INT32_MIN, INT32_MAX) ||
        !ReadFloat(j, "depth", r.depth, error, w))
        return false;
    if (j.contains("name")) {
        if (!j["name"].is_string()) {
            error = w + "name is not a text";
            return false;
        }
        r.name = j["name"].get<std::string>();
    }
    if (j.contains("lensSetting") && !ReadLens(j["lensSetting"], r.lensSetting, error, w + "lensSetting")) return false;
    r.type = static_cast<SubGCamType>(type);
    return true;
}

}  // namespace

bool GraphicsSettingAsset::Read(const std::string& text, std::string& error) {
    // The false turns off exceptions: text that doesn't parse gives a discarded value, which is
    // not an object and so ends in the same error branch as a bare list or number.
    const json j = json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "it is not a JSON object";
        return false;
    }
    // Everything is read into a temporary asset and moved over only after the last check, which is
    // what keeps this asset unchanged on an error. It also means that a key absent from the text
    // sets its field back to the default; a text without "SubCamGDesInfos" empties the list.
    GraphicsSettingAsset read;
    if (!ReadBool(j, "UseFixedUpdate", read.UseFixedUpdate, error, "") ||
        !ReadBool(j, "AllowVCamParaCover", read.AllowVCamParaCover, error, ""))
        return false;
    if (j.contains("MainCamDesInfo") && !ReadRecord(j["MainCamDesInfo"], read.MainCamDesInfo, error, "MainCamDesInfo"))
        return false;
    if (j.contains("SubCamGDesInfos")) {
        const json& list = j["SubCamGDesInfos"];
        if (!list.is_array()) {
            error = "SubCamGDesInfos is not a list";
            return false;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A fresh record for each entry, so that nothing from the entry before it shows
            // through where a key is missing.
            GCamGDesInfo r;
            if (!ReadRecord(list[i], r, error, "SubCamGDesInfos[" + std::to_string(i) + "]")) return false;
            read.SubCamGDesInfos.push_back(std::move(r));
        }
    }
    UseFixedUpdate = read.UseFixedUpdate;
    AllowVCamParaCover = read.AllowVCamParaCover;
    MainCamDesInfo = std::move(read.MainCamDesInfo);
    SubCamGDesInfos = std::move(read.SubCamGDesInfos);
    return true;
}

bool GraphicsSettingAsset::FromJson(const std::string& text) {
    std::string error;
    return Read(text, error);
}

std::shared_ptr<GraphicsSettingAsset> GraphicsSettingAsset::Load(const std::string& text, const std::string& name) {
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->SetName(name);
    std::string error;
    if (!asset->Read(text, error)) {
        engine::Console::LogError("GraphicsSettingAsset \"" + name + "\" can't be read: " + error);
        return nullptr;
    }
    return asset;
}

// ---- applying a record ----

void GraphicsCamUtility::ApplyDesDataToCameraFormDesInfo(Camera* camera, GCamGDesInfo record, GraphicsManager* manager) {
    if (!camera) return;
    camera->GetGameObject()->SetName(record.name);
    camera->SetDepth(record.depth);
    camera->cullingMask = record.cullingMask;
    // The lens applies only while the record's lens is not marked initialised, as the records
    // always have been read.
    if (!record.lensSetting.init) {
        const GCLensSetting& l = record.lensSetting;
        camera->clearFlags = l.ClearFlags;
        camera->backgroundColor = l.BackgroundColor;
        camera->SetOrthographic(l.isOrthographicCamera);
        camera->SetOrthographicSize(l.OrthographicSize);
        camera->SetFieldOfView(l.FieldOfView);
        camera->SetNearClipPlane(l.NearClipPlane);
        camera->SetFarClipPlane(l.FarClipPlane);
        camera->renderingPath = l.RenderingPath;
        camera->useOcclusionCulling = l.UseOcclusionCulling;
        camera->allowHDR = l.AllowHDR;
        camera->allowMSAA = l.AllowMSAA;
    }
    // Has to follow the lens block, since the lens may have set other clear flags. A Normal camera
    // draws on top of what cameras of lower depth have drawn, and clearing would wipe that
    // picture.
    if (record.type == SubGCamType::Normal) camera->clearFlags = Camera::ClearFlags::Nothing;
    if (!manager) return;
    if (record.type == SubGCamType::MainCamera) {
        if (manager->OnMainCameraInited) manager->OnMainCameraInited(camera, record);
        return;
    }
    if (manager->OnSubCameraInited) manager->OnSubCameraInited(camera, record);
}

// ---- the manager ----

GraphicsManager::Hooks& GraphicsManager::GetHooks() {
    // Built on the first call, so code that fills the hooks from its own static initialisers
    // doesn't depend on the order in which source files are initialised.
    static Hooks h;
    return h;
}

GraphicsManager* GraphicsManager::CreateInstance(engine::Transform* parent) {
    return ManagerBase::CreateInstance(_instance, _NameDefine, parent);
}

GraphicsManager* GraphicsManager::CreateInstance(engine::GameObject* target) {
    return CreateInstanceOnSceneObject(_instance, target);
}

void GraphicsManager::Request(const core::Delegate<void()>& callback) {
    // The cast selects the Transform overload; a bare nullptr would fit the GameObject one equally
    // well and not compile. The instance is created first so that the slot handed to
    // ManagerBase::Request is already filled.
    CreateInstance(static_cast<engine::Transform*>(nullptr));
    ManagerBase::Request(_instance, callback);
}

void GraphicsManager::SetUIEffRoot(engine::RectTransform* r) { uiEffRoot_ = engine::Ref<engine::RectTransform>(r); }
GraphicsManager::GraphicsManager() : weatherControlSys(std::make_shared<WeatherControlSys>()) {}
VisualCamera* GraphicsManager::CurrentVisualCamera() const { return current_.Get(); }

void GraphicsManager::Setup(std::shared_ptr<GraphicsSettingAsset> asset) {
    // Without an asset nothing changes: the manager isn't marked as set up and __init() is not
    // called.
    if (!asset) return;
    settings_ = std::move(asset);
    isSetuped = true;
    __init();
}

void GraphicsManager::Setup(std::shared_ptr<GraphicsSettingAsset> asset, engine::RectTransform* uiRoot) {
    SetUIEffRoot(uiRoot);
    Setup(std::move(asset));
}

void GraphicsManager::Setup(std::shared_ptr<GraphicsSettingAsset> asset, Camera* camera) {
    // The camera is stored after this call because init() assigns _mainCamera itself and would
    // replace a reference set earlier.
    Setup(std::move(asset));
    _mainCamera = engine::Ref<Camera>(camera);
}

void GraphicsManager::Setup(std::shared_ptr<GraphicsSettingAsset> asset, Camera* camera, engine::RectTransform* uiRoot) {
    SetUIEffRoot(uiRoot);
    Setup(std::move(asset), camera);
}

void GraphicsManager::Awake() {
    VerifyUniqueOnInit(_instance, this, core::Delegate<void()>([this] {
        GetGameObject()->SetName(_NameDefine);
    }));
}

// Stands in for a missing Setup call: the asset made here holds the standard main camera record
// and no sub-cameras, then takes the same path as one loaded from JSON.
void GraphicsManager::OnUnSetupedStart() {
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    Setup(std::move(asset));
}

// Needs settings_ to be set. The order matters: the main camera must exist before the sub-cameras,
// which are parented to it, and before the blur and the post-processing layer, which are put on
// its object.
void GraphicsManager::init() {
    _qualityLevelCache = engine::QualitySettings::GetQualityLevel();
    UseFixedUpdate = settings_->UseFixedUpdate;
    AllowVisualCameraParamCover = settings_->AllowVCamParaCover;
    Camera* main = Camera::main();
    // A main camera already in the scene is adopted; one is created only when there is none.
    if (!main) main = engine::GameObject::Create("MainCamera")->AddComponent<Camera>();
    _mainCamera = engine::Ref<Camera>(main);
    main->backgroundColor = Color(0, 0, 0, 1);
    engine::GameObject* go = main->GetGameObject();
    go->SetTag("MainCamera");
    // An unknown layer name gives -1, which is no valid layer number; the max turns it into layer
    // 0.
    const int ignoreRaycast = std::max(0, engine::LayerMask::NameToLayer("Ignore Raycast"));
    go->SetLayer(ignoreRaycast);
    go->GetTransform()->SetParent(GetTransform(), false);
    GraphicsCamUtility::ApplyDesDataToCameraFormDesInfo(main, settings_->MainCamDesInfo, this);
    for (const GCamGDesInfo& record : settings_->SubCamGDesInfos) {
        engine::GameObject* sub = engine::GameObject::Create(record.name);
        Camera* cam = sub->AddComponent<Camera>();
        sub->SetLayer(ignoreRaycast);
        // Listed before the record is applied, because applying it raises OnSubCameraInited, and a
        // listener can then already find the camera through GetSubCamera.
        subCameras_.emplace_back(cam);
        sub->GetTransform()->SetParent(go->GetTransform(), false);
        GraphicsCamUtility::ApplyDesDataToCameraFormDesInfo(cam, record, this);
    }
    // When the hook is not filled yet, kawase_ stays empty and CaptureFrameAndBlur tries again on
    // its first use.
    if (GetHooks().getOrAddBlur) kawase_ = engine::Ref<engine::Behaviour>(GetHooks().getOrAddBlur(go));
    SetUpPostProcessing(*go);
    engine::ShaderGlobals::SetGlobalFloat("_ControlLightIntensity", 1);
    engine::ShaderGlobals::SetGlobalFloat("_ControlEffLightIntensity", 1);
    engine::ShaderKeywords::DisableKeyword("_CONTROLLIGHT");
}

namespace {
// Reuses a component that is already on the object, so setting up an object that was prepared in
// the scene doesn't give it a second one.
template <class T>
T* GetOrAdd(engine::GameObject& go) {
    if (T* found = go.GetComponent<T>()) return found;
    return go.AddComponent<T>();
}
}  // namespace

void GraphicsManager::SetUpPostProcessing(engine::GameObject& mainCameraObject) {
    auto* layer = GetOrAdd<PostProcessing::CPostProcessLayer>(mainCameraObject);
    layer->set_is_main_layer(true);
    postLayer_ = engine::Ref<engine::Behaviour>(layer);
    // The UI part is optional. If the object isn't found, the 2D layer and bloom references are
    // not set here, and SwitchCBloomFor2D(true) returns before it touches them.
    engine::GameObject* top = engine::GameObject::Find("UICameraTop");
    uiCameraTop_ = engine::Ref<engine::GameObject>(top);
    if (!top) return;
    auto* layer2D = GetOrAdd<PostProcessing::CPostProcessLayer>(*top);
    // The 2D layer and its bloom start disabled and are switched on by SwitchCBloomFor2D(true).
    layer2D->SetEnabled(false);
    postLayer2D_ = engine::Ref<engine::Behaviour>(layer2D);
    auto* bloom = GetOrAdd<PostProcessing::CBloom>(*top);
    bloom->m_Intensity = 1.2f;
    bloom->_Threshold = 1.1f;
    bloom->_Saturation = 0.1f;
    bloom->SetEnabled(false);
    uiBloom_ = engine::Ref<engine::Behaviour>(bloom);
}

PostProcessing::CPostProcessLayer* GraphicsManager::CPostProcessLayer() const {
    // The downcast is valid because postLayer_ is assigned from CPostProcessLayer pointers alone,
    // here in SetUpPostProcessing and in SetCPostProcessLayer. Storing another kind of Behaviour
    // in it would make this undefined behaviour. An empty reference gives null.
    return static_cast<PostProcessing::CPostProcessLayer*>(postLayer_.Get());
}
void GraphicsManager::SetCPostProcessLayer(PostProcessing::CPostProcessLayer* layer) {
    postLayer_ = engine::Ref<engine::Behaviour>(layer);
}
PostProcessing::CPostProcessLayer* GraphicsManager::PostProcessLayer2D() const {
    return static_cast<PostProcessing::CPostProcessLayer*>(postLayer2D_.Get());
}
PostProcessing::CBloom* GraphicsManager::UICBloom() const { return static_cast<PostProcessing::CBloom*>(uiBloom_.Get()); }

// Both directions only enable components. Going back from 2D turns the main layer on and leaves
// the UI layer and bloom in the state they have.
void GraphicsManager::SwitchCBloomFor2D(bool isFor2D) {
    IsBloomFor2D = isFor2D;
    PostProcessing::CPostProcessManager::instance().SetOnlyBloom(isFor2D);
    if (!isFor2D) {
        if (auto* layer = CPostProcessLayer()) layer->SetEnabled(true);
        return;
    }
    if (!uiCameraTop_.Get()) return;
    if (auto* layer2D = PostProcessLayer2D()) layer2D->SetEnabled(true);
    if (auto* bloom = UICBloom()) {
        bloom->SetEnabled(true);
        bloom->set_mode(PostProcessing::Mode::OnlyOne);
    }
}

// Virtual cameras may register before the main camera exists, and placing it then does nothing.
// This refresh makes the first choice take effect.
void GraphicsManager::OnAfterInit() { RefreshCurrentVisualCamera(); }

void GraphicsManager::Update() {
    // Update and FixedUpdate test the same flag in opposite ways, so for a given setting just one
    // of them runs process() and the pipelines aren't ticked by both.
    if (!isInit || UseFixedUpdate) return;
    deltaTime_ = engine::Time::DeltaTime();
    process();
}

void GraphicsManager::FixedUpdate() {
    if (!isInit || !UseFixedUpdate) return;
    deltaTime_ = engine::Time::FixedDeltaTime();
    process();
}

void GraphicsManager::LateUpdate() {
    // Placement waits for LateUpdate so that it sees the poses that process() and the objects' own
    // updates produced in this frame.
    if (isInit) UpdateMainCameraPos();
}

void GraphicsManager::OnDestroy() {
    OnMainCameraInited = nullptr;
    OnSubCameraInited = nullptr;
    // Only the manager in the slot clears the weather: a copy destroyed as a second instance shares it.
    if (weatherControlSys && _instance.Raw() == this) weatherControlSys->ClearAll();
    VerifyUniqueOnDispose(_instance, this);
}

// ---- registry ----

void GraphicsManager::RegisterVisualCamera(VisualCamera* vcam) {
    if (!vcam) return;
    for (const auto& v : visualCameras_)
        if (v.Get() == vcam) return;
    // Must be set before the refresh, because the sort uses the serial to order cameras of equal
    // level. Serials grow by one per registration, so a camera that leaves and registers again
    // counts as the newest.
    vcam->registerSerial = ++registerSerial_;
    visualCameras_.emplace_back(vcam);
    RefreshCurrentVisualCamera();
    // Raised after the refresh, so listeners already see the new current camera.
    // UnregisterVisualCamera keeps the same order.
    if (RegisterCameraEvent) RegisterCameraEvent(vcam);
    if (GetHooks().updateCustomLights) GetHooks().updateCustomLights();
}

void GraphicsManager::UnregisterVisualCamera(VisualCamera* vcam) {
    // Compares addresses only and doesn't look into `vcam`. An unknown or already removed camera
    // ends the call without a refresh or an event.
    auto it = std::find_if(visualCameras_.begin(), visualCameras_.end(), [vcam](const auto& v) { return v.Raw() == vcam; });
    if (it == visualCameras_.end()) return;
    visualCameras_.erase(it);
    RefreshCurrentVisualCamera();
    if (UnregisterCameraEvent) UnregisterCameraEvent(vcam);
    if (GetHooks().updateCustomLights) GetHooks().updateCustomLights();
}

// Runs process() with the deltaTime_ of the last update, or 0 before the first one, so a refresh
// in the middle of a frame ticks the virtual cameras' stages an additional time.
void GraphicsManager::RefreshCurrentVisualCamera() {
    SortAndGetCurrentVisualCamera();
    UpdateMainCameraPos();
    process();
}

void GraphicsManager::SortAndGetCurrentVisualCamera() {
    // Dead references must go first: the sort and the Solo search below dereference every entry
    // without a test.
    std::erase_if(visualCameras_, [](const auto& v) { return !v; });
    // With nobody left, current_ is not reassigned and the sort isn't counted.
    if (visualCameras_.empty()) return;
    ++sortCount_;
    // Descending level; equal levels keep a fixed order, the most recently registered first.
    std::sort(visualCameras_.begin(), visualCameras_.end(), [](const auto& a, const auto& b) {
        if (a->Level() != b->Level()) return a->Level() > b->Level();
        return a->registerSerial > b->registerSerial;
    });
    // The highest level wins unless some camera is solo; then the first solo one in sorted order
    // does. With levels 10, 5 and 3, the last two solo, the camera of level 5 is chosen.
    VisualCamera* chosen = visualCameras_.front().Get();
    for (const auto& v : visualCameras_)
        if (v->Solo()) {
            chosen = v.Get();
            break;
        }
    current_ = engine::Ref<VisualCamera>(chosen);
}

engine::Vector3 GraphicsManager::CamShakeOffset() const {
    const GMEffect* fx = GMEffect::Instance();
    // The shake counts only when the effect object belongs to this manager; otherwise the offset
    // is zero.
    return fx && fx->Manager() == this ? fx->CamShakeOffset() : engine::Vector3::Zero();
}

GMEffect* GraphicsManager::Effect() { return GMEffect::GetInstance(this); }

// Unlike UpdateMainCameraPos this ignores the virtual camera's interpolation and doesn't call the
// turnCustomLight hook.
void GraphicsManager::UpdateMainCameraPosImmediate() {
    VisualCamera* v = current_.Get();
    Camera* main = MainCamera();
    if (!v || !main) return;
    baseRot_ = v->GetTransform()->Rotation();
    basePos_ = v->GetTransform()->Position();
    main->GetTransform()->SetRotation(baseRot_);
    camShakeOffset_ = CamShakeOffset();
    main->GetTransform()->SetPosition(basePos_ + camShakeOffset_);
}

namespace {

Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    // q and -q are the same rotation, so a negative dot product means that the blend would take
    // the long way round. Between (0, 0, 0, 1) and (0, 0, 0, -1) at t = 0.5 it would even give all
    // zeros, which can't be normalised; after the flip the result is (0, 0, 0, 1).
    if (Quaternion::Dot(a, b) < 0) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    return Quaternion::Normalize(Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                            a.w + (b.w - a.w) * t));
}

float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

}  // namespace

void GraphicsManager::UpdateMainCameraPos() {
    VisualCamera* v = current_.Get();
    Camera* main = MainCamera();
    if (!v || !main) return;
    engine::Transform* mt = main->GetTransform();
    engine::Transform* vt = v->GetTransform();
    if (v->IgnoreInterpolationOnce() && v->Interpolation() != 0) {
        // From where the main camera stands now: last frame's shaken pose.
        const float t = Clamp01(v->Interpolation());
        const Vector3 from = mt->Position();
        baseRot_ = Nlerp(mt->Rotation(), vt->Rotation(), t);
        // Covers the share t of the remaining distance per call, independent of the frame time.
        // From 0 towards 10 with t = 0.25 the camera goes to 2.5, then to 4.375 if there is no
        // shake.
        basePos_ = from + (vt->Position() - from) * t;
    } else {
        baseRot_ = vt->Rotation();
        basePos_ = vt->Position();
    }
    mt->SetRotation(baseRot_);
    camShakeOffset_ = CamShakeOffset();
    // The shake is added at the very end, so basePos_ holds the position without this frame's
    // offset.
    mt->SetPosition(basePos_ + camShakeOffset_);
    // Comes last because the hook receives the main camera and should find it in its final pose.
    if (GetHooks().turnCustomLight) GetHooks().turnCustomLight(*this, *main);
}

// Does in one call what Update and LateUpdate do in a frame, without their isInit and
// UseFixedUpdate tests.
void GraphicsManager::Tick(float deltaTime) {
    deltaTime_ = deltaTime;
    process();
    UpdateMainCameraPos();
}

void GraphicsManager::process() {
    if (const int level = engine::QualitySettings::GetQualityLevel(); level != _qualityLevelCache) {
        // Stored before the event is raised: a listener that registers a virtual camera gets back
        // into process(), which would otherwise report the same change again.
        _qualityLevelCache = level;
        if (OnQualityLevelChanged) OnQualityLevelChanged(level);
    }
    Camera* main = MainCamera();
    if (!main) return;
    // The index and the size are read anew on each turn, so the loop remains valid if an
    // UpdateExtension call registers or removes a virtual camera; iterators could be invalidated
    // by that.
    for (std::size_t i = 0; i < visualCameras_.size(); ++i)
        if (VisualCamera* v = visualCameras_[i].Get()) v->UpdateExtension(deltaTime_);
    // Comes before the loop over the sub-cameras, so that they copy this frame's lens and not the
    // last one's.
    if (current_ && AllowVisualCameraParamCover) CoverLens();
    for (const auto& ref : subCameras_) {
        Camera* s = ref.Get();
        if (!s) continue;
        if (s->renderingPath != main->renderingPath) s->renderingPath = main->renderingPath;
        s->SetOrthographicSize(main->OrthographicSize());
        s->SetOrthographic(main->Orthographic());
        s->SetFieldOfView(main->FieldOfView());
        s->useOcclusionCulling = main->useOcclusionCulling;
        s->allowHDR = main->allowHDR;
        s->allowMSAA = main->allowMSAA;
        // The matrix carries the main camera's near and far planes along, which the assignments
        // above don't copy.
        s->SetProjectionMatrix(main->ProjectionMatrix());
    }
}

// Expects a live current camera, which process() checks before the call. Each property comes from
// the virtual camera's own lens if there is one and its override flag is set, else from the main
// camera's record, so a dropped override returns to the configured value.
void GraphicsManager::CoverLens() {
    VisualCamera* v = current_.Get();
    Camera* main = MainCamera();
    Camera* lens = v->CrrentCamera();
    const GCLensSetting& cfg = settings_->MainCamDesInfo.lensSetting;
    // Interpolation 0 means no blending. Put into the formula below, t = 0 would keep the old
    // value, so that case has to go straight to the target.
    const bool snap = v->IgnoreInterpolationOnce() || v->Interpolation() == 0;
    const float t = Clamp01(v->Interpolation());
    // Moves from the camera's present value by the share t per call: a field of view of 60 with
    // target 40 and t = 0.25 becomes 55, then 51.25. Flags and enums have no values in between and
    // switch at once.
    auto blend = [&](float current, float target) { return snap ? target : current + (target - current) * t; };
    const bool own = lens != nullptr;
    main->clearFlags = own && v->OverrideClearFlags ? lens->clearFlags : cfg.ClearFlags;
    const Color bg = own && v->OverrideBackground ? lens->backgroundColor : cfg.BackgroundColor;
    const Color cur = main->backgroundColor;
    main->backgroundColor = Color(blend(cur.r, bg.r), blend(cur.g, bg.g), blend(cur.b, bg.b), blend(cur.a, bg.a));
    // One override flag decides both the projection kind and the orthographic size, so the two
    // come from the same source.
    const bool ortho = own && v->OverrideOrthographic;
    main->SetOrthographic(ortho ? lens->Orthographic() : cfg.isOrthographicCamera);
    main->SetOrthographicSize(blend(main->OrthographicSize(), ortho ? lens->OrthographicSize() : cfg.OrthographicSize));
    main->SetFieldOfView(blend(main->FieldOfView(), own && v->OverrideFieldOfView ? lens->FieldOfView() : cfg.FieldOfView));
    main->SetNearClipPlane(blend(main->NearClipPlane(), own && v->OverrideNearPlane ? lens->NearClipPlane() : cfg.NearClipPlane));
    main->SetFarClipPlane(blend(main->FarClipPlane(), own && v->OverrideFarPlane ? lens->FarClipPlane() : cfg.FarClipPlane));
    main->renderingPath = own && v->OverrideRenderingPath ? lens->renderingPath : cfg.RenderingPath;
    main->useOcclusionCulling = own && v->OverrideOcclusionCulling ? lens->useOcclusionCulling : cfg.UseOcclusionCulling;
}

// ---- switches ----

void GraphicsManager::CaptureFrameAndBlur(core::Delegate<void()> action) {
    engine::Behaviour* k = kawase_.Get();
    // Covers a hook that was filled after init() and a blur command that has since been destroyed.
    // If there is still none, the call ends and `action` is not stored.
    if (!k && GetHooks().getOrAddBlur && MainCamera()) {
        kawase_ = engine::Ref<engine::Behaviour>(GetHooks().getOrAddBlur(MainCamera()->GetGameObject()));
        k = kawase_.Get();
    }
    if (!k) return;
    k->SetEnabled(true);
    if (GetHooks().setBlurCapture) GetHooks().setBlurCapture(k, std::move(action));
}

void GraphicsManager::ReleaseRenderTexture() {
    engine::Behaviour* k = kawase_.Get();
    if (!k) return;
    // Disabled before its texture is handed back, so the command isn't left enabled without it.
    k->SetEnabled(false);
    if (GetHooks().releaseBlur) GetHooks().releaseBlur(k);
}

void GraphicsManager::SetTargetDarken(engine::GameObject* target, int isDark) {
    if (!engine::Ref<engine::GameObject>(target)) return;
    std::vector<engine::Renderer*> renderers;
    target->GetComponentsInChildren(renderers);
    for (engine::Renderer* r : renderers) {
        if (r->SharedMaterials().empty() || !r->SharedMaterials()[0]) continue;
        if (dynamic_cast<engine::ParticleSystemRenderer*>(r)) continue;
        engine::MaterialPropertyBlock block;
        // The present block is read first because setting a block replaces the whole of it;
        // starting from an empty one would lose the other values set on this renderer.
        r->GetPropertyBlock(block);
        block.SetFloat("_Lighting", isDark == 1 ? 0.5f : 1.0f);
        r->SetPropertyBlock(block);
        r->shadowCastingMode = isDark == 1 ? engine::Renderer::ShadowCastingMode::Off : engine::Renderer::ShadowCastingMode::On;
    }
}

void GraphicsManager::SetStopRender(bool value) {
    // StopRender() reports just this flag. The mask is shared with direct calls of
    // SetCullingMaskNothing, which don't change the flag.
    stopRender_ = value;
    SetCullingMaskNothing(value);
}

void GraphicsManager::SetCullingMaskNothing(bool isNothing) {
    Camera* main = MainCamera();
    if (!main) return;
    // Saves the mask only when it is not 0, so hiding twice can't overwrite the saved value with
    // 0. Starting at -1: hiding saves -1 and sets 0, hiding again changes nothing, showing
    // restores -1 and clears the saved value.
    if (main->cullingMask != 0 && main->cullingMask != initCullingMask_) initCullingMask_ = main->cullingMask;
    main->cullingMask = isNothing ? 0 : initCullingMask_;
    if (!isNothing) initCullingMask_ = 0;
}

void GraphicsManager::SetRendering(bool isRendering) {
    if (Camera* main = MainCamera(); main && main->Enabled() != isRendering) main->SetEnabled(isRendering);
    for (const auto& s : subCameras_)
        if (s && s->Enabled() != isRendering) s->SetEnabled(isRendering);
}

// Compares with the object's present name, so renaming the object changes what finds it. With
// equal names the first in the list is returned.
engine::Camera* GraphicsManager::GetSubCamera(const std::string& name) const {
    for (const auto& s : subCameras_)
        if (s && s->GetGameObject()->Name() == name) return s.Get();
    return nullptr;
}

std::vector<std::string> GraphicsManager::GetSubCameraNames() const {
    std::vector<std::string> names;
    for (const auto& s : subCameras_)
        if (s) names.push_back(s->GetGameObject()->Name());
    return names;
}

// A null or already listed camera is ignored. From the next process() on, the added camera takes
// over the main camera's lens and projection.
void GraphicsManager::AddSubCamera(Camera* camera) {
    if (!camera) return;
    for (const auto& s : subCameras_)
        if (s.Get() == camera) return;
    subCameras_.emplace_back(camera);
    if (Camera* main = MainCamera()) camera->GetTransform()->SetParent(main->GetTransform(), false);
}

void GraphicsManager::RemoveSubCamera(Camera* camera) {
    auto it = std::find_if(subCameras_.begin(), subCameras_.end(), [camera](const auto& s) { return s.Raw() == camera; });
    if (it == subCameras_.end()) return;
    subCameras_.erase(it);
    // Destroys the whole object, also for a camera that came in through AddSubCamera, so listing a
    // camera hands it over to the manager. One that isn't listed is left alone.
    engine::Destroy(camera->GetGameObject());
}

void GraphicsManager::cameraSetPerspective(Camera* camera) {
    if (!camera) return;
    const float n = camera->NearClipPlane(), f = camera->FarClipPlane();
    // Half the width of the near plane on a 16:9 screen. With a field of view of 60 and near 0.3:
    // 0.3 * tan(30°) = 0.173, times 16/9 = 0.308.
    const float r = n * std::tan(camera->FieldOfView() * 0.5f * 3.14159265f / 180.0f) * 16.0f / 9.0f;
    // The height follows the real screen while the width stays: at 1920x1080 u is 0.173, the usual
    // perspective, and at 1024x768 it is 0.231, so a 4:3 screen shows more above and below.
    const float u = r * static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    engine::Matrix4x4 m = engine::Matrix4x4::Zero();
    if (!camera->Orthographic()) {
        m(0, 0) = n / r;
        m(1, 1) = n / u;
        // Together with the two entries below this maps depth to -1 at the near plane and 1 at the
        // far plane after the division by w, for a camera that looks along negative z.
        m(2, 2) = (n + f) / (n - f);
        m(2, 3) = 2 * n * f / (n - f);
        m(3, 2) = -1;
    } else {
        m(0, 0) = 1 / r;
        m(1, 1) = 1 / u;
        m(2, 2) = 2 / (n - f);
        m(2, 3) = (n + f) / (n - f);
        m(3, 3) = 1;
    }
    ProjMatAdapt = m;
    camera->SetProjectionMatrix(m);
}

// ---- launcher and base ----

void GraphicsManagerLuncher::Awake() {
    GraphicsManager* m = GraphicsManager::CreateInstance(ParentTransformPovit.Get());
    onManagerBeforeInitialization();
    // Set before Setup so that the UI root is already known while the manager initialises.
    if (_GMEUIRoot) m->SetUIEffRoot(_GMEUIRoot.Get());
    m->Setup(_GraphicsManagerSetting);
    onManagerAfterInitialization();
}

void GraphicBase::Awake() {
    // The callback can run later, when this component may be gone, so it holds a Ref and tests it
    // instead of capturing `this`. isInit() becomes true in the base Init(), so an override has to
    // call that or set the flag itself.
    engine::Ref<GraphicBase> self(this);
    GraphicsManager::Request(core::Delegate<void()>([self] {
        if (GraphicBase* b = self.Get()) b->Init();
    }));
}

}  // namespace FrameWork::Graphic
