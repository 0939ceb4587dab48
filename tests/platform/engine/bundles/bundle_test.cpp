// The engine's bundle service against bundles packed here by the packer's library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <zip.h>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Component that templates name as "Spin". `speed` shows that the fields of the JSON arrived, and
// `awakes` shows whether and how often the object came to life.
class Spin : public Behaviour {
public:
    float speed = 0;
    int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

// Data object for the type name "Test.Settings". FromJson reports by its result whether the data
// was usable, and a false makes the load of the asset fail.
struct Settings : ScriptableObject {
    int level = 0;
    bool FromJson(const std::string& text) override {
        ScriptableObject::FromJson(text);
        // With exceptions turned off, text that doesn't parse gives a discarded value, which is
        // not an object, so the next line refuses it without a throw.
        auto j = nlohmann::json::parse(text, nullptr, false);
        // The order of the tests matters: j["level"] is read only once the key is known to exist.
        // A string such as "x" or a fraction such as 7.5 is refused.
        if (!j.is_object() || !j.contains("level") || !j["level"].is_number_integer()) return false;
        level = j["level"].get<int>();
        return true;
    }
};

// Has no behaviour of its own; it gives a routine an object to run on.
class Host : public Behaviour {};

// Starts each test from a reset engine, an empty console and an empty folder, with the component
// and data types registered that the sample bundle refers to.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        dir = fs::temp_directory_path() / ("qn_bundles_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Turns the fields of one "components" entry into a component. Returning false refuses the
        // template, and the check comes before AddComponent so that a refused entry adds nothing.
        RegisterTemplateComponent("Spin", [](GameObject* go, const std::string& fields) {
            auto j = nlohmann::json::parse(fields);
            if (!j.contains("speed")) return false;
            go->AddComponent<Spin>()->speed = j["speed"].get<float>();
            return true;
        });
        // The name must equal the "type" written in the asset's JSON, for that is how the loader
        // finds this factory.
        ScriptableObject::RegisterType("Test.Settings", [] { return std::make_shared<Settings>(); });
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        fs::remove_all(dir);
    }
    // Writes the bundle below the test's folder and returns its path. The failure is reported with
    // EXPECT because ASSERT can only be used in a function returning void.
    std::string Pack(const PackBundle& b) {
        std::string error;
        EXPECT_TRUE(BundlePacker::WriteBundle(b, dir.string(), error)) << error;
        return (dir / b.FullName()).string();
    }
    // The bundle most tests share, holding several kinds of asset. Its name contains slashes, so
    // it is written as main.png inside the folders ui/bg.
    static PackBundle Sample() {
        PackBundle b;
        b.name = "ui/bg/main.png";
        b.dependencies = {"common"};
        b.assets.push_back(PackAsset::Text("Readme", "héllo 世界"));
        // Gives the asset a second name to be found by, next to "Readme".
        b.assets.back().file = "Readme.txt";
        // Only Arm is marked inactive. Hand below it carries no mark, so its state in the
        // hierarchy can come from its parent alone.
        b.assets.push_back(PackAsset::Json("GameObject", "Hero",
                                           R"({"name":"Hero","position":[1,2,3],"components":[{"type":"Spin","speed":2.5}],
                                               "children":[{"name":"Arm","active":false,"children":[{"name":"Hand"}]}]})"));
        // The asset is called "toon" and the shader "Custom/Toon": bundles look up the first,
        // Shader::Find the second.
        b.assets.push_back(PackAsset::Json("Shader", "toon", R"({"name":"Custom/Toon"})"));
        b.assets.push_back(PackAsset::Json("ShaderVariantCollection", "warm", R"({"shaders":["Custom/Toon"],"variants":4})"));
        // Two sprites cut from one texture, side by side: the first spans x from 0 to 16, the
        // second from 16 to 32.
        b.assets.push_back(PackAsset::Json("Sprite", "icon", R"({"texture":"atlas","rect":[0,0,16,8]})"));
        b.assets.push_back(PackAsset::Json("Sprite", "icon2", R"({"texture":"atlas","rect":[16,0,16,8]})"));
        b.assets.push_back(PackAsset::Json("ScriptableObject", "cfg", R"({"type":"Test.Settings","data":{"level":7}})"));
        return b;
    }
    fs::path dir;
};

TEST_F(BundleTest, OpensAndLoadsTypedAssetsByName) {
    std::string path = Pack(Sample());
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BundleName(), "ui/bg/main.png");
    EXPECT_EQ(b->Dependencies(), std::vector<std::string>{"common"});
    auto text = b->LoadAsset<TextAsset>("README");  // ASCII case does not matter
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "héllo 世界");
    EXPECT_EQ(b->LoadAsset<TextAsset>("readme.txt"), text);  // the file name matches; same object
    // The asset exists but is not a Sprite; a request for the wrong kind gives null. Asking for
    // Object on the next line accepts it.
    EXPECT_EQ(b->LoadAsset<Sprite>("readme"), nullptr);       // another kind
    EXPECT_TRUE(b->LoadAsset("readme", ClassOf<Object>()));
    // The result keeps the order of packing, so index 0 is "icon" and index 1 "icon2". The cast
    // below relies on the filter having let through sprites only.
    auto sprites = b->LoadAllAssets(ClassOf<Sprite>());
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1]->Name(), "icon2");
    EXPECT_EQ(std::static_pointer_cast<Sprite>(sprites[0])->rect, (Rect{0, 0, 16, 8}));
    EXPECT_TRUE(b->LoadAllAssets(ClassOf<AudioClip>()).empty());
    auto cfg = b->LoadAsset<Settings>("cfg");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(cfg->level, 7);
    EXPECT_EQ(cfg->TypeName(), "Test.Settings");
    EXPECT_EQ(AssetBundle::OpenCount(), 1);
}

TEST_F(BundleTest, TemplatesStayOutOfTheSceneAndCloneWithTheirComponents) {
    AssetBundle* b = AssetBundle::LoadFromFile(Pack(Sample()));
    ASSERT_NE(b, nullptr);
    auto hero = b->LoadAsset<GameObject>("hero");
    ASSERT_TRUE(hero);
    // A loaded template is not part of the scene, so a search by name misses it.
    EXPECT_EQ(GameObject::Find("Hero"), nullptr);
    ASSERT_NE(hero->GetComponent<Spin>(), nullptr);
    EXPECT_EQ(hero->GetComponent<Spin>()->awakes, 0);  // nothing of a template runs
    GameObject* inst = Instantiate(hero.get());
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->Name(), "Hero(Clone)");
    ASSERT_NE(inst->GetComponent<Spin>(), nullptr);
    EXPECT_FLOAT_EQ(inst->GetComponent<Spin>()->speed, 2.5f);
    // The clone is live, so its Awake has run once, while the template's count stayed at 0.
    EXPECT_EQ(inst->GetComponent<Spin>()->awakes, 1);
    EXPECT_EQ(inst->GetTransform()->Position(), (Vector3{1, 2, 3}));
    // The path is resolved from the clone's own transform, which shows that the nested children
    // were copied too.
    Transform* hand = inst->GetTransform()->Find("Arm/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->GetGameObject()->ActiveInHierarchy());
    // Unloading with the assets destroys the template but not the live copy.
    Ref<GameObject> tref(hero.get());
    b->Unload(true);
    EXPECT_TRUE(tref.IsMissing());
    EXPECT_NE(GameObject::Find("Hero(Clone)"), nullptr);
}

TEST_F(BundleTest, BadTemplatesAndSettingsFailTheirLoadWithAnError) {
    PackBundle pb;
    pb.name = "bad";
    // No "speed" here, so the registered factory returns false and the whole template fails.
    pb.assets.push_back(PackAsset::Json("GameObject", "broken", R"({"name":"X","components":[{"type":"Spin"}]})"));
    pb.assets.push_back(PackAsset::Json("GameObject", "odd", R"({"name":"Y","components":[{"type":"Nope"}]})"));
    // The level is text, so Settings::FromJson returns false and the load gives null.
    pb.assets.push_back(PackAsset::Json("ScriptableObject", "cfg", R"({"type":"Test.Settings","data":{"level":"x"}})"));
    AssetBundle* b = AssetBundle::LoadFromFile(Pack(pb));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadAsset<GameObject>("broken"), nullptr);
    EXPECT_TRUE(Console::Contains(LogType::Error, "The template \"broken\" can't be read: the component \"Spin\" of \"X\" refused its fields"));
    auto odd = b->LoadAsset<GameObject>("odd");  // an unknown component is left out
    ASSERT_TRUE(odd);
    // The count of 1 is what the object has without the unknown component, which cost neither the
    // template nor its name.
    EXPECT_EQ(odd->ComponentCount(), 1);
    EXPECT_EQ(b->LoadAsset<ScriptableObject>("cfg"), nullptr);
}

TEST_F(BundleTest, RequestsCompleteInTheNextFrame) {
    std::string path = Pack(Sample());
    auto open = AssetBundle::LoadFromFileAsync(path);
    // The request has opened nothing yet: the work is done by the frame that follows.
    EXPECT_FALSE(open->IsDone());
    EXPECT_EQ(AssetBundle::OpenCount(), 0);
    Engine::RunFrame(0.1f);
    EXPECT_TRUE(open->IsDone());
    AssetBundle* b = open->assetBundle();
    ASSERT_NE(b, nullptr);
    // Two requests are pending at once. Reading the result of the second finishes that one alone;
    // this one still waits for the frame.
    auto req = b->LoadAllAssetsAsync(ClassOf<Sprite>());
    auto one = b->LoadAssetAsync("toon", ClassOf<Shader>());
    EXPECT_FALSE(req->IsDone());
    EXPECT_EQ(one->asset()->Name(), "Custom/Toon");  // reading the result finishes it at once
    EXPECT_TRUE(one->IsDone());
    Engine::RunFrame(0.1f);
    EXPECT_TRUE(req->IsDone());
    EXPECT_EQ(req->allAssets().size(), 2u);
}

// Takes the request by value so that the coroutine keeps it alive while suspended. `frameSeen` is
// written after the wait and must still be valid then.
Routine WaitOpen(std::shared_ptr<AssetBundleCreateRequest> req, int* frameSeen) {
    co_await req;
    *frameSeen = Time::FrameCount();
}

TEST_F(BundleTest, ARoutineWaitingOnAnOpenResumesWhenItIsDone) {
    std::string path = Pack(Sample());
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    Engine::RunFrame(0.1f);  // frame 1
    int seen = 0;
    auto req = AssetBundle::LoadFromFileAsync(path);
    // Runs up to the co_await and stops there, so `seen` is still 0 on the next line.
    host->StartRoutine(WaitOpen(req, &seen));
    EXPECT_EQ(seen, 0);
    Engine::RunFrame(0.1f);
    // The request completes and the routine resumes within the same frame, number 2, with no extra
    // frame in between.
    EXPECT_EQ(seen, 2);
    EXPECT_NE(req->assetBundle(), nullptr);
}

TEST_F(BundleTest, ABundleOpenTwiceIsRefused) {
    std::string path = Pack(Sample());
    ASSERT_NE(AssetBundle::LoadFromFile(path), nullptr);
    // The file is still open as a bundle, so a second opening gives null instead of a second
    // handle to the same bundle.
    EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_EQ(AssetBundle::OpenCount(), 1);
    AssetBundle::UnloadAllAssetBundles(false);
    EXPECT_NE(AssetBundle::LoadFromFile(path), nullptr);
    EXPECT_EQ(AssetBundle::OpenCount(), 2);
}

TEST_F(BundleTest, UnloadKeepsOrDestroysTheLoadedAssets) {
    std::string path = Pack(Sample());
    AssetBundle* b = AssetBundle::LoadFromFile(path);
    auto held = b->LoadAsset<TextAsset>("readme");
    // The shared pointer returned by LoadAsset ends with this statement, so from here no caller
    // owns the sprite; the reference only watches it.
    Ref<Object> dropped(b->LoadAsset<Sprite>("icon").get());
    Ref<AssetBundle> bref(b);
    // Closes the bundle but spares what was loaded from it: both assets live on until a sweep
    // finds them without an owner.
    b->Unload(false);
    EXPECT_TRUE(bref.IsMissing());
    EXPECT_FALSE(held->IsDestroyed());
    EXPECT_FALSE(dropped.IsMissing());
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);  // only the sprite is held by nobody
    EXPECT_TRUE(dropped.IsMissing());
    EXPECT_FALSE(held->IsDestroyed());
    // Gives up the last owner, so the next sweep collects the text as well and again returns 1.
    held.reset();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1);

    b = AssetBundle::LoadFromFile(path);
    held = b->LoadAsset<TextAsset>("readme");
    // This form destroys the loaded assets even if someone still holds them. The object behind
    // `held` remains in memory but is marked destroyed, and the sweep has nothing left to collect.
    b->Unload(true);
    EXPECT_TRUE(held->IsDestroyed());
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 0);
}

TEST_F(BundleTest, ShadersAreFoundByNameAndCollectionsWarmUpOnce) {
    AssetBundle* b = AssetBundle::LoadFromFile(Pack(Sample()));
    EXPECT_EQ(Shader::Find("Custom/Toon"), nullptr);  // not loaded yet
    // Loading is what makes a shader known by its name; opening the bundle was not enough. Find
    // then returns the very object the bundle loaded.
    auto shaders = b->LoadAllAssets(ClassOf<Shader>());
    ASSERT_EQ(shaders.size(), 1u);
    EXPECT_EQ(Shader::Find("Custom/Toon"), shaders[0].get());
    auto svc = b->LoadAsset<ShaderVariantCollection>("warm");
    ASSERT_TRUE(svc);
    EXPECT_EQ(svc->variantCount, 4);
    // Loading a collection doesn't warm it up; that takes the explicit call.
    EXPECT_FALSE(svc->IsWarmedUp());
    svc->WarmUp();
    EXPECT_TRUE(svc->IsWarmedUp());
    // Destroying the shader must also take it out of the lookup, or Find would hand out a dead
    // object.
    b->Unload(true);
    EXPECT_EQ(Shader::Find("Custom/Toon"), nullptr);
}

TEST_F(BundleTest, DamagedFilesFailTheirOpenWithAClearError) {
    std::string path = Pack(Sample());
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(good.size(), 100u);
    // Cut at many points, and a file of garbage, and no file at all.
    for (std::size_t cut : {std::size_t{0}, std::size_t{10}, good.size() / 3, good.size() / 2, good.size() - 22, good.size() - 1}) {
        // Cleared for each cut, so that the error found below comes from this opening and not from
        // the one before.
        Console::Clear();
        // Starts again from the intact bytes each time, so the cuts don't build on one another.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(good.data(), static_cast<std::streamsize>(cut));
        EXPECT_EQ(AssetBundle::LoadFromFile(path), nullptr) << "cut at " << cut;
        auto entries = Console::Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back().type, LogType::Error);
        EXPECT_NE(entries.back().text.find("can't be opened"), std::string::npos) << entries.back().text;
    }
    // Begins with the signature of a zip entry but has no directory behind it; a check of the
    // first bytes alone would accept it.
    EXPECT_EQ(AssetBundle::LoadFromMemory("PK\x03\x04 not really a zip"), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile((dir / "missing").string()), nullptr);
    // None of the failed openings may leave a half-open bundle in the list.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, ADamagedEntryFailsItsLoadOnly) {
    PackBundle pb;
    pb.name = "flip";
    // Large beside "ok", so that the damage can be placed well inside this entry.
    std::string big(4000, 'a');
    pb.assets.push_back(PackAsset::Text("big", big));
    pb.assets.push_back(PackAsset::Text("small", "ok"));
    std::string path = Pack(pb);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Damage a byte of the big entry's data, right after its local header (30 bytes + its name).
    std::size_t at = 0;
    // The name also occurs in the directory at the end of the zip. Only in a local header does the
    // signature PK\x03\x04 stand 30 bytes before it, so that place is chosen. The test p >= 30
    // keeps the subtraction from wrapping round.
    for (std::size_t p = bytes.find("assets/0"); p != std::string::npos; p = bytes.find("assets/0", p + 1))
        if (p >= 30 && bytes.compare(p - 30, 4, "PK\x03\x04") == 0) at = p;
    ASSERT_NE(at, 0u);
    // `at` is where the name starts. The name takes 8 bytes, so offset 10 lies behind it. XOR with
    // a value other than zero is sure to change the byte.
    bytes[at + 10] = static_cast<char>(bytes[at + 10] ^ 0x5A);
    AssetBundle* b = AssetBundle::LoadFromMemory(bytes);
    // The bundle still opens, because its index lies in another entry; the damage shows only when
    // "big" is read.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadAsset<TextAsset>("big"), nullptr);
    ASSERT_FALSE(Console::Entries().empty());
    EXPECT_NE(Console::Entries().back().text.find("The asset \"big\" of the asset bundle \"flip\" can't be loaded"), std::string::npos)
        << Console::Entries().back().text;
    // The failed load before it must not spoil the bundle for the other assets.
    auto small = b->LoadAsset<TextAsset>("small");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Text(), "ok");
}

// A hand-made bundle: forty index assets naming one entry of zeros, and two more such entries.
std::string ZerosBundle(std::size_t entryBytes) {
    // Written by hand instead of with the packer, so that many assets can name the same entry.
    nlohmann::json index = {{"format", 1}, {"name", "zeros"}, {"assets", nlohmann::json::array()}};
    for (int i = 0; i < 40; ++i)
        index["assets"].push_back({{"name", "z" + std::to_string(i)}, {"type", "TextAsset"}, {"entry", "assets/0"}});
    index["assets"].push_back({{"name", "one"}, {"type", "TextAsset"}, {"entry", "assets/1"}});
    index["assets"].push_back({{"name", "two"}, {"type", "TextAsset"}, {"entry", "assets/2"}});
    const std::string indexText = index.dump();
    const std::string zeros(entryBytes, '\0');
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &ze);
    // Closing the archive releases one reference to its source. This extra one keeps the finished
    // bytes readable after zip_close.
    zip_source_keep(out);
    zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &ze);
    auto add = [&](const char* name, const std::string& bytes) {
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it.
        // `indexText` and `zeros` must therefore live until zip_close, which reads them.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    };
    add("bundle_index.json", indexText);
    for (const char* name : {"assets/0", "assets/1", "assets/2"}) add(name, zeros);
    // The entries are compressed and written only now; until here they were just registered.
    zip_close(z);
    zip_source_open(out);
    // Moves to the end to learn the size, allocates that much, then goes back to the start to read
    // it all.
    zip_source_seek(out, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(zip_source_tell(out)), '\0');
    zip_source_seek(out, 0, SEEK_SET);
    zip_source_read(out, bytes.data(), bytes.size());
    zip_source_close(out);
    // Drops the reference kept above, and the buffer with it.
    zip_source_free(out);
    zip_error_fini(&ze);
    return bytes;
}

TEST_F(BundleTest, WhatABundleMayInflateIsBoundedAndSharedEntriesCountOnce) {
    // Checked first, as the lines below change this bound.
    EXPECT_EQ(AssetBundle::MaxInflatedBytes(), 1ull << 30);
    constexpr std::size_t kEntry = 4u << 20;
    const std::string bytes = ZerosBundle(kEntry);
    ASSERT_LT(bytes.size(), 100u * 1024);  // zeros pack small: the danger is what they inflate to
    // Room for two entries of 4 MiB plus 64 KiB for the index: 2 * 4194304 + 65536 = 8454144
    // bytes. A third entry would bring the total above 12 MiB.
    AssetBundle::SetMaxInflatedBytes(2 * kEntry + 64 * 1024);
    AssetBundle* b = AssetBundle::LoadFromMemory(bytes);
    ASSERT_NE(b, nullptr);
    auto all = b->LoadAllAssets(ClassOf<TextAsset>());
    ASSERT_EQ(all.size(), 41u);  // the forty sharing one entry and "one"; "two" is past the bound
    const auto* first = dynamic_cast<TextAsset*>(all[0].get());
    for (int i = 1; i < 40; ++i) {
        const auto* t = dynamic_cast<TextAsset*>(all[static_cast<std::size_t>(i)].get());
        ASSERT_NE(t, nullptr);
        // Equal addresses show that the forty assets share one buffer; equal contents would not,
        // since all entries are zeros.
        EXPECT_EQ(t->Bytes().data(), first->Bytes().data());  // one copy of the bytes in memory
    }
    EXPECT_EQ(first->Bytes().size(), kEntry);
    // Asking for it by name gives the same refusal as loading everything did.
    EXPECT_EQ(b->LoadAsset<TextAsset>("two"), nullptr);
    EXPECT_TRUE(Console::Contains(LogType::Error, "The asset \"two\" of the asset bundle \"zeros\" can't be loaded: "
                                                  "the bundle would inflate more than " +
                                                      std::to_string(2 * kEntry + 64 * 1024) + " bytes"));
    b->Unload(true);
    // A bound that even the index passes only just: every entry is refused, the bundle still opens.
    AssetBundle::SetMaxInflatedBytes(4096);
    b = AssetBundle::LoadFromMemory(bytes);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->LoadAsset<TextAsset>("z0"), nullptr);
    AssetBundle::SetMaxInflatedBytes(16);
    b->Unload(true);
    // At 16 bytes the index can't be read, and without it there is no bundle, so the opening
    // itself fails.
    EXPECT_EQ(AssetBundle::LoadFromMemory(bytes), nullptr);  // now the index itself is too much
    EXPECT_TRUE(Console::Contains(LogType::Error, "The asset bundle in memory can't be opened: "
                                                  "the bundle would inflate more than 16 bytes"));
}

TEST_F(BundleTest, ManifestListsDependenciesAndVariants) {
    std::vector<PackBundle> bundles(4);
    bundles[0].name = "base";
    bundles[1].name = "mid";
    bundles[1].dependencies = {"base"};
    bundles[2].name = "top";
    bundles[2].dependencies = {"mid", "base"};
    bundles[3].name = "hero";
    // A bundle with a variant goes by name and variant joined with a dot, here "hero.hd", both in
    // the manifest and as its file name.
    bundles[3].variant = "hd";
    bundles[3].dependencies = {"top"};
    std::string error;
    ASSERT_TRUE(BundlePacker::WriteAll(bundles, "Assetbundle", dir.string(), error)) << error;
    AssetBundle* mb = AssetBundle::LoadFromFile((dir / "Assetbundle").string());
    ASSERT_NE(mb, nullptr);
    auto m = mb->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(m);
    // Follows the chain hero.hd, top, mid, base. "base" is reached through both mid and top but
    // listed once, and the bundle itself is left out.
    EXPECT_EQ(m->GetAllDependencies("hero.hd"), (std::vector<std::string>{"base", "mid", "top"}));
    // Direct dependencies are just those declared, in their declared order.
    EXPECT_EQ(m->GetDirectDependencies("top"), (std::vector<std::string>{"mid", "base"}));
    EXPECT_TRUE(m->GetAllDependencies("unknown").empty());
    EXPECT_EQ(m->GetAllAssetBundlesWithVariant(), std::vector<std::string>{"hero.hd"});
    // Four bundles went in; the one holding the manifest is not counted among them.
    EXPECT_EQ(m->GetAllAssetBundles().size(), 4u);
    EXPECT_TRUE(fs::exists(dir / "hero.hd"));

    // A dependency must be one of the bundles packed together. The error has to mention the
    // unknown name so that the mistake can be found.
    bundles[0].dependencies = {"nowhere"};
    EXPECT_FALSE(BundlePacker::WriteAll(bundles, "Assetbundle", dir.string(), error));
    EXPECT_NE(error.find("nowhere"), std::string::npos);
}

TEST_F(BundleTest, PackerRefusesNamesOutsideTheOutputFolder) {
    // A parent step, an absolute path, a path that enters a folder and then climbs out twice, a
    // backslash and an empty name. The third shows that looking at the start of a name is not
    // enough.
    for (const char* name : {"../evil", "/abs", "a/../../b", "a\\b", ""}) {
        PackBundle pb;
        pb.name = name;
        std::string error;
        EXPECT_FALSE(BundlePacker::WriteBundle(pb, dir.string(), error)) << name;
    }
}

TEST_F(BundleTest, PackerBuildsFromALayoutOfFolders) {
    fs::path src = dir / "src";
    fs::create_directories(src / "UI/Icons");
    fs::create_directories(src / "Prefabs");
    // A 3x2 PNG header is enough for the size.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x03\0\0\0\x02", 24);
    // Both images hold the same 24 bytes, which end with the width 3 and the height 2. The length
    // is given to the string explicitly because the bytes contain zeros, where a plain literal
    // would stop.
    std::ofstream(src / "UI/Icons/a.png", std::ios::binary) << png;
    std::ofstream(src / "UI/Icons/b.png", std::ios::binary) << png;
    std::ofstream(src / "Prefabs/Box.prefab") << R"({"name":"Box"})";
    std::ofstream(src / "Prefabs/notes.txt") << "n";
    // The layout shows both ways to choose files: a whole folder, taken as sprites, and a list of
    // single files. Paths in it are relative to the source folder passed to PackLayout.
    std::ofstream(dir / "layout.json") << R"({"manifest":"Assetbundle","bundles":[
        {"name":"ui/icons","folder":"UI/Icons","sprites":true},
        {"name":"prefabs/box.prefab","files":["Prefabs/Box.prefab","Prefabs/notes.txt"],"dependencies":["ui/icons"]}]})";
    std::string error;
    // Three separate places are passed: the layout file, the folder its paths start from and the
    // folder for the output.
    ASSERT_TRUE(BundlePacker::PackLayout((dir / "layout.json").string(), src.string(), (dir / "out").string(), error)) << error;
    AssetBundle* icons = AssetBundle::LoadFromFile((dir / "out/ui/icons").string());
    ASSERT_NE(icons, nullptr);
    auto a = icons->LoadAsset<Sprite>("a");
    ASSERT_TRUE(a);
    // The asset is named after the file without its extension, and its rectangle covers the whole
    // image, as read from the header.
    EXPECT_EQ(a->rect, (Rect{0, 0, 3, 2}));
    AssetBundle* box = AssetBundle::LoadFromFile((dir / "out/prefabs/box.prefab").string());
    ASSERT_NE(box, nullptr);
    // The kind follows from the extension: the .prefab file loads as a template and the .txt file
    // as text. "box" finds "Box" because case is ignored.
    EXPECT_TRUE(box->LoadAsset<GameObject>("box"));
    EXPECT_TRUE(box->LoadAsset<TextAsset>("notes"));
    // The dependency declared in the layout is stored in the bundle itself, not only in the
    // manifest.
    EXPECT_EQ(box->Dependencies(), std::vector<std::string>{"ui/icons"});
}

}  // namespace
