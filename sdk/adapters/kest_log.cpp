#include "sdk/adapters/kest_log.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/json_read.h"
#include "platform/engine/local_clock.h"
#include "sdk/adapters/kest_utils.h"

namespace KestSpace {
namespace {

constexpr const char* kMask = "***";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string RedactWithin(std::string_view text, int depthLeft);

// Recurses once per level of a value read within `depthLeft` levels. A JSON text nested in a
// string value gets only the levels left below the string's own, so the walks of all the nested
// texts together stay within the one bound.
void RedactJson(nlohmann::ordered_json& j, int depthLeft) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (Log::IsSecretKey(it.key())) it.value() = kMask;  // a whole subtree under a secret key too
            else RedactJson(it.value(), depthLeft - 1);
        }
    } else if (j.is_array()) {
        for (auto& v : j) RedactJson(v, depthLeft - 1);
    } else if (j.is_string()) {
        // A JSON text nested as a string value (common in SDK payloads) is redacted too.
        const std::string& s = j.get_ref<const std::string&>();
        if (!s.empty() && (s.front() == '{' || s.front() == '[')) j = RedactWithin(s, depthLeft);
    }
}

bool IsSeparator(char c) { return c == '&' || c == '?' || c == ',' || c == ';' || c == ' ' || c == '\n' || c == '\t'; }

// name=value pairs: the value after '=' up to the next separator is masked when the name is secret.
std::string RedactPairs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t eq = text.find('=', i);
        if (eq == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        std::size_t nameStart = eq;
        while (nameStart > i && !IsSeparator(text[nameStart - 1])) --nameStart;
        std::size_t valueEnd = eq + 1;
        while (valueEnd < text.size() && !IsSeparator(text[valueEnd])) ++valueEnd;
        out.append(text.substr(i, eq + 1 - i));
        if (Log::IsSecretKey(text.substr(nameStart, eq - nameStart)) && valueEnd > eq + 1) out += kMask;
        else out.append(text.substr(eq + 1, valueEnd - eq - 1));
        i = valueEnd;
    }
    return out;
}

}  // namespace

bool Log::IsSecretKey(std::string_view key) {
    const std::string k = Lower(key);
    for (const char* word : {"token", "ticket", "sign", "password", "pwd", "card_id", "userinfo"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}

std::string Log::Redact(std::string_view text) { return RedactWithin(text, engine::JsonLimits::MaxDepth()); }

namespace {

// A JSON text that reads within `depthLeft` levels is redacted as a value; any other text (also a
// JSON text nested deeper) as free text, by scans that never recurse.
std::string RedactWithin(std::string_view text, int depthLeft) {
    std::size_t first = text.find_first_not_of(" \t\r\n");
    if (depthLeft > 0 && first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) {
        nlohmann::ordered_json j = engine::TryParseJson<nlohmann::ordered_json>(text, nullptr, depthLeft);
        if (!j.is_discarded()) {
            RedactJson(j, depthLeft);
            return j.dump();
        }
    }
    // Free text: JSON fragments inside it keep their quotes, so mask "key": "value" pairs too.
    std::string s = RedactPairs(text);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t q = s.find('"', i);
        if (q == std::string::npos) {
            out.append(s, i, std::string::npos);
            break;
        }
        std::size_t qe = s.find('"', q + 1);
        if (qe == std::string::npos) {
            out.append(s, i, std::string::npos);
            break;
        }
        out.append(s, i, qe + 1 - i);
        i = qe + 1;
        std::size_t c = s.find_first_not_of(' ', i);
        if (c == std::string::npos || s[c] != ':' || !Log::IsSecretKey(std::string_view(s).substr(q + 1, qe - q - 1))) continue;
        std::size_t v = s.find_first_not_of(' ', c + 1);
        if (v == std::string::npos) continue;
        out.append(s, i, v - i);
        std::size_t ve;
        if (s[v] == '"') {
            ve = s.find('"', v + 1);
            ve = ve == std::string::npos ? s.size() : ve + 1;
            out += "\"***\"";
        } else {
            ve = s.find_first_of(",}] ", v);
            if (ve == std::string::npos) ve = s.size();
            out += kMask;
        }
        i = ve;
    }
    return out;
}

}  // namespace

std::string Log::CurrentTime() {
    const engine::LocalDateTime t = engine::LocalTime::Now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

void Log::Write(std::string_view message, LogType level) {
    if (level != LogType::Error && !enable.load(std::memory_order_relaxed)) return;
    const std::string text = Redact(message);
    std::lock_guard<std::mutex> g(lockObj);
    std::string line;
    line.reserve(text.size() + 26);
    line += '[';
    line += CurrentTime();
    line += "] ";
    line += text;
    line += "\r\n";
    if (KestUtils::PrintLogOnNative(static_cast<int>(level), KEST_SDK_TAG, line)) return;
    engine::LogType severity;
    switch (level) {
        case LogType::Info:
        case LogType::Trace: severity = engine::LogType::Log; break;
        case LogType::Warn: severity = engine::LogType::Warning; break;
        case LogType::Error:
        case LogType::Fatal: severity = engine::LogType::Error; break;
        default: return;
    }
    engine::Console::Write(severity, KEST_SDK_TAG + line);
}

void Log::Write(const std::exception& message, LogType level) {
    if (level != LogType::Error && !enable.load(std::memory_order_relaxed)) return;
    engine::Console::Write(engine::LogType::Log, Redact(core::Describe(message)));
}

}  // namespace KestSpace
