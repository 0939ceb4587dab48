#include "sdk/core/kest_sdk.h"

#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_config_handler.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_core_interceptors.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"

namespace KestSpace {

using native_sdk::NativeSdk;

void KestSDK::SetListener(KestSDKListener* listener) { KestListenerHandler::Instance().SetListener(listener, false); }

void KestSDK::PreInit() {
    if (KestSDKCode::Fail_Code_List.empty()) {
        KestSDKCode::CollectFailCode();
        KestSDKInnerCode::CollectFailCode();
    }
    KestGlobal::Init();
    KestSDKBridge::GetInstance();
    NativeSdk::Connect();
    // The chain's order: analytics, core, (account), updates, (servers, game, payment), config, tools.
    ShuShuSDK::GetInstance().RegisterInterceptor();
    KestCoreInterceptors::Instance().RegisterCore();
    for (void (*make)() : HandlerMakers) make();
    KestConfigHandler::Instance().RegisterInterceptor();
    KestCoreInterceptors::Instance().RegisterTools();
}

void KestSDK::Init(bool isDebug) {
    IsDebug = isDebug;
    PreInit();
    Log::i("KestSDK Initialization...");
    NativeSdk::Invoke(NativeSdk::kInit, {isDebug ? "true" : "false"});
}

void KestSDK::InitAnalytics() { NativeSdk::Invoke("initAnalytics"); }
void KestSDK::GetInitExtraData() { NativeSdk::Invoke(NativeSdk::kGetInitExtraData); }
void KestSDK::GetAppInfo() {
    NativeSdk::Invoke(NativeSdk::kGetAppInfo);
    KestConfigHandler::Instance().GetAppInfo();
}
void KestSDK::SendEvent(const std::string& eventName) { NativeSdk::Invoke(NativeSdk::kSendBiStep, {eventName}); }
void KestSDK::Exit() { NativeSdk::Invoke(NativeSdk::kExit); }

void KestSDK::GetHotUpdateInfo2() {
    PreInit();
    NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2);
}
void KestSDK::StartHotUpdate2() {
    PreInit();
    NativeSdk::Invoke(NativeSdk::kStartHotUpdate2);
}
void KestSDK::ForceUpdate() { NativeSdk::Invoke(NativeSdk::kForceUpdate); }
void KestSDK::ClearCache() { NativeSdk::Invoke(NativeSdk::kClearCache); }

}  // namespace KestSpace
