/*
 * Loads bundles, then assets out of them, in coroutines that poll engine requests once per frame
 * and finish by raising a completion flag. ABRequest::Load lists the dependencies and the bundle,
 * and CoLoad starts the pending ones through LoadAB before waiting for them in turn. Progress per
 * bundle name lives in the shared mABDataMap, so requests for one bundle meet on one record.
 * AssetRequest does not wait for a bundle: its AB must be set before the coroutine runs.
 */
#include "resource/ab_request.h"

#include "platform/engine/console.h"
#include "resource/path_manager.h"
#include "resource/remote_bundles.h"
#include "resource/resource_manager.h"

namespace ResourceLoad {

std::unordered_map<std::string, std::shared_ptr<ABRequest::ABData>> ABRequest::mABDataMap;

// ---- ABRequest ----

void ABRequest::Load(std::shared_ptr<HAssetBundle> ab, bool isSync, AssetType assetType) {
    mAssetType = assetType;
    mIsSync = isSync;
    if (!ab) {
        engine::Console::LogError("ABRequest HAssetbundle is Null");
        return;
    }
    ResourceManager& mgr = ResourceManager::Instance();
    mABLoadList.clear();
    if (ab->DepList)
        for (const auto& name : *ab->DepList)
            if (auto dep = mgr.Get<HAssetBundle>(name, "", AssetType::eAB, false, false)) mABLoadList.push_back(std::move(dep));
    // The bundle goes in after its dependencies, so CoLoad starts and awaits it last.
    mABLoadList.push_back(std::move(ab));
    // The coroutine holds a shared pointer to this request and keeps it alive across frames, so
    // the request must itself be owned by a shared_ptr.
    if (!mIsComplete) mgr.StartRoutine(CoLoad(shared_from_this()));
}

engine::Routine ABRequest::CoLoad(std::shared_ptr<ABRequest> self) {
    if (self->mIsComplete) co_return;
    // A later Load may refill the list while this waits: work on the entries listed now.
    const std::vector<std::shared_ptr<HAssetBundle>> entries = self->mABLoadList;
    auto& map = ResourceManager::Instance().mResMap;
    // All loads are started before the first wait, so they can overlap instead of running one
    // after another.
    for (const auto& e : entries)
        if (map.count(e->ResName) && !e->ABRequest().IsComplete()) self->LoadAB(e);
    for (const auto& e : entries) {
        auto it = mABDataMap.find(e->ABName);
        if (it == mABDataMap.end()) {
            engine::Console::LogError("mABDataMap is not find abname : " + e->ABName);
            continue;
        }
        // Holds the record itself, because Remove or StopRequest may erase the map entry while
        // this coroutine is suspended.
        std::shared_ptr<ABData> rec = it->second;
        while (rec->mIsDownloading) co_await engine::NextFrame{};
        // There is no engine request when the download callback delivered an open bundle;
        // CoLoadDownloadAB has then filled the record itself.
        if (!rec->mRequest) continue;
        while (!rec->mRequest->IsDone()) co_await engine::NextFrame{};
        rec->mAB = rec->mRequest->assetBundle();
        e->AB = rec->mAB;
        e->ABRequest().mIsComplete = true;
    }
    self->mIsComplete = true;
}

void ABRequest::LoadAB(const std::shared_ptr<HAssetBundle>& ab) {
    // The record is made before any early return, so the lookup in CoLoad finds it even when
    // nothing is started here.
    std::shared_ptr<ABData>& slot = mABDataMap[ab->ABName];
    if (!slot) slot = std::make_shared<ABData>();
    std::shared_ptr<ABData> rec = slot;
    if (mIsSync) {
        engine::Console::LogError("ABRequest HAssetbundle can not be Sync");
        return;
    }
    if (rec->mAB) return;
    // A non-empty hot-fix path wins; the remote state is consulted only without one.
    std::string path = PathManager::HotFixURL(ab->ABName);
    if (path.empty()) {
        switch (RemoteBundles::ABRemoteState(ab->ABName)) {
            case 1: path = RemoteBundles::PathToDiskPath(ab->ABName); break;
            case 2: {
                // Raised before the request is made: if the callback ran within the call, setting
                // it afterwards could leave CoLoad waiting forever.
                rec->mIsDownloading = true;
                std::string name = ab->ABName;
                if (!DownloadPlayHandler.IsNone()) DownloadPlayHandler(1, name);
                RemoteBundles::TryLoadAssetBundle(name, QuarnCore::CallBack<engine::AssetBundle*>([ab, rec, name](engine::AssetBundle* bundle) {
                    if (!DownloadPlayHandler.IsNone()) DownloadPlayHandler(2, name);
                    rec->mDelivered = bundle;
                    ResourceManager::Instance().StartRoutine(CoLoadDownloadAB(ab, rec));
                }));
                return;
            }
            default: path = PathManager::OrignURL(ab->ABName); break;
        }
    }
    // One record gets one engine request; a later caller for the same name waits on the one
    // already there.
    if (!rec->mRequest) rec->mRequest = engine::AssetBundle::LoadFromFileAsync(path);
}

engine::Routine ABRequest::CoLoadDownloadAB(std::shared_ptr<HAssetBundle> ab, std::shared_ptr<ABData> abData) {
    // No suspension lies between clearing the flag and setting mAB or mRequest, so a waiter that
    // sees the flag down finds one of them in place.
    abData->mIsDownloading = false;
    // The remote-package manager opened the bundle from its cache: share that one open bundle.
    if (engine::AssetBundle* b = abData->mDelivered.Get()) {
        abData->mAB = b;
        ab->AB = b;
        co_return;
    }
    std::string path = RemoteBundles::PathToDiskPath(ab->ABName);
    if (!abData->mRequest) abData->mRequest = engine::AssetBundle::LoadFromFileAsync(path);
    while (!abData->mRequest->IsDone()) co_await engine::NextFrame{};
    abData->mAB = abData->mRequest->assetBundle();
    ab->AB = abData->mAB;
}

// Drops only the map's reference. A coroutine holding the record carries on with it, and the next
// LoadAB for the name starts a fresh one.
void ABRequest::Remove(const std::string& abName) { mABDataMap.erase(abName); }

void ABRequest::StopRequest(const std::string& abName) { mABDataMap.erase(abName); }

void ABRequest::StopRequest(const std::shared_ptr<engine::AssetBundleCreateRequest>& request) {
    if (request && !request->IsDone()) request->assetBundle();
}

// ---- AssetRequest ----

void AssetRequest::Load(std::shared_ptr<HAssetBundle> ab, std::string assetName, const engine::AssetClass& type,
                        bool isSync, bool isAll) {
    if (mIsComplete) return;
    // The name and bundle are handed over by value, but the type goes as a pointer, so the
    // caller's AssetClass must outlive its use in the coroutine.
    ResourceManager::Instance().StartRoutine(CoLoad(shared_from_this(), std::move(ab), std::move(assetName), &type, isSync, isAll));
}

engine::Routine AssetRequest::CoLoad(std::shared_ptr<AssetRequest> self, std::shared_ptr<HAssetBundle> ab,
                                     std::string assetName, const engine::AssetClass* type, bool isSync, bool isAll) {
    engine::AssetBundle* bundle = ab ? ab->AB.Get() : nullptr;
    if (!bundle) {
        engine::Console::LogError("AssetRequest ab is null, assetName is : " + assetName);
        // Completes without an asset, so code polling the flag is released on failure too.
        self->mIsComplete = true;
        co_return;
    }
    if (assetName.empty()) {
        engine::Console::LogError("AssetRequest assetName is null");
        self->mIsComplete = true;
        co_return;
    }
    // Remembered so that StopRequest reads the accessor matching the kind of request made.
    self->mIsAll = isAll;
    if (isSync) {
        if (isAll) self->Finish(ab, assetName, std::make_shared<AssetArray>(bundle->LoadAllAssets(*type)));
        else self->Finish(ab, assetName, bundle->LoadAsset(assetName, *type));
        co_return;
    }
    if (!self->mAssetRequest)
        self->mAssetRequest = isAll ? bundle->LoadAllAssetsAsync(*type) : bundle->LoadAssetAsync(assetName, *type);
    std::shared_ptr<engine::AssetBundleRequest> req = self->mAssetRequest;
    while (!req->IsDone()) co_await engine::NextFrame{};
    // The array wrapper is never null, even with no assets in it, so the error in Finish can fire
    // only for a single asset.
    if (isAll) self->Finish(ab, assetName, std::make_shared<AssetArray>(req->allAssets()));
    else self->Finish(ab, assetName, req->asset());
}

void AssetRequest::Finish(const std::shared_ptr<HAssetBundle>& ab, const std::string& assetName, AssetPtr result) {
    mAsset = std::move(result);
    if (!mAsset) engine::Console::LogError("加载资源失败,请确认该" + ab->ABName + "中是否有资源" + assetName);
    // Raised after mAsset is stored, and also when the result is null, so a finished request may
    // hold no asset.
    mIsComplete = true;
}

void AssetRequest::StopRequest() {
    if (mAssetRequest && !mAssetRequest->IsDone()) {
        if (mIsAll) mAssetRequest->allAssets();
        else mAssetRequest->asset();
    }
}

}  // namespace ResourceLoad
