#include "core/qn_utils_collections.h"

#include "core/number_format.h"
#include "core/utf16.h"

namespace QuarnCore::QNUtils::detail {

void LogWrongArgumentType(const core::Value& element, const core::TypeInfo& wanted) {
    const std::string have = element.Type() ? element.Type()->Name() : "null";
    QuarnCore::Log::Error(format("参数类型不正确： {0} {1}", {red(have), green(wanted.Name())}));
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && NumberFormat::IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && NumberFormat::IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

void FailEnumName(std::string_view name) {
    throw core::ArgumentException("Requested value '" + std::string(name) + "' was not found.");
}

uint32_t Bits(int64_t value) { return static_cast<uint32_t>(static_cast<uint64_t>(value)); }

namespace {
bool SameName(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? core::AsciiEqualsIgnoreCase(a, b) : a == b;
}
}  // namespace

bool ParseEnumText(const core::TypeInfo& type, std::string_view text, bool ignoreCase, int64_t& out) {
    if (!type.IsEnum()) return false;
    const std::vector<core::EnumMember>& members = type.EnumMembers();
    const std::string_view whole = TrimBlanks(text);
    if (whole.empty()) return false;
    // A number (with an optional sign) is taken as the value itself.
    if ((whole[0] >= '0' && whole[0] <= '9') || whole[0] == '-' || whole[0] == '+') {
        int64_t v = 0;
        if (NumberFormat::ParseInt64(whole, v) != NumberFormat::ParseStatus::Ok) return false;
        if (v < INT32_MIN || v > UINT32_MAX) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    uint32_t acc = 0;
    size_t pos = 0;
    while (true) {
        const size_t comma = whole.find(',', pos);
        const std::string_view part = TrimBlanks(whole.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos));
        bool found = false;
        for (const auto& m : members) {
            if (SameName(m.name, part, ignoreCase)) { acc |= static_cast<uint32_t>(m.value); found = true; break; }
        }
        if (!found) return false;
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    out = static_cast<int32_t>(acc);
    return true;
}

}  // namespace QuarnCore::QNUtils::detail
