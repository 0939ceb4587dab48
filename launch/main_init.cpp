// Main's set-up on the first frame (Init, steps 1 to 13), its per-frame input relays, the loading
// hooks, the device facts and the small script-facing commands.
#include <algorithm>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/composite_format.h"
#include "core/log.h"
#include "core/runtime.h"
#include "launch/launcher.h"
#include "launch/launcher_loading.h"
#include "launch/lua/lua_manager.h"
#include "launch/main.h"
#include "launch/player_prefs_manager.h"
#include "net/connect_manager.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "resource/bridge/shader_bridge.h"
#include "resource/h_res.h"
#include "resource/path_manager.h"
#include "resource/pool/f_pool_manager.h"
#include "resource/resource_load_config.h"
#include "resource/resource_manager.h"

namespace {

// Prepares everything the start-up loads rely on, then relays input on each frame. Init sets the
// resource mode, the update paths, the type registries and the loading hooks in a fixed order, and
// its last step starts the resource manager, whose callback enters OnGameStart. Services that are
// optional are reached through the one MainServices object and skipped when empty. Update turns
// touches into one click, repeated selection reports and one standby call, with isTouched as the
// state between frames.
bool Debugging() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

// Appends `module` to a registry's list unless it is listed already (a relaunch makes a new Main).
template <class Registry>
void AppendModules(const std::vector<core::CodeModule*>& modules) {
    const std::vector<core::CodeModule*> listed = Registry::AssemblyList();
    // Two lists are checked: `listed` covers modules from an earlier Main, `added` covers a module
    // passed twice. For {own, own} on a first launch, one entry is added; on a relaunch nothing is
    // left and the registry is not touched.
    std::vector<core::CodeModule*> added;
    for (core::CodeModule* m : modules)
        if (m && std::find(listed.begin(), listed.end(), m) == listed.end() &&
            std::find(added.begin(), added.end(), m) == added.end())
            added.push_back(m);
    if (!added.empty()) Registry::SetAssemblyList(added);
}

std::string Bool(bool b) { return b ? "True" : "False"; }

}  // namespace

MainServices& Main::Services() {
    // A function-local static is built on the first call, so code that fills it during static
    // initialisation finds it constructed, whatever the order of the source files.
    static MainServices services;
    return services;
}

void Main::Start() {
    FrameWork::QNApplication::Start();
    if (IsRegistered() && Debugging()) QuarnCore::Log::Debug("Main start");
}

void Main::Init() {
    // 1. frame rate
    FrameWork::QNApplication::Init();
    // 2. resource mode
    if (ResourceLoad::ResourceLoadConfig* cfg = ResourceLoad::ResourceManager::Config())
        cfg->mResourceLoadMode = UsedAssetBundle ? ResourceLoad::ResourceLoadMode::eAssetbundle
                                                 : ResourceLoad::ResourceLoadMode::eAssetDatabase;
    // 3. update paths
    const MainServices& s = Services();
    const LauncherServices& ls = Launcher::Services();
    const bool dynamic = ls.isDynamicUpdateOpen && ls.isDynamicUpdateOpen();
    // Either the launcher's flag or an open dynamic update is enough to use the SDK's update root;
    // with neither, the path is set to an empty string. The remote address set after it does not
    // depend on this flag.
    const bool sdk = (Launcher::Inst && Launcher::Inst->IsSDK) || dynamic;
    ResourceLoad::PathManager::set_RES_SDK_UPDATE_ROOT_PATH(sdk && s.sdkUpdateResRoot ? s.sdkUpdateResRoot() : std::string());
    ResourceLoad::PathManager::set_RES_SDK_GAME_RES_URL(s.sdkGameResUrl ? s.sdkGameResUrl() : std::string());
    // 4. the md5 manifest of hot-fixed bundles
    ResourceLoad::HAssetBundle::InitAbmd5MainFest();
    // 5. reflection: Main's module and the configuration base class's module
    core::CodeModule* own = &core::CodeModule::Default();
    const core::CodeModule* cfgModule = core::TypeOf<QuarnCore::Config>().Module();
    // The registries take mutable pointers while TypeInfo gives a const one, hence the cast. A
    // null configuration module falls back to `own`, which AppendModules then adds just once.
    const std::vector<core::CodeModule*> modules{own, cfgModule ? const_cast<core::CodeModule*>(cfgModule) : own};
    AppendModules<FrameWork::Runtime>(modules);
    AppendModules<QuarnCore::QNRuntime>(modules);
    // 6. time scale
    engine::Time::SetTimeScale(std::clamp(engine::Time::TimeScale(), 0.2f, 5.0f));
    // 7. device facts
    PrintSystemInfo();
    // 8. audio
    if (s.createAudioManager) s.createAudioManager();
    // 9. loading hooks
    AddFunc();
    // 10.
    if (Debugging()) QuarnCore::Log::Info("注入方法完成");
    // 11. the loading window: a fraction of its bar
    SetLoadingProgress(kInitProgress);
    // 12.
    if (FrameWork::FPoolManager* pools = FrameWork::FPoolManager::Instance()) pools->CreatePool("World");
    // 13.
    engine::Ref<Main> self(this);
    // This has to stay the last step: the callback enters OnGameStart, whose loads use the
    // resource mode, the registries and the hooks set above. The Ref drops the call if this Main
    // is gone.
    ResourceLoad::ResourceManager::Instance().Init(QuarnCore::CallBack<>([self] {
        if (Main* m = self.Get()) m->OnGameStart();
    }));
}

void Main::AddFunc() {
    // Both shader hooks capture nothing and ask for the application instance on each call, so they
    // are not tied to the Main that installed them. Without an instance, the find gives null and
    // the test gives false.
    FrameWork::ShaderBridge::CustomFind = [](const std::string& name) -> engine::Shader* {
        FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
        return app ? app->GetConstShader(name).get() : nullptr;
    };
    FrameWork::ShaderBridge::CustomIsContained = [](const std::string& name) {
        FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
        return app && app->IsContainsShader(name);
    };
    if (Services().addControlFuncs) Services().addControlFuncs();
}

void Main::PrintSystemInfo() {
    // Returning here also spares the device queries when debugging is off; otherwise all lines are
    // joined into one log entry.
    if (!Debugging()) return;
    using engine::SystemInfo;
    std::string text;
    auto line = [&text](const std::string& label, const std::string& value) { text += label + value + "\n"; };
    line("设备型号:", SystemInfo::deviceModel());
    line("设备名称:", SystemInfo::deviceName());
    line("设备类型:", std::string(SystemInfo::DeviceTypeName(SystemInfo::deviceType())));
    line("显卡名称:", SystemInfo::graphicsDeviceName());
    line("显卡供应商:", SystemInfo::graphicsDeviceVendor());
    line("显卡类型和版本:", SystemInfo::graphicsDeviceVersion());
    line("显存大小:", std::to_string(SystemInfo::graphicsMemorySize()));
    line("显卡着色器级别:", std::to_string(SystemInfo::graphicsShaderLevel()));
    line("支持的最大纹理大小:", std::to_string(SystemInfo::maxTextureSize()));
    line("是否支持多线程渲染:", Bool(SystemInfo::graphicsMultiThreaded()));
    line("操作系统版本名称:", SystemInfo::operatingSystem());
    line("当前处理器数量:", std::to_string(SystemInfo::processorCount()));
    line("处理器名称:", SystemInfo::processorType());
    line("系统内存大小:" + std::to_string(SystemInfo::systemMemorySize()) + "MB", "");
    line("不支持运行在当前设备的SystemInfo属性值:", SystemInfo::unsupportedIdentifier);
    QuarnCore::Log::Info(text);
}

void Main::InitAudio() {
    if (Debugging()) QuarnCore::Log::Info("初始化Audio");
    if (!Services().setAudioVolumes) return;
    // The saved volumes are read on each call, so the call from ReleaseData applies what the
    // preferences hold at logout.
    const PlayerPrefsManager* prefs = PlayerPrefsManager::Instance();
    Services().setAudioVolumes(prefs->GetMusic(), prefs->GetSound());
}

void Main::SetLoadingProgress(float progress) {
    if (Launcher::Inst && Launcher::Inst->loadingWin) Launcher::Inst->loadingWin->SetProgress(progress);
}

engine::Transform* Main::VideoShowRoot() {
    // The lookup is repeated for as long as the stored Ref is empty, so a call made before the
    // video layer exists returns null and a later one can still find it.
    if (!_VideoShowRoot) {
        engine::GameObject* go = engine::GameObject::Find("UIRoot/VideoLayer");
        if (go) _VideoShowRoot = engine::Ref<engine::Transform>(go->GetTransform());
    }
    return _VideoShowRoot.Get();
}

void Main::OpenTestView() {
    if (!engine::Application::IsEditor()) return;
    if (LuaManager* host = LuaManager::mInstance.Get()) host->SafeDoString(kTestViewStatement);
}

void Main::Update() {
    FrameWork::QNApplication::Update();
    // The base update above runs in any case; the input relays and editor tools below are for a
    // registered Main only.
    if (!IsRegistered()) return;
    using engine::Input;
    using engine::KeyCode;
    // Escape
    if (Input::GetKeyUp(KeyCode::Escape)) {
        if (Main* m = Inst.Get(); m && m->GlobalEvent) m->GlobalEvent->DispatchEvent(eName::OnEscClicked, {});
        if (Services().exitGame) Services().exitGame();
    }
    // touches
    if (Input::TouchCount() > 0) {
        // Only the first frame of a touch sends a click. isTouched stays set until a frame has no
        // touches at all, so a second finger put down meanwhile sends none.
        if (!isTouched) {
            const engine::Touch t = Input::GetTouch(0);
            if (!GlobalClickHandler.IsNone()) GlobalClickHandler(t.position.x, t.position.y, 0.0f);
            isTouched = true;
        }
        // Unlike the click, this is sent on each frame with a touch. An empty name stands for no
        // selection or no event system.
        if (!SelectSystemCurrent.IsNone()) {
            engine::EventSystem* es = engine::EventSystem::Current();
            engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
            SelectSystemCurrent(selected ? selected->Name() : std::string());
        }
    } else {
        // Sent once, on the first frame without touches after a touch; the flag is then cleared
        // for the next click.
        if (isTouched && !GlobalStandbyHandler.IsNone()) GlobalStandbyHandler();
        isTouched = false;
    }
    // editor tools
    if (!engine::Application::IsEditor() || !Launcher::Inst) return;
    // The two switches are packed as bits: send alone gives 2, receive alone gives 1, both give 3.
    // The value is rewritten on each editor frame, so a changed switch applies without a restart.
    ConnectManager::TestDisconnect = (Launcher::Inst->IsDropSend ? 2 : 0) + (Launcher::Inst->IsDropRecv ? 1 : 0);
    // Halving stops at 0.2 and doubling at 5, the limits SetGameSpeed also uses. From 1, F2 gives
    // 0.5, 0.25, then 0.2, and F3 from there gives 0.4, 0.8, 1.6, 3.2, then 5, so the steps do not
    // lead back to exactly 1.
    if (Input::GetKeyDown(KeyCode::F2)) engine::Time::SetTimeScale(std::max(engine::Time::TimeScale() / 2, 0.2f));
    if (Input::GetKeyDown(KeyCode::F3)) engine::Time::SetTimeScale(std::min(engine::Time::TimeScale() * 2, 5.0f));
    if (Input::GetKeyUp(KeyCode::F4) && Input::GetKeyUp(KeyCode::F5)) OpenTestView();
}
