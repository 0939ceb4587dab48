#include "sdk/adapters/kest_lang_code.h"

#include <algorithm>
#include <cctype>

namespace KestSpace {

std::map<int, std::string> KestLangCode::GetLangCodeMap() {
    return {{101, zh_CN}, {102, zh_TW}, {103, zh_MO}, {104, zh_HK}, {105, zh_SG}, {106, en}, {107, fr}, {108, ja},
            {109, ko},    {110, ru},    {111, vi},    {112, de},    {113, pt},    {114, th}, {115, es}, {116, id}};
}

bool KestLangCode::IsValid(const core::NullableString& code, bool strict) {
    if (!code) return false;
    for (const auto& [n, c] : GetLangCodeMap()) {
        if (strict ? *code == c
                   : code->size() == c.size() && std::equal(c.begin(), c.end(), code->begin(), [](char a, char b) {
                         return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                     }))
            return true;
    }
    return false;
}

}  // namespace KestSpace
