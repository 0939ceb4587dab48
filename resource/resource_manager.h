// ResourceManager: the single entry point of every asset load. One handle per distinct resource,
// counted references, a recycle bin that frees handles after a delay, and a release queue that any
// thread may fill and that the updater drains once per frame on the main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/call_back.h"
#include "core/utf16.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/console.h"
#include "platform/engine/routine.h"
#include "resource/ab_request.h"
#include "resource/asset_type.h"
#include "resource/h_res.h"
#include "resource/res_name_key.h"
#include "resource/resource_load_config.h"

namespace ResourceLoad {

class ResourceManager;

// Drives the manager each frame and hosts its routines.
class ResourceManagerUpdate : public engine::Behaviour {
protected:
    void Update() override;
};

struct ShaderVariantCollectionInfo {
    std::string mName;
    bool mIsWarmUp = false;
    std::shared_ptr<engine::ShaderVariantCollection> mCollection;
};

// The handles whose count fell to zero, waiting for their delay. Adding, removing and finding are
// constant time: each handle remembers its place.
class RecycleBin {
public:
    // A handle's place in the bin is kept in the handle itself, so this reads one field and never
    // searches entries_. A negative mBinSlot means the handle is not in the bin. Code that moves
    // or drops entries has to keep that field in step, or this answer goes stale.
    bool Contains(const HRes& h) const { return h.mBinSlot >= 0; }
    std::size_t Count() const { return entries_.size(); }
    // Gives the live vector, not a copy. Calling Add, Remove or Clear while walking it can
    // invalidate the iterators, so collect the handles to take out first and remove them after the
    // walk.
    const std::vector<std::shared_ptr<HRes>>& Entries() const { return entries_; }
    void Add(std::shared_ptr<HRes> h);
    // Takes a plain reference while the bin itself holds a shared_ptr. If the bin's pointer is the
    // last owner, the handle dies with its entry, so a caller that goes on using it needs another
    // owner, such as mResMap.
    void Remove(HRes& h);
    void Clear();

private:
    std::vector<std::shared_ptr<HRes>> entries_;
};

// Callback of a single load: the object, then the ResRef that goes with it. Both are null when the
// load is turned down because of an empty path or a handle of another class.
template <class T>
using Loaded = QuarnCore::CallBack<std::shared_ptr<T>, std::shared_ptr<ResRef>>;
// Callback of a load of all objects. nullopt means the load failed, while an empty vector means it
// delivered something but no object of class T was in it.
template <class T>
using LoadedAll = QuarnCore::CallBack<std::optional<std::vector<std::shared_ptr<T>>>, std::shared_ptr<ResRef>>;

// A load goes through Load or LoadAll, which wrap the caller's typed callback into an untyped one,
// then Get, which finds or makes the handle and counts a reference, and then the handle's own
// StartLoad. mResMap, the recycle bin and the name buffer are used in Get without a lock, so loads
// belong on the main thread; the release queue is the part made for other threads.
class ResourceManager {
public:
    // The one manager, made on first use; every access also makes sure the updater exists.
    static ResourceManager& Instance();
    // The settings found in the loaded scenes (logged as an error on every call that finds none).
    static ResourceLoadConfig* Config();
    ResourceLoadMode LoadMode() const;

    int LoadingCount() const { return mLoadingCount; }
    // The counter is a plain int with no floor, so each call must be paired with one
    // ReduceLoadingCount on the same thread. A missed pair leaves LoadingCount off for good.
    void AddLoadinggCount() { ++mLoadingCount; }
    void ReduceLoadingCount() { --mLoadingCount; }
    // Runs the routine on the updater (its first step inside this call); nothing without an updater.
    void StartRoutine(engine::Routine routine);
    void Init(QuarnCore::CallBack<> completeAction);

    // ---- typed loads ----
    void LoadPrefabInstance(const std::string& path, QuarnCore::CallBack<std::shared_ptr<engine::GameObject>> callback, bool isSync = false);
    void LoadABPrefabInstance(const std::string& path, const std::string& assetName,
                              QuarnCore::CallBack<std::shared_ptr<engine::GameObject>> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadPrefabInstanceCoRequest(const std::string& path);
    void LoadPrefab(const std::string& path, Loaded<engine::GameObject> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadPrefabCoRequest(const std::string& path);
    void LoadSpriteUSA(const std::string& path, Loaded<engine::Sprite> callback, bool isSync = false);
    void LoadSpriteSingle(const std::string& path, Loaded<engine::Sprite> callback, bool isSync = false);
    void LoadSprite(const std::string& path, Loaded<engine::Sprite> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadSpriteCoRequest(const std::string& path);
    void LoadSpriteAll(const std::string& path, LoadedAll<engine::Sprite> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadSpriteAllCoRequest(const std::string& path);
    void LoadTexture(const std::string& path, Loaded<engine::Texture2D> callback, bool isSync = false);
    void LoadTextureAll(const std::string& path, LoadedAll<engine::Texture2D> callback, bool isSync = false);
    void LoadABTexture(const std::string& path, const std::string& assetName, Loaded<engine::Texture2D> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadTextureCoRequest(const std::string& path);
    void LoadAudioClip(const std::string& path, Loaded<engine::AudioClip> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadAudioClipCoRequest(const std::string& path);
    void LoadAnimationClip(const std::string& path, Loaded<engine::AnimationClip> callback, bool isSync = false);
    void LoadABAnimationClipAll(const std::string& path, LoadedAll<engine::AnimationClip> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadAnimationClipCoRequest(const std::string& path);
    void LoadMaterial(const std::string& path, Loaded<engine::Material> callback, bool isSync = false);
    void LoadMaterialAll(const std::string& path, LoadedAll<engine::Material> callback, bool isSync = false);
    void LoadABMaterial(const std::string& path, const std::string& assetName, Loaded<engine::Material> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadMaterialCoRequest(const std::string& path);
    void LoadText(const std::string& path, Loaded<engine::TextAsset> callback, bool isSync = false);
    void LoadABText(const std::string& path, const std::string& assetName, Loaded<engine::TextAsset> callback, bool isSync = false);
    void LoadABTextAll(const std::string& path, LoadedAll<engine::TextAsset> callback, bool isSync = false);
    std::shared_ptr<AsyncRequest> LoadTextCoRequest(const std::string& path);
    std::shared_ptr<AsyncRequest> LoadABTextCoRequest(const std::string& path, const std::string& assetName);
    void LoadABFont(const std::string& path, const std::string& assetName, Loaded<engine::Font> callback, bool isSync = false);
    void LoadScriptableObject(const std::string& path, Loaded<engine::ScriptableObject> callback, bool isSync = false);
    void LoadVideoClip(const std::string& path, Loaded<engine::VideoClip> callback, bool isSync = false);
    void LoadAnimationControll(const std::string& path, Loaded<engine::RuntimeAnimatorController> callback, bool isSync = false);

    // ---- shaders and variants ----
    std::shared_ptr<engine::Shader> GetShader(const std::string& shaderName);
    bool IsContainsShader(const std::string& shaderName);
    void WarmUpShaderVariantCollection(const std::string& shaderVariantCollectionName);
    void ActivateVariantName(const std::string& variantName);
    void RemoveVariantName(const std::string& variantName);
    std::string RemapVariantName(const std::string& abName, bool isDep);

    // ---- the generic core (T1: the object delivered, T2: the handle class) ----
    static std::string GetAssetName(const std::string& assetPath);
    static std::string GetResName(const std::string& assetPath, const std::string& assetName, AssetType assetType, bool isAll);
    // Finds or makes the handle and takes one reference; none when the name holds another class.
    template <class T>
    std::shared_ptr<T> Get(const std::string& assetPath, const std::string& assetName, AssetType assetType, bool isAll, bool isDep);
    template <class T1, class T2>
    void Load(const std::string& assetPath, const std::string& assetName, AssetType assetType, QuarnCore::CallBack<std::shared_ptr<T1>> callback,
              bool isSync, bool isAll, bool isPreload);
    // The full form, which the one-argument overload and LoadCoRequest both end in. T1 is the
    // class the caller wants delivered; T2 must derive from HRes, be default constructible and
    // offer StartLoad.
    template <class T1, class T2>
    void Load(const std::string& assetPath, const std::string& assetName, AssetType assetType, Loaded<T1> callback,
              bool isSync, bool isAll, bool isPreload);
    template <class T1, class T2>
    void LoadAll(const std::string& assetPath, AssetType assetType, LoadedAll<T1> callback, bool isSync, bool isPreload);
    // The request may already be done on return, for example after an empty path, so test isDone
    // before waiting on it.
    template <class T1, class T2>
    std::shared_ptr<AsyncRequest> LoadCoRequest(const std::string& path, const std::string& assetName, AssetType assetType,
                                                bool isAll, bool isPreload);
    template <class T1, class T2>
    std::shared_ptr<AsyncRequest> LoadAllCoRequest(const std::string& path, AssetType assetType, bool isPreload);

    // ---- releasing ----
    // Any thread: queues one release, carried out by the next frame's drain.
    void AddReleaseRequest(std::shared_ptr<HRes> handle);
    void AddRecycleBin(HRes& handle);
    void RemoveRecycleBin(HRes& handle);
    void Update();  // the per-frame step: sweep the recycle bin, then drain the release queue
    void ReleaseAll();
    void ReleaseInIdle();

    // Forgets the manager and every class-wide state of the loaders (tests, the client's exit).
    static void Shutdown();

    // Keys are full resource names built from lowercased parts. The hash and equality also take a
    // ResNameKey, so a lookup needs no std::string; both must treat a ResNameKey and a stored
    // string of the same name as equal, or Get would miss existing handles.
    std::unordered_map<std::string, std::shared_ptr<HRes>, ResNameHash, ResNameEqual> mResMap;
    RecycleBin mRecycleBinMap;
    bool mIsInit = false;

    std::shared_ptr<ResRef> mShaderResRef, mShaderVariantCollectionResRef;
    std::unordered_map<std::string, std::shared_ptr<engine::Shader>> mShaderMap;
    std::unordered_map<std::string, ShaderVariantCollectionInfo> mShaderVariantCollectionMap;
    std::vector<std::string> mActiveVariantNameList;

    // Queued releases now (for statistics and tests).
    std::size_t PendingReleaseCount();

private:
    // Lets ResRef reach the private members, QueueRelease among them.
    friend class ResRef;
    ResourceManager() = default;
    static void EnsureUpdater();
    // GetResName of the lowercased path and name with its hash, built in words the manager reuses
    // (valid until the next call).
    ResNameKey ResNameLow(const std::string& assetPath, const std::string& assetName, AssetType assetType);
    // The name of a load is filed under a handle of another class: logs it and gives back the
    // reference that Get took on that handle.
    void RefusedKind(const std::string& assetPath, const std::string& assetName, AssetType assetType, bool isAll);
    // Queues a release without touching the updater (any thread, the manager exists).
    static void QueueRelease(std::shared_ptr<HRes> handle);
    static engine::Routine CoInit(QuarnCore::CallBack<> completeAction);
    static engine::Routine CoInitShader();
    void LoadShaderAll(const std::string& path, LoadedAll<engine::Shader> callback, bool isSync);
    std::shared_ptr<AsyncRequest> LoadShaderAllCoRequest(const std::string& path);
    std::shared_ptr<AsyncRequest> LoadShaderVariantCollectionAllCoRequest(const std::string& path);

    static inline std::unique_ptr<ResourceManager> mInstance;
    static inline std::mutex mInstanceLock;
    static inline std::shared_ptr<ResourceLoadConfig> mConfig;
    static inline engine::Ref<ResourceManagerUpdate> mUpdater;

    std::vector<std::shared_ptr<HRes>> mRecycleBinRemoveList;
    // The queue owns what it holds, so a handle waiting here stays alive until the drain has dealt
    // with it, even if every other owner has let go.
    std::vector<std::shared_ptr<HRes>> mReleaseRequestList;
    std::recursive_mutex mLocker;  // guards mReleaseRequestList; the drain re-enters it on the main thread
    int mLoadingCount = 0;
    // The buffer behind the key that ResNameLow returns. A second ResNameLow call overwrites it,
    // so a key must be used up before the next one is built.
    std::vector<uint64_t> mResNameWords;
};

// ---- templates ----

template <class T>
std::shared_ptr<T> ResourceManager::Get(const std::string& assetPath, const std::string& assetName, AssetType assetType,
                                        bool isAll, bool /*isDep*/) {
    std::shared_ptr<HRes> handle;
    // The key is used within this one expression, which respects its short life. When the handle
    // exists, the lowercased strings and the full name below are not built at all.
    auto it = mResMap.find(ResNameLow(assetPath, assetName, assetType));
    if (it != mResMap.end()) {
        handle = it->second;
    } else {
        // Names are lowercased before filing because the lookup key is lowercased too: "UI/Icon"
        // and "ui/icon" end up sharing one handle. The path as first written is still handed to
        // Init beside the lowercased one.
        const std::string pathLow = core::AsciiToLower(assetPath), nameLow = core::AsciiToLower(assetName);
        std::string resName = GetResName(pathLow, nameLow, assetType, isAll);
        handle = std::make_shared<T>();
        mResMap.emplace(resName, handle);
        handle->Init(assetPath, pathLow, nameLow, resName, assetType, isAll);
    }
    // The reference is counted before the class is checked, so it is taken even when this function
    // returns null. A handle found with a count of 2 leaves here with 3 either way, and the caller
    // must then hand it back through RefusedKind.
    handle->RefCount += 1;
    // A handle whose count had fallen to zero may still be waiting out its delay. Now that it is
    // in use again it has to leave the bin, or the sweep could free it under its new user.
    if (mRecycleBinMap.Contains(*handle)) RemoveRecycleBin(*handle);
    // typeid on a reference to a polymorphic class gives the object's real class, not HRes. An
    // exact match with T makes the cheaper static cast valid; otherwise the dynamic cast below
    // accepts a class derived from T and gives null for an unrelated one.
    const HRes& exact = *handle;
    if (typeid(exact) == typeid(T)) return std::static_pointer_cast<T>(std::move(handle));
    return std::dynamic_pointer_cast<T>(std::move(handle));
}

template <class T1, class T2>
void ResourceManager::Load(const std::string& assetPath, const std::string& assetName, AssetType assetType,
                           Loaded<T1> callback, bool isSync, bool isAll, bool isPreload) {
    // Turned down before Get, so no handle is made and no reference is taken. The callback runs
    // inside this call, even for an asynchronous load.
    if (assetPath.empty()) {
        engine::Console::LogError("assetPath is null!!!");
        if (!callback.IsNone()) callback(nullptr, nullptr);
        return;
    }
    // Stays none when the caller gave no callback; the load is started all the same.
    LoadCallBack wrapped;
    if (!callback.IsNone())
        wrapped = LoadCallBack([callback](AssetPtr asset, std::shared_ptr<ResRef> ref) {
            // An object that is not a T1 reaches the caller as null, yet the ResRef is still
            // passed on. A null object with a non-null ResRef is therefore possible.
            callback(std::dynamic_pointer_cast<T1>(asset), std::move(ref));
        });
    std::shared_ptr<T2> handle = Get<T2>(assetPath, assetName, assetType, isAll, false);
    if (!handle) {
        RefusedKind(assetPath, assetName, assetType, isAll);
        if (!wrapped.IsNone()) wrapped(nullptr, nullptr);
        return;
    }
    handle->StartLoad(isSync, isAll, isPreload, std::move(wrapped));
}

template <class T1, class T2>
void ResourceManager::Load(const std::string& assetPath, const std::string& assetName, AssetType assetType,
                           QuarnCore::CallBack<std::shared_ptr<T1>> callback, bool isSync, bool isAll, bool isPreload) {
    Loaded<T1> two;
    // The ResRef is not shown to the caller, and this lambda's hold on it ends once the callback
    // returns. Use the two-argument form when the caller has to keep it.
    if (!callback.IsNone()) two = Loaded<T1>([callback](std::shared_ptr<T1> a, std::shared_ptr<ResRef>) { callback(std::move(a)); });
    // two is a Loaded<T1>, so this picks the other overload and does not call itself.
    Load<T1, T2>(assetPath, assetName, assetType, std::move(two), isSync, isAll, isPreload);
}

template <class T1, class T2>
void ResourceManager::LoadAll(const std::string& assetPath, AssetType assetType, LoadedAll<T1> callback, bool isSync,
                              bool isPreload) {
    if (assetPath.empty()) {
        engine::Console::LogError("assetPath is null!!!");
        if (!callback.IsNone()) callback(std::nullopt, nullptr);
        return;
    }
    LoadCallBack wrapped;
    if (!callback.IsNone())
        wrapped = LoadCallBack([callback](AssetPtr asset, std::shared_ptr<ResRef> ref) {
            // A dynamic_cast of a null pointer gives null, so this line may stand before the test
            // of asset.
            auto* array = dynamic_cast<AssetArray*>(asset.get());
            if (!asset) {
                callback(std::nullopt, nullptr);  // the reference made by the handle is dropped here
                return;
            }
            // Items of another class are skipped: with three items of which two are T1, the caller
            // gets a vector of two. An asset that is not an AssetArray gives an empty vector, not
            // nullopt.
            std::vector<std::shared_ptr<T1>> list;
            if (array)
                for (const auto& a : array->items)
                    if (auto t = std::dynamic_pointer_cast<T1>(a)) list.push_back(std::move(t));
            callback(std::move(list), std::move(ref));
        });
    // The name "*" stands in for an asset name when everything under the path is loaded.
    // RefusedKind must get the same path, name, type and flag, because it uses them to find the
    // handle whose reference it gives back.
    std::shared_ptr<T2> handle = Get<T2>(assetPath, "*", assetType, true, false);
    if (!handle) {
        RefusedKind(assetPath, "*", assetType, true);
        // Goes through the wrapper above, which turns the null asset into nullopt for the caller.
        if (!wrapped.IsNone()) wrapped(nullptr, nullptr);
        return;
    }
    handle->StartLoad(isSync, true, isPreload, std::move(wrapped));
}

template <class T1, class T2>
std::shared_ptr<AsyncRequest> ResourceManager::LoadCoRequest(const std::string& path, const std::string& assetName,
                                                             AssetType assetType, bool isAll, bool isPreload) {
    // The request is shared between the caller and the callback, so the callback can still write
    // to it after the caller has dropped it.
    auto req = std::make_shared<AsyncRequest>();
    Load<T1, T2>(path, assetName, assetType,
                 Loaded<T1>([req](std::shared_ptr<T1> obj, std::shared_ptr<ResourceLoad::ResRef> ref) {
                     req->Asset = std::move(obj);
                     // Set on failure too, with a null Asset, so that code waiting on isDone does
                     // not wait forever. Success has to be judged by Asset.
                     req->isDone = true;
                     req->progress = 1;
                     req->ResRef = std::move(ref);
                 }),
                 false, isAll, isPreload);
    return req;
}

template <class T1, class T2>
std::shared_ptr<AsyncRequest> ResourceManager::LoadAllCoRequest(const std::string& path, AssetType assetType, bool isPreload) {
    auto req = std::make_shared<AsyncRequest>();
    LoadAll<T1, T2>(path, assetType,
                    LoadedAll<T1>([req](std::optional<std::vector<std::shared_ptr<T1>>> list, std::shared_ptr<ResourceLoad::ResRef> ref) {
                        // Marked done before the list is tested, so a failed load also ends the
                        // wait. In that case Assets and ResRef are left as they were.
                        req->isDone = true;
                        req->progress = 1;
                        if (!list) return;
                        // Copies the typed pointers into the request's own container, so the
                        // objects stay owned by the request after list is gone.
                        req->Assets.emplace(list->begin(), list->end());
                        req->ResRef = std::move(ref);
                    }),
                    false, isPreload);
    return req;
}

}  // namespace ResourceLoad
