#include "update/assets_update_handler.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk_code.h"
#include "update/game_download_listener.h"
#include "update/game_download_sdk.h"
#include "update/game_patch_info.h"
#include "update/game_patch_listener.h"
#include "update/game_patch_sdk.h"
#include "update/game_patch_utils.h"
#include "update/game_zip_cache.h"
#include "update/game_zip_listener.h"
#include "update/game_zip_sdk.h"
#include "update/game_patch_listener2.h"
#include "update/game_patch_sdk2.h"
#include "update/kest_prefs.h"

using KestSpace::KestSDKCode;

namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }
Json TextOrNull(const core::NullableString& s) { return s ? Json(*s) : Json(nullptr); }

void Ok(int code, const Json& j) { KestSpace::KestListenerHandler::Instance().OnResult(code, Dump(j)); }
void Fail(int code, const char* name, const std::string& msg) {
    KestSpace::KestListenerHandler::Instance().OnFailResult(code, KestSpace::Error(KestSDKCode::USABLE_MSG, name), msg);
}

Json Progress(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount, int64_t speed) {
    return Json{{"downloadSize", downloadSize}, {"totalSize", totalSize}, {"downloadCount", downloadCount},
                {"totalCount", totalCount}, {"speed", speed}};
}

// The reports of both patch flows, with the same codes.
namespace patch_reports {
void InfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize, int64_t totalCount,
             int64_t cdnlength, int64_t currCDN) {
    Ok(KestSDKCode::Get_Hot_Update_Info_Suc, Json{{"path", path}, {"totalSize", totalSize}, {"totalCount", totalCount},
                                                   {"hotVer", TextOrNull(hotVer)}, {"CDNLength", cdnlength},
                                                   {"currCDN", currCDN}});
}
void ListFail(const std::string& msg) {
    Fail(KestSDKCode::Get_Hot_Update_Download_List_Fail, "GET_GAME_UPDATE_INFO_FAILED", msg);
}
void InfoFail(const std::string& msg) { Fail(KestSDKCode::Get_Hot_Update_Info_Fail, "GET_GAME_UPDATE_INFO_FAILED", msg); }
void Suc(const core::NullableString& hotVer, const std::string& path) {
    Ok(KestSDKCode::Hot_Update_Suc, Json{{"path", path}, {"hotVer", TextOrNull(hotVer)}});
}
void Ing(const core::NullableString& hotVer, int64_t downloadSize, int64_t totalSize, int64_t downloadCount,
         int64_t totalCount, int64_t speed) {
    Json data = Progress(downloadSize, totalSize, downloadCount, totalCount, speed);
    data["hotVer"] = TextOrNull(hotVer);
    Ok(KestSDKCode::Hot_Update_Ing, std::move(data));
}
void DownloadFail(const std::string& msg) { Fail(KestSDKCode::Hot_Update_Fail, "GAME_UPDATE_FAILED", msg); }
}  // namespace patch_reports

// The zipped-list patch flow's reports as result codes.
class MyGamePatchListener2 final : public GamePatchListener2 {
public:
    void OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize,
                               int64_t totalCount, int64_t cdnlength, int64_t currCDN) override {
        patch_reports::InfoSuc(hotVer, path, totalSize, totalCount, cdnlength, currCDN);
    }
    void OnGetGamePatchDownloadListFail(const std::string& msg) override { patch_reports::ListFail(msg); }
    void OnGetGamePatchInfoFail(const std::string& msg) override { patch_reports::InfoFail(msg); }
    void OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) override {
        patch_reports::Suc(hotVer, path);
    }
    void OnDownloadgamePatching(const core::NullableString& hotVer, int64_t downloadSize, int64_t totalSize,
                                int64_t downloadCount, int64_t totalCount, int64_t speed) override {
        patch_reports::Ing(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
    }
    void OnDownloadGamePatchFail(const std::string& msg) override { patch_reports::DownloadFail(msg); }
};

// The patch flow's reports as result codes (the same codes as the zipped-list flow's).
class MyGamePatchListener final : public GamePatchListener {
public:
    void OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize,
                               int64_t totalCount, int64_t cdnlength, int64_t currCDN) override {
        patch_reports::InfoSuc(hotVer, path, totalSize, totalCount, cdnlength, currCDN);
    }
    void OnGetGamePatchDownloadListFail(const std::string& msg) override { patch_reports::ListFail(msg); }
    void OnGetGamePatchInfoFail(const std::string& msg) override { patch_reports::InfoFail(msg); }
    void OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) override {
        patch_reports::Suc(hotVer, path);
    }
    void OnDownloadGamePatching(const core::NullableString& hotVer, int64_t downloadSize, int64_t totalSize,
                                int64_t downloadCount, int64_t totalCount, int64_t speed) override {
        patch_reports::Ing(hotVer, downloadSize, totalSize, downloadCount, totalCount, speed);
    }
    void OnDownloadGamePatchFail(const std::string& msg) override { patch_reports::DownloadFail(msg); }
};

// The resource-zip flow's reports as result codes.
class MyGameResListener final : public GameZipListener {
public:
    void OnGameZipGetInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) override {
        Ok(KestSDKCode::Get_Game_Res_Info_Suc, Json{{"path", path}, {"totalSize", totalSize}, {"totalCount", totalCount}});
    }
    void OnGameZipGetInfoFail(const std::string& msg) override {
        Fail(KestSDKCode::Get_Game_Res_Info_Fail, "GET_GAME_ZIP_UPDATE_INFO_FAILED", msg);
    }
    void OnGameZipDownloadListFail(const std::string& msg) override {
        Fail(KestSDKCode::Get_Game_Res_Download_List_Fail, "GET_GAME_ZIP_UPDATE_INFO_FAILED", msg);
    }
    void OnGameZipDownloadSuc(const std::string& path) override {
        Ok(KestSDKCode::Game_Res_Download_Suc, Json{{"path", path}});
    }
    void OnGameZipDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                              int64_t speed) override {
        Ok(KestSDKCode::Game_Res_Downloading, Progress(downloadSize, totalSize, downloadCount, totalCount, speed));
    }
    void OnGameZipDownloadFail(const std::string& msg) override {
        Fail(KestSDKCode::Game_Res_Download_Fail, "GAME_ZIP_UPDATE_FAILED", msg);
    }
    void OnResStartDecompress() override {
        KestSpace::KestListenerHandler::Instance().OnResult(KestSDKCode::Game_Res_Unzip_Start, std::string("START_UNZIP"));
    }
    void OnResDecompressIng(int64_t decomSize, int64_t totalSize) override {
        Ok(KestSDKCode::Game_Res_Unzip_Ing, Json{{"decompressedSize", decomSize}, {"totalSize", totalSize}});
    }
    void OnResDecompressSuc(const std::string& path) override { Ok(KestSDKCode::Game_Res_Unzip_Suc, Json{{"path", path}}); }
    void OnResDecompressFail(const std::string& msg) override {
        Fail(KestSDKCode::Game_Res_Unzip_Fail, "GAME_ZIP_UPDATE_FAILED", msg);
    }
};

// The directory download flow's reports as result codes.
class MyDownloadListener final : public GameDownloadListener {
public:
    void OnGetDownloadInfoSuc(const std::string& path, int64_t totalSize, int64_t totalCount) override {
        Ok(KestSDKCode::Get_Download_Info_Suc, Json{{"path", path}, {"totalSize", totalSize}, {"totalCount", totalCount}});
    }
    void OnGetDownloadListFail(const std::string& msg) override {
        Fail(KestSDKCode::Get_Download_Info_List_Fail, "GET_GAME_UPDATE_INFO_FAILED", msg);
    }
    void OnGetDownloadInfoFail(const std::string& msg) override {
        Fail(KestSDKCode::Get_Download_Info_Fail, "GET_GAME_UPDATE_INFO_FAILED", msg);
    }
    void OnDownloadSuc(const std::string& path) override { Ok(KestSDKCode::Download_Suc, Json{{"path", path}}); }
    void OnDownloading(int64_t downloadSize, int64_t totalSize, int64_t downloadCount, int64_t totalCount,
                       int64_t speed) override {
        Ok(KestSDKCode::Download_Ing, Progress(downloadSize, totalSize, downloadCount, totalCount, speed));
    }
    void OnDownloadFail(const std::string& msg) override { Fail(KestSDKCode::Download_Fail, "GAME_UPDATE_FAILED", msg); }
};

// The host of an https address, lower case; "" for anything else.
std::string HttpsHost(const std::string& url) {
    static const std::string scheme = "https://";
    if (url.size() <= scheme.size()) return "";
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return "";
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest.front() == '[') rest = rest.substr(0, rest.find(']') + 1);
    else rest = rest.substr(0, rest.find(':'));
    for (char& c : rest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rest;
}

}  // namespace

AssetsUpdateHandler::AssetsUpdateHandler()
    : listener_(std::make_unique<MyGamePatchListener>()),
      listener2_(std::make_unique<MyGamePatchListener2>()),
      resListener_(std::make_unique<MyGameResListener>()),
      downloadListener_(std::make_unique<MyDownloadListener>()) {
    RegisterFlowListeners();
}

AssetsUpdateHandler::~AssetsUpdateHandler() = default;

void AssetsUpdateHandler::RegisterFlowListeners() {
    GamePatchSDK::GetInstance().SetListener(listener_.get());
    GamePatchSDK2::GetInstance().SetListener(listener2_.get());
    GameZipSDK::GetInstance().SetListener(resListener_.get());
    GameDownloadSDK::GetInstance().SetListener(downloadListener_.get());
}

AssetsUpdateHandler& AssetsUpdateHandler::Instance() {
    static AssetsUpdateHandler h;
    return h;
}

std::shared_ptr<KestSpace::IAssetsUpdate> AssetsUpdateHandler::Shared() {
    static const std::shared_ptr<KestSpace::IAssetsUpdate> p(&Instance(), [](KestSpace::IAssetsUpdate*) {});
    return p;
}

void AssetsUpdateHandler::RegisterInterceptor() {
    KestSpace::KestListenerHandler::Instance().SetInterceptor(
        KestSpace::KestListenerHandler::Interceptor::Bind(this, &AssetsUpdateHandler::Intercept));
}

bool AssetsUpdateHandler::Delivers(int code) {
    auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
    return in(1001, 1003) || in(1101, 1103) || code == 1111 || code == 1112 || in(1801, 1803) || in(1901, 1903) ||
           in(2101, 2104) || in(2701, 2703) || in(2801, 2803);
}

KestSpace::KestListenerHandler::Interception AssetsUpdateHandler::Intercept(const KestSpace::KestResult& r) {
    if (r.code == KestSDKCode::Init_Suc) {
        KestPrefs& prefs = KestPrefs::Instance();
        const std::string& version = engine::Application::Version();
        if (!prefs.HasKey(kPackVersionKey)) {
            KestSpace::Log::i("没有缓存，进行版本号缓存，" + version);
            prefs.SetString(kPackVersionKey, version);
        } else {
            const std::string stored = prefs.GetString(kPackVersionKey, "");
            KestSpace::Log::i("有缓存，缓存版本号:" + stored + " 当前版本号：" + version);
            if (stored != version) {
                prefs.SetString(kPackVersionKey, version);
                KestSpace::KestListenerHandler::Instance().OnResult(KestSDKCode::Force_Update_End, std::nullopt);
            }
        }
        return {false, r};
    }
    return {Delivers(r.code), r};
}

// ---- the flows ----

void AssetsUpdateHandler::GetHotUpdateInfo(const std::string& url) { GamePatchSDK::GetInstance().GetGamePatchInfo(url); }
void AssetsUpdateHandler::StartHotUpdate() { GamePatchSDK::GetInstance().StartHotUpdate(); }
void AssetsUpdateHandler::GetHotUpdateInfo2(const std::string& url) { GamePatchSDK2::GetInstance().GetGamePatchInfo(url); }
void AssetsUpdateHandler::StartHotUpdate2() { GamePatchSDK2::GetInstance().StartHotUpdate(); }
void AssetsUpdateHandler::ForceUpdate() {
    KestSpace::Log::i("ForceUpdate");
    if (force_update_type != GamePatchUpdateType2::Download && force_update_type != GamePatchUpdateType2::Web) return;
    // The address comes from the update service: only https, and only the listed hosts when there
    // is a list.
    const std::string host = HttpsHost(force_update_url);
    if (host.empty()) {
        const std::string scheme = force_update_url.substr(0, force_update_url.find(':'));
        KestSpace::Log::e("ForceUpdate: the address's scheme \"" + scheme + "\" is refused, only https is followed");
        return;
    }
    if (!forceUpdateHosts.empty()) {
        bool listed = false;
        for (std::string h : forceUpdateHosts) {
            for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            listed = listed || h == host;
        }
        if (!listed) {
            KestSpace::Log::e("ForceUpdate: the host \"" + host + "\" is not in forceUpdateHosts");
            return;
        }
    }
    if (force_update_type == GamePatchUpdateType2::Download) {
        KestSpace::Log::i("type is download, start android download and install apk");
        ToolSDK::GetInstance().DownloadAndInstallApk(force_update_version, force_update_url);
    } else {
        KestSpace::Log::i("type is web, close app and skip download url");
        engine::Application::OpenURL(force_update_url);
        KestSpace::KestUtils::Exit();
    }
}
void AssetsUpdateHandler::ClearCache() {
    GamePatchUtils::ClearCache();
    GameZipCache::GetInstance().ClearCache();
}
void AssetsUpdateHandler::ClearCache2() {
    GamePatchUtils2::ClearCache();
    GameZipCache::GetInstance().ClearCache();
}
void AssetsUpdateHandler::GetGameResUpdataInfo(const std::string& url, const std::string& version) {
    GameZipSDK::GetInstance().GetGameZipInfo(url, version);
}
void AssetsUpdateHandler::StartDownloadGameRes() { GameZipSDK::GetInstance().StartDownloadZip(); }
void AssetsUpdateHandler::GetDownloadInfo(const std::string& cdn, const std::string& dir) {
    GameDownloadSDK::GetInstance().GetDownloadInfo(cdn, dir);
}
void AssetsUpdateHandler::StartDownload(int threads) { GameDownloadSDK::GetInstance().StartDownload(threads); }
void AssetsUpdateHandler::ClearDownloadCache(const std::string& dir) { GameDownloadUtils::ClearCache(dir); }
