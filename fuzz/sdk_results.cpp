// The SDK's untrusted texts: native result messages, server reply envelopes, Base64 and log lines.
//  - A native message reaches a listener at most once, whatever the text; a dropped one reaches none.
//  - An envelope parses without failing; a failed parse reads as status 0 with an empty data map,
//    and a reply nested deeper than the engine's bound is such a failure.
//  - Base64 written by the encoder decodes back to the same bytes.
//  - A redacted JSON object keeps nothing under a secret key.
// Inputs run up to 256 KB (fuzz/sdk_results.options), so 100,000 nested arrays fit (a seed holds them).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_bridge.h"

namespace {

struct Counter : KestSpace::KestSDKListener {
    int n = 0;
    void OnResult(int, const std::string&) override { ++n; }
};

KestSpace::KestListenerHandler::Interception Pass(const KestSpace::KestResult& r) { return {true, r}; }

void Native(const std::string& text) {
    auto& h = KestSpace::KestListenerHandler::Instance();
    Counter c;
    h.SetInterceptor(KestSpace::KestListenerHandler::Interceptor(&Pass));
    h.SetListener(&c);
    KestSpace::KestSDKBridge::GetInstance()->OnAndroidResult(text);
    engine::Engine::RunFrame(0.02f);
    engine::Engine::RunFrame(0.02f);
    h.RemoveListener(&c);
    if (c.n > 1) fuzzing::Mismatch("a native result (delivered more than once)", text, std::to_string(c.n));
}

void Envelope(const std::string& text) {
    KestSpace::KestNetworkBean b = KestSpace::KestNetworkBean::Parse(text);
    const bool failed = b.GetMsg() == "数据解析错误" && b.GetStatus() == 0;
    if (failed && !(b.GetData() && b.GetData()->empty()))
        fuzzing::Mismatch("a failed envelope (data not an empty map)", text, "");
    engine::JsonReadError error;
    if (engine::TryParseJson<nlohmann::ordered_json>(text, &error).is_discarded() && error.tooDeep && !failed)
        fuzzing::Mismatch("a reply nested past the bound (not a failed envelope)", error.Describe(), b.GetMsg());
}

void Base64(const std::string& bytes) {
    const std::string encoded = KestSpace::KestUtils::Base64Encode(bytes);
    const std::string back = KestSpace::KestUtils::Base64Decode(encoded);
    if (back != bytes) fuzzing::Mismatch("Base64", bytes, back);
    (void)KestSpace::KestUtils::Base64Decode(bytes);
}

void CheckRedacted(const nlohmann::ordered_json& j, const std::string& text) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (KestSpace::Log::IsSecretKey(it.key()) && it.value() != "***")
                fuzzing::Mismatch("a redacted object (a secret kept)", text, j.dump());
            CheckRedacted(it.value(), text);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) CheckRedacted(v, text);
    }
}

// CheckRedacted walks by recursion: both texts are read within the bound.
void Redact(const std::string& text) {
    const std::string out = KestSpace::Log::Redact(text);
    nlohmann::ordered_json j = engine::TryParseJson<nlohmann::ordered_json>(out);
    if (!j.is_discarded() && engine::TryParseJson<nlohmann::ordered_json>(text).is_object()) CheckRedacted(j, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool started = [] {
        engine::Engine::Reset();
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: Native(input); break;
        case 1: Envelope(input); break;
        case 2: Base64(input); break;
        default: Redact(input); break;
    }
    return 0;
}
