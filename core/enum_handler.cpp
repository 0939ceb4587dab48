/*
 * Keeps the texts of enumeration members in one process-wide table and reads them back by member
 * value or by member name. Look-ups by name are first parsed to a number, then take the same path
 * as look-ups by value. One mutex guards each access to the table.
 */
#include "core/enum_handler.h"

#include <map>
#include <mutex>
#include <utility>

#include "core/failures.h"
#include "core/qn_utils_collections.h"

namespace {

// The flags record that a text was attached, so an attached empty text still counts as the first
// one.
struct Texts {
    std::string description, exDescription;
    bool hasDescription = false, hasExDescription = false;
};

// Attached texts by enumeration type and member value.
std::map<std::pair<const core::TypeInfo*, int64_t>, Texts>& Table() {
    // Built on first use, because Attach runs from initialisers of namespace-scope constants in
    // other translation units, whose order is not fixed.
    static std::map<std::pair<const core::TypeInfo*, int64_t>, Texts> table;
    return table;
}
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

void EnumHandler::Attach(const core::TypeInfo& type, int64_t value, const std::string& text, bool extra) {
    std::lock_guard<std::mutex> guard(Lock());
    Texts& t = Table()[{&type, value}];
    // The first text of each kind wins: attaching "google" and then "g" to one member leaves
    // "google".
    if (extra && !t.hasExDescription) { t.exDescription = text; t.hasExDescription = true; }
    if (!extra && !t.hasDescription) { t.description = text; t.hasDescription = true; }
}

std::string EnumHandler::Text(const core::TypeInfo& type, int64_t value, bool extra) {
    std::lock_guard<std::mutex> guard(Lock());
    auto it = Table().find({&type, value});
    if (it == Table().end()) return "";
    // A member that carries only the other kind of text yields "" here, the same as a member
    // without an entry.
    return extra ? it->second.exDescription : it->second.description;
}

std::string EnumHandler::ByName(const core::TypeInfo& type, const core::NullableString& value, bool extra) {
    if (!value) throw core::ArgumentNullException("value");
    if (!type.IsEnum()) throw core::ArgumentException("Type provided must be an Enum.");
    int64_t v = 0;
    if (!QuarnCore::QNUtils::detail::ParseEnumText(type, *value, true, v)) QuarnCore::QNUtils::detail::FailEnumName(*value);
    return Text(type, v, extra);
}

std::string EnumHandler::GetDescription(const core::TypeInfo& type, const core::NullableString& value) {
    return ByName(type, value, false);
}

std::string EnumHandler::GetExDescription(const core::TypeInfo& type, const core::NullableString& value) {
    return ByName(type, value, true);
}
