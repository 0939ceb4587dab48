// EnumHandler: the description and extra description texts of enumeration members.
#pragma once

#include <string>
#include <string_view>

#include "core/enum_table.h"
#include "core/nullable_string.h"

// A member carries its texts in its QN_ENUM_TABLE entry:
//   QN_ENUM_MEMBER(Platform, Android, "description", "extra description").
class EnumHandler {
public:
    EnumHandler() = default;

    // The member's description, or "" when it carries none.
    template <QuarnCore::DeclaredEnum E>
    static std::string GetDescription(E value) { return Find(QuarnCore::EnumTable<E>::Members(), static_cast<int64_t>(value)).first; }
    template <QuarnCore::DeclaredEnum E>
    static std::string GetExDescription(E value) { return Find(QuarnCore::EnumTable<E>::Members(), static_cast<int64_t>(value)).second; }

    // The member of enumeration `type` (its registered full name) named `value`, case ignored. A
    // missing `value` raises ArgumentNullException "value"; an unknown name ArgumentException.
    static std::string GetDescription(std::string_view type, const core::NullableString& value);
    static std::string GetExDescription(std::string_view type, const core::NullableString& value);
    template <QuarnCore::DeclaredEnum E>
    static std::string GetDescription(const core::NullableString& value) {
        return ByName(QuarnCore::EnumTable<E>::Members(), QuarnCore::EnumTable<E>::FullName(), value).first;
    }
    template <QuarnCore::DeclaredEnum E>
    static std::string GetExDescription(const core::NullableString& value) {
        return ByName(QuarnCore::EnumTable<E>::Members(), QuarnCore::EnumTable<E>::FullName(), value).second;
    }

private:
    using Texts = std::pair<std::string, std::string>;
    static Texts Find(std::span<const QuarnCore::EnumMember> members, int64_t value);
    static Texts ByName(std::span<const QuarnCore::EnumMember> members, std::string_view type, const core::NullableString& value);
};
