// Main's first-frame set-up (Init, in order, with the completion's steps), its per-frame relays of
// touches, the Escape key and the editor tools, the device facts, and the small commands.
#include "launch/launcher_loading.h"
#include "launch/player_prefs_manager.h"
#include "launch/single_manager.h"
#include "net/connect_manager.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"
#include "resource/path_manager.h"
#include "resource/pool/f_pool_manager.h"
#include "startup_fixture.h"

// Two models declared in this order.
class MiFirstModel : public ModelBase {
public:
    void Reg() override { order().push_back("first"); }
    static std::vector<std::string>& order() {
        static std::vector<std::string> o;
        return o;
    }
};
class MiSecondModel : public ModelBase {
public:
    void Reg() override { MiFirstModel::order().push_back("second"); }
};
QN_TYPE(MiFirstModel, ModelBase)
QN_TYPE(MiSecondModel, ModelBase)

namespace {

using engine::Input;
using engine::InputFrame;
using engine::KeyCode;

const char* kGameMain =
    "GameMain = {}\nfunction GameMain:Start() started = (started or 0) + 1 end\n"
    "function Update() end\nfunction LateUpdate() end\nfunction FixedUpdate() end\n";

class MainInitTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        saved = Main::Services();
        SingleManager::Instance()->Dispose();
        FrameWork::FPoolManager::mApplicationIsQuitting = false;
        engine::Time::SetTimeScale(1);
    }
    void TearDown() override {
        Main::Services() = saved;
        Main::GlobalClickHandler = nullptr;
        Main::GlobalStandbyHandler = nullptr;
        Main::SelectSystemCurrent = nullptr;
        ConnectManager::TestDisconnect = 0;
        SingleManager::Instance()->Dispose();
        StartupTest::TearDown();
    }
    // Replaces the fixture's loads-only Main with the real one.
    void RealMain() {
        engine::DestroyImmediate(main->GetGameObject());
        main = engine::GameObject::Create("Main")->AddComponent<Main>();
        main->SetUsedAssetBundle(true);
    }
    // A loading window on an inactive object (its own steps do not run), as the launcher's.
    LauncherLoading* Window() {
        engine::GameObject* go = engine::GameObject::Create("LoadingWin");
        go->SetActive(false);
        auto* w = go->AddComponent<LauncherLoading>();
        launcher.loadingWin = engine::Ref<LauncherLoading>(w);
        return w;
    }
    MainServices saved;
};

}  // namespace

// The time scale at Init: clamped to [0.2, 5].
TEST_F(MainInitTest, InitClampsTheTimeScale) {
    struct Case {
        float before, after;
    } cases[] = {{8, 5}, {0.1f, 0.2f}, {1, 1}, {5, 5}, {0.2f, 0.2f}, {0, 0.2f}, {2.5f, 2.5f}};
    for (const Case& c : cases) {
        engine::Time::SetTimeScale(c.before);
        main->Main::Init();
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.after) << c.before;
    }
}

// Init's steps in order, then the completion's, and the progress of the loading window as a
// fraction of its bar: 0.5 after Init's hooks, 0.8 before the game audio model.
TEST_F(MainInitTest, FirstFrameRunsInitAndTheCompletionInOrder) {
    Write("hotversion.txt", "x|7|b");
    Write("Lua/GameMain.lua", kGameMain);
    PackGame();
    RealMain();
    LauncherLoading* win = Window();
    settings->mResourceLoadMode = ResourceLoad::ResourceLoadMode::eAssetDatabase;  // Init sets it back
    std::vector<std::string> steps;
    std::vector<float> progress;
    MainServices& s = Main::Services();
    s.sdkUpdateResRoot = [] { return std::string("/sdk/root"); };
    s.sdkGameResUrl = [] { return std::string("https://res.example/"); };
    s.createAudioManager = [&] { steps.push_back("audio"); };
    s.addControlFuncs = [&] {
        steps.push_back("controls");
        progress.push_back(win->targetProgress);
    };
    s.setAudioVolumes = [&](float m, float v) { steps.push_back("volumes " + std::to_string(m) + " " + std::to_string(v)); };
    s.createVideoPrefab = [&] {
        steps.push_back("video");
        progress.push_back(win->targetProgress);
    };
    s.initGameAudio = [&] {
        steps.push_back("game audio");
        progress.push_back(win->targetProgress);
    };
    s.initCommonEffect = [&] { steps.push_back(LuaManager::mInstance && LuaManager::mInstance->HasGameStart() ? "late" : "effects"); };
    launcher.IsSDK = true;
    launcher.AppSetting_DEBUG = true;
    PlayerPrefsManager::Instance()->SetMusic(0.25f);
    PlayerPrefsManager::Instance()->SetSound(0.5f);
    Frames(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"audio", "controls", "volumes 0.250000 0.500000", "video", "game audio", "effects"}));
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.5f, 0.8f}));
    EXPECT_EQ(settings->mResourceLoadMode, ResourceLoad::ResourceLoadMode::eAssetbundle);
    EXPECT_EQ(ResourceLoad::PathManager::RES_SDK_UPDATE_ROOT_PATH(), "/sdk/root");
    EXPECT_EQ(ResourceLoad::PathManager::RES_SDK_GAME_RES_URL(), "https://res.example/");
    EXPECT_EQ(engine::Time::TargetFrameRate(), 30);
    ASSERT_NE(FrameWork::FPoolManager::Instance(), nullptr);
    EXPECT_TRUE(FrameWork::FPoolManager::Instance()->Pools.count("World"));
    EXPECT_EQ(main->HotVersion, 7u);
    ASSERT_NE(LuaManager::mInstance.Get(), nullptr);
    EXPECT_TRUE(LuaManager::mInstance->HasGameStart());
    EXPECT_FALSE(main->LuaBytesCache);
    EXPECT_EQ(CoreLines("D", "Main start"), 1);
    EXPECT_EQ(CoreLines("I", "注入方法完成"), 1);
    EXPECT_EQ(CoreLines("I", "初始化Model"), 1);
    EXPECT_EQ(CoreLines("I", "初始化Audio"), 1);
    EXPECT_EQ(CoreLines("I", "APP启动完成"), 1);
    ResourceLoad::PathManager::set_RES_SDK_UPDATE_ROOT_PATH("");
    ResourceLoad::PathManager::set_RES_SDK_GAME_RES_URL("");
}

// Without the SDK build and without hot update, the update root stays empty.
TEST_F(MainInitTest, UpdateRootOnlyForSdkOrHotUpdate) {
    Main::Services().sdkUpdateResRoot = [] { return std::string("/sdk/root"); };
    launcher.IsSDK = false;
    main->Main::Init();
    EXPECT_EQ(ResourceLoad::PathManager::RES_SDK_UPDATE_ROOT_PATH(), "");
}

// A touch held over three frames: one click with its position, the selected element's name every
// frame; its release: one standby call.
TEST_F(MainInitTest, TouchHeldOverThreeFrames) {
    std::vector<std::string> calls;
    Main::GlobalClickHandler = [&](float x, float y, float z) {
        calls.push_back("click " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," + std::to_string(int(z)));
    };
    Main::SelectSystemCurrent = [&](std::string name) { calls.push_back("select " + name); };
    Main::GlobalStandbyHandler = [&] { calls.push_back("standby"); };
    auto* es = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* button = engine::GameObject::Create("OkButton");
    Frames(1);  // Main's first frame: its start step
    auto touch = [](engine::TouchPhase p, float x, float y) {
        InputFrame f;
        f.touches.push_back(engine::Touch{0, {x, y}, p});
        return f;
    };
    Input::Play({touch(engine::TouchPhase::Began, 100, 200), touch(engine::TouchPhase::Moved, 110, 210),
                 touch(engine::TouchPhase::Stationary, 110, 210), InputFrame{}, InputFrame{}});
    Frames(1);
    es->SetSelectedGameObject(button);
    Frames(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"click 100,200,0", "select ", "select OkButton", "select OkButton", "standby"}));
}

// Escape released: OnEscClicked on the global event, then the SDK's exit; pressed alone: nothing.
TEST_F(MainInitTest, EscapeDispatchesThenExits) {
    std::vector<std::string> calls;
    main->GlobalEvent->AddEvent(eName::OnEscClicked,
                                QuarnCore::EventCallBack([&](const QuarnCore::EventArgs& a) { calls.push_back("esc " + std::to_string(a.size())); }));
    Main::Services().exitGame = [&] { calls.push_back("exit"); };
    Frames(1);
    InputFrame down, up;
    down.down.push_back(KeyCode::Escape);
    up.up.push_back(KeyCode::Escape);
    Input::Play({down, InputFrame{}, up, InputFrame{}});
    Frames(2);
    EXPECT_TRUE(calls.empty());
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"esc 0", "exit"}));
}

// The editor tools run only inside the editor: time scale halved and doubled within [0.2, 5], the
// launcher's drop flags as the connections' test mode, F4 with F5 opening the test window.
TEST_F(MainInitTest, EditorToolsOnlyInsideTheEditor) {
    main->LoadLuaAB(std::make_shared<AsyncCombiner>());  // the Lua host, active
    ASSERT_NE(LuaManager::mInstance.Get(), nullptr);
    LuaManager::mInstance->SafeDoString(
        "ConfigManager = {ui_cfg = {TaskBrowserView = {Name = 'TaskBrowserView'}}}\n"
        "UIManager = {GetInstance = function() return {OpenWindow = function(_, n) opened = (opened or '') .. n end} end}");
    auto opened = [] {
        auto v = LuaManager::mInstance->luaEnv->Global().Get("opened");
        return v.AsString() ? std::string(*v.AsString()) : std::string();
    };
    launcher.IsDropSend = true;
    launcher.IsDropRecv = true;
    Frames(1);
    auto keys = [](std::vector<KeyCode> down, std::vector<KeyCode> up) {
        InputFrame f;
        f.down = std::move(down);
        f.up = std::move(up);
        return f;
    };
    const InputFrame f2 = keys({KeyCode::F2}, {}), f3 = keys({KeyCode::F3}, {}),
                     f45 = keys({}, {KeyCode::F4, KeyCode::F5}), f4 = keys({}, {KeyCode::F4});

    // Not the editor: nothing.
    Input::Play({f2, f45});
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(ConnectManager::TestDisconnect.load(), 0);
    EXPECT_EQ(opened(), "");
    Main::OpenTestView();
    EXPECT_EQ(opened(), "");

    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    struct Case {
        float before;
        InputFrame input;
        float after;
    } cases[] = {{1, f2, 0.5f}, {0.3f, f2, 0.2f}, {0.2f, f2, 0.2f}, {1, f3, 2}, {4, f3, 5}, {5, f3, 5}};
    for (const Case& c : cases) {
        engine::Time::SetTimeScale(c.before);
        Input::Play(c.input);
        Frames(1);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), c.after) << c.before;
    }
    EXPECT_EQ(ConnectManager::TestDisconnect.load(), 3);
    launcher.IsDropRecv = false;
    Input::Play({f4, f45});
    Frames(1);
    EXPECT_EQ(opened(), "");  // F4 alone
    Frames(1);
    EXPECT_EQ(opened(), "TaskBrowserView");
    EXPECT_EQ(ConnectManager::TestDisconnect.load(), 2);
}

// The device facts: one info line a fact, only in debug mode.
TEST_F(MainInitTest, PrintSystemInfoInDebugModeOnly) {
    engine::SystemInfoValues v;
    v.deviceModel = "Phone 9";
    v.systemMemorySize = 2048;
    v.deviceType = engine::DeviceType::Desktop;
    v.graphicsMultiThreaded = true;
    engine::SystemInfo::Set(v);
    main->PrintSystemInfo();
    EXPECT_EQ(CoreLines("I", "设备型号:"), 0);
    launcher.AppSetting_DEBUG = true;
    main->PrintSystemInfo();
    ASSERT_EQ(CoreLines("I", "设备型号:Phone 9\n"), 1);
    for (const char* part : {"设备类型:Desktop\n", "系统内存大小:2048MB\n", "是否支持多线程渲染:True\n",
                             "不支持运行在当前设备的SystemInfo属性值:n/a\n", "显卡名称:", "处理器名称:", "当前处理器数量:4\n"})
        EXPECT_EQ(CoreLines("I", part), 1) << part;
}

// VideoShowRoot: none without the layer; found once it exists, then cached.
TEST_F(MainInitTest, VideoShowRootIsFoundAndCached) {
    EXPECT_EQ(main->VideoShowRoot(), nullptr);
    engine::GameObject* ui = engine::GameObject::Create("UIRoot");
    engine::GameObject* layer = engine::GameObject::Create("VideoLayer");
    layer->GetTransform()->SetParent(ui->GetTransform());
    EXPECT_EQ(main->VideoShowRoot(), layer->GetTransform());
    layer->SetName("Renamed");
    EXPECT_EQ(main->VideoShowRoot(), layer->GetTransform());
}

// The version getters: "0.0.1" and 1 until the version load has run.
TEST_F(MainInitTest, VersionGettersBeforeAndAfterTheVersionLoad) {
    EXPECT_EQ(main->GetVersion(), "0.0.1");
    EXPECT_EQ(main->GetHotVersion(), 1u);
    EXPECT_EQ(Main::GetFullVersion(), engine::Application::Version());
    Write("hotversion.txt", "x|42|bundle7");
    PackGame();
    main->InitVersion(std::make_shared<AsyncCombiner>());
    EXPECT_NE(main->GetVersion(), "0.0.1");
    EXPECT_NE(main->GetVersion().find(".42"), std::string::npos);
    EXPECT_EQ(main->GetHotVersion(), 42u);
    EXPECT_EQ(main->AssetBundleHotVersion, "bundle7");
}

// InitModel: every model class of Main's module, in declaration order, made and registered once;
// the framework's models among them.
TEST_F(MainInitTest, ModelsRegisteredInDeclarationOrder) {
    MiFirstModel::order().clear();
    main->InitModel();
    EXPECT_EQ(MiFirstModel::order(), (std::vector<std::string>{"first", "second"}));
    std::vector<std::string> names;
    for (const auto& [name, model] : SingleManager::Models()) names.push_back(name);
    auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(at("MiFirstModel"), at("MiSecondModel"));
    for (const char* n : {"CommonModel", "ShaderModel", "GameAudioManager", "RenderToTextureManager"}) EXPECT_LT(at(n), static_cast<long>(names.size())) << n;
}
