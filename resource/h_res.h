// Resource handles (one per distinct resource of the manager's table), the references that loads
// hand out, and the keeper component of every instance made from a template.
//
// Counting: one load takes one reference on the asset handle, one on its bundle handle and one on
// each dependency bundle; giving the caller's ResRef back (on the next frame's drain) undoes
// exactly these (the bundle ones only in bundle mode).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/asset.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/routine.h"
#include "resource/asset_type.h"

namespace HotfixBuild {
class AssetBuildMd5Manifest;
}

namespace ResourceLoad {

class ABRequest;
class AssetRequest;
class HAssetBundle;
class ResRef;

using AssetPtr = std::shared_ptr<engine::Object>;
// The completion of a handle's load: the asset (none on failure) and the caller's reference.
using LoadCallBack = QuarnCore::CallBack<AssetPtr, std::shared_ptr<ResRef>>;

// The result of a load of all assets of a kind: the assets in the bundle's order.
class AssetArray final : public engine::Object {
public:
    explicit AssetArray(std::vector<AssetPtr> items) : items(std::move(items)) {}
    std::vector<AssetPtr> items;
};

class HRes : public std::enable_shared_from_this<HRes> {
    // The fields a look-up and a release read come first, beside the class pointer and the counts
    // that make_shared puts in front, so that a release touches one or two cache lines.
public:
    int RefCount = 0;

private:
    friend class RecycleBin;
    int mBinSlot = -1;  // place in the recycle bin, -1 when not in it

protected:
    std::shared_ptr<HAssetBundle> mABDep;

public:
    HRes();
    virtual ~HRes();

    // Called once by the manager right after it files a new handle.
    virtual void Init(const std::string& assetPath, const std::string& assetPathLow, const std::string& assetName,
                      const std::string& resName, ResourceLoad::AssetType assetType, bool isAll);
    // Starts the load routine; its first step runs inside this call.
    void StartLoad(bool isSync, bool isAll, bool isPreLoad, LoadCallBack callback);
    virtual void AddRef();
    virtual void Release(bool isImmediately);
    virtual void ReleaseReal();
    void ReleaseAll();  // Release(true) as many times as the count reads now
    // The engine kind the asset request asks the bundle for.
    virtual const engine::AssetClass& GetRealType() const { return engine::ClassOf<engine::Object>(); }

    ResourceLoad::ABRequest& ABRequest() const { return *mABRequest; }
    const std::shared_ptr<HAssetBundle>& ABDep() const { return mABDep; }
    void set_ABDep(std::shared_ptr<HAssetBundle> ab) { mABDep = std::move(ab); }
    bool IsReturnAll() const { return IsLoadAll && AssetName == "*"; }

    AssetPtr Asset;              // the loaded asset; none until the load completes and after a failure
    bool IsLoadAll = false;
    std::string AssetPathInit;   // the path as the first caller wrote it
    std::string AssetPath;       // lower case; for asset handles also their bundle's name
    std::string AssetName;       // lower case, without its extension ("*" for all)
    std::string ResName;
    ResourceLoad::AssetType AssetType = ResourceLoad::AssetType::eNone;
    float RecycleBinPutInTime = -1;  // real seconds since start-up; -1 when not in the recycle bin

    // Sprite handles of one bundle share one asset request: bundle path to its users' requests.
    static std::unordered_map<std::string, std::vector<std::shared_ptr<AssetRequest>>> mAssetReuqestMap;

protected:
    virtual std::shared_ptr<AssetRequest> GetAssetRequest(const std::string& abName, const std::string& assetName,
                                                          ResourceLoad::AssetType assetType, bool isAll);
    virtual engine::Routine CoLoadByAB(bool isSync, bool isAll, bool isPreLoad, LoadCallBack callback);
    virtual void OnCompleted(AssetPtr asset, bool isPreLoad, const LoadCallBack& callback);
    void LogLoadError() const;

    std::shared_ptr<ResourceLoad::ABRequest> mABRequest;
    std::shared_ptr<AssetRequest> mAssetRequest;
};

// A bundle loaded as a resource of its own (also the bundle of every asset handle).
class HAssetBundle : public HRes {
public:
    void Init(const std::string& assetPath, const std::string& assetPathLow, const std::string& assetName,
              const std::string& resName, ResourceLoad::AssetType assetType, bool isAll) override;
    void AddRef() override;
    void Release(bool isImmediately) override;
    void ReleaseReal() override;
    void AddDepRef();

    std::optional<std::vector<std::string>> DepList;  // every bundle this one depends on; unset: none known
    engine::Ref<engine::AssetBundle> AB;              // the open bundle
    std::string ABName;

    // ---- the two manifests, class-wide ----
    static void InitAbmd5MainFest();
    static void InitManifest();
    // Loads both on demand; may still be none.
    static const std::shared_ptr<engine::AssetBundleManifest>& AssetBundleManifest();
    static const std::shared_ptr<HotfixBuild::AssetBuildMd5Manifest>& Abmd5MainFest() { return mAbmd5MainFest; }
    static const std::map<std::string, std::map<std::string, std::string>>& VariantMap() { return mVariantMap; }
    static void ReleaseAssetBundleManifest();

protected:
    engine::Routine CoLoadByAB(bool isSync, bool isAll, bool isPreLoad, LoadCallBack callback) override;

private:
    friend class ResourceManager;
    void OnAddRef() { ++RefCount; }
    void OnRelease(bool isImmediately);

    static inline std::shared_ptr<HotfixBuild::AssetBuildMd5Manifest> mAbmd5MainFest;
    static inline std::shared_ptr<engine::AssetBundleManifest> mAssetBundleManifest;
    static inline std::map<std::string, std::map<std::string, std::string>> mVariantMap;
};

// Templates: delivers the template (preload) or a fresh instance that carries a keeper.
class HPrefab : public HRes {
public:
    const engine::AssetClass& GetRealType() const override { return engine::ClassOf<engine::GameObject>(); }
    engine::Ref<engine::GameObject> InstObj;  // the instance made by the latest completion

protected:
    void OnCompleted(AssetPtr asset, bool isPreLoad, const LoadCallBack& callback) override;
};

// Sprites, also picked by name out of a bundle that holds a folder of them.
class HSprite : public HRes {
public:
    const engine::AssetClass& GetRealType() const override { return engine::ClassOf<engine::Sprite>(); }
    void ReleaseReal() override;

protected:
    std::shared_ptr<AssetRequest> GetAssetRequest(const std::string& abName, const std::string& assetName,
                                                  ResourceLoad::AssetType assetType, bool isAll) override;
    void OnCompleted(AssetPtr asset, bool isPreLoad, const LoadCallBack& callback) override;
};

#define QN_PLAIN_HANDLE(Name, EngineType)                                                                 \
    class Name : public HRes {                                                                           \
    public:                                                                                              \
        const engine::AssetClass& GetRealType() const override { return engine::ClassOf<EngineType>(); } \
    };
QN_PLAIN_HANDLE(HTexture, engine::Texture2D)
QN_PLAIN_HANDLE(HAudioCilp, engine::AudioClip)
QN_PLAIN_HANDLE(HAnimationClip, engine::AnimationClip)
QN_PLAIN_HANDLE(HAnimationController, engine::RuntimeAnimatorController)
QN_PLAIN_HANDLE(HMaterial, engine::Material)
QN_PLAIN_HANDLE(HFont, engine::Font)
QN_PLAIN_HANDLE(HText, engine::TextAsset)
QN_PLAIN_HANDLE(HShader, engine::Shader)
QN_PLAIN_HANDLE(HShaderVariantCollection, engine::ShaderVariantCollection)
QN_PLAIN_HANDLE(HScriptableObject, engine::ScriptableObject)
QN_PLAIN_HANDLE(HVideoClip, engine::VideoClip)
#undef QN_PLAIN_HANDLE

// The reference a caller receives with a loaded asset. Release() gives it back; dropping the last
// holder of an unreleased reference gives it back too (on whatever thread drops it): both only
// queue the release, which the manager carries out on the next frame.
class ResRef {
public:
    explicit ResRef(std::shared_ptr<HRes> hRes);
    ~ResRef();
    ResRef(const ResRef&) = delete;
    ResRef& operator=(const ResRef&) = delete;

    void Release();  // every call queues one release
    std::string AssetPathInit() const;

    std::shared_ptr<HRes> mHRes;
    std::atomic<bool> mIsRelease{false};
};

// The keeper on every instance made from a template: gives the instance's reference back when the
// instance is destroyed. A copy of the component (an engine clone of an instance) holds nothing.
class PrefabAutoDestroy : public engine::Behaviour {
public:
    PrefabAutoDestroy() = default;
    PrefabAutoDestroy(const PrefabAutoDestroy& other) : engine::Behaviour(other) {}

    // Takes a reference of its own on `res` (copies of pooled instances, video players).
    void AddRef(std::shared_ptr<HRes> res);

    std::shared_ptr<HRes> mRes;
    std::shared_ptr<ResRef> mResRef;
    std::string mAssetPath;      // the template's lower-case path
    std::string mAssetPathInit;  // the template's path as first written

    // Told about every destroyed keeper's transform after its release (the named pools install it).
    static inline std::function<void(engine::Transform*)> OnKeeperDestroyed;

protected:
    void OnDestroy() override;

private:
    friend class HPrefab;
    void Copy(std::shared_ptr<HRes> res);
};

}  // namespace ResourceLoad
