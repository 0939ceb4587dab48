// PackageManager: the remote-package manager, as far as bundle loading and path resolution use it.
// Bundles may be held back in remote packages that are fetched on demand into a cache folder. Until
// a catalogue is loaded no bundle is remote, and every question answers "not held".
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/component.h"
#include "remote_package/tick.h"

class PackageManager : public engine::Behaviour {
public:
    struct RemotePackage {
        std::string name;
        std::vector<std::string> bundles;  // bundle names
        bool downloaded = false;
    };

    // The manager; made on a new scene object "RemoteBundleManager" that survives scene loads when
    // there is none.
    static PackageManager* Instance();
    // The manager when one exists, else none (never makes one).
    static PackageManager* Existing();

    // The receivers of the per-frame update, ticked in the order they were added (any thread may
    // add or remove; a tick may remove itself). A missing tick is refused ("tick"); no duplicate
    // check. RemoveTick takes the first occurrence.
    void AddTick(ITick* tick);
    void RemoveTick(ITick* tick);
    bool ContainsTick(ITick* tick) const;

    // The cache folder + "/" + path (no check that the file exists). The cache folder defaults to
    // the writable folder + "/RemoteBundles". A path that would leave the folder gives "" and an error.
    std::string PathToDiskPath(const std::string& path) const;
    const std::string& CacheFolder() const;
    void SetCacheFolder(std::string folder) { cacheFolder_ = std::move(folder); }

    // Installs the catalogue of remote packages (from then on bundles can be remote).
    void SetCatalogue(std::vector<RemotePackage> packages);
    bool IsCatalogueLoaded() const { return catalogueLoaded_; }

    bool IsABDownloaed(const std::string& abPath) const;
    // 0: no catalogue or not remote; 1: its package is downloaded; 2: remote, not yet downloaded.
    int ABRemoteState(const std::string& abPath) const;
    // False when no remote package holds the bundle. Otherwise true, and the callback gets the
    // opened bundle (none when the fetch failed) on the main thread; callbacks of one path are merged
    // while its load is pending.
    bool TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback);

    // Fetches a package into the cache and reports whether it worked (none installed: fetches fail).
    std::function<void(const std::string& package, std::function<void(bool ok)> done)> Downloader;
    // When the manager keeps no local copies, loads are handed to this hook.
    bool KeepLocalCopies = true;
    std::function<void(const std::string& path, std::function<void(engine::AssetBundle*)> done)> LoaderHook;

protected:
    void Update() override;

private:
    const RemotePackage* PackageOf(const std::string& abPath) const;
    void OpenFromCache(const std::string& path);
    void Finish(const std::string& path, engine::AssetBundle* bundle);
    static engine::Routine CoOpen(PackageManager* self, std::string path, std::shared_ptr<engine::AssetBundleCreateRequest> req);

    mutable std::string cacheFolder_;
    std::vector<RemotePackage> packages_;
    std::map<std::string, std::size_t> packageOfBundle_;
    bool catalogueLoaded_ = false;
    std::map<std::string, std::vector<QuarnCore::CallBack<engine::AssetBundle*>>> pending_;
    std::vector<ITick*> ticks;
    mutable std::mutex ticksLock;
};
