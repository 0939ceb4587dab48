// RemoteBundles: the remote-package look-ups that path resolution and bundle loading use. The
// remote-package module installs its manager here (remote_package/remote_package_hooks.cpp); while
// nothing is installed no bundle is remote.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "core/call_back.h"
#include "platform/engine/asset_bundle.h"

namespace ResourceLoad {

class RemoteBundleSource {
public:
    virtual ~RemoteBundleSource() = default;
    virtual bool IsABDownloaed(const std::string& abPath) = 0;
    // 0: not remote; 1: its package is downloaded; 2: remote, not yet downloaded.
    virtual int ABRemoteState(const std::string& abPath) = 0;
    // Where a bundle lies in the cache; "" for a path that would leave it.
    virtual std::string PathToDiskPath(const std::string& path) = 0;
    // False when no remote package holds the bundle; otherwise the callback gets the opened bundle
    // (none when the fetch failed) on the main thread.
    virtual bool TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback) = 0;
};

class RemoteBundles {
public:
    static void Install(std::shared_ptr<RemoteBundleSource> source) { source_ = std::move(source); }

    static bool IsABDownloaed(const std::string& abPath) { return source_ && source_->IsABDownloaed(abPath); }
    static int ABRemoteState(const std::string& abPath) { return source_ ? source_->ABRemoteState(abPath) : 0; }
    static std::string PathToDiskPath(const std::string& path) { return source_ ? source_->PathToDiskPath(path) : ""; }
    static bool TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback) {
        return source_ && source_->TryLoadAssetBundle(path, std::move(callback));
    }

private:
    static inline std::shared_ptr<RemoteBundleSource> source_;
};

}  // namespace ResourceLoad
