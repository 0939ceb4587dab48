// Shader declarations and meshes read from a bundle packed here: good ones load with what they
// declare; a damaged description gives the reader's console error naming the asset and a null
// asset, and the rest of the bundle still loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/mesh.h"
#include "tests/platform/engine/engine_fixture.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Packs one bundle into a scratch folder, loads it back and checks what comes out. The fixture
// makes the folder before the test and removes it afterwards. The test packs a good shader and a
// good mesh with seven damaged descriptions, then asks for the damaged ones first, so a failed
// load that upset the bundle would show in the checks on the good pair.
class RenderAssetsTest : public EngineTest {
protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("qn_render_assets_" + std::to_string(::getpid()));
        // A run that was cut short can leave its folder behind, and process ids come round again.
        // Removing a path that doesn't exist is not an error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
};

TEST_F(RenderAssetsTest, ShadersAndMeshesFromABundle) {
    PackBundle b;
    b.name = "render";
    b.assets.push_back(PackAsset::Json("Shader", "toon",
                                       R"({"name":"Custom/Toon","properties":[{"name":"_Color","type":"Color"},
                                           {"name":"_MainTex","type":"Texture"}],"passes":2,"lod":300,"queue":2450})"));
    b.assets.push_back(PackAsset::Json("Mesh", "quad",
                                       R"({"vertices":[[0,0,0],[1,0,0],[1,2,0],[0,2,0]],"uv0":[[0,0],[1,0],[1,1],[0,1]],
                                           "colors":[[1,0,0,1],[1,0,0,1],[1,0,0,1],[1,0,0,1]],"triangles":[0,1,2,0,2,3]})"));
    // One damaged description and the end of the message it must give. In "farIndex", three
    // vertices allow the indices 0 to 2, so 3 is the first one out of range.
    struct Bad {
        const char* kind;
        const char* name;
        const char* json;
        const char* why;
    } bad[] = {
        {"Shader", "noList", R"({"properties":{"name":"_Color"}})", "its \"properties\" is not a list"},
        {"Shader", "oddType", R"({"properties":[{"name":"_X","type":"Quaternion"}]})",
         "the property \"_X\" has the unknown type \"Quaternion\""},
        {"Shader", "noPasses", R"({"passes":0})", "its \"passes\" is not a whole number from 1"},
        {"Mesh", "farIndex", R"({"vertices":[[0,0,0],[1,0,0],[0,1,0]],"triangles":[0,1,3]})",
         "\"triangles\" names a vertex the mesh doesn't have"},
        {"Mesh", "shortUv", R"({"vertices":[[0,0,0],[1,0,0]],"uv1":[[0,0]]})", "\"uv1\" has 1 entries for 2 vertices"},
        {"Mesh", "flatVertex", R"({"vertices":[[0,0]]})", "an entry of \"vertices\" is not 3 numbers"},
        {"Mesh", "notJson", "[1,2", "its description is not a JSON object"},
    };
    for (const Bad& x : bad) b.assets.push_back(PackAsset::Json(x.kind, x.name, x.json));
    std::string error;
    // Packing must succeed even with the damaged descriptions: they are reported on loading, not
    // on writing.
    ASSERT_TRUE(BundlePacker::WriteBundle(b, dir.string(), error)) << error;
    AssetBundle* bundle = AssetBundle::LoadFromFile((dir / "render").string());
    ASSERT_NE(bundle, nullptr);

    for (const Bad& x : bad) {
        // Asking for the base class lets one call serve shaders and meshes alike.
        EXPECT_EQ(bundle->LoadAsset(x.name, ClassOf<Object>()), nullptr) << x.name;
        EXPECT_TRUE(Console::Contains(LogType::Error, std::string("The asset \"") + x.name + "\" of the asset bundle \"render\" can't be loaded: " + x.why))
            << x.name;
    }

    auto toon = bundle->LoadAsset<Shader>("toon");
    ASSERT_NE(toon, nullptr);
    EXPECT_EQ(toon->Name(), "Custom/Toon");
    EXPECT_EQ(toon->passCount, 2);
    EXPECT_EQ(toon->maximumLOD, 300);
    EXPECT_EQ(toon->renderQueue, 2450);
    // Stops the test here on a wrong count, because properties[1] is read below.
    ASSERT_EQ(toon->properties.size(), 2u);
    EXPECT_EQ(toon->FindPropertyIndex("_MainTex"), 1);
    EXPECT_EQ(toon->properties[1].type, Shader::PropertyType::Texture);
    // A material of that shader takes its queue and its declared properties.
    Material m;
    // The material finds the shader by the name it declares, not by its asset name "toon".
    m.shaderName = "Custom/Toon";
    EXPECT_EQ(m.GetShader(), toon.get());
    EXPECT_EQ(m.RenderQueue(), 2450);
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_FALSE(m.HasProperty("_Glow"));

    // Counted after the damaged meshes were tried, so the difference is the quad's alone.
    const int meshes = Mesh::LiveCount();
    auto quad = bundle->LoadAsset<Mesh>("quad");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(Mesh::LiveCount(), meshes + 1);
    EXPECT_EQ(quad->VertexCount(), 4);
    EXPECT_EQ(quad->triangles, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(quad->uv[0][2], Vector2(1, 1));
    EXPECT_TRUE(quad->uv[1].empty());
    EXPECT_EQ(quad->colors[3], Color(1, 0, 0, 1));
    EXPECT_EQ(quad->bounds, Bounds::FromMinMax({0, 0, 0}, {1, 2, 0}));
    // Two indices don't make a triangle: the call is refused and the six already there stay.
    EXPECT_FALSE(quad->SetTriangles({0, 1}));
    EXPECT_EQ(quad->triangles.size(), 6u);
}

}  // namespace
