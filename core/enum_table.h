// Enumeration tables: the declared members of an enumeration (name, value, descriptions) at run time.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace QuarnCore {

// One declared member. `description` and `exDescription` are the texts the member carries (its
// description and extra description); empty when it carries none.
struct EnumMember {
    std::string_view name;
    int64_t value;
    std::string_view description{};
    std::string_view exDescription{};
};

// Filled by QN_ENUM_TABLE for every enumeration that needs its members at run time.
template <class E>
struct EnumTable {
    static constexpr bool declared = false;
};

template <class E>
concept DeclaredEnum = std::is_enum_v<E> && EnumTable<E>::declared;

// Tables by the enumeration's full name, for look-ups where only the type's name is at hand.
class EnumRegistry {
public:
    static void Register(std::string_view fullName, std::span<const EnumMember> members);
    // The members of the enumeration registered under `fullName`; nullptr when none is.
    static const std::span<const EnumMember>* Find(std::string_view fullName);

private:
    static std::map<std::string, std::span<const EnumMember>, std::less<>>& Table();
    static std::mutex& Lock();
};

namespace detail {
template <class E>
struct EnumTableRegistrar {
    explicit EnumTableRegistrar(std::string_view fullName) { EnumRegistry::Register(fullName, EnumTable<E>::Members()); }
};
}  // namespace detail

}  // namespace QuarnCore

#define QN_ENUM_CONCAT_(a, b) a##b
#define QN_ENUM_CONCAT(a, b) QN_ENUM_CONCAT_(a, b)

// One member entry: QN_ENUM_MEMBER(Platform, Android) or with its description texts,
// QN_ENUM_MEMBER(Platform, Android, "google") / QN_ENUM_MEMBER(Platform, Android, "google", "gp").
#define QN_ENUM_MEMBER(E, Name, ...) \
    ::QuarnCore::EnumMember { #Name, static_cast<int64_t>(E::Name) __VA_OPT__(, ) __VA_ARGS__ }

// Declares the members of enumeration E (at namespace scope, outside any namespace), in
// declaration order, and registers them under the name `E` as written:
//   QN_ENUM_TABLE(game::Platform, QN_ENUM_MEMBER(game::Platform, Android, "google"), ...)
#define QN_ENUM_TABLE(E, ...)                                                                  \
    template <>                                                                                \
    struct QuarnCore::EnumTable<E> {                                                           \
        static constexpr bool declared = true;                                                 \
        static std::span<const ::QuarnCore::EnumMember> Members() {                            \
            static const ::QuarnCore::EnumMember members[] = {__VA_ARGS__};                    \
            return members;                                                                    \
        }                                                                                      \
        static std::string_view FullName() { return #E; }                                      \
    };                                                                                         \
    namespace {                                                                                \
    [[maybe_unused]] const ::QuarnCore::detail::EnumTableRegistrar<E> QN_ENUM_CONCAT(qn_enum_registrar_, __LINE__){#E}; \
    }
