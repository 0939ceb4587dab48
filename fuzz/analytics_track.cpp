// Event names and property texts that the channel or the game hands to the analytics wrapper.
//  - An event is recorded exactly when its name and every property key are valid; otherwise nothing
//    is recorded and the SDK log has the refusal "事件名称 或 属性值的key 无效".
//  - The events file stays one JSON object per line, whatever bytes the texts hold.
// Input: a selector byte, then the event name up to the first newline, then the properties (a JSON
// text; anything else becomes the one property "text").
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/analytics/analytics_client.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/shu_shu_sdk.h"

namespace {

using Dict = nlohmann::ordered_json;

bool LogHas(const char* part) {
    for (const auto& e : engine::Console::Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

bool ValidKeys(const Dict& d) {
    if (!d.is_object()) return false;
    for (const auto& [k, v] : d.items())
        if (!KestSpace::ShuShuSDK::IsValidKey(k)) return false;
    return true;
}

void CheckFile(const std::string& input) {
    std::ifstream in(analytics::AnalyticsClient::EventsFile(), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const auto j = engine::TryParseJson<nlohmann::json>(line);
        if (j.is_discarded() || !j.is_object()) fuzzing::Mismatch("an events-file line (not one JSON object)", input, line);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const bool started = [] {
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(fuzzing::Scratch().string());
        KestSpace::ShuShuSDK::GetInstance().SetShushuConfig("fuzz-app", "https://ta.example", false, 0);
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    engine::Console::SetEnabled(true);
    engine::Console::Clear();
    analytics::AnalyticsClient& client = analytics::AnalyticsClient::Instance();
    client.Reset();
    client.Start("fuzz-app", "https://ta.example", false);
    std::error_code ec;
    std::filesystem::remove(analytics::AnalyticsClient::EventsFile(), ec);

    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t cut = input.find('\n');
    const std::string name = input.substr(0, cut);
    const std::string rest = cut == std::string::npos ? "" : input.substr(cut + 1);
    Dict props = engine::TryParseJson<Dict>(rest);
    if (props.is_discarded()) props = Dict{{"text", rest}};
    KestSpace::ShuShuSDK& s = KestSpace::ShuShuSDK::GetInstance();
    // Track takes a null property set as none; UserSet wants an object.
    const bool valid = KestSpace::ShuShuSDK::IsValidKey(name) && (props.is_null() || ValidKeys(props));
    if (data[0] % 2 == 0) {
        s.Track(name, props);
        const std::size_t recorded = client.Records().size() - 1;  // after the Start record
        if (recorded != (valid ? 1u : 0u)) fuzzing::Mismatch("a tracked event (recorded or refused)", input, std::to_string(recorded));
        if (!valid && !LogHas("事件名称 或 属性值的key 无效")) fuzzing::Mismatch("a refused event (no refusal line)", input, "");
    } else {
        s.UserSet(props);
        const bool validSet = ValidKeys(props);
        if (client.Records().size() - 1 != (validSet ? 1u : 0u)) fuzzing::Mismatch("user properties (set or refused)", input, "");
        if (!validSet && !LogHas("属性值的key 无效")) fuzzing::Mismatch("refused user properties (no refusal line)", input, "");
    }
    CheckFile(input);
    engine::Console::SetEnabled(false);
    return 0;
}
