// AssetsUpdateHandler: the handler of the update flows, the SDK's one IAssetsUpdate (the facade's
// update calls reach it after their checks and pacing). Its interceptor sees every code: on 101 it
// compares the stored "current_pack_version" with the application version (stores it when absent;
// when it differs, stores it and raises 1112) and does not deliver 101; it delivers 1001-1003,
// 1101-1103, 1111, 1112, 1801-1803, 1901-1903, 2101-2104, 2701-2703 and 2801-2803 unchanged and
// nothing else.
// Each of the four flows reports to one listener of the handler, which sends each report as its
// code (JSON objects in a fixed key order, failures as Error(5000, name) with the flow's text):
// GetHotUpdateInfo/StartHotUpdate start the patch flow's steps (GamePatchSDK), GetHotUpdateInfo2/
// StartHotUpdate2 the zipped-list flow's (GamePatchSDK2), GetGameResUpdataInfo/
// StartDownloadGameRes the resource-zip flow's (GameZipSDK), GetDownloadInfo/StartDownload the
// directory download flow's (GameDownloadSDK). ClearCache clears the patch flow's records, key and
// folder, then the zip flow's; ClearCache2 the zipped-list flow's, then the zip flow's;
// ClearDownloadCache one subfolder of the download directory, or all of it.
// ForceUpdate follows the last forced update found, by type: "download" asks the device tools to
// fetch and install the package, "web" opens the address and quits; only https addresses, and only
// the hosts of forceUpdateHosts when that list is not empty (anything else: one error line).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/core/kest_handlers.h"
#include "sdk/core/kest_listener_handler.h"

class GameDownloadListener;
class GamePatchListener;
class GamePatchListener2;
class GameZipListener;

class AssetsUpdateHandler final : public KestSpace::IAssetsUpdate {
public:
    ~AssetsUpdateHandler() override;
    static AssetsUpdateHandler& Instance();
    // The one instance as the SDK's handler (it lives for the whole run).
    static std::shared_ptr<KestSpace::IAssetsUpdate> Shared();
    void RegisterInterceptor();
    KestSpace::KestListenerHandler::Interception Intercept(const KestSpace::KestResult& r);
    static bool Delivers(int code);

    void GetHotUpdateInfo(const std::string& url) override;
    void StartHotUpdate() override;
    void GetHotUpdateInfo2(const std::string& url) override;
    void StartHotUpdate2() override;
    void GetGameResUpdataInfo(const std::string& url, const std::string& version) override;
    void StartDownloadGameRes() override;
    void ClearCache() override;
    void ClearCache2() override;
    void GetDownloadInfo(const std::string& cdn, const std::string& dir) override;
    void StartDownload(int threads) override;
    void ClearDownloadCache(const std::string& dir) override;
    void ForceUpdate() override;

    static constexpr const char* kPackVersionKey = "current_pack_version";

    // The last forced update a patch flow's force check found (GamePatchInfo::ForceUpdate).
    static inline std::string force_update_version, force_update_url, force_update_type;
    // Hosts ForceUpdate may follow (compared without case); empty: any https address.
    static inline std::vector<std::string> forceUpdateHosts;

    // The handler's listeners of the four flows, registered again (after a test reset the flows'
    // listeners).
    void RegisterFlowListeners();

private:
    AssetsUpdateHandler();
    std::unique_ptr<GamePatchListener> listener_;
    std::unique_ptr<GamePatchListener2> listener2_;
    std::unique_ptr<GameZipListener> resListener_;
    std::unique_ptr<GameDownloadListener> downloadListener_;
};
