// GlobalExtends: display width of text (code units above 255 take two columns), cuts by width.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/qn_utils_text.h"
#include "platform/lua/lua_env.h"

// Widths are counted per UTF-16 code unit: 2 for a unit of 256 or above, 1 otherwise.
class GlobalExtends {
public:
    static int GetUWidthLength(std::string_view str);
    static int GetUWidthLength(std::u16string_view units);
    // The characters covering the width positions from `startIndex` for `bytesLen` units: from the
    // start, the longest prefix whose width does not exceed `bytesLen`; further in, a two-column
    // character split by the start is kept and the end bound shortened by one unit. A surrogate
    // pair is never split: the pair goes with its first unit at the start and is left out when
    // the end falls inside it.
    static std::string CutByteString(std::string_view str, int startIndex, int bytesLen);
    static std::u16string CutByteString(std::u16string_view units, int startIndex, int bytesLen);
    static bool FloatEquel(float f1, float f2, float epsilon = 1.40129846e-45f) {
        return QuarnCore::QNUtils::FloatEquel(f1, f2, epsilon);
    }
    // Same elements in the same order; none for a missing list.
    template <class T>
    static std::optional<std::vector<T>> clone(const std::vector<T>* list) {
        if (!list) return std::nullopt;
        return *list;
    }
    // A new table of the script host's environment holding element i at key i + 1, in order;
    // none for a missing array. Elements are texts, numbers or booleans.
    // InvalidOperationException when the script host has no environment.
    template <class T>
    static std::optional<lua::LuaTable> ToLuaTable(const std::vector<T>* array) {
        if (!array) return std::nullopt;
        lua::LuaTable table = NewHostTable();
        std::int64_t key = 0;
        for (const auto& item : *array) {
            const T& e = item;
            if constexpr (std::is_same_v<T, bool>) table.Set(++key, static_cast<bool>(e));
            else if constexpr (std::is_integral_v<T>) table.Set(++key, static_cast<std::int64_t>(e));
            else if constexpr (std::is_floating_point_v<T>) table.Set(++key, static_cast<double>(e));
            else table.Set(++key, std::string_view(e));
        }
        return table;
    }

private:
    static lua::LuaTable NewHostTable();
};
