// The load bridges over the engine's built-in resources, packed here into a "resources" bundle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "resource/bridge/resources_load_bridge.h"
#include "resource/bridge/shader_bridge.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Object;
using FrameWork::ResourcesLoadBridge;
using FrameWork::ShaderBridge;

namespace {

// What a completion received.
struct Got {
    // Counted rather than flagged, so a test can tell "never called" from "called with none" and
    // from "called twice".
    int calls = 0;
    std::shared_ptr<Object> asset;
    core::Args param;
    bool paramIsNone = false;
    FrameWork::LoadFinishCallBack Callback() {
        // The completion writes through `this`, so a Got has to outlive any load still waiting to
        // call it.
        return [this](std::shared_ptr<Object> a, core::Args p) {
            ++calls;
            asset = std::move(a);
            // Read before the move on the next line, which leaves `p` null.
            paramIsNone = p == nullptr;
            param = std::move(p);
        };
    }
    std::string Name() const { return asset ? asset->Name() : "<none>"; }
};

// Params({}) is an array without values, not a null Args; the tests below tell the two apart.
core::Args Params(std::initializer_list<core::Value> values) { return std::make_shared<core::ValueArray>(values); }

// Hooks, console and engine are static state shared by the tests, so the fixture resets them on
// both sides of a test and packs a fresh bundle into a folder of its own.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        ResetHooks();
        dir = fs::temp_directory_path() / ("qn_bridge_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The data path is the folder the bundle is written to below, which is how the loads find
        // it.
        engine::Application::SetDataPath(dir.string());

        engine::PackBundle b;
        b.name = "resources";
        using engine::PackAsset;
        // The pack order star, moon, sun matters: a folder path without a name is expected to give
        // star, and the list of all sprites to have sun at index 2.
        b.assets.push_back(PackAsset::Json("Sprite", "UI/Icons/star", R"({"texture":"icons"})"));
        b.assets.push_back(PackAsset::Json("Sprite", "UI/Icons/moon", R"({"texture":"icons"})"));
        b.assets.push_back(PackAsset::Json("Sprite", "UI/Icons/sun", R"({"texture":"icons"})"));
        // The content is no real image; the tests look only at the asset's name and type.
        b.assets.push_back(PackAsset{"UI/Bg/main", "UI/Bg/main.png", "Texture2D", "not really a png"});
        b.assets.push_back(PackAsset::Text("Text/a", "A"));
        b.assets.push_back(PackAsset::Text("Text/b", "B"));
        b.assets.push_back(PackAsset::Text("Text/c", "C"));
        b.assets.push_back(PackAsset::Json("GameObject", "Story/Role", R"({"name":"Role","children":[{"name":"Body"}]})"));
        b.assets.push_back(PackAsset::Json("ScriptableObject", "Settings/Game", R"({"type":"","data":{}})"));
        b.assets.push_back(PackAsset::Json("Shader", "Shaders/Unlit", R"({"name":"Custom/Unlit"})"));
        std::string error;
        // A fatal failure here makes gtest skip the test body, while TearDown still runs.
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir.string(), error)) << error;
    }
    void TearDown() override {
        // The hooks set by the tests capture their locals by reference, so none may stay installed
        // once the test body has returned.
        ResetHooks();
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir);
    }
    // A null hook means the default behaviour. A hook added to either bridge needs its line here,
    // or it carries over into the next test.
    static void ResetHooks() {
        ResourcesLoadBridge::SetCustomLoad(nullptr);
        ResourcesLoadBridge::SetCustomLoadAll(nullptr);
        ResourcesLoadBridge::LoadPrefabHook = nullptr;
        ResourcesLoadBridge::UnLoadPrefabHook = nullptr;
        ResourcesLoadBridge::LoadSpriteHook = nullptr;
        ResourcesLoadBridge::LoadTextrueHook = nullptr;
        ShaderBridge::CustomFind = nullptr;
        ShaderBridge::CustomIsContained = nullptr;
        ShaderBridge::CustomFindAsync = nullptr;
    }
    // Asynchronous loads and deferred destruction move on only when a frame runs, so tests step
    // time by hand with this.
    static void Frame() { engine::Engine::RunFrame(0.1f); }
    fs::path dir;
};

// Two failures differ here: a folder without sprites calls back with none, while a folder that has
// sprites but not the named one does not call back at all.
TEST_F(BridgeTest, SpritePathsPickOneSpriteOfAFolderByTheNameAfterTheAt) {
    struct Row {
        const char* path;
        int calls;
        const char* name;
    } rows[] = {
        {"UI/Icons@moon", 1, "moon"},  // the named one
        {"UI/Icons", 1, "star"},       // the first
        {"UI/Icons@", 1, "star"},      // an empty name is no name
        {"UI/Icons@sun@extra", 1, "sun"},  // further parts are dropped
        {"UI/Empty@star", 1, "<none>"},    // nothing under the folder
        {"UI/Icons@comet", 0, "<none>"},   // no sprite of that name: not called
    };
    for (const Row& r : rows) {
        Got got;
        // The 7 is not a true flag, so the load runs at once and the calls can be checked without
        // a frame.
        ResourcesLoadBridge::Load(r.path, engine::ClassOf<engine::Sprite>(), got.Callback(), Params({7}));
        EXPECT_EQ(got.calls, r.calls) << r.path;
        EXPECT_EQ(got.Name(), r.name) << r.path;
        // Without a call `param` is still null, and reading its size would crash the test.
        if (got.calls) {
            EXPECT_EQ(got.param->size(), 1u) << r.path;  // the caller's values, handed through
        }
    }
}

TEST_F(BridgeTest, ATrueFirstParameterLoadsAsynchronouslyOtherwiseAtOnce) {
    Got sync;
    ResourcesLoadBridge::Load("UI/Bg/main", engine::ClassOf<engine::Texture2D>(), sync.Callback(), Params({}));
    EXPECT_EQ(sync.calls, 1);
    EXPECT_EQ(sync.Name(), "main");
    // The array without values passed in reaches the completion as a null Args.
    EXPECT_TRUE(sync.paramIsNone);

    Got flagFalse;
    // A false flag counts as no flag: the completion has run before Load returns.
    ResourcesLoadBridge::Load("UI/Bg/main", engine::ClassOf<engine::Texture2D>(), flagFalse.Callback(),
                              Params({false}));
    EXPECT_EQ(flagFalse.calls, 1);

    Got async;
    ResourcesLoadBridge::Load("UI/Bg/main", engine::ClassOf<engine::Texture2D>(), async.Callback(), Params({true, 5}));
    // With a true flag nothing is delivered inside Load; the completion waits for the frame below.
    EXPECT_EQ(async.calls, 0);
    // The asynchronous load has put a helper object into the scene, which is found by its name and
    // carries the same text as its tag.
    GameObject* handler = GameObject::Find("LoadAsyncHandler");
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->CompareTag("LoadAsyncHandler"));
    Frame();
    EXPECT_EQ(async.calls, 1);
    EXPECT_EQ(async.Name(), "main");
    // The asynchronous path hands over an array without values instead of none: neither the flag
    // nor the 5 arrives.
    ASSERT_FALSE(async.paramIsNone);
    EXPECT_TRUE(async.param->empty());
}

TEST_F(BridgeTest, QueuedAsynchronousLoadsCompleteInOrderOneReadAtATime) {
    // Storing the frame number beside the name proves both the order and the pace of one load per
    // frame.
    std::vector<std::pair<int, std::string>> order;  // frame, asset
    auto record = [&](std::shared_ptr<Object> a, core::Args) {
        order.emplace_back(engine::Time::FrameCount(), a ? a->Name() : "<none>");
    };
    // All three requests are made before any frame runs, so they wait in the queue together.
    for (const char* p : {"Text/a", "Text/missing", "Text/c"})
        ResourcesLoadBridge::Load(p, engine::ClassOf<engine::TextAsset>(), record, Params({true}));
    // Three loads take frames 1 to 3; the fourth frame runs with nothing left to load, before the
    // flag is checked.
    for (int i = 0; i < 4; ++i) Frame();
    // The missing asset uses up a frame of its own and reports none, without holding up the
    // request behind it.
    EXPECT_EQ(order, (std::vector<std::pair<int, std::string>>{{1, "a"}, {2, "<none>"}, {3, "c"}}));
    auto* handler = GameObject::Find("LoadAsyncHandler")->GetComponent<FrameWork::LoadAsyncHandler>();
    EXPECT_FALSE(handler->_loading);

    // A new request after the queue ran dry starts the routine again.
    ResourcesLoadBridge::Load("Text/b", engine::ClassOf<engine::TextAsset>(), record, Params({true}));
    // The flag is set inside Load itself, before the next frame runs.
    EXPECT_TRUE(handler->_loading);
    Frame();
    EXPECT_EQ(order.back().second, "b");
}

TEST_F(BridgeTest, DestroyingTheHandlerDropsWaitingRequestsAndTheNextRequestMakesANewOne) {
    int calls = 0;
    auto count = [&](std::shared_ptr<Object>, core::Args) { ++calls; };
    ResourcesLoadBridge::Load("Text/a", engine::ClassOf<engine::TextAsset>(), count, Params({true}));
    ResourcesLoadBridge::Load("Text/b", engine::ClassOf<engine::TextAsset>(), count, Params({true}));
    // The Ref is kept so that the old object's address can still be compared after its
    // destruction.
    engine::Ref<GameObject> first(GameObject::Find("LoadAsyncHandler"));
    engine::DestroyImmediate(first.Get());
    // Two frames would have been enough for both requests at one load per frame, so a count of
    // zero means they were dropped.
    Frame();
    Frame();
    EXPECT_EQ(calls, 0);

    ResourcesLoadBridge::Load("Text/c", engine::ClassOf<engine::TextAsset>(), count, Params({true}));
    GameObject* second = GameObject::Find("LoadAsyncHandler");
    ASSERT_NE(second, nullptr);
    // Compares addresses only; the destroyed object is not read.
    EXPECT_NE(second, first.Raw());
    Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(BridgeTest, LoadPrefabMakesAnInstanceNamedExactlyLikeItsTemplate) {
    GameObject* got = nullptr;
    int calls = 0;
    // No frame runs before the check: a prefab load without parameters completes inside the call.
    ResourcesLoadBridge::LoadPrefab("Story/Role", [&](GameObject* go, core::Args) { ++calls, got = go; });
    ASSERT_EQ(calls, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Name(), "Role");
    EXPECT_TRUE(got->ActiveInHierarchy());
    // The one child is the "Body" from the packed JSON, so the instance has its template's
    // hierarchy.
    EXPECT_EQ(got->GetTransform()->ChildCount(), 1);

    // `got` still points to the Role instance here, so the null checked below must have come from
    // this completion.
    ResourcesLoadBridge::LoadPrefab("Story/Nobody", [&](GameObject* go, core::Args) { ++calls, got = go; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, nullptr);

    std::shared_ptr<GameObject> prefab;
    // The asset load hands out the shared template, while LoadPrefab hands out an instance living
    // in the scene.
    ResourcesLoadBridge::LoadPrefabAsset("Story/Role", [&](std::shared_ptr<GameObject> p, core::Args) { prefab = p; });
    ASSERT_TRUE(prefab);
    EXPECT_FALSE(prefab->ActiveInHierarchy());  // the template itself, outside the scene

    // A Ref does not keep the object alive but can tell that it was destroyed, which a plain
    // pointer could not.
    engine::Ref<GameObject> instance;
    ResourcesLoadBridge::LoadPrefab("Story/Role", [&](GameObject* go, core::Args) { instance = go; });
    ResourcesLoadBridge::UnLoadPrefab(instance.Get());
    EXPECT_TRUE(instance);  // goes at the end of the frame
    Frame();
    EXPECT_TRUE(instance.IsMissing());
}

TEST_F(BridgeTest, LoadAllAndTypedLoads) {
    int calls = 0;
    // Starts at 99 so that the 0 below can only come from a delivered list without entries.
    std::size_t count = 99;
    ResourcesLoadBridge::LoadAll("Nowhere", engine::ClassOf<engine::Sprite>(),
                                 [&](const FrameWork::AssetList& l, core::Args) { ++calls, count = l.size(); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(count, 0u);  // none

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    // The typed form hands over sprites already cast, so no cast is needed on the caller's side.
    ResourcesLoadBridge::LoadAll<engine::Sprite>(
        "UI/Icons", [&](const std::vector<std::shared_ptr<engine::Sprite>>& l, core::Args) { sprites = l; });
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[2]->Name(), "sun");

    std::shared_ptr<engine::ScriptableObject> settings;
    ResourcesLoadBridge::LoadScriptableObject("Settings/Game", [&](auto so, core::Args) { settings = so; });
    EXPECT_TRUE(settings);
    std::shared_ptr<engine::Texture2D> tex;
    ResourcesLoadBridge::LoadTextrue("UI/Bg/main", [&](auto t, core::Args) { tex = t; });
    EXPECT_TRUE(tex);
    std::shared_ptr<engine::Sprite> sprite;
    // The typed sprite load understands the name after the at sign as well.
    ResourcesLoadBridge::LoadSprite("UI/Icons@sun", [&](auto s, core::Args) { sprite = s; });
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->Name(), "sun");
    // A typed load of the wrong kind gives none.
    std::shared_ptr<engine::Texture2D> wrong = tex;
    // `wrong` starts out holding the texture, so ending up null shows that the completion ran and
    // passed none for a text asset.
    ResourcesLoadBridge::Load<engine::Texture2D>("Text/a", [&](auto t, core::Args) { wrong = t; });
    EXPECT_EQ(wrong, nullptr);
}

TEST_F(BridgeTest, ALoadHookReplacesTheDefaultExceptForSpritesUntilItIsRemoved) {
    std::vector<std::string> hooked;
    core::Args hookedParam;
    // The hook takes over the whole load, including the duty to call `done`; this one answers at
    // once with no asset.
    ResourcesLoadBridge::SetCustomLoad(
        [&](const std::string& path, const engine::AssetClass& type, FrameWork::LoadFinishCallBack done, core::Args p) {
            hooked.push_back(path + ":" + type.name);
            hookedParam = p;
            done(nullptr, p);
        });
    EXPECT_TRUE(ResourcesLoadBridge::CustomLoad());
    // By default the leading true would make the load asynchronous. The hook gets it untouched,
    // and the completion runs without a frame.
    core::Args param = Params({true, "x"});
    Got tex;
    ResourcesLoadBridge::Load("UI/Bg/main", engine::ClassOf<engine::Texture2D>(), tex.Callback(), param);
    EXPECT_EQ(hooked, (std::vector<std::string>{"UI/Bg/main:Texture2D"}));
    // Compares the shared pointers, so the hook must receive the very same array and not an equal
    // copy.
    EXPECT_EQ(hookedParam, param);  // unchanged, not read as a flag
    EXPECT_EQ(tex.calls, 1);
    EXPECT_EQ(tex.asset, nullptr);

    Got sprite;
    ResourcesLoadBridge::Load("UI/Icons@moon", engine::ClassOf<engine::Sprite>(), sprite.Callback());
    // Still the one entry from the texture load: the sprite load went past this hook and found its
    // sprite by the default way.
    EXPECT_EQ(hooked.size(), 1u);
    EXPECT_EQ(sprite.Name(), "moon");

    // Setting null brings the default back, so the next load finds the real asset and the hook's
    // list does not grow.
    ResourcesLoadBridge::SetCustomLoad(nullptr);
    Got after;
    ResourcesLoadBridge::Load("UI/Bg/main", engine::ClassOf<engine::Texture2D>(), after.Callback());
    EXPECT_EQ(hooked.size(), 1u);
    EXPECT_EQ(after.Name(), "main");

    // The load-all hook takes the sprite path too.
    int allHooked = 0;
    // A sprite path is resolved by loading all sprites of the folder and picking one, which is why
    // this hook sees a single-sprite load.
    ResourcesLoadBridge::SetCustomLoadAll(
        [&](const std::string&, const engine::AssetClass&, FrameWork::LoadAllFinishCallBack done, core::Args p) {
            ++allHooked;
            // With an empty list there is nothing to pick from, so the sprite's completion is
            // called once with none, as for "UI/Empty@star".
            done({}, p);
        });
    Got viaAll;
    ResourcesLoadBridge::Load("UI/Icons@moon", engine::ClassOf<engine::Sprite>(), viaAll.Callback());
    EXPECT_EQ(allHooked, 1);
    EXPECT_EQ(viaAll.calls, 1);
    EXPECT_EQ(viaAll.asset, nullptr);
}

TEST_F(BridgeTest, PrefabSpriteAndTextureHooksTakeTheirLoads) {
    GameObject* made = GameObject::Create("FromHook");
    // The hook ignores the path and returns an object that already exists, so getting `made` back
    // rules out the default load.
    ResourcesLoadBridge::LoadPrefabHook = [&](const std::string&, FrameWork::PrefabFinishCallBack done, core::Args p) {
        done(made, p);
    };
    GameObject* got = nullptr;
    ResourcesLoadBridge::LoadPrefab("Story/Role", [&](GameObject* go, core::Args) { got = go; });
    EXPECT_EQ(got, made);

    std::vector<GameObject*> unloaded;
    // Only records the object; with the hook set, destroying it is the hook's business.
    ResourcesLoadBridge::UnLoadPrefabHook = [&](GameObject* go, core::Args) { unloaded.push_back(go); };
    ResourcesLoadBridge::UnLoadPrefab(made);
    // Default unloading takes effect at the end of a frame, so one has to pass before the object
    // can be said to have survived.
    Frame();
    EXPECT_EQ(unloaded, (std::vector<GameObject*>{made}));
    EXPECT_FALSE(made->IsDestroyed());

    int textures = 0;
    ResourcesLoadBridge::LoadTextrueHook = [&](const std::string&, auto, core::Args) { ++textures; };
    // The null completion is fine here because the hook counts the call and never uses it.
    ResourcesLoadBridge::LoadTextrue("UI/Bg/main", nullptr);
    EXPECT_EQ(textures, 1);
}

TEST_F(BridgeTest, ShaderLookUpsGoThroughTheirHooks) {
    // Loading the shader asset makes it known to the engine's look-up.
    Got loaded;
    ResourcesLoadBridge::Load("Shaders/Unlit", engine::ClassOf<engine::Shader>(), loaded.Callback());
    ASSERT_TRUE(loaded.asset);
    engine::Shader* engineShader = engine::Shader::Find("Custom/Unlit");
    ASSERT_NE(engineShader, nullptr);
    // Without a hook the bridge returns the engine's own shader object, and null for an unknown
    // name.
    EXPECT_EQ(ShaderBridge::Find("Custom/Unlit"), engineShader);
    EXPECT_EQ(ShaderBridge::Find("Custom/None"), nullptr);

    // A null from the hook is final: the bridge does not go on to ask the engine, which does know
    // this shader.
    ShaderBridge::CustomFind = [](const std::string&) -> engine::Shader* { return nullptr; };
    EXPECT_EQ(ShaderBridge::Find("Custom/Unlit"), nullptr);

    // Without CustomFindAsync the engine answers at once, whatever CustomFind says.
    engine::Shader* got = nullptr;
    int calls = 0;
    // CustomFind is still set and answers null, yet this look-up gets the engine's shader.
    ShaderBridge::FindAsync("Custom/Unlit", [&](engine::Shader* s) { ++calls, got = s; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, engineShader);

    FrameWork::ShaderFindCallBack pending;
    // The hook stores the completion instead of calling it, so the test decides when the answer
    // arrives.
    ShaderBridge::CustomFindAsync = [&](const std::string&, FrameWork::ShaderFindCallBack cb) { pending = cb; };
    ShaderBridge::FindAsync("Custom/Unlit", [&](engine::Shader* s) { ++calls, got = s; });
    // Still one call: the bridge leaves the completion entirely to the hook.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(pending);
    // Answering with null turns `got` from the engine's shader to none, showing that the hook's
    // answer is what the caller gets.
    pending(nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, nullptr);
}

}  // namespace
