#include "sdk/adapters/tool_sdk.h"

#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/adapters/tools_android.h"
#include "sdk/adapters/tools_default.h"

using KestSpace::ShuShuSDK;

ToolSDK& ToolSDK::GetInstance() {
    static ToolSDK* tools = [] {
        static ToolSDK t;
        t.Init();
        return &t;
    }();
    return *tools;
}

void ToolSDK::Init() {
    toolSDK = std::make_shared<ToolsAndroid>();
    if (!KestSpace::KestUtils::HasNative()) toolSDK = std::make_shared<ToolsDefault>();
}

void ToolSDK::StartRecord(const std::string& serverHost, VoiceQuality quality, int duration) {
    const char* q = quality == VoiceQuality::Low ? "1" : quality == VoiceQuality::Middle ? "2" : "3";
    toolSDK->StartRecord(serverHost, q, duration);
}

void ToolSDK::Event(const std::string& eventName, const Props& properties) {
    if (properties.is_null()) toolSDK->Event(eventName, Props::object());
    else toolSDK->Event(eventName, properties);
}

void ToolSDK::SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog, unsigned events) {
    ShuShuSDK::GetInstance().SetShushuConfig(appId, serverUrl, enableLog, events);
}

void ToolSDK::GameStepInfo(const std::string& step, const Props& properties) { ShuShuSDK::GetInstance().StepTrack(step, properties); }
void ToolSDK::ShushuDataSetID(const std::string& id) { ShuShuSDK::GetInstance().SetAccountID(id); }
std::string ToolSDK::ShushuDataGetDistinctId() { return ShuShuSDK::GetInstance().GetAccountID(); }
void ToolSDK::ShushuData_track(const std::string& eventName, const Props& properties) {
    Props param = properties.is_null() ? Props::object() : properties;
    ShuShuSDK::GetInstance().Track(eventName, param);
}
void ToolSDK::ShushuDataFlush() { ShuShuSDK::GetInstance().Flush(); }
void ToolSDK::ShushuData_user(const Props& properties) { ShuShuSDK::GetInstance().UserSet(properties); }
void ToolSDK::ShushuData_SuperProperties(const Props& properties) {
    ShuShuSDK::GetInstance().ShushuData_SuperProperties(properties);
}
void ToolSDK::SdkTrack(int step) { ShuShuSDK::GetInstance().Track("sdk_step", Props{{"step", std::to_string(step)}}); }
