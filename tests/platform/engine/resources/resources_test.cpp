// The engine's built-in resources, read from a "resources" bundle packed here.
#include "platform/engine/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Gives each test its own empty data folder and a freshly reset engine and console. The bundle is
// not written here: a test calls Pack when it wants one, so the tests for an absent and a damaged
// file start from a folder that holds none.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        // The process id keeps parallel test processes apart, and the test name keeps the tests of
        // one process apart.
        dir = fs::temp_directory_path() / ("qn_builtin_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown may have left a folder of the same name, and a bundle
        // in it would spoil the test that expects no file.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Application::SetDataPath(dir.string());
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        fs::remove_all(dir);
    }
    void Pack() {
        PackBundle b;
        b.name = "resources";
        b.assets.push_back(PackAsset::Text("Config/Hello", "hello"));
        // Star is packed before moon, and LoadAll is expected to return them in that order, not
        // sorted by name.
        b.assets.push_back(PackAsset::Json("Sprite", "UI/Icons/star", R"({"texture":"star"})"));
        b.assets.push_back(PackAsset::Json("Sprite", "UI/Icons/moon", R"({"texture":"moon"})"));
        // This path begins with the text "UI/Icons" without lying in that folder, so matching on
        // bare characters would wrongly take it.
        b.assets.push_back(PackAsset::Json("Sprite", "UI/IconsExtra/sun", R"({"texture":"sun"})"));
        b.assets.push_back(PackAsset::Json("GameObject", "Story/Role", R"({"name":"Role","children":[{"name":"Body"}]})"));
        b.assets.push_back(PackAsset::Json("Shader", "Shaders/Unlit", R"({"name":"Custom/Unlit"})"));
        std::string error;
        ASSERT_TRUE(BundlePacker::WriteBundle(b, dir.string(), error)) << error;
    }
    fs::path dir;
};

TEST_F(ResourcesTest, LoadFindsAnAssetByPathAndKindAndNamesItAfterItsLastPart) {
    Pack();
    auto text = Resources::Load<TextAsset>("Config/Hello");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "hello");
    EXPECT_EQ(text->Name(), "Hello");
    EXPECT_EQ(Resources::Load<TextAsset>("config/hello"), text);  // the same object, any case
    EXPECT_EQ(Resources::Load<Sprite>("Config/Hello"), nullptr);  // another kind
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Missing"), nullptr);
    auto role = Resources::Load<GameObject>("Story/Role");
    ASSERT_TRUE(role);
    EXPECT_EQ(role->Name(), "Role");
    auto shader = Resources::Load<Shader>("Shaders/Unlit");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->Name(), "Custom/Unlit");  // a shader keeps the name it gives itself
    EXPECT_EQ(Shader::Find("Custom/Unlit"), shader.get());
}

TEST_F(ResourcesTest, LoadAllTakesEveryAssetOfTheKindBelowAFolder) {
    Pack();
    auto icons = Resources::LoadAll("UI/Icons", ClassOf<Sprite>());
    ASSERT_EQ(icons.size(), 2u);  // not UI/IconsExtra
    EXPECT_EQ(icons[0]->Name(), "star");
    EXPECT_EQ(icons[1]->Name(), "moon");
    EXPECT_EQ(Resources::LoadAll("UI", ClassOf<Sprite>()).size(), 3u);
    // The path of a single asset also works as the folder and yields just that asset.
    EXPECT_EQ(Resources::LoadAll("UI/Icons/star", ClassOf<Sprite>()).size(), 1u);
    EXPECT_TRUE(Resources::LoadAll("UI/Icons", ClassOf<TextAsset>()).empty());
    EXPECT_TRUE(Resources::LoadAll("Nowhere", ClassOf<Sprite>()).empty());
}

TEST_F(ResourcesTest, ARequestIsDoneOnTheNextFrame) {
    Pack();
    auto req = Resources::LoadAsync("Config/Hello", ClassOf<TextAsset>());
    EXPECT_FALSE(req->IsDone());
    Engine::RunFrame(0.1f);
    EXPECT_TRUE(req->IsDone());
    ASSERT_TRUE(req->asset());
    EXPECT_EQ(req->asset()->Name(), "Hello");

    auto missing = Resources::LoadAsync("Config/Nope", ClassOf<TextAsset>());
    // Reading the asset before another frame has run ends the request on the spot, so this line
    // must stay ahead of the IsDone check.
    EXPECT_EQ(missing->asset(), nullptr);  // finished early, none
    EXPECT_TRUE(missing->IsDone());
}

TEST_F(ResourcesTest, WithoutAPackagedFileEveryLoadGivesNoneQuietly) {
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Hello"), nullptr);
    EXPECT_TRUE(Resources::LoadAll("", ClassOf<Object>()).empty());
    // An absent bundle file is a normal state and logs nothing, unlike the damaged one in the next
    // test.
    EXPECT_TRUE(Console::Entries().empty());
}

TEST_F(ResourcesTest, ADamagedFileIsReportedOnceAndGivesNone) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the first load.
    std::ofstream(dir / "resources", std::ios::binary) << "not a bundle";
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Hello"), nullptr);
    // The second load must not report the failure again, or the count below would be 2.
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Hello"), nullptr);
    int errors = 0;
    for (const auto& e : Console::Entries()) errors += e.type == LogType::Error;
    EXPECT_EQ(errors, 1);
}

TEST_F(ResourcesTest, TheBundleIsOpenedAgainAfterItWasClosedOrTheFolderChanged) {
    Pack();
    ASSERT_TRUE(Resources::Load<TextAsset>("Config/Hello"));
    AssetBundle::UnloadAllAssetBundles(true);
    EXPECT_TRUE(Resources::Load<TextAsset>("Config/Hello"));
    // The packed file still lies in the old folder, so a null result shows that loads follow the
    // data path and not the bundle opened before.
    Application::SetDataPath((dir / "elsewhere").string());
    EXPECT_EQ(Resources::Load<TextAsset>("Config/Hello"), nullptr);
}

}  // namespace
