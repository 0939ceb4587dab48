/*
 * Holds the process-wide map from an enumeration's full name to its members, filled by static
 * registrars and read under the same mutex.
 */
#include "core/enum_table.h"

namespace QuarnCore {

std::map<std::string, std::span<const EnumMember>, std::less<>>& EnumRegistry::Table() {
    static std::map<std::string, std::span<const EnumMember>, std::less<>> table;
    return table;
}

std::mutex& EnumRegistry::Lock() {
    static std::mutex lock;
    return lock;
}

void EnumRegistry::Register(std::string_view fullName, std::span<const EnumMember> members) {
    std::lock_guard<std::mutex> guard(Lock());
    // Stores only a view, so the member array must outlive the registry; a repeated name replaces
    // the earlier view.
    Table()[std::string(fullName)] = members;
}

const std::span<const EnumMember>* EnumRegistry::Find(std::string_view fullName) {
    std::lock_guard<std::mutex> guard(Lock());
    auto& table = Table();
    auto it = table.find(fullName);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace QuarnCore
