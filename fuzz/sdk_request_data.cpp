// The SDK's request data from outside, one input into each reader:
//  - as a URL into AddSignToGet: without "?" it comes back unchanged, else signed (the URL, then
//    "&k_sign=" and 32 lower-case hex digits), or refused with the failure of a sign text shorter
//    than the time stamp's digit;
//  - as JSON into ParseUrls: a table (an object) or a failure, never a crash; the names of an object
//    in DictionaryOrder are in strictly ascending order both ways round;
//  - as the native side's answer of "getSDKExtension": a JSON object (that reads back the same) or
//    none;
//  - as "KestConfig.txt": GetDebugConfig gives a text, empty unless the file is a JSON object.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/json_read.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_name_order.h"
#include "sdk/adapters/kest_utils.h"

namespace {

using KestSpace::KestUtils;
using Dict = KestUtils::Dict;

bool LowerHex(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void SignGet(const std::string& url) {
    std::string signedUrl;
    try {
        signedUrl = KestUtils::AddSignToGet(url, "1767139203", "KEY");
    } catch (const core::ArgumentOutOfRangeException&) {
        if (url.find('?') == std::string::npos) fuzzing::Mismatch("an unsigned URL (refused)", url, "");
        return;
    }
    if (url.find('?') == std::string::npos) {
        if (signedUrl != url) fuzzing::Mismatch("a URL without a query", url, signedUrl);
        return;
    }
    const std::string head = url + "&k_sign=";
    if (signedUrl.compare(0, head.size(), head) != 0 || !LowerHex(signedUrl.substr(head.size())))
        fuzzing::Mismatch("a signed URL", url, signedUrl);
}

void Urls(const std::string& text) {
    Dict data = engine::TryParseJson<Dict>(text);
    if (!data.is_object()) return;
    const Dict ordered = KestUtils::DictionaryOrder(data);
    if (ordered.size() != data.size()) fuzzing::Mismatch("the ordered names (count)", data.dump(), ordered.dump());
    const std::string* previous = nullptr;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        if (previous && !(KestSpace::CompareNames(*previous, it.key()) < 0 && KestSpace::CompareNames(it.key(), *previous) > 0))
            fuzzing::Mismatch("the order of two names", *previous, it.key());
        previous = &it.key();
    }
    try {
        const Dict table = KestUtils::ParseUrls(data);
        if (!table.is_object()) fuzzing::Mismatch("the URL table (not an object)", text, table.dump());
    } catch (const std::exception&) {
        // a list that is missing or of the wrong kind, or a name given twice: the caller's failure
    }
}

KestSpace::KestSDKAndroid& Channel() {
    static KestSpace::KestSDKAndroid channel;
    return channel;
}

void Extension(const std::string& text) {
    native_sdk::NativeSdk::Reset();  // the journal stays small; the activity stays the same
    native_sdk::NativeSdk::SetResult("getSDKExtension", nlohmann::json(text));
    const std::optional<Dict> d = Channel().GetSDKExtension();
    if (!d) return;
    if (!d->is_object()) fuzzing::Mismatch("the extension (not an object)", text, d->dump());
    const std::string once = d->dump(-1, ' ', false, Dict::error_handler_t::replace);
    const Dict again = engine::TryParseJson<Dict>(once);
    const std::string twice = again.dump(-1, ' ', false, Dict::error_handler_t::replace);
    if (once != twice) fuzzing::Mismatch("the extension read back", once, twice);
}

void DebugConfig(const std::string& text) {
    const auto file = fuzzing::Scratch() / "KestConfig.txt";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    const Dict j = engine::TryParseJson<Dict>(text);
    for (const char* key : {"logEnable", "a", ""}) {
        const std::string value = Channel().GetDebugConfig(key);
        if (!j.is_object() && !value.empty()) fuzzing::Mismatch("a debug value of a file that is no object", text, value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzing::Quiet();
        engine::Engine::Reset();
        engine::Application::SetPersistentDataPath(fuzzing::Scratch().string());
        native_sdk::NativeSdk::Reset();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    SignGet(text);
    Urls(text);
    Extension(text);
    DebugConfig(text);
    return 0;
}
