#include "sdk/adapters/tool_sdk.h"

#include "platform/native_sdk/native_sdk.h"
#include "sdk/core/kest_listener_handler.h"

using native_sdk::NativeSdk;

ToolSDK& ToolSDK::GetInstance() {
    static ToolSDK tools;
    return tools;
}

void ToolSDK::AddNotify(const std::string& content, int delay, const std::string& jobId) {
    NativeSdk::Invoke(NativeSdk::kAddNotify, {content, std::to_string(delay), jobId});
}

void ToolSDK::OpenNotchScreen() { NativeSdk::Invoke(NativeSdk::kOpenNotchScreen); }

void ToolSDK::GetNotchScreen() {
    KestSpace::KestListenerHandler::Instance();  // the answer is delivered as an SDK result
    NativeSdk::Invoke(NativeSdk::kGetNotchScreen);
}
