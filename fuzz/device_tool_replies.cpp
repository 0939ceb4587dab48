// The device tools' untrusted texts: the voice service's upload reply, and the native side's notch,
// device and query answers.
//  - Any upload reply gives 500 with {"url", "time"} (the address a part of the reply) or 501 with
//    the reply itself, never a failure.
//  - Any text (as a Java string holds it) as the notch or device answer reaches the game as exactly one result of its code.
//  - Any text as a query answer gives an answer: IsRoot true only for "true", the advertisement
//    status a value or the format failure, nothing else.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/adapters/tools_android.h"
#include "sdk/adapters/tools_default.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/tool_sdk_handler.h"

namespace {

using native_sdk::NativeSdk;

struct Counter : KestSpace::KestSDKListener {
    int n = 0, code = 0;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestSpace::KestResult& r) override {
        ++n;
        code = r.code;
    }
};

void Upload(const std::string& text) {
    const int interval = static_cast<int>(text.size() % 61);
    const auto [code, data] = ToolsDefault::UploadResult(text, interval);
    if (code == ToolSDK::AUDIO_RECORD_FAIL) {
        if (data != text) fuzzing::Mismatch("a refused upload reply (not the reply)", text, data);
        return;
    }
    if (code != ToolSDK::AUDIO_RECORD_SUC) fuzzing::Mismatch("an upload reply (neither 500 nor 501)", text, data);
    const nlohmann::json j = nlohmann::json::parse(data, nullptr, false);
    if (!j.is_object() || !j.contains("url") || !j["url"].is_string() || j.value("time", -1) != interval)
        fuzzing::Mismatch("an upload result (not {\"url\", \"time\"})", text, data);
    const std::string url = j["url"].get<std::string>();
    if (text.find("success") == std::string::npos || (text.find(url) == std::string::npos && url.find('\xef') == std::string::npos))
        fuzzing::Mismatch("an upload result (an address from nowhere)", text, url);
}

// A Java string holds valid text only: invalid UTF-8 bytes become U+FFFD, as a decoder would make them.
std::string AsJavaText(const std::string& text) {
    const std::string quoted = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

// One answer of `method` (code) posted by the native side reaches the game once.
void OneAnswer(ToolSDK& tools, const char* method, int code, const std::string& text, void (ToolSDK::*call)()) {
    NativeSdk::SetAnswers(method, {{native_sdk::Answer{code, text, 1}}});
    Counter c;
    auto& h = KestSpace::KestListenerHandler::Instance();
    h.SetListener(&c);
    (tools.*call)();
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.02f);
    h.RemoveListener(&c);
    if (c.n != 1 || c.code != code) fuzzing::Mismatch("a native answer (not one result of its code)", text, std::to_string(c.n));
}

void Queries(ToolSDK& tools, const std::string& text) {
    NativeSdk::SetResult("isRoot", text);
    if (tools.IsRoot() != (text == "true")) fuzzing::Mismatch("the root answer", text, "");
    NativeSdk::SetResult("_getAdStatus", text);
    try {
        (void)tools.GetADStatus("ad");
    } catch (const core::FormatException&) {
    }
    NativeSdk::SetResult("checkPermission", text);
    (void)tools.CheckPermission("p");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static ToolSDK& tools = [] () -> ToolSDK& {
        NativeSdk::Reset();
        KestSpace::KestSDKBridge::GetInstance();
        KestSpace::ToolSDKHandler::Instance().RegisterInterceptor();
        ToolSDK& t = ToolSDK::GetInstance();
        t.Init();  // the Android tools: the native SDK answers
        return t;
    }();
    static int runs = 0;
    if (++runs % 512 == 0) {  // the stand-in's journal stays small
        NativeSdk::Reset();
        tools.Init();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    Upload(text);
    const std::string javaText = AsJavaText(text);
    OneAnswer(tools, "getNotchScreen", ToolSDK::NOTCH_SUC, javaText, &ToolSDK::GetNotchScreen);
    OneAnswer(tools, "getDeviceInfo", ToolSDK::DEVICEINFO_SUC, javaText, &ToolSDK::GetDeviceInfo);
    Queries(tools, javaText);
    return 0;
}
