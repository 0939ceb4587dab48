// PackageManager for scripts ("PackageManager"): the game's scripts set the settings and start the
// manager. Start-up takes a Lua function for its outcome; the download policy is the default one
// (nil). The hooks that take a Lua function: OnSpeedChanged(bytes), OnVersionChanged(),
// LoadABTimeout(), CheckDownloadedImpl(path) -> bool.
#include <mutex>

#include "core/lua_conv.h"
#include "platform/lua/lua_bind.h"
#include "remote_package/lua_bindings.h"
#include "remote_package/package_manager.h"

namespace {

// Both script forms of InitFromHttpConfig end here, with the download policy fixed to nullptr. The
// lambda keeps its own copy of the callback, so it stays valid if the outcome comes after this
// function has returned.
void StartFromServer(PackageManager& pm, core::Delegate<void(bool)> callback, const std::string& configName) {
    pm.InitFromHttpConfig(
        [callback](bool ok) {
            // An empty callback is skipped, so a start without a listener does not fail when the
            // outcome arrives.
            if (callback) callback(ok);
        },
        nullptr, configName);
}

}  // namespace

// The quoted names are what scripts write, so changing one, even its spelling, breaks the scripts
// that use it. Plain settings and hooks are bound straight to their members, while CacheDir,
// RemoteURLRoot and Speed go through getters and setters so that an assignment runs the setter's
// code. LocalVersion and Initialized are given a getter alone.
QN_LUA_CLASS(PackageManager, PackageManager, "PackageManager") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return PackageManager::Instance(); })
        .Field("RetryTimes", &PackageManager::RetryTimes)
        .Field("AsyncDownloadTimeout", &PackageManager::AsyncDownloadTimeout)
        .Field("Version", &PackageManager::Version)
        .Field("ABDirectorName", &PackageManager::ABDirectorName)
        .Field("SaveToLocalDisk", &PackageManager::SaveToLocalDisk)
        .Field("UseWWWRequest", &PackageManager::UseWWWRequest)
        .Field("InterruptRecovery", &PackageManager::InterruptRecovery)
        .Field("CRCValidate", &PackageManager::CRCValidate)
        .Field("VersionChangeClearAll", &PackageManager::VersionChangeClearAll)
        .Field("LoadABTimeoutTime", &PackageManager::LoadABTimeoutTime)
        .Property("CacheDir", [](PackageManager& pm) { return pm.CacheDir(); },
                  [](PackageManager& pm, std::string dir) { pm.SetCacheDir(std::move(dir)); })
        .Property("RemoteURLRoot", [](PackageManager& pm) { return pm.RemoteURLRoot(); },
                  [](PackageManager& pm, std::string root) { pm.SetRemoteURLRoot(std::move(root)); })
        .Property("Speed", [](PackageManager& pm) { return pm.Speed(); }, [](PackageManager& pm, int32_t s) { pm.SetSpeed(s); })
        .Field("OnSpeedChanged", &PackageManager::OnSpeedChanged)
        .Field("OnVersionChanged", &PackageManager::OnVersionChanged)
        .Field("LoadABTimeout", &PackageManager::LoadABTimeout)
        .Field("CheckDownloadedImpl", &PackageManager::CheckDownloadedImpl)
        .Method("InitFromHttpConfig", [](PackageManager& pm, core::Delegate<void(bool)> callback) {
            // The short form names the default configuration itself; otherwise it starts the
            // manager just as the longer form does with a nil policy.
            StartFromServer(pm, std::move(callback), PackageManager::CONFIG_NAME);
        })
        .Method("InitFromHttpConfig", [](PackageManager& pm, core::Delegate<void(bool)> callback, lua::LuaValue policy,
                                         std::optional<std::string> configName) {
            // The check comes before the start, so a refused policy leaves the manager untouched
            // instead of being silently ignored.
            if (!policy.IsNil()) throw core::ArgumentException("Only the default download policy (nil) can be given from a script");
            // CONFIG_NAME steps in only when configName holds no value; an empty string counts as
            // a value and is passed on unchanged.
            StartFromServer(pm, std::move(callback), configName.value_or(PackageManager::CONFIG_NAME));
        })
        .Method("SetPackageZIPPacker", &PackageManager::SetPackageZIPPacker)
        .Method("ClearCache", &PackageManager::ClearCache)
        .Method("StopAll", &PackageManager::StopAll)
        .Method("GetDebugInfo", &PackageManager::GetDebugInfo)
        .Method("IsInRemotePackage", &PackageManager::IsInRemotePackage)
        .Method("IsABDownloaed", &PackageManager::IsABDownloaed)
        .Method("ABRemoteState", &PackageManager::ABRemoteState)
        .Method("GetVersionRequestUrl", &PackageManager::GetVersionRequestUrl)
        .Method("GetPackageRequestUrl", &PackageManager::GetPackageRequestUrl)
        .Method("PathToDiskPath", &PackageManager::PathToDiskPath)
        .Property("LocalVersion", [](PackageManager& pm) { return pm.LocalVersion(); })
        .Property("Initialized", [](PackageManager& pm) { return pm.Initialized(); });
}

// May be called repeatedly and from several threads: the first call does the work, and calls made
// meanwhile wait until it is done.
void RegisterRemotePackageLua() {
    static std::once_flag once;
    // If the registration throws, the flag stays unset and the next call tries again.
    std::call_once(once, [] { QN_LUA_USE(PackageManager); });
}
