#include "sdk/core/tool_sdk_handler.h"

#include <algorithm>

#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

ToolSDKHandler& ToolSDKHandler::Instance() {
    static ToolSDKHandler h;
    return h;
}

const std::vector<int>& ToolSDKHandler::Codes() {
    using T = ToolSDK;
    static const std::vector<int> codes{
        T::AUDIO_RECORD_SUC, T::AUDIO_RECORD_FAIL, T::AUDIO_RECORD_CANCEL, T::AUDIO_PLAY_START, T::AUDIO_PLAY_STOP,
        T::AUDIO_RECORD_START, T::AUDIO_PLAY_COMPLETE, T::PUSH_TOKEN, T::NOTCH_SUC, T::DEVICEINFO_SUC, T::OPEN_NOTCH_SUC,
        T::BATTERY_INFO_SUC, T::REQUEST_PERMISSION_RESULT_SUC, T::REQUEST_PERMISSION_RESULT_FAIL, T::CHECK_PERMISSION_SUC,
        T::CHECK_PERMISSION_FAIL, T::AD_LOAD_SUC, T::AD_LOAD_FAIL, T::AD_LOADING, T::AD_EXPIRED, T::AD_SHOWN, T::AD_CLICKED,
        T::AD_DISMISSED, T::AD_SHOW_FAILED, T::AD_COMPLETE, T::AD_EARNED, KestSDKCode::Net_Type_Change, T::WEBVIEW_EXIT_CODE};
    return codes;
}

bool ToolSDKHandler::IsToolCode(int code) { return std::binary_search(Codes().begin(), Codes().end(), code); }

void ToolSDKHandler::RegisterInterceptor() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &ToolSDKHandler::Intercept));
}

KestListenerHandler::Interception ToolSDKHandler::Intercept(const KestResult& r) { return {IsToolCode(r.code), r}; }

}  // namespace KestSpace
