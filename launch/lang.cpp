#include "launch/lang.h"

#include <algorithm>
#include <exception>

#include "core/composite_format.h"
#include "core/failures.h"
#include "core/log.h"
#include "core/qn_utils_format.h"
#include "core/utf16.h"
#include "launch/lua/lua_callbacks.h"
#include "launch/lua/lua_manager.h"

namespace {

// White space in the sense of Unicode, read one code point at a time from either end.
bool IsSpaceAt(std::string_view s, std::size_t at, std::size_t& next) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) {
        next = at + 1;
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    std::size_t pos = at;
    const char32_t cp = core::DecodeUtf8(s, pos);
    next = pos;
    return cp <= 0xFFFF && core::IsWhiteSpace(static_cast<char16_t>(cp));
}

std::string_view Trim(std::string_view s) {
    std::size_t start = 0, next = 0;
    while (start < s.size() && IsSpaceAt(s, start, next)) start = next;
    std::size_t end = s.size();
    while (end > start) {
        // Step back to the start of the last code point.
        std::size_t b = end - 1;
        while (b > start && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
        if (!IsSpaceAt(s, b, next) || next != end) break;
        end = b;
    }
    return s.substr(start, end - start);
}

// The value with every backslash-n pair turned into a line feed.
std::string Unescape(std::string_view v) {
    if (v.find('\\') == std::string_view::npos) return std::string(v);
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size() && v[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

const std::string* Find(const std::optional<Lang::Dic>& dic, const std::string& key) {
    if (!dic) return nullptr;
    auto it = dic->find(key);
    return it == dic->end() ? nullptr : &it->second;
}

}  // namespace

void Lang::InitLanguage(std::string_view str) {
    Dic fresh;
    ParsetLang(str, fresh);
    LanguageDic = std::move(fresh);
}

void Lang::InitLanguagePackage(std::string_view str) {
    Dic fresh;
    ParsetLang(str, fresh);
    LanguagePackageDic = std::move(fresh);
}

void Lang::ParsetLang(std::string_view lang, Dic& dir) {
    // One entry a line at most: room for all of them up front, so the table never rehashes here.
    dir.reserve(dir.size() + static_cast<std::size_t>(std::count(lang.begin(), lang.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start <= lang.size()) {
        std::size_t end = lang.find('\n', start);
        if (end == std::string_view::npos) end = lang.size();
        const std::string_view line = Trim(lang.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.starts_with("//")) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            QuarnCore::Log::Error("配置出错:", std::string(line));
            continue;
        }
        std::string key(Trim(line.substr(0, eq)));
        auto [it, added] = dir.try_emplace(std::move(key));
        if (!added) {
            QuarnCore::Log::Error("配置出错，已经包含Key为", it->first, "的文本配置！");
            continue;
        }
        it->second = Unescape(line.substr(eq + 1));
    }
}

std::string Lang::Format(const std::string& key, const std::string& text, const core::ValueArray& args) {
    try {
        return QuarnCore::CompositeFormat(text, args.size(), [&](std::size_t index, std::string_view spec) {
            return QuarnCore::QNUtils::FormatValue(args[index], spec);
        });
    } catch (const core::FormatException&) {
        QuarnCore::Log::Error("The text of the language key \"", key, "\" does not format with ",
                              std::to_string(args.size()), " argument(s); it is shown unformatted");
        return text;
    }
}

std::string Lang::get(const std::string& key, const core::ValueArray& str) {
    const std::string* text = Find(LanguagePackageDic, key);
    return text ? Format(key, *text, str) : Missing(key);
}

std::string Lang::getLang(const std::string& key, const core::ValueArray& str) {
    const std::string* text = Find(LanguageDic, key);
    return text ? Format(key, *text, str) : Missing(key);
}

std::string Lang::getLangValue(const std::string& key) {
    const std::string* text = Find(LanguageDic, key);
    return text ? *text : Missing(key);
}

bool Lang::IsExistLanguagePackageKey(const std::string& key) { return Find(LanguagePackageDic, key) != nullptr; }

bool Lang::IsExistLanguageKey(const std::string& key) { return Find(LanguageDic, key) != nullptr; }

void Lang::TryGetLanguageValue(int64_t key, std::string& value, const core::ValueArray& args) {
    if (GetFunc.IsNone()) {
        LuaManager* host = LuaManager::mInstance.Get();
        if (!host || !host->luaEnv || host->luaEnv->Disposed()) return;
        try {
            GetFunc = LuaCallbacks::ToDelegate<std::string(int64_t, core::ValueArray)>(
                host->luaEnv->Global().Get("TryGetLangValue"));
        } catch (const std::exception& e) {
            QuarnCore::Log::Error("TryGetLangValue can't be read: ", std::string(e.what()));
            return;
        }
        if (GetFunc.IsNone()) return;
        // The function lives in the environment: forget it when the environment goes.
        LuaManager::OnEnvironmentEnding -= &Lang::ClearGetFunc;
        LuaManager::OnEnvironmentEnding += &Lang::ClearGetFunc;
    }
    try {
        value = GetFunc(key, args);
    } catch (const std::exception& e) {
        QuarnCore::Log::Error("TryGetLangValue failed for ", std::to_string(key), ": ", std::string(e.what()));
    }
}

void Lang::Reset() {
    LanguageDic.reset();
    LanguagePackageDic.reset();
    GetFunc = nullptr;
}
