#include "core/global_extends.h"

#include "core/failures.h"
#include "core/script_tables.h"

#include "core/utf16.h"

namespace {
int Width(char16_t unit) { return unit >= 256 ? 2 : 1; }
}  // namespace

int GlobalExtends::GetUWidthLength(std::string_view str) { return GetUWidthLength(core::ToUtf16(str)); }

int GlobalExtends::GetUWidthLength(std::u16string_view units) {
    int w = 0;
    for (char16_t c : units) w += Width(c);
    return w;
}

std::string GlobalExtends::CutByteString(std::string_view str, int startIndex, int bytesLen) {
    if (str.empty()) return "";
    return core::ToUtf8(CutByteString(core::ToUtf16(str), startIndex, bytesLen));
}

std::u16string GlobalExtends::CutByteString(std::u16string_view units, int startIndex, int bytesLen) {
    if (units.empty()) return {};
    const int n = static_cast<int>(units.size());
    std::vector<int> running(static_cast<size_t>(n));  // width of characters 0..k
    int total = 0;
    for (int k = 0; k < n; ++k) running[static_cast<size_t>(k)] = (total += Width(units[static_cast<size_t>(k)]));
    if (startIndex != 0 && total <= startIndex) return {};

    int s = 0, e = bytesLen;
    if (startIndex != 0) {
        for (int k = 0; k < n; ++k) {
            const int rw = running[static_cast<size_t>(k)];
            if (rw > startIndex) { s = k; e = startIndex + bytesLen - 1; break; }
            if (rw == startIndex) { s = k + 1; e = startIndex + bytesLen; break; }
        }
    }
    int t = n;
    if (startIndex + bytesLen <= total) {
        for (int k = 0; k < n; ++k) {
            const int rw = running[static_cast<size_t>(k)];
            if (rw > e) { t = k; break; }
            if (rw == e) { t = k + 1; break; }
        }
    }
    // Keep surrogate pairs whole.
    if (s > 0 && s < n && core::IsLowSurrogate(units[static_cast<size_t>(s)]) && core::IsHighSurrogate(units[static_cast<size_t>(s - 1)])) --s;
    if (t > 0 && t < n && core::IsHighSurrogate(units[static_cast<size_t>(t - 1)]) && core::IsLowSurrogate(units[static_cast<size_t>(t)])) --t;
    if (t <= s) return {};
    return std::u16string(units.substr(static_cast<size_t>(s), static_cast<size_t>(t - s)));
}

lua::LuaTable GlobalExtends::NewHostTable() { return core::ScriptTables::New(); }
