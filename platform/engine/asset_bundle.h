// Asset bundles: zip archives (made by the bundle packer) holding an index of named, typed assets
// and the names of the bundles they depend on. Open synchronously or as a request, load one asset
// or all of a kind synchronously or as a request, unload with or without the loaded assets.
//
// Requests are completed by the frame loop: one made during frame N (or before the first frame)
// is done from frame N+1 on, when a routine waiting on it resumes. Reading a request's result
// before that finishes the work at once. The engine owns open bundles until they are unloaded;
// callers hold them through Ref<AssetBundle>. A bundle's file is opened at most once at a time: a
// second open of a bundle that is already open is refused with a console error.
//
// Nothing in a bundle file is trusted: a missing, truncated or damaged file, a bad index or an entry
// whose bytes fail their check gives a console error and a null result, never a crash.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleRequest;
namespace detail {
struct BundleArchive;
struct HoldToken;  // held_loads.h
}

class AssetBundle final : public Object {
public:
    // Opens the bundle file at `path`; null with a console error when it can't be opened.
    static AssetBundle* LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    // Opens a bundle held in memory (the bytes are copied).
    static AssetBundle* LoadFromMemory(std::string_view bytes);

    // The bundle's name as the packer gave it (its path below the output folder).
    const std::string& BundleName() const { return Name(); }
    const std::vector<std::string>& Dependencies() const { return dependencies_; }  // direct ones
    // Names of the assets in index order; Contains matches names as LoadAsset does.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view name) const;

    // The asset named `name` (compared without regard to ASCII case; the name with its source
    // file's extension matches too) of kind `cls`; the first match in index order. The same object
    // is returned on every load while the bundle is open. Null when there is none.
    std::shared_ptr<Object> LoadAsset(std::string_view name, const AssetClass& cls);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAsset(name, ClassOf<T>()));
    }
    // Every asset of kind `cls`, in index order (empty when none).
    std::vector<std::shared_ptr<Object>> LoadAllAssets(const AssetClass& cls);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const AssetClass& cls);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(const AssetClass& cls);

    // Closes the bundle. With `unloadAllLoadedObjects` every asset loaded from it is destroyed;
    // without, they stay alive until Resources::UnloadUnusedAssets finds them unused.
    void Unload(bool unloadAllLoadedObjects);
    bool IsUnloaded() const { return IsDestroyed(); }

    // Every bundle open now, in opening order.
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);
    // Bundle files opened successfully since the engine was reset (for tests and statistics).
    static int OpenCount();
    // The setting that bounds what one bundle may inflate, its index and every entry read counted
    // once however many assets name it; a read past it is refused with the bundle's name. It
    // applies to bundles opened after the change; the engine's reset restores the default.
    static void SetMaxInflatedBytes(unsigned long long bytes);
    static unsigned long long MaxInflatedBytes();

    AssetBundle();  // made by the openers only
    ~AssetBundle() override;

protected:
    void DestroyNow() override;

private:
    friend class AssetBundleRequest;
    friend class Shader;
    friend struct detail::BundleArchive;
    static AssetBundle* Open(std::unique_ptr<detail::BundleArchive> archive, const std::string& what);
    std::shared_ptr<Object> LoadEntry(std::size_t index);

    std::unique_ptr<detail::BundleArchive> archive_;
    std::vector<std::string> dependencies_;
    std::vector<std::shared_ptr<Object>> loaded_;  // by index entry; null until loaded
};

// The asynchronous open of a bundle file.
class AssetBundleCreateRequest final : public AsyncOperation {
public:
    explicit AssetBundleCreateRequest(std::string path);
    bool IsDone() const override;
    // The bundle (null when the open failed); finishes the open first when it is not done yet.
    AssetBundle* assetBundle();

private:
    void Finish();
    std::string path_;
    int frame_;
    bool finished_ = false;
    Ref<AssetBundle> bundle_;
    std::shared_ptr<detail::HoldToken> hold_;  // set while a test holds it
};

// The asynchronous load of one asset or of all assets of a kind.
class AssetBundleRequest final : public AsyncOperation {
public:
    AssetBundleRequest(AssetBundle* bundle, std::string name, const AssetClass& cls, bool all);
    bool IsDone() const override;
    // The asset (the first of all for a load of all); these finish the load first when needed.
    std::shared_ptr<Object> asset();
    const std::vector<std::shared_ptr<Object>>& allAssets();

private:
    void Finish();
    Ref<AssetBundle> bundle_;
    std::string name_;
    const AssetClass* cls_;
    bool all_;
    int frame_;
    bool finished_ = false;
    std::shared_ptr<Object> asset_;
    std::vector<std::shared_ptr<Object>> assets_;
    std::shared_ptr<detail::HoldToken> hold_;  // set while a test holds it
};

namespace detail {
// Unloads every bundle with its assets and forgets kept assets and the open count (Engine::Reset).
void ResetAssetBundles();
void ResetUnloadCounts();  // the counts of Resources::UnloadAsset and UnloadUnusedAssets
// The kind named `name` in an index ("Texture2D", "GameObject", ...); null when unknown.
const AssetClass* AssetClassByName(std::string_view name);
}  // namespace detail

}  // namespace engine
