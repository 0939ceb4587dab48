#include "core/enum_handler.h"

#include "core/failures.h"
#include "core/qn_utils_collections.h"

EnumHandler::Texts EnumHandler::Find(std::span<const QuarnCore::EnumMember> members, int64_t value) {
    for (const auto& m : members)
        if (m.value == value) return {std::string(m.description), std::string(m.exDescription)};
    return {};
}

EnumHandler::Texts EnumHandler::ByName(std::span<const QuarnCore::EnumMember> members, std::string_view type,
                                       const core::NullableString& value) {
    if (!value) throw core::ArgumentNullException("value");
    int64_t v = 0;
    if (!QuarnCore::QNUtils::detail::ParseEnumText(members, *value, true, v))
        QuarnCore::QNUtils::detail::FailEnumName(*value, type);
    return Find(members, v);
}

std::string EnumHandler::GetDescription(std::string_view type, const core::NullableString& value) {
    const auto* members = QuarnCore::EnumRegistry::Find(type);
    if (!members) throw core::ArgumentException("Type provided must be an Enum. (" + std::string(type) + ")");
    return ByName(*members, type, value).first;
}

std::string EnumHandler::GetExDescription(std::string_view type, const core::NullableString& value) {
    const auto* members = QuarnCore::EnumRegistry::Find(type);
    if (!members) throw core::ArgumentException("Type provided must be an Enum. (" + std::string(type) + ")");
    return ByName(*members, type, value).second;
}
