// HAssetBundle: bundle handles, their dependency counting, and the two manifests.
#include <filesystem>
#include <optional>

#include "core/launch_flags.h"
#include "hotfix_build/asset_build_md5_manifest.h"
#include "platform/engine/console.h"
#include "resource/ab_request.h"
#include "resource/h_res.h"
#include "resource/path_manager.h"
#include "resource/resource_manager.h"

namespace ResourceLoad {
namespace {

// Falls back to a default-constructed config while the manager has none. The manager is asked on
// every call, so a config set later is picked up.
const ResourceLoadConfig& Settings() {
    static const ResourceLoadConfig defaults;
    ResourceLoadConfig* cfg = ResourceManager::Config();
    return cfg ? *cfg : defaults;
}

// Null when the name is not in the table or belongs to a handle of another class; the counting
// loops skip such names.
HAssetBundle* BundleHandle(const std::string& name) {
    auto& map = ResourceManager::Instance().mResMap;
    auto it = map.find(name);
    return it == map.end() ? nullptr : dynamic_cast<HAssetBundle*>(it->second.get());
}

// Opens a bundle synchronously, takes one asset of kind T out of it and closes it, keeping the asset.
template <class T>
std::shared_ptr<T> ReadOnce(const std::string& path, const char* assetName) {
    engine::AssetBundle* b = path.empty() ? nullptr : engine::AssetBundle::LoadFromFile(path);
    if (!b) return nullptr;
    auto asset = std::dynamic_pointer_cast<T>(b->LoadAsset(assetName, engine::ClassOf<engine::Object>()));
    // Passing true here would destroy the asset that is about to be returned.
    b->Unload(false);
    return asset;
}

}  // namespace

void HAssetBundle::Init(const std::string& assetPath, const std::string& assetPathLow, const std::string& assetName,
                        const std::string& resName, ResourceLoad::AssetType assetType, bool isAll) {
    HRes::Init(assetPath, assetPathLow, assetName, resName, assetType, isAll);
    ABName = AssetPath;
    // A list once set is kept. Without a manifest it stays unset, and the counting below then
    // touches this bundle alone.
    if (DepList) return;
    const auto& manifest = AssetBundleManifest();
    if (!manifest) {
        engine::Console::LogError("请先初始化AssetbundleManifest，再加载Assetbundle!!!!");
        return;
    }
    DepList = manifest->GetAllDependencies(ABName);
}

engine::Routine HAssetBundle::CoLoadByAB(bool isSync, bool, bool isPreLoad, LoadCallBack callback) {
    // Keeps the handle alive while the routine is suspended between frames.
    auto self = std::static_pointer_cast<HAssetBundle>(shared_from_this());
    mABRequest->Load(self, isSync, AssetType);
    while (!mABRequest->IsComplete()) co_await engine::NextFrame{};
    // The open bundle itself is delivered as the asset; none open means the error path of
    // HRes::OnCompleted.
    engine::AssetBundle* b = AB.Get();
    HRes::OnCompleted(b ? b->shared_from_this() : nullptr, isPreLoad, callback);
}

void HAssetBundle::AddRef() {
    RefCount += 1;
    AddDepRef();
}

// Dependencies are counted with OnAddRef, not AddRef, because the list already holds indirect
// ones. If ui needs font and atlas, and font needs atlas, one AddRef on ui adds one to all three;
// recursing would count atlas twice.
void HAssetBundle::AddDepRef() {
    if (!DepList) return;
    for (const auto& name : *DepList)
        if (HAssetBundle* dep = BundleHandle(name)) dep->OnAddRef();
}

void HAssetBundle::Release(bool isImmediately) {
    OnRelease(isImmediately);
    if (!DepList) return;
    // A dependency freed here leaves the table; the list is the manifest's, so it stays put.
    for (const auto& name : *DepList)
        if (HAssetBundle* dep = BundleHandle(name)) dep->OnRelease(isImmediately);
}

// The count stops at zero, so a surplus release does nothing. Freeing or binning happens just on
// the step from 1 to 0.
void HAssetBundle::OnRelease(bool isImmediately) {
    if (RefCount <= 0) return;
    RefCount -= 1;
    if (RefCount != 0) return;
    if (isImmediately) ReleaseReal();
    else ResourceManager::Instance().AddRecycleBin(*this);
}

void HAssetBundle::ReleaseReal() {
    std::shared_ptr<HRes> keep = shared_from_this();  // leaving the table must not end this call
    ABRequest::Remove(ABName);
    auto& map = ResourceManager::Instance().mResMap;
    auto it = map.find(ResName);
    // The entry is erased only if it still is this handle; a newer handle filed under the same
    // name stays.
    if (it != map.end() && it->second.get() == this) map.erase(it);
    // True also destroys the objects loaded from the bundle, so nothing may still be using them.
    if (engine::AssetBundle* b = AB.Get()) b->Unload(true);
    AB.Reset();
}

// ---- manifests ----

void HAssetBundle::InitAbmd5MainFest() {
    if (mAbmd5MainFest) return;
    const std::optional<FrameWork::LaunchFlags> launcher = FrameWork::LaunchFlags::Current();
    if (!launcher || !launcher->UsedAssetBundle) return;
    HotfixBuild::AssetBuildMd5Manifest::Register();
    const ResourceLoadConfig& cfg = Settings();
    std::string file = HotfixBuild::AssetBuildMd5Manifest::AB_NAME;
    // With a base name "md5", version "1.2" and suffix ".ab", the file looked for is "md5_1.2.ab".
    if (!launcher->SdkUpdateVersion.empty()) file += "_" + launcher->SdkUpdateVersion;
    file += cfg.ASSETBUNDLE_SUFFIX_NAME;
    std::string candidate = PathManager::RES_SDK_UPDATE_ROOT_PATH();
    if (!cfg.RES_STREAM_RELATIVE_PATH.empty()) candidate += cfg.RES_STREAM_RELATIVE_PATH;
    candidate += "/" + file;
    std::error_code ec;
    // The error_code form does not throw, so an unreadable path counts as absent. The fallback
    // name leaves the version out.
    if (!std::filesystem::is_regular_file(candidate, ec)) candidate = PathManager::OrignURL(HotfixBuild::AssetBuildMd5Manifest::AB_NAME + cfg.ASSETBUNDLE_SUFFIX_NAME);
    mAbmd5MainFest = ReadOnce<HotfixBuild::AssetBuildMd5Manifest>(candidate, HotfixBuild::AssetBuildMd5Manifest::ASSET_NAME);
}

void HAssetBundle::InitManifest() {
    if (mAssetBundleManifest) return;
    mAssetBundleManifest = ReadOnce<engine::AssetBundleManifest>(PathManager::URL(Settings().MANIFEST_NAME), "AssetBundleManifest");
    if (!mAssetBundleManifest) return;
    for (const auto& name : mAssetBundleManifest->GetAllAssetBundlesWithVariant()) {
        std::size_t dot = name.find('.');
        // Only names with exactly one dot are variants: "ui/icons.hd" is filed under "ui/icons",
        // then "hd", while "ui/icons" and "ui/icons.hd.ab" are skipped.
        if (dot == std::string::npos || name.find('.', dot + 1) != std::string::npos) continue;
        mVariantMap[name.substr(0, dot)][name.substr(dot + 1)] = name;
    }
}

// A failed read leaves the pointer empty, so the next call tries again.
const std::shared_ptr<engine::AssetBundleManifest>& HAssetBundle::AssetBundleManifest() {
    if (!mAssetBundleManifest) {
        InitAbmd5MainFest();
        InitManifest();
    }
    return mAssetBundleManifest;
}

void HAssetBundle::ReleaseAssetBundleManifest() {
    if (mAssetBundleManifest) {
        mAssetBundleManifest.reset();
        mVariantMap.clear();
    }
    // Reset outside the test above, since this manifest can be loaded while the other one is not.
    mAbmd5MainFest.reset();
}

}  // namespace ResourceLoad
