#include "update/assets_update_handler.h"

#include "platform/engine/application.h"
#include "sdk/core/kest_sdk_code.h"
#include "update/kest_prefs.h"

using KestSpace::KestSDKCode;

AssetsUpdateHandler& AssetsUpdateHandler::Instance() {
    static AssetsUpdateHandler h;
    return h;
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
