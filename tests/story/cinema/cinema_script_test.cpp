// The cut-scene from the scripts' side: the demo's own clip template and its Lua module, run against
// the script bindings, log the events in the order they first fired once the clip is given back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "graphics/camera/gm_effect.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/visual_camera.h"
#include "launch/lua_bindings.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/screen.h"
#include "platform/engine/ui.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "resource/bridge/resources_load_bridge.h"
#include "story/cinema_lua.h"
#include "story/cinema_system.h"

namespace {

// The file is opened in binary so its bytes arrive unchanged. A path that cannot be opened gives
// an empty string and no error, so the callers check what they made of it.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Feeds the clip loader from templates built out of the demo's prefab files. The load hook
// captures this fixture, so it must be cleared before the fixture goes away.
class CinemaScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::Screen::SetResolution(1920, 1080);
        CinemaSystem::Reset();
        for (const char* name : {"demo_clip", "demo_prop"}) {
            const std::string path = std::string("Cinema/") + name;
            templates[path] = engine::BuildTemplate(ReadSource("demo/Resources/" + path + ".prefab"), path);
            // A fatal failure here ends SetUp, and the test framework then skips the test body but
            // still runs TearDown.
            ASSERT_NE(templates[path], nullptr) << path;
        }
        // The key is the same "Cinema/name" string used to fill the map. The callback runs before
        // the hook returns, and an unknown path hands it null.
        FrameWork::ResourcesLoadBridge::LoadPrefabHook = [this](const std::string& path, FrameWork::PrefabFinishCallBack done,
                                                                core::Args param) {
            auto it = templates.find(path);
            engine::GameObject* go = it == templates.end() ? nullptr : engine::Instantiate(it->second.get());
            // The instance takes the template's name, and the test later looks for the clip by
            // that name.
            if (go) go->SetName(it->second->Name());
            done(go, std::move(param));
        };
    }
    void TearDown() override {
        FrameWork::ResourcesLoadBridge::LoadPrefabHook = nullptr;
        CinemaSystem::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    std::map<std::string, std::shared_ptr<engine::GameObject>> templates;
};

TEST_F(CinemaScriptTest, TheDemoCutSceneLogsItsEventsInTheOrderTheyFired) {
    using namespace FrameWork::Graphic;
    GraphicsManager* m = GraphicsManager::CreateInstance();
    auto asset = std::make_shared<GraphicsSettingAsset>();
    asset->MainCamDesInfo = GCamGDesInfo::Main();
    m->Setup(asset, engine::GameObject::Create("UIEffRoot")->AddComponent<engine::RectTransform>());
    engine::GameObject* v = engine::GameObject::Create("vcam");
    v->AddComponent<engine::Camera>();
    v->AddComponent<VisualCamera>();
    engine::Engine::RunFrame(0.02f);

    RegisterFrameworkLua();
    // Both sets of bindings are registered before Install puts them into the Lua state.
    RegisterCinemaLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // Errors land in the same table with an "E:" prefix, so one reported error is enough to break
    // the exact comparison further down.
    env.DoString("logged = {} function Log(t) logged[#logged + 1] = t end function LogError(t) logged[#logged + 1] = 'E:' .. t end");
    const std::string module = ReadSource("demo/Startup/Lua/Game/Cinema.lua");
    ASSERT_FALSE(module.empty());
    // The module source becomes the body of a function called at once, so the table it returns
    // ends up in the global Cinema. A module ending in a line comment without a newline would
    // swallow the closing "end".
    env.DoString("Cinema = (function() " + module + " end)()");
    env.DoString("Cinema.Start()");
    bool shook = false, faded = false;
    // Forty frames of 0.02 s give 0.8 s. The effects may be over by then, so each frame's answer
    // is gathered into the flags.
    for (int i = 0; i < 40; ++i) {
        engine::Engine::RunFrame(0.02f);
        shook |= GMEffect::Instance() && GMEffect::Instance()->IsShaking();
        faded |= GMEffect::Instance() && GMEffect::Instance()->IsFading();
    }
    EXPECT_TRUE(shook);
    EXPECT_TRUE(faded);
    auto r = env.DoStringResults("return table.concat(logged, '\\n')");
    ASSERT_NE(r[0].AsString(), nullptr);
    // The log lines are joined with newlines, so this equality also demands that nothing else was
    // logged.
    EXPECT_EQ(*r[0].AsString(), "demo: cut-scene demo_clip: CameraShake, FadeInOut, PlayAudio, DestoryClip");
    EXPECT_FALSE(engine::GameObject::Find("demo_clip"));  // given back by "DestoryClip"
    // The script removed its own "OnDestroy" listener while it ran.
    EXPECT_FALSE(CinemaSystem::HasEventType("OnDestroy"));
    // The lookup by name heeds case: id 4 gives "idle_1", while "Idle_1" finds no id and gives -1.
    auto names = env.DoStringResults(
        "return CinemaSystem.BehaviorIDToGlobalBehaviorName(4), tostring(CinemaSystem.GlobalBehaviorNameToBehaviorID('Idle_1'))");
    ASSERT_NE(names[0].AsString(), nullptr);
    EXPECT_EQ(*names[0].AsString(), "idle_1");
    ASSERT_NE(names[1].AsString(), nullptr);
    EXPECT_EQ(*names[1].AsString(), "-1");
}

}  // namespace
