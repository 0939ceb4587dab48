// KestLangCode: the language codes the SDK knows, their enumeration values 101 to 116, and the code
// of the device's system language.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/nullable_string.h"

namespace KestSpace {

// The SDK's languages as numbers (what the facade's enumeration overloads take).
enum class KestLangEnum : std::int32_t {
    zh_CN = 101,
    zh_TW = 102,
    zh_MO = 103,
    zh_HK = 104,
    zh_SG = 105,
    en = 106,
    fr = 107,
    ja = 108,
    ko = 109,
    ru = 110,
    vi = 111,
    de = 112,
    pt = 113,
    th = 114,
    es = 115,
    id = 116,
};

class KestLangCode {
public:
    static constexpr const char* zh_CN = "zh-CN";
    static constexpr const char* zh_TW = "zh-TW";
    static constexpr const char* zh_MO = "zh-MO";
    static constexpr const char* zh_HK = "zh-HK";
    static constexpr const char* zh_SG = "zh-SG";
    static constexpr const char* en = "en";
    static constexpr const char* fr = "fr";
    static constexpr const char* ja = "ja";
    static constexpr const char* ko = "ko";
    static constexpr const char* ru = "ru";
    static constexpr const char* vi = "vi";
    static constexpr const char* de = "de";
    static constexpr const char* pt = "pt";
    static constexpr const char* th = "th";
    static constexpr const char* es = "es";
    static constexpr const char* id = "id";

    // The 16 pairs, 101 "zh-CN" to 116 "id".
    static std::map<KestLangEnum, std::string> GetLangCodeMap();
    // False for none; else whether the text is one of the 16 codes: exactly when `strict`, else
    // both sides in lower case (the simple lower-case mapping of each UTF-16 unit).
    static bool IsValid(const core::NullableString& language, bool strict);
    // The device's system language (engine::SystemInfo) as a code: English "en", French "fr", German
    // "de", Japanese "ja", Korean "ko", Russian "ru", Vietnamese "vi", Traditional Chinese "zh-TW",
    // Simplified Chinese "zh-CN"; every other language (generic Chinese, unknown) "zh-CN".
    static std::string GetSystemLanguage();
};

}  // namespace KestSpace
