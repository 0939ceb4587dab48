// EnumHandler: the description and extra description texts of enumeration members.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/nullable_string.h"
#include "core/type_of.h"

// The texts a member carries. Attached with QN_ENUM_DESCRIPTIONS beside the enumeration's
// QN_ENUM:
//   QN_ENUM_DESCRIPTIONS(Platform, {Platform::Android, EnumDescriptionAttribute("google")},
//                                  {Platform::Android, EnumExDescriptionAttribute("gp")})
// Where a member carries several texts of one kind, the first is read.
struct EnumDescriptionAttribute {
    explicit EnumDescriptionAttribute(std::string description) : Description(std::move(description)) {}
    std::string Description;
};
struct EnumExDescriptionAttribute {
    explicit EnumExDescriptionAttribute(std::string exDescription) : ExDescription(std::move(exDescription)) {}
    std::string ExDescription;
};

class EnumHandler {
public:
    EnumHandler() = default;

    // The member's description, or "" when it carries none.
    template <class E>
        requires std::is_enum_v<E>
    static std::string GetDescription(E value) { return Text(core::TypeOf<E>(), static_cast<int64_t>(value), false); }
    template <class E>
        requires std::is_enum_v<E>
    static std::string GetExDescription(E value) { return Text(core::TypeOf<E>(), static_cast<int64_t>(value), true); }

    // The member of enumeration `type` named `value`, case ignored. A missing `value` raises
    // ArgumentNullException "value"; a name that is no member, ArgumentException.
    static std::string GetDescription(const core::TypeInfo& type, const core::NullableString& value);
    static std::string GetExDescription(const core::TypeInfo& type, const core::NullableString& value);

    // One attached text (what QN_ENUM_DESCRIPTIONS expands to).
    template <class E>
    struct Entry {
        Entry(E m, EnumDescriptionAttribute d) : member(m), text(std::move(d.Description)) {}
        Entry(E m, EnumExDescriptionAttribute d) : member(m), text(std::move(d.ExDescription)), extra(true) {}
        E member;
        std::string text;
        bool extra = false;
    };
    template <class E>
    static bool Attach(std::initializer_list<Entry<E>> entries) {
        for (const auto& e : entries) Attach(core::TypeOf<E>(), static_cast<int64_t>(e.member), e.text, e.extra);
        return true;
    }

private:
    static void Attach(const core::TypeInfo& type, int64_t value, const std::string& text, bool extra);
    static std::string Text(const core::TypeInfo& type, int64_t value, bool extra);
    static std::string ByName(const core::TypeInfo& type, const core::NullableString& value, bool extra);
};

#define QN_ENUM_DESCRIPTIONS(E, ...)                                                            \
    namespace {                                                                                 \
    [[maybe_unused]] const bool QN_DETAIL_CAT(qn_enum_descriptions_, __COUNTER__) =            \
        ::EnumHandler::Attach<E>({__VA_ARGS__});                                                \
    }
