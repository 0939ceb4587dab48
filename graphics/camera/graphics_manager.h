// GraphicsManager: the camera director. It owns the one main scene camera and its sub-cameras
// (built from a GraphicsSettingAsset), keeps the registry of enabled virtual cameras, picks the
// current one, ticks every virtual camera's stage pipeline and each frame places the main camera
// at the current virtual camera's pose with its lens, blending when asked. GraphicsManagerLuncher
// creates and sets it up from a scene; GraphicBase waits for it. GraphicsCamUtility: applying a
// camera record, and layer masks from names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "config/j_scriptable_object.h"
#include "core/delegate.h"
#include "core/manager_base.h"
#include "graphics/camera/blur_render.h"
#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/render_math.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"

namespace PostProcessing {
class CBloom;
class CPostProcessLayer;
}  // namespace PostProcessing

namespace engine {
class Material;
class RectTransform;
class RenderTexture;
}  // namespace engine

namespace FrameWork::Graphic {

class VisualCamera;
class GMEffect;
class WeatherControlSys;

enum class SubGCamType { Normal = 0, MainCamera = 1 };

// The lens values of a camera record.
struct GCLensSetting {
    bool init = false;
    engine::Camera::ClearFlags ClearFlags{};  // all-zero record: 0, no flag of the engine's
    engine::Color BackgroundColor{0, 0, 0, 0};
    bool isOrthographicCamera = false;
    float OrthographicSize = 0;
    float FieldOfView = 0;
    float NearClipPlane = 0;
    float FarClipPlane = 0;
    engine::Camera::RenderingPath RenderingPath{};
    bool UseOcclusionCulling = false;
    bool AllowHDR = false;
    bool AllowMSAA = false;

    GCLensSetting() = default;
    GCLensSetting(engine::Camera::ClearFlags clearFlags, engine::Color background, bool orthographic,
                  float orthographicSize, float fieldOfView, float nearPlane, float farPlane,
                  engine::Camera::RenderingPath path, bool occlusion, bool hdr, bool msaa);
    // Skybox, blue background, perspective, size 5, 60°, 0.3 to 1000, player settings' path,
    // occlusion culling, HDR and MSAA on.
    static GCLensSetting Default();
};

// The record of one camera: its object's name, kind, mask, draw order and lens.
struct GCamGDesInfo {
    bool init = false;
    std::string name;
    SubGCamType type = SubGCamType::Normal;
    int cullingMask = 0;
    float depth = 0;
    GCLensSetting lensSetting;

    GCamGDesInfo() = default;
    GCamGDesInfo(std::string name, SubGCamType type, int cullingMask, int depth);
    GCamGDesInfo(std::string name, SubGCamType type, int cullingMask, float depth, GCLensSetting lens);
    // "MainCamera", MainCamera kind, every layer, depth 0, the default lens.
    static GCamGDesInfo Main();
    // "Uname", everything else zero.
    static GCamGDesInfo Default();
};

// The director's settings, a JSON-backed asset.
class GraphicsSettingAsset : public FrameWork::JScriptableObject {
public:
    bool UseFixedUpdate = false;
    bool AllowVCamParaCover = true;
    GCamGDesInfo MainCamDesInfo;
    std::vector<GCamGDesInfo> SubCamGDesInfos;

    // Reads the fields that `json` (an object) names; false with `error` set on a malformed one,
    // the asset then unchanged.
    bool Read(const std::string& json, std::string& error);
    bool FromJson(const std::string& json) override;
    // The asset a scene or bundle describes, named `name`; none with a console error naming it
    // when the description is damaged.
    static std::shared_ptr<GraphicsSettingAsset> Load(const std::string& json, const std::string& name);
};

class GraphicsManager;

struct GraphicsCamUtility {
    // Names the camera's object, sets its depth and mask, the lens when the record's lens `init` is
    // false, clears nothing for a Normal record; raises the manager's OnMainCameraInited or
    // OnSubCameraInited (when `manager` is given).
    static void ApplyDesDataToCameraFormDesInfo(engine::Camera* camera, GCamGDesInfo record,
                                                GraphicsManager* manager = nullptr);
    // The names of the 32 layers by number, unnamed ones as "".
    static std::vector<std::string> GetMaskDisplayOption();
    // The named layers in layer order; `indexs` receives their numbers.
    static std::vector<std::string> GetMaskDisplayOption(std::vector<int>& indexs);
    // "" and "nothing" (any case): 0; "all" and "everything": -1; else the OR, over the parts
    // between bars (untrimmed), of 1 shifted by the part's layer number taken modulo 32 into 0..31
    // (a name that is no layer, -1, sets bit 31).
    static int ParseLayerStrToCullingMask(std::string_view text);
};

class GraphicsManager : public FrameWork::ManagerBase {
public:
    static constexpr const char* _NameDefine = "GraphicsManager";

    GraphicsManager();

    // What higher floors fill: the blur command on the main camera (from ui/root/), the custom
    // directional light (from the lights' code).
    struct Hooks {
        // Gets or adds the blur command on the object; none when it can't.
        std::function<engine::Behaviour*(engine::GameObject*)> getOrAddBlur;
        // Stores the capture callback on the blur command.
        std::function<void(engine::Behaviour*, core::Delegate<void()>)> setBlurCapture;
        // Returns the blur command's render texture to the pool.
        std::function<void(engine::Behaviour*)> releaseBlur;
        // Asks the custom-light manager to update, when it exists.
        std::function<void()> updateCustomLights;
        // Turns the custom directional light after the main camera was placed.
        std::function<void(GraphicsManager&, engine::Camera&)> turnCustomLight;
    };
    static Hooks& GetHooks();

    static GraphicsManager* Instance() { return _instance.Get(); }
    static bool IsInit() { return VerifyIsInit(_instance); }
    // Found or made on the object "GraphicsManager" (under `parent` when given).
    static GraphicsManager* CreateInstance(engine::Transform* parent = nullptr);
    // Adds the manager to `target` unless an instance exists.
    static GraphicsManager* CreateInstance(engine::GameObject* target);
    // Creates the manager, then runs `callback` now when it is initialised, else at its start.
    static void Request(const core::Delegate<void()>& callback);

    void Setup(std::shared_ptr<GraphicsSettingAsset> asset);
    void Setup(std::shared_ptr<GraphicsSettingAsset> asset, engine::RectTransform* uiRoot);
    void Setup(std::shared_ptr<GraphicsSettingAsset> asset, engine::Camera* camera);
    void Setup(std::shared_ptr<GraphicsSettingAsset> asset, engine::Camera* camera, engine::RectTransform* uiRoot);

    // ---- virtual cameras ----
    core::MulticastDelegate<void(VisualCamera*)> UnregisterCameraEvent, RegisterCameraEvent;
    void RegisterVisualCamera(VisualCamera* vcam);
    void UnregisterVisualCamera(VisualCamera* vcam);
    // Selects the current camera, places the main camera, runs one director update.
    void RefreshCurrentVisualCamera();
    // Snaps the main camera to the current virtual camera (plus the shake offset).
    void UpdateMainCameraPosImmediate();
    const std::vector<engine::Ref<VisualCamera>>& VisualCameras() const { return visualCameras_; }
    VisualCamera* CurrentVisualCamera() const;

    bool UseFixedUpdate = false;
    bool AllowVisualCameraParamCover = true;
    core::MulticastDelegate<void(int)> OnQualityLevelChanged;  // raised by the director update
    int _qualityLevelCache = 0;  // the engine's quality level last seen
    core::MulticastDelegate<void(engine::Camera*, GCamGDesInfo)> OnMainCameraInited, OnSubCameraInited;

    // ---- queries and switches ----
    engine::Ref<engine::Camera> _mainCamera;
    engine::Camera* MainCamera() const { return _mainCamera.Get(); }
    engine::RectTransform* UIEffRoot() const { return uiEffRoot_.Get(); }
    void SetUIEffRoot(engine::RectTransform* r);
    // The weather system, made with the manager (cleared when it is destroyed).
    std::shared_ptr<WeatherControlSys> weatherControlSys;
    WeatherControlSys* CurWeatherSys() const { return weatherControlSys.get(); }
    GCamGDesInfo mainCameraDesInfo() const { return settings_ ? settings_->MainCamDesInfo : GCamGDesInfo(); }
    const GraphicsSettingAsset* Settings() const { return settings_.get(); }
    // The shake offset added to the main camera's pose: the effect object's (zero while nothing
    // shakes, or before the effect object exists).
    engine::Vector3 CamShakeOffset() const;
    // The screen effects (shake, fades), made for this director on first use.
    GMEffect* Effect();
    float DeltaTime() const { return deltaTime_; }

    void CaptureFrameAndBlur(core::Delegate<void()> action);
    void ReleaseRenderTexture();
    engine::Behaviour* KawaseBlur() const { return kawase_.Get(); }

    // ---- post-processing ----
    // The main camera's layer (the main layer), made at init.
    ::PostProcessing::CPostProcessLayer* CPostProcessLayer() const;
    void SetCPostProcessLayer(::PostProcessing::CPostProcessLayer* layer);
    // The layer and bloom on "UICameraTop" (none when that object was not found at init).
    ::PostProcessing::CPostProcessLayer* PostProcessLayer2D() const;
    ::PostProcessing::CBloom* UICBloom() const;
    bool IsBloomFor2D = false;
    // Sets the flag and the manager's bloom-only counter (SetOnlyBloom); not 2D: enables the main
    // layer; 2D: enables the UI top layer and its bloom, whose mode becomes OnlyOne (only when
    // they were found at init).
    void SwitchCBloomFor2D(bool isFor2D);

    // Renderers under `target` with a shared material, particles left out: "_Lighting" 0.5 and no
    // shadows when `isDark` is 1, else 1.0 and shadows.
    static void SetTargetDarken(engine::GameObject* target, int isDark);

    bool StopRender() const { return stopRender_; }
    void SetStopRender(bool value);
    void SetCullingMaskNothing(bool isNothing);
    int InitCullingMask() const { return initCullingMask_; }
    // Enables or disables the main camera and the sub-cameras (only those that differ).
    void SetRendering(bool isRendering);

    // ---- sub-cameras ----
    const std::vector<engine::Ref<engine::Camera>>& SubCameras() const { return subCameras_; }
    engine::Camera* GetSubCamera(const std::string& name) const;
    int GetSubCameraLength() const { return static_cast<int>(subCameras_.size()); }
    std::vector<std::string> GetSubCameraNames() const;
    void AddSubCamera(engine::Camera* camera);
    void RemoveSubCamera(engine::Camera* camera);

    template <class T>
    std::shared_ptr<T> GetSubSettingData() const {
        auto it = subSettings_.find(std::type_index(typeid(T)));
        return it == subSettings_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    template <class T>
    void RegisterSubSettingData(std::shared_ptr<T> asset) {
        subSettings_.emplace(std::type_index(typeid(T)), std::move(asset));  // the first one stays
    }

    // A projection whose horizontal extent is a 16:9 screen's and whose vertical one follows the
    // real screen; kept in ProjMatAdapt.
    void cameraSetPerspective(engine::Camera* camera);
    engine::Matrix4x4 ProjMatAdapt;

    engine::Vector3 _customLightEuler{34.5f, 32, 0};
    engine::Vector3 _customDialogueLightEuler{43, -33, 0};

    // The director update: every pipeline, the lens cover, the sub-cameras.
    void process();
    // One frame of the director as the frame loop runs it: the update with `deltaTime`, then the
    // placement of the main camera.
    void Tick(float deltaTime);
    // How often the registry has been sorted (only refreshes sort it).
    std::uint64_t SortCount() const { return sortCount_; }

protected:
    void Awake() override;
    void OnUnSetupedStart() override;
    void init() override;
    void OnAfterInit() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SortAndGetCurrentVisualCamera();
    void UpdateMainCameraPos();
    void CoverLens();
    // The main layer on the main camera; the layer and bloom on "UICameraTop" when it exists.
    void SetUpPostProcessing(engine::GameObject& mainCameraObject);

    static inline engine::Ref<GraphicsManager> _instance;
    std::shared_ptr<GraphicsSettingAsset> settings_;
    engine::Ref<engine::RectTransform> uiEffRoot_;
    std::vector<engine::Ref<VisualCamera>> visualCameras_;
    std::vector<engine::Ref<engine::Camera>> subCameras_;
    engine::Ref<VisualCamera> current_;
    engine::Ref<engine::Behaviour> kawase_;
    engine::Ref<engine::Behaviour> postLayer_, postLayer2D_, uiBloom_;
    engine::Ref<engine::GameObject> uiCameraTop_;
    std::unordered_map<std::type_index, std::shared_ptr<engine::Object>> subSettings_;
    std::uint64_t registerSerial_ = 0;
    std::uint64_t sortCount_ = 0;
    float deltaTime_ = 0;
    bool stopRender_ = false;
    int initCullingMask_ = 0;
    engine::Vector3 basePos_;
    engine::Quaternion baseRot_;
    engine::Vector3 camShakeOffset_;
};

// Creates and sets up the director when it is created in a scene.
class GraphicsManagerLuncher : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> ParentTransformPovit;
    std::shared_ptr<GraphicsSettingAsset> _GraphicsManagerSetting;
    engine::Ref<engine::RectTransform> _GMEUIRoot;

    // Reads "GraphicsManagerLuncher" components of scenes and templates (and "VisualCamera" and its
    // stages, see visual_camera.h).
    static void RegisterTemplateComponents();

protected:
    virtual void onManagerBeforeInitialization() {}
    virtual void onManagerAfterInitialization() {}
    void Awake() override;
};

// A scene component that initialises once the director is ready.
class GraphicBase : public engine::Behaviour {
public:
    bool isInit() const { return m_isInit; }

protected:
    void Awake() override;
    virtual void Init() { m_isInit = true; }
    bool m_isInit = false;
};

// The blur of UI backgrounds: a material made from the gauss-blur shader, and the temporary render
// texture it blurs into.
}  // namespace FrameWork::Graphic

using FrameWork::Graphic::GraphicsManager;
