#include "update/assets_update_handler.h"

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/core/kest_sdk_code.h"
#include "update/kest_prefs.h"

using KestSpace::KestSDKCode;
using native_sdk::NativeSdk;

namespace {

void NotAvailable(const char* method) {
    engine::Console::LogWarning(std::string("AssetsUpdateHandler.") + method + ": not available");
}

}  // namespace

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
            prefs.SetString(kPackVersionKey, version);
        } else if (prefs.GetString(kPackVersionKey, "") != version) {
            prefs.SetString(kPackVersionKey, version);
            KestSpace::KestListenerHandler::Instance().OnResult(KestSDKCode::Force_Update_End, std::nullopt);
        }
        return {false, r};
    }
    return {Delivers(r.code), r};
}

// ---- the flows (the native channel answers the hot-update ones with the codes above) ----

void AssetsUpdateHandler::GetHotUpdateInfo(const std::string&) { NativeSdk::Invoke("getHotUpdateInfo"); }
void AssetsUpdateHandler::StartHotUpdate() { NativeSdk::Invoke("startHotUpdate"); }
void AssetsUpdateHandler::GetHotUpdateInfo2(const std::string&) { NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2); }
void AssetsUpdateHandler::StartHotUpdate2() { NativeSdk::Invoke(NativeSdk::kStartHotUpdate2); }
void AssetsUpdateHandler::ForceUpdate() { NativeSdk::Invoke(NativeSdk::kForceUpdate); }
void AssetsUpdateHandler::ClearCache() { NativeSdk::Invoke(NativeSdk::kClearCache); }
void AssetsUpdateHandler::ClearCache2() { NotAvailable("ClearCache2"); }
void AssetsUpdateHandler::GetGameResUpdataInfo(const std::string&, const std::string&) { NotAvailable("GetGameResUpdataInfo"); }
void AssetsUpdateHandler::StartDownloadGameRes() { NotAvailable("StartDownloadGameRes"); }
void AssetsUpdateHandler::GetDownloadInfo(const std::string&, const std::string&) { NotAvailable("GetDownloadInfo"); }
void AssetsUpdateHandler::StartDownload(int) { NotAvailable("StartDownload"); }
void AssetsUpdateHandler::ClearDownloadCache(const std::string&) { NotAvailable("ClearDownloadCache"); }
