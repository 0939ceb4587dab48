/*
 * Carries a resource handle from its load through reference counting to its removal from the
 * manager's table. StartLoad runs a routine that waits for the bundle, then for the asset, and
 * ends in OnCompleted, which gives the caller the asset and a ResRef; prefab and sprite handles
 * change what is delivered there. A ResRef given back queues a release with the manager, and a
 * handle whose count runs out is binned or removed at once. Instances made from templates carry a
 * keeper that gives their reference back on destruction. Sprite handles also share a static map of
 * requests, filled in Init and emptied in ReleaseReal.
 */
#include "resource/h_res.h"

#include "platform/engine/console.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "resource/ab_request.h"
#include "resource/resource_manager.h"

namespace ResourceLoad {

std::unordered_map<std::string, std::vector<std::shared_ptr<AssetRequest>>> HRes::mAssetReuqestMap;

namespace {

// Cuts at the last dot: "icon.v2.png" becomes "icon.v2".
std::string WithoutExtension(const std::string& name) {
    if (name == "*") return name;
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Changes ASCII letters only; the bytes of multi-byte UTF-8 characters lie outside A to Z and pass
// through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

const ResourceLoadConfig& Settings() {
    static const ResourceLoadConfig defaults;
    ResourceLoadConfig* cfg = ResourceManager::Config();
    return cfg ? *cfg : defaults;
}

}  // namespace

// ---- HRes ----

HRes::HRes() : mABRequest(std::make_shared<ResourceLoad::ABRequest>()) {}
HRes::~HRes() = default;

void HRes::Init(const std::string& assetPath, const std::string& assetPathLow, const std::string& assetName,
                const std::string& resName, ResourceLoad::AssetType assetType, bool isAll) {
    AssetPathInit = assetPath;
    AssetPath = assetPathLow;
    AssetName = WithoutExtension(assetName);
    AssetType = assetType;
    ResName = resName;
    IsLoadAll = isAll;
    // A virtual call, made here rather than in the constructor, where HSprite's override would not
    // be reached. It gets the name with its extension still on.
    mAssetRequest = GetAssetRequest(AssetPath, assetName, assetType, isAll);
}

std::shared_ptr<AssetRequest> HRes::GetAssetRequest(const std::string&, const std::string&, ResourceLoad::AssetType, bool) {
    return std::make_shared<AssetRequest>();
}

void HRes::StartLoad(bool isSync, bool isAll, bool isPreLoad, LoadCallBack callback) {
    ResourceManager& mgr = ResourceManager::Instance();
    // Counted before the routine starts, because a load that finishes in its first step lowers the
    // count inside the next call.
    mgr.AddLoadinggCount();
    mgr.StartRoutine(CoLoadByAB(isSync, isAll, isPreLoad, std::move(callback)));
}

engine::Routine HRes::CoLoadByAB(bool isSync, bool isAll, bool isPreLoad, LoadCallBack callback) {
    std::shared_ptr<HRes> self = shared_from_this();  // the handle lives as long as its load
    ResourceManager& mgr = ResourceManager::Instance();
    std::string abName = AssetPath + Settings().ASSETBUNDLE_SUFFIX_NAME;
    mABDep = mgr.Get<HAssetBundle>(abName, "", AssetType::eAB, false, false);
    mABRequest->Load(mABDep, isSync, AssetType);
    while (!mABRequest->IsComplete()) co_await engine::NextFrame{};
    mAssetRequest->Load(mABDep, AssetName, GetRealType(), isSync, isAll);
    while (!mAssetRequest->IsComplete()) co_await engine::NextFrame{};
    // Failed loads come through here too, since the waits test completion and not success.
    // Lowering the count first means the callback no longer finds this load in it.
    mgr.ReduceLoadingCount();
    OnCompleted(mAssetRequest->Asset(), isPreLoad, callback);
}

void HRes::LogLoadError() const {
    engine::Console::LogError("Load Res Error, AssetPath " + AssetPath + ", AssetName " + AssetName);
}

void HRes::OnCompleted(AssetPtr asset, bool, const LoadCallBack& callback) {
    if (!asset) LogLoadError();
    Asset = asset;
    // Made even when the load failed or nobody listens; without a callback it dies at the end of
    // this method, and that queues the release.
    auto ref = std::make_shared<ResRef>(shared_from_this());
    if (!callback.IsNone()) callback(asset, ref);
}

void HRes::AddRef() {
    RefCount += 1;
    // The bundle's own AddRef passes the count on to its dependencies.
    if (mABDep) mABDep->AddRef();
}

void HRes::Release(bool isImmediately) {
    ResourceManager& mgr = ResourceManager::Instance();
    RefCount -= 1;
    // Outside bundle mode the recycle bin is not used and the bundle's count is left alone.
    const bool bundleMode = mgr.LoadMode() == ResourceLoadMode::eAssetbundle;
    if (RefCount <= 0) {
        if (isImmediately || !bundleMode) ReleaseReal();
        else mgr.AddRecycleBin(*this);
    }
    // Comes after the handle's own release, so that on an immediate release its asset request is
    // stopped before the bundle can be unloaded.
    if (bundleMode && mABDep) mABDep->Release(isImmediately);
}

void HRes::ReleaseAll() {
    // The count is copied first because Release lowers it; comparing a rising index with the live
    // count would stop after 2 of 4.
    for (int n = RefCount; n > 0; --n) Release(true);
}

void HRes::ReleaseReal() {
    if (mAssetRequest) mAssetRequest->StopRequest();
    auto& map = ResourceManager::Instance().mResMap;
    auto it = map.find(ResName);
    if (it != map.end() && it->second.get() == this) map.erase(it);
}

// ---- HPrefab ----

void HPrefab::OnCompleted(AssetPtr asset, bool isPreLoad, const LoadCallBack& callback) {
    // Success returns early from inside the last branch. A missing asset, one of the wrong kind, a
    // destroyed template and a failed instantiation all fall through to the final callback.
    auto tmpl = std::dynamic_pointer_cast<engine::GameObject>(asset);
    if (!asset) {
        Asset = nullptr;
        LogLoadError();
    } else if (!tmpl) {
        Asset = nullptr;
        engine::Console::LogError("Load Res Error, the asset is not a template of a scene object but a " +
                                  std::string(typeid(*asset).name()) + ", AssetPath " + AssetPath + ", AssetName " + AssetName);
    } else {
        Asset = tmpl;
        if (!tmpl->IsDestroyed()) {
            std::shared_ptr<HRes> self = shared_from_this();
            if (isPreLoad) {
                auto ref = std::make_shared<ResRef>(self);
                if (!callback.IsNone()) callback(tmpl, ref);
                return;
            }
            engine::GameObject* inst = engine::Instantiate(tmpl.get());
            if (inst) {
                InstObj = inst;
                std::string name = inst->Name();
                // Seven is the length of "(Clone)", which the engine appends to copies;
                // "Hero(Clone)(Clone)" becomes "Hero".
                for (std::size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
                inst->SetName(name);
                auto* keeper = inst->AddComponent<PrefabAutoDestroy>();
                keeper->mRes = self;
                // Keeper and caller share this one reference, and the instance's destruction gives
                // it back.
                keeper->mResRef = std::make_shared<ResRef>(self);
                keeper->mAssetPath = AssetPath;
                keeper->mAssetPathInit = AssetPathInit;
                AssetPtr instPtr = inst->shared_from_this();
                if (!callback.IsNone()) callback(instPtr, keeper->mResRef);
                return;
            }
        }
    }
    // Unlike HRes, a failure here delivers no reference either, so callbacks must accept null for
    // both.
    if (!callback.IsNone()) callback(nullptr, nullptr);
}

// ---- HSprite ----

std::shared_ptr<AssetRequest> HSprite::GetAssetRequest(const std::string& assetPath, const std::string& assetName,
                                                       ResourceLoad::AssetType, bool isAll) {
    if (!isAll || assetName == "*") return std::make_shared<AssetRequest>();
    auto it = mAssetReuqestMap.find(assetPath);
    std::shared_ptr<AssetRequest> taken;
    if (it == mAssetReuqestMap.end()) {
        it = mAssetReuqestMap.emplace(assetPath, std::vector<std::shared_ptr<AssetRequest>>{}).first;
    } else if (!it->second.empty() && it->second.front()) {
        taken = it->second.front();
    }
    if (!taken) taken = std::make_shared<AssetRequest>();
    // One entry is added per handle, all pointing to the same request, so the list's length is its
    // number of users: three sprites picked from one bundle give three entries.
    it->second.push_back(taken);
    return taken;
}

void HSprite::OnCompleted(AssetPtr asset, bool, const LoadCallBack& callback) {
    if (!asset) LogLoadError();
    if (!IsLoadAll || AssetName == "*") {
        Asset = asset;
    } else if (auto* all = dynamic_cast<AssetArray*>(asset.get())) {
        for (const auto& s : all->items) {
            // AssetName is already lower case, so the candidate's name is lowered too. The exact
            // kind test passes over a texture that shares its sprite's name.
            if (s && Lower(s->Name()) == AssetName && GetRealType().IsExactly(s.get())) {
                Asset = s;
                break;
            }
        }
    }
    auto ref = std::make_shared<ResRef>(shared_from_this());
    if (!callback.IsNone()) callback(Asset, ref);
}

void HSprite::ReleaseReal() {
    HRes::ReleaseReal();
    auto it = mAssetReuqestMap.find(AssetPath);
    if (it == mAssetReuqestMap.end()) return;
    // The entries are equal, so it does not matter which one goes; the last one out removes the
    // bundle's key.
    if (!it->second.empty()) it->second.erase(it->second.begin());
    if (it->second.empty()) mAssetReuqestMap.erase(it);
}

// ---- ResRef ----

ResRef::ResRef(std::shared_ptr<HRes> hRes) : mHRes(std::move(hRes)) {}

ResRef::~ResRef() {
    // The flag keeps a reference that was given back explicitly from being given back again here.
    if (!mIsRelease.load()) Release();
}

void ResRef::Release() {
    mIsRelease.store(true);
    if (mHRes) ResourceManager::QueueRelease(mHRes);
}

std::string ResRef::AssetPathInit() const {
    if (!mHRes) {
        engine::Console::LogError("ResRef mHRes is null");
        return "";
    }
    return mHRes->AssetPathInit;
}

// ---- PrefabAutoDestroy ----

void PrefabAutoDestroy::Copy(std::shared_ptr<HRes> res) {
    mRes = std::move(res);
    // Replacing the old reference may drop its last holder, which queues a release for the former
    // resource.
    mResRef = mRes ? std::make_shared<ResRef>(mRes) : nullptr;
    mAssetPath = mRes ? mRes->AssetPath : "";
    mAssetPathInit = mRes ? mRes->AssetPathInit : "";
}

void PrefabAutoDestroy::AddRef(std::shared_ptr<HRes> res) {
    Copy(std::move(res));
    // Adds the count that the new ResRef will give back later; Copy alone adds none.
    if (mRes) mRes->AddRef();
}

void PrefabAutoDestroy::OnDestroy() {
    if (mResRef) mResRef->Release();
    if (OnKeeperDestroyed) OnKeeperDestroyed(GetTransform());
}

}  // namespace ResourceLoad
