// Requests that carry the engine work of a load: opening a bundle with its dependencies (one open
// per bundle name, shared by every request), loading assets out of it, and the awaitable result of
// the manager's request-style loads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/routine.h"
#include "resource/h_res.h"

namespace ResourceLoad {

// Told when the fetch of a remote bundle begins (state 1) and when it is back (state 2).
using DownloadPlayCallBack = QuarnCore::CallBack<int, std::string>;

class ABRequest : public std::enable_shared_from_this<ABRequest> {
public:
    // One per bundle name while the bundle is in use.
    struct ABData {
        engine::Ref<engine::AssetBundle> mAB;
        std::shared_ptr<engine::AssetBundleCreateRequest> mRequest;
        bool mIsDownloading = false;
        engine::Ref<engine::AssetBundle> mDelivered;  // the bundle the remote-package manager opened
    };

    // Opens `ab` and its dependencies, taking one reference on each dependency (every call).
    void Load(std::shared_ptr<HAssetBundle> ab, bool isSync, AssetType assetType);
    bool IsComplete() const { return mIsComplete; }

    static void Remove(const std::string& abName);
    static void StopRequest(const std::string& abName);
    static void StopRequest(const std::shared_ptr<engine::AssetBundleCreateRequest>& request);

    static std::unordered_map<std::string, std::shared_ptr<ABData>> mABDataMap;
    static inline DownloadPlayCallBack DownloadPlayHandler;

private:
    static engine::Routine CoLoad(std::shared_ptr<ABRequest> self);
    void LoadAB(const std::shared_ptr<HAssetBundle>& ab);
    static engine::Routine CoLoadDownloadAB(std::shared_ptr<HAssetBundle> ab, std::shared_ptr<ABData> abData);

    std::vector<std::shared_ptr<HAssetBundle>> mABLoadList;  // dependencies first, then the bundle
    AssetType mAssetType = AssetType::eNone;
    bool mIsSync = false;
    bool mIsComplete = false;
};

class AssetRequest : public std::enable_shared_from_this<AssetRequest> {
public:
    void Load(std::shared_ptr<HAssetBundle> ab, std::string assetName, const engine::AssetClass& type, bool isSync,
              bool isAll);
    void StopRequest();
    bool IsComplete() const { return mIsComplete; }
    const AssetPtr& Asset() const { return mAsset; }  // an AssetArray for a load of all

private:
    static engine::Routine CoLoad(std::shared_ptr<AssetRequest> self, std::shared_ptr<HAssetBundle> ab,
                                  std::string assetName, const engine::AssetClass* type, bool isSync, bool isAll);
    void Finish(const std::shared_ptr<HAssetBundle>& ab, const std::string& assetName, AssetPtr result);

    std::shared_ptr<engine::AssetBundleRequest> mAssetRequest;
    bool mIsAll = false;
    bool mIsComplete = false;
    AssetPtr mAsset;
};

// The awaitable result of a request-style load: a routine that yields it resumes once isDone is set.
class AsyncRequest : public engine::AsyncOperation {
public:
    bool IsDone() const override { return isDone; }
    void Reset() {}

    bool isDone = false;
    float progress = 0;
    AssetPtr Current;  // stays none
    AssetPtr Asset;
    std::optional<std::vector<AssetPtr>> Assets;
    std::shared_ptr<ResourceLoad::ResRef> ResRef;
};

}  // namespace ResourceLoad
