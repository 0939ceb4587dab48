// KestLangCode: the SDK's language codes and their enumeration values 101 to 116.
#pragma once

#include <map>
#include <string>

#include "core/nullable_string.h"

namespace KestSpace {

// The SDK's language constants.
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
    static std::map<int, std::string> GetLangCodeMap();  // 101 .. 116
    static bool IsValid(const core::NullableString& code, bool strict);
};

}  // namespace KestSpace
