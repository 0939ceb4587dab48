// ActiveStateTracker against a real Lua environment, MeshChecker's material swap, SDFtest's bake,
// and the small test components.
#include <lua.hpp>

#include <fstream>
#include <iterator>

#include "debug_fixture.h"
#include "graphics/debug_tools/mesh_checker.h"
#include "graphics/debug_tools/sdf_test.h"
#include "graphics/debug_tools/test_components.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderer.h"

namespace {

// Holds the object for the Lua callback below, which has to be a captureless lambda and so cannot
// carry the pointer itself. It doesn't own the object.
engine::GameObject* g_watched = nullptr;

class InspectionTest : public DebugToolsTest {
protected:
    // The pointer is dropped before the base TearDown resets the engine. Both it and the quitting
    // flag are static, so a value left by one test would reach the next one in the same process.
    void TearDown() override {
        g_watched = nullptr;
        LuaManager::mApplicationIsQuitting = false;
        DebugToolsTest::TearDown();
    }
    // Copies the texts of the error entries in console order, so a test can check count and
    // position exactly, and the result stays valid after Console::Clear.
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        return out;
    }
};

}  // namespace

// A Lua function that switches the watched object off is named in the reported traceback.
TEST_F(InspectionTest, TrackerNamesTheLuaFunctionThatDeactivatedTheObject) {
    LuaManager* host = LuaManager::Instance();
    ASSERT_TRUE(host && host->luaEnv);
    g_watched = engine::GameObject::Create("Watched");
    auto* tracker = g_watched->AddComponent<ActiveStateTracker>();
    tracker->id = ActiveStateTracker::kReportedId;
    EXPECT_TRUE(tracker->lastActiveState);
    lua_State* L = host->luaEnv->L();
    // A lambda without captures converts to the plain function pointer that Lua expects. Returning
    // 0 tells Lua that no results were pushed.
    lua_pushcfunction(L, [](lua_State*) -> int {
        g_watched->SetActive(false);
        return 0;
    });
    lua_setglobal(L, "HideWatched");
    // Drops whatever the set-up logged, so the count of three errors below covers the script
    // alone.
    engine::Console::Clear();
    // HideWatched runs while CloseTheWatchedPanel is still on the Lua call stack, which is how the
    // traceback can name it. Writing "return HideWatched()" would make it a tail call and lose
    // that frame.
    host->luaEnv->DoString("function CloseTheWatchedPanel() HideWatched() end CloseTheWatchedPanel()", "panel");
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Active state changed from True to False");
    EXPECT_EQ(errors[1], "200000001");
    EXPECT_EQ(errors[2].rfind("stack traceback:", 0), 0u) << errors[2];
    EXPECT_NE(errors[2].find("CloseTheWatchedPanel"), std::string::npos) << errors[2];
    EXPECT_FALSE(tracker->lastActiveState);
}

TEST_F(InspectionTest, TrackerReportsOnlyItsIdAndDisablingWhileActive) {
    auto* go = engine::GameObject::Create("Watched");
    auto* other = go->AddComponent<ActiveStateTracker>();
    // Any id other than kReportedId will do here; the tracker with id 5 must stay silent when it
    // is disabled.
    other->id = 5;
    auto* tracker = go->AddComponent<ActiveStateTracker>();
    tracker->id = ActiveStateTracker::kReportedId;
    engine::Console::Clear();
    other->SetEnabled(false);
    EXPECT_TRUE(Errors().empty());
    tracker->SetEnabled(false);  // no Lua host: the two lines only
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    // Only the component was disabled and the object stays active, so the old and the new state
    // both read True. The report comes from the disabling, not from a change of state.
    EXPECT_EQ(errors[0], "Active state changed from True to True");
}

namespace {

class MeshCheckerTest : public DebugToolsTest {
protected:
    // Opens a bundle holding the checker shader, so that the engine finds it by name.
    void LoadCheckerShader() {
        // Writes the bundle into the test's own root folder under its name, "checker", then opens
        // that same file. TearDown removes it with the folder. The ASSERT macros need a function
        // returning void, and they leave only this helper, not the calling test.
        engine::PackBundle b;
        b.name = "checker";
        b.assets.push_back(engine::PackAsset::Json("Shader", "checker", R"({"name":"FrameworkTools/ModelChecker"})"));
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, root.string(), error)) << error;
        engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile((root / "checker").string());
        ASSERT_TRUE(bundle);
        ASSERT_EQ(bundle->LoadAllAssets(engine::ClassOf<engine::Shader>()).size(), 1u);
    }
    // Each call makes new materials. The different names let a test see which slot a material came
    // back to.
    static std::vector<std::shared_ptr<engine::Material>> ThreeMaterials() {
        std::vector<std::shared_ptr<engine::Material>> m;
        for (const char* n : {"skin", "cloth", "metal"}) {
            m.push_back(std::make_shared<engine::Material>());
            m.back()->SetName(n);
        }
        return m;
    }
};

}  // namespace

TEST_F(MeshCheckerTest, SwapsEverySlotAndGivesThemBackWhenDisabled) {
    auto* go = engine::GameObject::Create("Model");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterials(ThreeMaterials());
    auto* checker = go->AddComponent<FrameWork::Utility::MeshChecker>();
    Frame();
    Frame();
    EXPECT_FALSE(checker->cMaterial);  // no shader yet: waits
    checker->SetViewType(2);           // nothing before set-up
    LoadCheckerShader();
    // The checker looks for its shader again while it waits, so one frame after loading is enough
    // for the swap.
    Frame();
    ASSERT_TRUE(checker->cMaterial);
    EXPECT_EQ(checker->cMaterial->shaderName, "FrameworkTools/ModelChecker");
    ASSERT_EQ(renderer->SharedMaterials().size(), 3u);
    // All three slots share one material, so a single SetViewType call changes the view of the
    // whole model.
    for (const auto& m : renderer->SharedMaterials()) EXPECT_EQ(m, checker->cMaterial);
    checker->SetViewType(3, std::make_shared<engine::Texture2D>());
    EXPECT_EQ(checker->cMaterial->GetFloat("_checkType"), 3);
    EXPECT_TRUE(checker->cMaterial->GetTexture("_MainTex"));
    // Taken as a copy, so the comparison after the disabling doesn't depend on what the checker
    // does with its own list.
    const auto before = checker->orginalMaterials;
    checker->SetEnabled(false);
    ASSERT_EQ(renderer->SharedMaterials().size(), 3u);
    EXPECT_EQ(renderer->SharedMaterials(), before);
    // The suffix shows that the renderer's instances came back rather than the materials handed in
    // above, which is why the test compares with the saved list. "cloth" in slot 1 also shows that
    // the order was kept.
    EXPECT_EQ(renderer->SharedMaterials()[1]->Name(), "cloth (Instance)");  // its own instances
    EXPECT_FALSE(checker->cMaterial);
    checker->SetEnabled(true);  // swaps afresh
    Frame();
    ASSERT_TRUE(checker->cMaterial);
    EXPECT_EQ(renderer->SharedMaterials()[0], checker->cMaterial);
}

TEST_F(MeshCheckerTest, LineAndParticleRenderersAreLeftAlone) {
    // With the shader loaded first, a missing cMaterial can only come from the kind of renderer,
    // not from waiting for the shader.
    LoadCheckerShader();
    for (int kind = 0; kind < 2; ++kind) {
        auto* go = engine::GameObject::Create("Fx");
        // The two pointer types have no common type of their own, so one arm is cast to the base
        // and the other then converts to it.
        engine::Renderer* r = kind == 0 ? static_cast<engine::Renderer*>(go->AddComponent<engine::LineRenderer>())
                                        : go->AddComponent<engine::ParticleSystemRenderer>();
        r->SetSharedMaterials(ThreeMaterials());
        const auto before = r->SharedMaterials();
        auto* checker = go->AddComponent<FrameWork::Utility::MeshChecker>();
        Frame();
        Frame();
        EXPECT_FALSE(checker->cMaterial);
        EXPECT_EQ(r->SharedMaterials(), before);
    }
}

TEST_F(InspectionTest, SdfBakesOncePerSwitchOnAndSavesPng) {
    auto* go = engine::GameObject::Create("Sdf");
    auto* sdf = go->AddComponent<SDFtest>();
    sdf->inputTexture = std::make_shared<engine::Texture2D>(100, 60, engine::TextureFormat::RGBA32, false);
    sdf->inputTexture->SetName("glyph");
    sdf->cs = std::make_shared<engine::ComputeShader>(std::vector<std::string>{"CSMain", "BlurMain"});
    sdf->foreachCount = 7;
    const fs::path folder = root / "app/a/b/c/persist/sdf";
    // The folder must exist before the bake, because SaveCacheImage refuses a missing one instead
    // of creating it.
    fs::create_directories(folder);
    sdf->folderPath = folder.string();
    Frame();
    Frame();
    ASSERT_TRUE(sdf->tex);
    EXPECT_EQ(sdf->tex->width, 100);
    EXPECT_EQ(sdf->tex->depth, 24);
    EXPECT_TRUE(sdf->tex->enableRandomWrite);
    ASSERT_EQ(sdf->cs->dispatches.size(), 2u);
    const auto& main = sdf->cs->dispatches[0];
    EXPECT_EQ(main.kernel, "CSMain");
    // The group counts agree with the image size divided by 8 and rounded down: 100 / 8 = 12.5
    // gives 12, and 60 / 8 = 7.5 gives 7.
    EXPECT_EQ(main.groupsX, 12);
    EXPECT_EQ(main.groupsY, 7);
    EXPECT_EQ(main.groupsZ, 1);
    EXPECT_EQ(main.textures.at("inputTexture"), sdf->inputTexture.get());
    EXPECT_EQ(main.textures.at("Result"), sdf->tex.get());
    EXPECT_EQ(main.ints.at("foreachCount"), 7);
    EXPECT_EQ(main.ints.at("height"), 60);
    // This is the diagonal of the input image: the square root of 100 * 100 + 60 * 60 = 13600,
    // about 116.619.
    EXPECT_NEAR(main.floats.at("scale"), 116.619f, 0.001f);
    EXPECT_FLOAT_EQ(main.floats.at("edgeOffset"), 0.1f);
    EXPECT_EQ(sdf->cs->dispatches[1].kernel, "BlurMain");
    EXPECT_TRUE(fs::exists(folder / "glyph_SDF.png"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "Compute Over"));
    EXPECT_FALSE(sdf->ifUpdate);
    Frame();
    EXPECT_EQ(sdf->cs->dispatches.size(), 2u);  // once per switch-on
    // The bake clears ifUpdate itself, so setting it again asks for exactly one more run. Each run
    // dispatches two kernels, hence 2 becomes 4.
    sdf->ifUpdate = true;
    Frame();
    EXPECT_EQ(sdf->cs->dispatches.size(), 4u);
}

TEST_F(InspectionTest, SaveCacheImageRefusesMissingFoldersAndEscapingNames) {
    // SaveCacheImage is called directly on a component that sits on no object, so no frame has to
    // run.
    SDFtest sdf;
    engine::Texture2D img(4, 4, engine::TextureFormat::ARGB32, false);
    const std::string folder = (root / "app/a/b/c/persist").string();
    fs::create_directories(folder);
    sdf.SaveCacheImage(&img, (root / "app/missing").string(), "x.png");
    EXPECT_TRUE(Logged(engine::LogType::Error, "cls:PageViewShowControl cls:SaveCacheImage info:CacheFoder  isn't exist, path:!" +
                                                   (root / "app/missing").string()));
    // Joined to the folder, this name would land one level up, in app/a/b/c, which is where the
    // next check looks for it.
    sdf.SaveCacheImage(&img, folder, "../x.png");
    EXPECT_FALSE(fs::exists(root / "app/a/b/c/x.png"));
    // The folder is created so that the refusal can only come from its place outside the app's
    // folders, not from its absence.
    fs::create_directories(root / "elsewhere");
    sdf.SaveCacheImage(&img, (root / "elsewhere").string(), "x.png");
    EXPECT_FALSE(fs::exists(root / "elsewhere/x.png"));
    EXPECT_TRUE(ErrorStartsWith("cls:PageViewShowControl cls:SaveCacheImage info:path refused"));
    fs::create_directories(folder + "/taken.png");
    sdf.SaveCacheImage(&img, folder, "taken.png");  // a folder stands where the file would go
    EXPECT_TRUE(ErrorStartsWith("cls:PageViewShowControl cls:SaveCacheImage ExceptionInfo:"));
    // Emptied so that the check below proves the next three calls silent: a null image, an empty
    // folder and an empty name are skipped without a message.
    engine::Console::Clear();
    sdf.SaveCacheImage(nullptr, folder, "none.png");
    sdf.SaveCacheImage(&img, "", "none.png");
    sdf.SaveCacheImage(&img, folder, "");
    EXPECT_TRUE(engine::Console::Entries().empty());
    // The same image and folder succeed with a plain name, so the earlier refusals were due to
    // their arguments.
    sdf.SaveCacheImage(&img, folder, "ok.png");
    EXPECT_TRUE(fs::exists(folder + "/ok.png"));
}

TEST_F(InspectionTest, CmTestLogsVisibilityAndSkeletonTestPlaysAndCloses) {
    auto* go = engine::GameObject::Create("Cube");
    auto* r = go->AddComponent<engine::MeshRenderer>();
    go->AddComponent<CmTest>();
    Frame();
    r->SetVisible(true);
    r->SetVisible(true);  // no change: no event
    r->SetVisible(false);
    int seen = 0, left = 0;
    for (const auto& e : engine::Console::Entries()) {
        // Each comparison adds 0 or 1, so the sums count exact matches. The expected text starts
        // with the object's name, "Cube".
        seen += e.text == "Cube这个物体出现在屏幕里面了";
        left += e.text == "Cube这个物体离开屏幕里面了";
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(left, 1);

    auto* host = engine::GameObject::Create("Skeleton");
    auto* button = engine::GameObject::Create("Close")->AddComponent<engine::Button>();
    auto* sa = engine::GameObject::Create("SA")->AddComponent<engine::SkeletonGraphic>();
    auto* test = host->AddComponent<SkeletonTestCode>();
    test->close = engine::Ref<engine::Button>(button);
    test->SA = engine::Ref<engine::SkeletonGraphic>(sa);
    Frame();
    ASSERT_TRUE(sa->animationState.tracks.count(0));
    EXPECT_EQ(sa->animationState.tracks[0].animationName, "idle");
    EXPECT_TRUE(sa->animationState.tracks[0].loop);
    // The Ref turns false once its object is destroyed, so the test can ask about the host without
    // touching the raw pointer, which must not be used after the press and the frame that follow.
    engine::Ref<engine::GameObject> watched(host);
    EXPECT_TRUE(button->Press());
    Frame();
    EXPECT_FALSE(watched);
    EXPECT_TRUE(button->Press());  // the listener outlives the object harmlessly
    RunTestScene data;
    EXPECT_EQ(data.TestSceneSid, "100000001");
}
