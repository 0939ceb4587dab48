#include "sdk/core/kest_sdk.h"

#include "platform/native_sdk/native_sdk.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

using native_sdk::NativeSdk;

void KestSDK::SetListener(KestSDKListener* listener) { KestListenerHandler::Instance()->AddListener(listener); }

void KestSDK::Init(bool isDebug) {
    KestListenerHandler::Instance();  // results are delivered from now on
    NativeSdk::Invoke(NativeSdk::kInit, {isDebug ? "true" : "false"});
}

void KestSDK::InitAnalytics() { NativeSdk::Invoke("initAnalytics"); }
void KestSDK::GetInitExtraData() { NativeSdk::Invoke(NativeSdk::kGetInitExtraData); }
void KestSDK::GetAppInfo() { NativeSdk::Invoke(NativeSdk::kGetAppInfo); }
void KestSDK::SendEvent(const std::string& eventName) { NativeSdk::Invoke(NativeSdk::kSendBiStep, {eventName}); }
void KestSDK::Exit() { NativeSdk::Invoke(NativeSdk::kExit); }

void KestSDK::GetHotUpdateInfo2() {
    KestListenerHandler::Instance();
    NativeSdk::Invoke(NativeSdk::kGetHotUpdateInfo2);
}
void KestSDK::StartHotUpdate2() {
    KestListenerHandler::Instance();
    NativeSdk::Invoke(NativeSdk::kStartHotUpdate2);
}
void KestSDK::ForceUpdate() { NativeSdk::Invoke(NativeSdk::kForceUpdate); }
void KestSDK::ClearCache() { NativeSdk::Invoke(NativeSdk::kClearCache); }

}  // namespace KestSpace
