// Templates and their keepers, initialisation with the shader bundle, remote bundles, database mode.
#include <chrono>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>

#include "apps/content_server/content_server.h"
#include "platform/engine/instantiate.h"
#include "remote_package/package_utils.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/remote_res_config.h"
#include "resource/path_manager.h"
#include "resource/string_utils.h"
#include "resource_fixture.h"

using namespace ResourceLoad;

namespace {

// Packs a template with a dependency, a bundle that holds a text where a template is asked for,
// and a shader bundle in which two assets carry the same shader name.
class PrefabShaderTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        PackAll({Bundle("prefabs/hero.prefab", {"common"},
                        {engine::PackAsset::Json("GameObject", "Hero", R"({"name":"Hero","children":[{"name":"Arm"}]})")}),
                 Bundle("common", {}, {engine::PackAsset::Text("c", "common")}),
                 Bundle("notprefab", {}, {engine::PackAsset::Text("notprefab", "x")}),
                 Bundle("allshader", {},
                        {engine::PackAsset::Json("Shader", "toon", R"({"name":"Custom/Toon"})"),
                         engine::PackAsset::Json("Shader", "toon2", R"({"name":"Custom/Toon"})"),
                         engine::PackAsset::Json("Shader", "water", R"({"name":"Custom/Water"})"),
                         engine::PackAsset::Json("ShaderVariantCollection", "warm", R"({"shaders":["Custom/Toon"]})")})});
    }
    // The key under which the template is counted: bundle path, asset name and type. A bare bundle
    // name such as "common" reads the count of the bundle instead.
    static constexpr const char* kHero = "prefabs/hero.prefab/hero.prefab(ePrefab)";
};

// Follows the counts through the life of two instances: 1 after the load, 2 once the copy is
// bound, then 1 and 0 as they are destroyed. The dependency "common" moves along with the
// template.
TEST_F(PrefabShaderTest, InstancesCarryAKeeperThatGivesTheReferenceBack) {
    std::shared_ptr<engine::GameObject> inst;
    M().LoadPrefabInstance("Prefabs/Hero.prefab", [&](std::shared_ptr<engine::GameObject> go) { inst = go; });
    Settle();
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst->Name(), "Hero");  // "(Clone)" taken out
    EXPECT_EQ(engine::GameObject::Find("Hero"), inst.get());
    auto* keeper = inst->GetComponent<PrefabAutoDestroy>();
    ASSERT_NE(keeper, nullptr);
    // The keeper stores the path as the caller wrote it and, next to it, the lower-case form.
    EXPECT_EQ(keeper->mAssetPathInit, "Prefabs/Hero.prefab");
    EXPECT_EQ(keeper->mAssetPath, "prefabs/hero.prefab");
    EXPECT_EQ(keeper->mResRef->AssetPathInit(), "Prefabs/Hero.prefab");
    EXPECT_EQ(Count(kHero), 1);
    EXPECT_EQ(Count("common"), 1);

    // A copy made by the pools takes a reference of its own.
    engine::GameObject* copy = engine::Instantiate(inst.get());
    auto* copyKeeper = copy->GetComponent<PrefabAutoDestroy>();
    ASSERT_NE(copyKeeper, nullptr);
    EXPECT_FALSE(copyKeeper->mResRef);  // a plain clone holds nothing
    // Binds the copy to the resource of the original. Without this the count would reach 0 when
    // the original is destroyed, although the copy is still alive.
    copyKeeper->AddRef(keeper->mRes);
    EXPECT_EQ(Count(kHero), 2);
    EXPECT_EQ(Count("common"), 2);

    engine::Transform* told = nullptr;
    PrefabAutoDestroy::OnKeeperDestroyed = [&](engine::Transform* t) { told = t; };
    engine::Destroy(inst.get());
    Frame();  // destroyed at the end of this frame; its release is queued
    EXPECT_NE(told, nullptr);
    // A second frame works off the queued release; before it the count has not dropped yet.
    Frame();
    EXPECT_EQ(Count(kHero), 1);
    engine::Destroy(copy);
    Frame();
    Frame();
    EXPECT_EQ(Count(kHero), 0);
    EXPECT_EQ(Count("common"), 0);
    // The hook is static and captures a local by reference, so it has to be removed before told
    // goes out of scope.
    PrefabAutoDestroy::OnKeeperDestroyed = nullptr;
}

TEST_F(PrefabShaderTest, PreloadDeliversTheTemplateAndAReference) {
    std::shared_ptr<engine::GameObject> tmpl;
    std::shared_ptr<ResRef> ref;
    M().LoadPrefab("prefabs/hero.prefab", [&](auto go, auto r) { tmpl = go; ref = r; });
    Settle();
    ASSERT_TRUE(tmpl && ref);
    EXPECT_EQ(engine::GameObject::Find("Hero"), nullptr);  // not placed in the scene
    // A request-style instance load once the template is in memory is done at once.
    auto req = M().LoadPrefabInstanceCoRequest("prefabs/hero.prefab");
    // No frame has run since the request. The reference held in ref keeps the template in memory,
    // which makes this possible.
    EXPECT_TRUE(req->isDone);
    EXPECT_TRUE(req->ResRef);
    // Unlike the template above, the instance is part of the scene and can be found by name.
    EXPECT_NE(engine::GameObject::Find("Hero"), nullptr);
}

// Covers two failures: a bundle that exists but holds no template, and a path without a bundle.
// Each ends in one call with neither object nor reference, so a caller has nothing to release.
TEST_F(PrefabShaderTest, AFailedTemplateLoadHandsOverNoReference) {
    int calls = 0;
    M().LoadPrefab("notprefab", [&](auto go, auto r) {
        ++calls;
        EXPECT_FALSE(go);
        EXPECT_FALSE(r);
    });
    M().LoadPrefab("missing/thing.prefab", [&](auto go, auto r) {
        ++calls;
        EXPECT_FALSE(go);
        EXPECT_FALSE(r);
    });
    Settle();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Logged("Load Res Error, AssetPath missing/thing.prefab, AssetName thing"));
    EXPECT_EQ(Count("notprefab/notprefab(ePrefab)"), 1);  // kept until ReleaseAll
}

TEST_F(PrefabShaderTest, InitLoadsTheShaderTableInBundleMode) {
    bool done = false;
    M().Init([&] { done = true; });
    // The flag is set when Init returns, while the callback waits for the shader bundle. In bundle
    // mode the flag alone does not mean that shaders can be looked up.
    EXPECT_TRUE(M().mIsInit);
    Settle();
    Settle();
    ASSERT_TRUE(done);
    // toon and toon2 both carry the name Custom/Toon. The clash is logged, and the name can still
    // be looked up afterwards.
    EXPECT_TRUE(Logged("allshader中有同多个同名Custom/Toon"));
    ASSERT_TRUE(M().GetShader("Custom/Water"));
    EXPECT_TRUE(M().IsContainsShader("Custom/Toon"));
    engine::Console::Clear();
    EXPECT_FALSE(M().GetShader("Custom/None"));
    EXPECT_TRUE(Logged("allshader 中不存在 Custom/None "));
    EXPECT_FALSE(M().IsContainsShader("Custom/None"));
    // One entry for two questions: GetShader reports a missing name, whereas IsContainsShader just
    // answers false.
    EXPECT_EQ(engine::Console::Entries().size(), 1u);

    auto coll = M().mShaderVariantCollectionMap.at("warm").mCollection;
    M().WarmUpShaderVariantCollection("warm");
    M().WarmUpShaderVariantCollection("warm");
    M().WarmUpShaderVariantCollection("nothing");
    // The second call for the same collection does no work, and an unknown name is passed over.
    EXPECT_EQ(coll->WarmUpCount(), 1);

    // In the editor the engine's look-up is used, which finds loaded shaders by name.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(M().GetShader("Custom/Water"));
    engine::Console::Clear();
    EXPECT_FALSE(M().GetShader("Custom/None"));
    EXPECT_TRUE(Logged("不存在 Custom/None"));

    M().ReleaseAll();
    EXPECT_TRUE(M().mShaderMap.empty());
    EXPECT_FALSE(M().mShaderResRef);
}

TEST_F(PrefabShaderTest, DatabaseModeInitCompletesInsideTheCallAndFreesAtOnce) {
    config->mResourceLoadMode = ResourceLoadMode::eAssetDatabase;
    // Starts as true so that false below proves two things: the callback ran inside Init, and it
    // ran before the flag was set. A callback in this mode must not rely on mIsInit.
    bool initBefore = true;
    M().Init([&] { initBefore = M().mIsInit; });
    EXPECT_FALSE(initBefore);
    EXPECT_TRUE(M().mIsInit);
    M().WarmUpShaderVariantCollection("warm");  // nothing outside bundle mode

    std::shared_ptr<ResRef> ref;
    M().LoadText("common", [&](auto, auto r) { ref = r; });
    Settle();
    ASSERT_TRUE(ref);
    EXPECT_EQ(Count("common/common(eText)"), 1);
    ref->Release();
    Frame();
    // The resource is dropped altogether one frame after its last reference, which Count() shows
    // with a negative value instead of 0.
    EXPECT_EQ(Count("common/common(eText)"), -1000);  // freed at once
    EXPECT_EQ(Count("common"), 1);                     // the bundle is not released in this mode
}

TEST_F(PrefabShaderTest, RemoteBundlesAreFetchedThenOpenedFromTheCache) {
    // The bundle lives only on the content server (nginx on loopback), in the remote package "far".
    content::ContentServer nginx;
    std::string error;
    ASSERT_TRUE(nginx.Start(&error)) << error;
    PackageManager* pm = PackageManager::Instance();
    // Packed into a side folder just to read the bytes back, which are then put on the server.
    ASSERT_TRUE(engine::BundlePacker::WriteBundle(Bundle("far", {}, {engine::PackAsset::Text("t", "remote")}), (root / "stage").string(), error));
    std::ifstream in(root / "stage" / "far", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nginx.Put("far", bytes);
    // Builds a new catalogue on each call, because two managers are set up from it in turn.
    auto catalogue = [&] {
        auto config = std::make_shared<RemoteResConfig>();
        auto far = std::make_shared<SingleABPackageInfo>();
        far->Path = "far";
        far->Size = static_cast<int32_t>(bytes.size());
        // Size and checksum are computed from the very bytes the server delivers, so catalogue and
        // download agree.
        far->Crc = PackageUtils::StreamCrc(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        config->AddRemotePackage(far);
        return config;
    };
    pm->SetRemoteURLRoot(nginx.Url("/"));
    pm->InitFromConfig(catalogue());
    // The state is 2 for a listed package that is not downloaded yet, and it becomes 1 once the
    // package is in the cache. A name that no catalogue lists gives 0.
    EXPECT_EQ(pm->ABRemoteState("far"), 2);
    EXPECT_FALSE(pm->IsABDownloaed("far"));
    std::vector<std::pair<int, std::string>> states;
    // The handler has numbers of its own, which run the other way from ABRemoteState: 1 comes when
    // the download begins and 2 when it is done.
    ABRequest::DownloadPlayHandler = [&](int s, std::string n) { states.emplace_back(s, n); };
    std::string got;
    std::shared_ptr<ResRef> keep;
    M().LoadABText("far", "t", [&](std::shared_ptr<engine::TextAsset> t, auto r) {
        // A failed load writes a non-empty text too, so the wait loop below ends at once instead
        // of running to its limit.
        got = t ? t->Text() : "<none>";
        keep = r;
    });
    Frame();
    EXPECT_EQ(states, (std::vector<std::pair<int, std::string>>{{1, "far"}}));
    EXPECT_EQ(got, "");
    // The download runs over a real connection, so stepping frames is not enough. The loop gives
    // it real time, 1 ms per frame, and stops after 10 seconds.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Frame(0.02f);
    }
    Settle();
    EXPECT_EQ(states.size(), 2u);
    EXPECT_EQ(states.back(), (std::pair<int, std::string>{2, "far"}));
    EXPECT_EQ(got, "remote");
    // A single request in the server's log shows that the package was not fetched twice.
    EXPECT_EQ(nginx.AccessLogFor("/far").size(), 1u);
    EXPECT_EQ(pm->ABRemoteState("far"), 1);
    // Once downloaded, the path resolves to the cache folder, so later loads open the local copy.
    EXPECT_EQ(PathManager::URL("far"), pm->CacheDir() + "/far");
    // The flag was saved: a new manager on the same folder finds the package downloaded.
    engine::DestroyImmediate(pm->GetGameObject());
    PackageManager* again = PackageManager::Instance();
    again->InitFromConfig(catalogue());
    // This manager has downloaded nothing itself, so state 1 can only come from what the first one
    // saved.
    EXPECT_EQ(again->ABRemoteState("far"), 1);
}

TEST_F(PrefabShaderTest, WithoutACatalogueNothingIsRemote) {
    PackageManager* pm = PackageManager::Instance();
    EXPECT_EQ(pm, PackageManager::Instance());
    EXPECT_EQ(pm->GetGameObject()->Name(), "RemoteBundleManager");
    EXPECT_TRUE(pm->GetGameObject()->KeptAcrossLoads());
    EXPECT_EQ(pm->ABRemoteState("x"), 0);
    EXPECT_FALSE(pm->IsABDownloaed("x"));
    // False tells the caller that the bundle is not handled here and has to be loaded another way.
    EXPECT_FALSE(pm->TryLoadAssetBundle("x", [](engine::AssetBundle*) {}));
    EXPECT_EQ(pm->PathToDiskPath("a/b"), (root / "persist").string() + "/RemoteBundles/a/b");
}

TEST_F(PrefabShaderTest, TheUpdaterIsMadeOnceAndSurvivesSceneLoads) {
    // Asking for the manager is enough to make the updater object; the second call below must find
    // it and not add another.
    M();
    engine::GameObject* go = engine::GameObject::Find("ResourceManagerUpdate");
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->KeptAcrossLoads());
    M();
    engine::LoadScene("next");
    // The pointers are compared, so a new object of the same name made after the scene load would
    // not pass.
    EXPECT_EQ(engine::GameObject::Find("ResourceManagerUpdate"), go);
}

// All calls work on one shared buffer, so each result depends on the calls before it and the order
// of these lines matters.
TEST(ResourceStringUtils, SharedBuilder) {
    // A typed null pointer selects the overload for vectors. It gives no value at all, while an
    // empty vector gives an empty string.
    std::vector<std::string>* none = nullptr;
    StringUtils::Clear();
    EXPECT_FALSE(StringUtils::ToString(none).has_value());
    EXPECT_EQ(StringUtils::ToString(std::vector<std::string>{}), "");
    StringUtils::Clear();
    StringUtils::Append(std::vector<std::string>{"a", "b"});
    StringUtils::Append(std::vector<int>{1, 2});
    // Appending adds up across calls and element types and puts no separator between the elements.
    EXPECT_EQ(StringUtils::ToString(), "ab12");
    // Passing a vector starts the buffer afresh; otherwise the result would begin with "ab12". 1.5
    // and 2 are written back to back as "1.52".
    EXPECT_EQ(StringUtils::ToString(std::vector<float>{1.5f, 2}), "1.52");
    EXPECT_EQ(StringUtils::ToString(), "1.52");  // kept until emptied
}

}  // namespace
