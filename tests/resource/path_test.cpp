// Path resolution: the three sources in order, the md5 check of hot-fixed copies, the platform
// groups, the refusal of paths that leave their root, and the two manifests.
#include <nlohmann/json.hpp>

#include "core/md5_utils.h"
#include "hotfix_build/asset_build_md5_manifest.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/remote_res_config.h"
#include "resource/path_manager.h"
#include "resource_fixture.h"

using namespace ResourceLoad;

namespace {

// Starts the remote-package manager on a catalogue of one single-bundle package per bundle, each
// marked downloaded.
void StartRemoteDownloaded(PackageManager* pm, const std::vector<std::string>& bundles) {
    auto config = std::make_shared<RemoteResConfig>();
    std::vector<std::shared_ptr<PackageInfo>> packages;
    for (const std::string& b : bundles) {
        auto p = std::make_shared<SingleABPackageInfo>();
        p->Id = static_cast<int32_t>(packages.size());
        p->Path = b;
        packages.push_back(config->AddRemotePackage(p));
    }
    pm->InitFromConfig(config);
    for (const auto& p : packages) pm->OnDownloadSuccess(*p);
}

// Read in binary mode, so that no newline translation changes the bytes that are hashed. A file
// that can't be opened reads as empty and gives the digest of no bytes rather than an error.
std::string Md5OfFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), {});
    return QuarnCore::Misc::MD5Utils::GetMD5(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
}

// Adds helpers that place a bundle name in the packaged folder, the download cache and the update
// folder with different text in each, so the text that LoadedText returns tells which source was
// used.
class PathTest : public ResourceTest {
protected:
    // The md5 manifest bundle in the packaged folder, listing `entries` (path → md5Path).
    void PackMd5Manifest(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& dir = "") {
        // Starting from json::array() keeps mList a list when there are no entries; a default json
        // value would be null.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [path, md5] : entries) list.push_back({{"path", path}, {"md5Path", md5}});
        nlohmann::json asset = {{"type", HotfixBuild::AssetBuildMd5Manifest::kTypeName}, {"data", {{"mList", list}}}};
        engine::PackBundle b = Bundle("abmd5mainfest", {}, {engine::PackAsset::Json("ScriptableObject", "ABMD5Manifest", asset.dump())});
        std::string error;
        // An ASSERT that fails in a helper leaves just the helper, and the test goes on.
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, dir.empty() ? Packaged() : dir, error)) << error;
    }
    // One text bundle named `name` holding the text `text`, written to `dir` (full path of the file's folder).
    static void PackText(const std::string& dir, const std::string& fileName, const std::string& name, const std::string& text) {
        engine::PackBundle b = Bundle(name, {}, {engine::PackAsset::Text("t", text)});
        std::string error;
        // The packer writes under the bundle's own name, so the file is built in a scratch folder
        // and then moved to fileName, which may differ from name. Rename creates no folders, so
        // the parent has to exist first.
        fs::path tmp = fs::path(dir) / ".pack";
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, tmp.string(), error)) << error;
        fs::create_directories(fs::path(dir) / fs::path(fileName).parent_path());
        fs::rename(tmp / name, fs::path(dir) / fileName);
        fs::remove_all(tmp);
    }
    std::string LoadedText(const std::string& bundle) {
        // This marker comes back when the load fails or its callback has not run, which keeps a
        // failure apart from an empty text. The callback writes to locals of this function, so it
        // has to run within Settle.
        std::string got = "<none>";
        std::shared_ptr<ResRef> keep;
        M().LoadABText(bundle, "t", [&](std::shared_ptr<engine::TextAsset> t, auto r) {
            if (t) got = t->Text();
            keep = r;
        });
        Settle();
        return got;
    }
    // Ends with a slash, since callers append relative names to it directly.
    std::string Update() const { return (root / "update/").string(); }
};

TEST_F(PathTest, HotFixedCopyWinsOverDownloadedAndPackaged) {
    PackAll({Bundle("ui/t", {}, {engine::PackAsset::Text("t", "packaged")})});
    PathManager::set_RES_SDK_UPDATE_ROOT_PATH(Update());
    // The downloaded copy in the remote-package cache, its package marked downloaded.
    PackageManager* pm = PackageManager::Instance();
    PackText(pm->CacheDir(), "ui/t", "ui/t", "downloaded");
    StartRemoteDownloaded(pm, {"ui/t"});
    // The hot-fixed copy, stored under a name that carries its digest.
    PackText(Update(), "tmp/ui_t", "ui/t", "hotfixed");
    // The stored name carries the digest of the finished bytes, so the bundle is packed under a
    // temporary name, hashed and then renamed.
    std::string md5 = Md5OfFile(Update() + "tmp/ui_t");
    fs::create_directories(Update() + "hf");
    fs::rename(Update() + "tmp/ui_t", Update() + "hf/ui_t_" + md5);
    fs::remove_all(Update() + "tmp");
    // The key must match the lookup text exactly, double slash included. InitAbmd5MainFest reads
    // this manifest, so it runs after the packing and before the URLs are checked.
    PackMd5Manifest({{"ClientRes/Android//ui/t", "hf/ui_t_" + md5}});
    HAssetBundle::InitAbmd5MainFest();
    ASSERT_TRUE(HAssetBundle::Abmd5MainFest());

    EXPECT_EQ(PathManager::HotFixURL("ui/t"), Update() + "hf/ui_t_" + md5);
    EXPECT_EQ(PathManager::URL("ui/t"), Update() + "hf/ui_t_" + md5);
    EXPECT_EQ(LoadedText("ui/t"), "hotfixed");
}

TEST_F(PathTest, AListedButMissingOrTamperedHotFixFallsBack) {
    PackAll({Bundle("ui/t", {}, {engine::PackAsset::Text("t", "packaged")}), Bundle("ui/u", {}, {engine::PackAsset::Text("t", "packaged u")})});
    PathManager::set_RES_SDK_UPDATE_ROOT_PATH(Update());
    PackageManager* pm = PackageManager::Instance();
    PackText(pm->CacheDir(), "ui/u", "ui/u", "downloaded u");
    StartRemoteDownloaded(pm, {"ui/u"});
    // ui/t is listed but its file is missing; ui/u's file is there but its bytes were changed.
    std::string fake(32, 'a');
    // A run of 32 letters a has the form of a digest, so the name itself passes, and the mismatch
    // shows when the bytes are hashed.
    PackText(Update(), "hf/ui_u_" + fake, "ui/u", "tampered");
    PackMd5Manifest({{"ClientRes/Android//ui/t", "hf/ui_t_" + std::string(32, 'b')}, {"ClientRes/Android//ui/u", "hf/ui_u_" + fake}});
    HAssetBundle::InitAbmd5MainFest();
    EXPECT_EQ(PathManager::HotFixURL("ui/t"), "");
    EXPECT_EQ(PathManager::HotFixURL("ui/u"), "");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning,
                                          "The hot-fixed file \"" + Update() + "hf/ui_u_" + fake +
                                              "\" of \"ui/u\" does not match its digest; the next source is used"));
    // ui/t has no downloaded copy and falls through to the packaged one; ui/u stops at the
    // download, ahead of its packaged text.
    EXPECT_EQ(LoadedText("ui/t"), "packaged");
    EXPECT_EQ(LoadedText("ui/u"), "downloaded u");
}

TEST_F(PathTest, HotFixEntriesThatLeaveTheUpdateFolderAreRefused) {
    PathManager::set_RES_SDK_UPDATE_ROOT_PATH(Update());
    fs::create_directories(root / "outside");
    // The target really exists, so the empty result comes from the refusal and not from a missing
    // file.
    std::ofstream(root / "outside/x") << "x";
    PackMd5Manifest({{"ClientRes/Android//a", "../outside/x"}, {"ClientRes/Android//b", (root / "outside/x").string()}});
    HAssetBundle::InitAbmd5MainFest();
    ASSERT_TRUE(HAssetBundle::Abmd5MainFest());
    EXPECT_EQ(PathManager::HotFixURL("a"), "");
    EXPECT_EQ(PathManager::HotFixURL("b"), "");
    EXPECT_EQ(engine::Console::Entries().size() >= 2, true);
}

TEST_F(PathTest, BundleNamesThatLeaveTheirRootAreRefused) {
    struct Row {
        const char* name;
        bool ok;
    } rows[] = {{"ui/a", true},     {"a.b", true},      {"..", false},   {"../x", false}, {"a/../../x", false},
                {"/etc/x", false},  {"a\\b", false},    {"./a", false},  {"", false},     {"C:x", false},
                {"a/..b", true},    {"a/b..", true}};
    // The check and the three builders must agree on each name. Two dots count as climbing just
    // when they are a whole segment: a/..b and a/b.. pass, a/../../x does not. ./a is refused
    // although it would stay inside.
    for (const auto& r : rows) {
        EXPECT_EQ(PathManager::IsContainedRelativePath(r.name), r.ok) << r.name;
        EXPECT_EQ(PathManager::OrignURL(r.name).empty(), !r.ok) << r.name;
        EXPECT_EQ(PathManager::URL(r.name).empty(), !r.ok) << r.name;
        EXPECT_EQ(PackageManager::Instance()->PathToDiskPath(r.name).empty(), !r.ok) << r.name;
    }
}

TEST_F(PathTest, DigestsAreReadFromTheStoredName) {
    std::string d(32, 'c');
    // The digest is the 32 hex digits that end the name, with an extension left off and capitals
    // lowered. An ending of 32 characters with a g in it fails, as does a shorter name; both give
    // an empty string.
    EXPECT_EQ(PathManager::DigestOfStoredName("hf/x_" + d), d);
    EXPECT_EQ(PathManager::DigestOfStoredName(d + ".unity3d"), d);
    EXPECT_EQ(PathManager::DigestOfStoredName("ABCDEF0123456789ABCDEF0123456789"), "abcdef0123456789abcdef0123456789");
    EXPECT_EQ(PathManager::DigestOfStoredName("hf/short"), "");
    EXPECT_EQ(PathManager::DigestOfStoredName(std::string(31, 'a') + "g"), "");
}

TEST_F(PathTest, BuildersByPlatformGroup) {
    std::string stream = (root / "stream").string(), data = (root / "data").string(), persist = (root / "persist").string();
    using P = engine::RuntimePlatform;
    // url and orign differ by the Assetbundle segment, except in the last two rows, where no root
    // is put in front. The U/ update root shows up just on Android and iPhone; the desktop and
    // editor rows use the persistent folder instead. Editors read from beside the data folder. The
    // folder ClientRes/Android stays the same whatever the platform.
    struct Row {
        P platform;
        std::string url, orign, update, name;
    } rows[] = {
        {P::Android, stream + "/ClientRes/Android//Assetbundle/n", stream + "/ClientRes/Android//n", "U/ClientRes/Android//n", "Android"},
        {P::IPhonePlayer, stream + "/ClientRes/Android//Assetbundle/n", stream + "/ClientRes/Android//n", "U/ClientRes/Android//n", "IOS"},
        {P::OSXPlayer, stream + "/ClientRes/Android//Assetbundle/n", stream + "/ClientRes/Android//n",
         persist + "/ClientRes/Android/ClientRes/Android//n", "IOS"},
        {P::WindowsPlayer, stream + "/ClientRes/Android//Assetbundle/n", stream + "/ClientRes/Android//n",
         persist + "/ClientRes/Android/ClientRes/Android//n", "Windows"},
        {P::WindowsEditor, data + "/../ClientRes/Android//Assetbundle/n", data + "/../ClientRes/Android//n",
         persist + "/ClientRes/Android/ClientRes/Android//n", "Windows"},
        {P::OSXEditor, data + "/../ClientRes/Android//Assetbundle/n", data + "/../ClientRes/Android//n",
         persist + "/ClientRes/Android/ClientRes/Android//n", "IOS"},
        {P::LinuxPlayer, "/n", "/n", "ClientRes/Android//n", ""},
        {P::WebGLPlayer, "/n", "/n", "ClientRes/Android//n", ""},
    };
    PathManager::set_RES_SDK_UPDATE_ROOT_PATH("U/");
    for (const auto& r : rows) {
        engine::Application::SetPlatform(r.platform);
        EXPECT_EQ(PathManager::URL("n"), r.url) << r.name;
        EXPECT_EQ(PathManager::OrignURL("n"), r.orign) << r.name;
        EXPECT_EQ(PathManager::GetUpdateResPath("n"), r.update) << r.name;
        EXPECT_EQ(PathManager::GetRuntimePlatform(), r.name);
    }
    EXPECT_EQ(PathManager::VideoURL("a.mp4"), "Video/a.mp4");
}

TEST_F(PathTest, MissingSettingsGiveEmptyRootsAndAnErrorEachTime) {
    // Resetting the engine takes the configured objects away and the shutdown drops the manager,
    // so the lookups below find no settings. The console is reset after both, and the error count
    // starts from zero.
    engine::Engine::Reset();
    ResourceManager::Shutdown();
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    EXPECT_EQ(PathManager::RES_STREAM_ROOT_PATH(), "");
    EXPECT_EQ(PathManager::RES_LOCAL_ASSETDATABASE_RELATIVE_PATH(), "");
    EXPECT_EQ(ResourceManager::Config(), nullptr);
    int errors = 0;
    for (const auto& e : engine::Console::Entries())
        errors += e.text == "!!!!!!!!!!!!!没再场景中找到ResourceLoadConfig脚本!!!!!!!!!!!!!!!!";
    // One error for each of the three lookups above: a failed search is reported again, not
    // remembered. LoadMode is asked after the count and falls back to eAssetDatabase.
    EXPECT_EQ(errors, 3);
    EXPECT_EQ(M().LoadMode(), ResourceLoadMode::eAssetDatabase);
}

TEST_F(PathTest, Md5ManifestIsLookedForInTheUpdateFolderFirst) {
    launcher.SdkUpdateVersion = "12";
    PathManager::set_RES_SDK_UPDATE_ROOT_PATH(Update());
    std::string dir = Update() + "ClientRes/Android/";
    PackMd5Manifest({{"k", "from-update"}}, dir);
    // The copy in the update folder is expected under a name ending in SdkUpdateVersion, here _12.
    // Both copies hold the key k with different values, so the value found tells which was read.
    fs::rename(dir + "/abmd5mainfest", dir + "/abmd5mainfest_12");
    PackMd5Manifest({{"k", "from-package"}});
    HAssetBundle::InitAbmd5MainFest();
    ASSERT_TRUE(HAssetBundle::Abmd5MainFest());
    core::NullableString v;
    ASSERT_TRUE(HAssetBundle::Abmd5MainFest()->TryGetValue("k", v));
    EXPECT_EQ(v, "from-update");
    auto first = HAssetBundle::Abmd5MainFest();
    HAssetBundle::InitAbmd5MainFest();  // a second call does nothing
    EXPECT_EQ(HAssetBundle::Abmd5MainFest(), first);
    // Without the update copy, the packaged one.
    HAssetBundle::ReleaseAssetBundleManifest();
    // The release before this is needed because init does nothing while a manifest is loaded.
    fs::remove(dir + "/abmd5mainfest_12");
    HAssetBundle::InitAbmd5MainFest();
    ASSERT_TRUE(HAssetBundle::Abmd5MainFest()->TryGetValue("k", v));
    EXPECT_EQ(v, "from-package");
    // A launcher that does not use bundles loads none.
    HAssetBundle::ReleaseAssetBundleManifest();
    launcher.UsedAssetBundle = false;
    HAssetBundle::InitAbmd5MainFest();
    EXPECT_FALSE(HAssetBundle::Abmd5MainFest());
}

TEST_F(PathTest, Md5ManifestLaterEntriesWin) {
    HotfixBuild::AssetBuildMd5Manifest m;
    ASSERT_TRUE(m.FromJson(R"({"mList":[{"path":"a","md5Path":"1"},{"path":"b","md5Path":"2"},{"path":"a","md5Path":"3"}]})"));
    core::NullableString v;
    EXPECT_TRUE(m.TryGetValue("a", v));
    EXPECT_EQ(v, "3");
    // A failed lookup also clears v, which still held "3".
    EXPECT_FALSE(m.TryGetValue("c", v));
    EXPECT_EQ(v, std::nullopt);
    m.Add("c", "c_9");  // seen by the table built already
    EXPECT_TRUE(m.TryGetValue("c", v));
    EXPECT_EQ(v, "c_9");
    EXPECT_FALSE(m.FromJson(R"({"mList":[{"path":1}]})"));
}

TEST_F(PathTest, VariantsAreMappedAndRemapped) {
    // Bundle() is given no variant, so the lambdas fill it in: hero with sd becomes hero.sd, next
    // to a plain hero.
    PackAll({Bundle("hero", {}, {}), [] {
                 auto b = Bundle("hero", {}, {});
                 b.variant = "sd";
                 return b;
             }(),
             [] {
                 auto b = Bundle("a.b", {}, {});
                 b.variant = "c";
                 return b;
             }()});
    ASSERT_TRUE(HAssetBundle::AssetBundleManifest());
    const auto& vm = HAssetBundle::VariantMap();
    ASSERT_EQ(vm.count("hero"), 1u);
    EXPECT_EQ(vm.at("hero").at("sd"), "hero.sd");
    EXPECT_EQ(vm.count("a"), 0u);  // a.b.c has two dots: skipped
    EXPECT_EQ(M().RemapVariantName("hero", false), "hero");  // nothing active
    // hd is activated first, but hero has no such variant, so it is passed over and sd decides.
    M().ActivateVariantName("hd");
    M().ActivateVariantName("sd");
    EXPECT_EQ(M().RemapVariantName("hero", false), "hero.sd");
    // With true the name comes back unmapped even while sd is active.
    EXPECT_EQ(M().RemapVariantName("hero", true), "hero");
    EXPECT_EQ(M().RemapVariantName("other", false), "other");
    M().RemoveVariantName("sd");
    EXPECT_EQ(M().RemapVariantName("hero", false), "hero");
    HAssetBundle::ReleaseAssetBundleManifest();
    EXPECT_TRUE(HAssetBundle::VariantMap().empty());
}

TEST_F(PathTest, WithoutABundleManifestBundlesHaveNoDependencies) {
    std::string error;
    // Written alone rather than through PackAll, so there is no bundle manifest to ask for
    // dependencies. The load reports this and still succeeds.
    ASSERT_TRUE(engine::BundlePacker::WriteBundle(Bundle("solo", {}, {engine::PackAsset::Text("t", "solo")}), Packaged(), error));
    EXPECT_EQ(LoadedText("solo"), "solo");
    EXPECT_TRUE(Logged("请先初始化AssetbundleManifest，再加载Assetbundle!!!!"));
}

}  // namespace
