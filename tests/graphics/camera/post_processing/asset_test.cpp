// "PostProcessingAsset" among the built-in resources, packed into a real bundle on disk: its
// overrides replace a layer's own; a damaged asset loads as none with the reader's error; bad
// entries are left out with one warning each.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/bundle_packer.h"
#include "post_fixture.h"

namespace post_test {
namespace {

// Writes an asset as JSON text, packs it into a bundle, points the engine at that bundle, and then
// looks at what a layer ends up with and which lines the console holds. Pack has to run before the
// layer is created or enabled again, because that is when the layer takes its overrides. The JSON
// holds names and qualities as two lists that are paired by index. The bundle lives in a folder
// that is emptied before each test and removed after it.
class PostAssetTest : public PostFixture {
protected:
    void SetUp() override {
        PostFixture::SetUp();
        // One folder a process: ctest runs the cases of this file side by side.
        dir_ = std::filesystem::path(::testing::TempDir()) / ("post_asset_" + std::to_string(::getpid()));
        // An earlier process with the same id may have left files here. They would otherwise be
        // packed along with the new asset.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "src");
    }
    void TearDown() override {
        PostFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // Packs the resources with "PostProcessingAsset.asset" holding `data` as its settings.
    void Pack(const std::string& data, const std::string& type = "PostProcessAsset") {
        // The stream is a temporary that is closed at the end of this statement, so the file is
        // complete before the packer reads it. data goes in unquoted and must be valid JSON by
        // itself: "5" makes the settings a number.
        std::ofstream(dir_ / "src" / "PostProcessingAsset.asset") << R"({"type":")" << type << R"(","data":)" << data << "}";
        std::string error;
        // A failed assertion leaves only this helper, not the calling test. The test goes on with
        // the failure recorded and the data path unchanged.
        ASSERT_TRUE(engine::BundlePacker::PackResources((dir_ / "src").string(), dir_.string(), error)) << error;
        engine::Application::SetDataPath(dir_.string());
    }
    static int Warnings() {
        int n = 0;
        // The comparison adds 1 for a warning and 0 for other entries.
        for (const auto& e : engine::Console::Entries()) n += e.type == engine::LogType::Warning;
        return n;
    }
    std::filesystem::path dir_;
};

TEST_F(PostAssetTest, OverridesReplaceTheLayersOwn) {
    // A quality may be written as a number or as a name: 2 is read as Low and "Medium" as Medium.
    Pack(R"({"postProcessData":{"m_SpecificName":["CBloom","CVignette"],"m_SpecificQuality":[2,"Medium"]}})");
    CPostProcessLayer* layer = CameraWithLayer();
    EXPECT_EQ(layer->m_SpecificName, (std::vector<std::string>{"CBloom", "CVignette"}));
    EXPECT_EQ(layer->m_SpecificQuality, (std::vector<Quality>{Quality::Low, Quality::Medium}));
    // The overrides must arrive in two places: in the layer's own lists and in the manager's
    // merged list, where they are stored as pairs.
    const auto& list = CPostProcessManager::instance().SpecificList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (std::pair<std::string, Quality>{"CVignette", Quality::Medium}));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(PostAssetTest, DamagedAssetLoadsAsNoneAndLayersKeepTheirOwn) {
    struct Case {
        const char* what;
        std::string data;
        std::string error;  // a part of the load's error line
    };
    const std::vector<Case> cases = {
        {"settings that are no object", "5", "its settings can't be read: "},
        {"names that are no list", R"({"postProcessData":{"m_SpecificName":"CBloom"}})", "a list is required"},
        {"a quality of no name", R"({"postProcessData":{"m_SpecificName":["CBloom"],"m_SpecificQuality":["Ultra"]}})",
         "Requested value 'Ultra' was not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        // Clears the lines of the previous case, whose error about the same asset could otherwise
        // be taken for this one's.
        engine::Console::Clear();
        Pack(c.data);
        EXPECT_EQ(engine::Resources::Load<engine::ScriptableObject>(PostProcessAsset::kAssetName), nullptr);
        // One single entry has to be an error, name the asset and hold the expected part. Pieces
        // spread over several lines do not count.
        bool named = false;
        for (const auto& e : engine::Console::Entries())
            named = named || (e.type == engine::LogType::Error && e.text.find("\"PostProcessingAsset\"") != std::string::npos &&
                              e.text.find(c.error) != std::string::npos);
        EXPECT_TRUE(named);
        auto* go = engine::GameObject::Create("Cam");
        go->AddComponent<engine::Camera>();
        auto* layer = go->AddComponent<CPostProcessLayer>();
        layer->m_SpecificName = {"CSunShafts"};
        layer->m_SpecificQuality = {Quality::Medium};
        // The layer was enabled before its lists were filled. Turning it off and on makes it look
        // for the asset again, now with values of its own that a failed load must leave alone.
        layer->SetEnabled(false);
        layer->SetEnabled(true);
        EXPECT_EQ(layer->m_SpecificName, std::vector<std::string>{"CSunShafts"});
        EXPECT_EQ(layer->m_SpecificQuality, std::vector<Quality>{Quality::Medium});
    }
}

TEST_F(PostAssetTest, AnAssetOfAnotherTypeLeavesTheLayersOwn) {
    // The bundle and its JSON can be read and only the type name differs, so this is a matter of
    // the wrong type and not of damage.
    Pack(R"({"m_SpecificName":["CBloom"]})", "SomethingElse");
    auto* go = engine::GameObject::Create("Cam");
    go->AddComponent<engine::Camera>();
    auto* layer = go->AddComponent<CPostProcessLayer>();
    EXPECT_TRUE(layer->m_SpecificName.empty());
    EXPECT_TRUE(CPostProcessManager::instance().SpecificList().empty());
}

TEST_F(PostAssetTest, BadEntriesAreLeftOutWithOneWarningEach) {
    // Four names meet three qualities. CFog is no effect, CBloom has the unknown 7, and CSunShafts
    // at index 3 has no partner. Only CVignette with 0, read as High, remains.
    Pack(R"({"postProcessData":{"m_SpecificName":["CFog","CBloom","CVignette","CSunShafts"],"m_SpecificQuality":[1,7,0]}})");
    CPostProcessLayer* layer = CameraWithLayer();
    // A bad entry goes out with its name and its quality together. If only the name were removed,
    // CVignette would slip onto the value of another entry.
    EXPECT_EQ(layer->m_SpecificName, std::vector<std::string>{"CVignette"});
    EXPECT_EQ(layer->m_SpecificQuality, std::vector<Quality>{Quality::High});
    std::vector<std::string> warnings;
    for (const auto& e : engine::Console::Entries())
        if (e.type == engine::LogType::Warning) warnings.push_back(e.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "PostProcessAsset \"PostProcessingAsset\": entry 0 (\"CFog\") names no effect; it is left out",
                            "PostProcessAsset \"PostProcessingAsset\": entry 1 (\"CBloom\") has the unknown quality 7; it is left out",
                            "PostProcessAsset \"PostProcessingAsset\": entry 3 (\"CSunShafts\") has no quality; it is left out"}));
    // A second layer reads the same asset quietly.
    auto* second = engine::GameObject::Create("Second")->AddComponent<CPostProcessLayer>();
    EXPECT_EQ(second->m_SpecificName, std::vector<std::string>{"CVignette"});
    // The count is still the 3 from the first layer, so the warnings are not given again for each
    // layer.
    EXPECT_EQ(Warnings(), 3);
}

}  // namespace
}  // namespace post_test
