/*
 * Translates between the SDK's language numbers, their code texts and the device's system
 * language. One array, in enumeration order, feeds both the number-to-code map and the validity
 * check, while the system language goes through its own switch. No state is kept between calls.
 */
#include "sdk/adapters/kest_lang_code.h"

#include <string_view>

#include "core/utf16.h"
#include "platform/engine/system_info.h"

namespace KestSpace {
namespace {

// Each UTF-16 unit through its simple lower-case mapping, back as UTF-8.
std::string LowerUnits(std::string_view text) {
    std::u16string units = core::ToUtf16(text);
    for (char16_t& u : units) u = core::ToLowerUnit(u);
    return core::ToUtf8(units);
}

// The order must follow KestLangEnum, because GetLangCodeMap pairs by position: index 5, "en",
// becomes 101 + 5 = 106. A code inserted in the middle would shift every later pair.
constexpr const char* kLangCodes[] = {KestLangCode::zh_CN, KestLangCode::zh_TW, KestLangCode::zh_MO, KestLangCode::zh_HK,
                                  KestLangCode::zh_SG, KestLangCode::en,    KestLangCode::fr,    KestLangCode::ja,
                                  KestLangCode::ko,    KestLangCode::ru,    KestLangCode::vi,    KestLangCode::de,
                                  KestLangCode::pt,    KestLangCode::th,    KestLangCode::es,    KestLangCode::id};

}  // namespace

std::map<KestLangEnum, std::string> KestLangCode::GetLangCodeMap() {
    std::map<KestLangEnum, std::string> map;
    int value = static_cast<int>(KestLangEnum::zh_CN);
    for (const char* code : kLangCodes) map.emplace(static_cast<KestLangEnum>(value++), code);
    return map;
}

bool KestLangCode::IsValid(const core::NullableString& language, bool strict) {
    if (!language) return false;
    if (strict) {
        for (const char* code : kLangCodes)
            if (*language == code) return true;
        return false;
    }
    // Only case is forgiven: "ZH-cn" matches "zh-CN", but "zh_CN" with an underscore does not. The
    // caller gets no corrected spelling back.
    const std::string lower = LowerUnits(*language);
    for (const char* code : kLangCodes)
        if (lower == LowerUnits(code)) return true;
    return false;
}

std::string KestLangCode::GetSystemLanguage() {
    using engine::SystemLanguage;
    switch (engine::SystemInfo::systemLanguage()) {
        case SystemLanguage::English: return en;
        case SystemLanguage::French: return fr;
        case SystemLanguage::German: return de;
        case SystemLanguage::Japanese: return ja;
        case SystemLanguage::Korean: return ko;
        case SystemLanguage::Russian: return ru;
        case SystemLanguage::Vietnamese: return vi;
        case SystemLanguage::ChineseTraditional: return zh_TW;
        case SystemLanguage::ChineseSimplified: return zh_CN;
        default: return zh_CN;
    }
}

}  // namespace KestSpace
