// The in-house account service's replies and the saved user, both from outside.
//  - Any reply body, read as a login's or another flow's: one tip (a text that is not empty), or a
//    success (a login's with a user id and a token), or nothing shown only for a JSON object whose
//    "s" is an integer other than 1; at most one log line, and never a value of the reply in it.
//  - Any stored text: a user (a text that saves and reads back as itself) or none.
//  - Any text saved as the user reads back as itself.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/qn_account.h"

namespace {

using QNSDKSpace::QNReply;

void Reply(const std::string& body, bool isLogin) {
    engine::Console::Reset();
    const QNReply r = QNReply::Read(body, isLogin);
    switch (r.kind) {
        case QNReply::Kind::Tip:
            if (r.tip.empty()) fuzzing::Mismatch("a reply (an empty tip)", body, "");
            break;
        case QNReply::Kind::Success:
            if (isLogin && (r.uid.empty() || r.token.empty()))
                fuzzing::Mismatch("a login's success (no user id or token)", body, r.uid + "|" + r.token);
            break;
        case QNReply::Kind::Silent: {
            const auto j = engine::TryParseJson<nlohmann::ordered_json>(body);
            if (j.is_discarded() || !j.is_object() || !j.contains("s") || j["s"] == 1 || j["s"] == "1")
                fuzzing::Mismatch("a reply (nothing shown)", body, "");
            break;
        }
    }
    std::vector<engine::LogEntry> lines;  // the SDK's own lines (not the system log's failures)
    for (const auto& e : engine::Console::Entries())
        if (e.text.find(KestSpace::Log::KEST_SDK_TAG) != std::string::npos) lines.push_back(e);
    if (lines.size() > 1) fuzzing::Mismatch("a reply (more than one line)", body, std::to_string(lines.size()));
    // A line tells the shape: keys and kinds only. A long string value never shows in it.
    const auto j = engine::TryParseJson<nlohmann::ordered_json>(body);
    if (!lines.empty() && j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it->is_string()) {
                const std::string& v = it->get_ref<const std::string&>();
                const std::string& line = lines[0].text;
                const bool isKeyToo = line.find(nlohmann::ordered_json(v).dump()) != std::string::npos;  // a key's quoted text
                if (v.size() >= 12 && v.find_first_of("\"\\") == std::string::npos && !isKeyToo &&
                    line.find(v) != std::string::npos)
                    fuzzing::Mismatch("a reply's line (a value in it)", body, line);
            }
}

void Stored(const std::string& text) {
    const core::NullableString user = QNSDKSpace::QNUtils::DecryptUser(text);
    if (user) {
        const std::string again = QNSDKSpace::QNEncrypts::DESEncrypt(*user, QNSDKSpace::QNConstants::credentialKey());
        if (QNSDKSpace::QNUtils::DecryptUser(again) != user) fuzzing::Mismatch("a stored user (no round trip)", text, *user);
    }
    const std::string saved = QNSDKSpace::QNEncrypts::DESEncrypt(text, QNSDKSpace::QNConstants::credentialKey());
    if (QNSDKSpace::QNUtils::DecryptUser(saved) != text) fuzzing::Mismatch("a saved user (reads back otherwise)", text, saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    engine::Console::SetEnabled(true);  // kept (not echoed), for the count of lines
    KestSpace::Log::enable = true;
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: Reply(input, true); break;
        case 1: Reply(input, false); break;
        default: Stored(input); break;
    }
    return 0;
}
