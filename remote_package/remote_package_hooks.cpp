// The remote packages' registration with the path resolution and bundle loading of resource/, and
// their script bindings with the Lua host. Each look-up reaches the manager through
// PackageManager::Instance, which makes it on first use.
#include "launch/lua_bindings.h"
#include "remote_package/lua_bindings.h"
#include "remote_package/package_manager.h"
#include "resource/remote_bundles.h"

namespace {

class PackageLookups final : public ResourceLoad::RemoteBundleSource {
public:
    bool IsABDownloaed(const std::string& abPath) override { return PackageManager::Instance()->IsABDownloaed(abPath); }
    int ABRemoteState(const std::string& abPath) override { return PackageManager::Instance()->ABRemoteState(abPath); }
    std::string PathToDiskPath(const std::string& path) override { return PackageManager::Instance()->PathToDiskPath(path); }
    bool TryLoadAssetBundle(const std::string& path, QuarnCore::CallBack<engine::AssetBundle*> callback) override {
        return PackageManager::Instance()->TryLoadAssetBundle(path, std::move(callback));
    }
};

[[maybe_unused]] const bool registered = [] {
    ResourceLoad::RemoteBundles::Install(std::make_shared<PackageLookups>());
    AddFrameworkLuaList(&RegisterRemotePackageLua);
    return true;
}();

}  // namespace
