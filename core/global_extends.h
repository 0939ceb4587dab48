// GlobalExtends: display width of text (code units above 255 take two columns), cuts by width.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qn_utils_text.h"

// Widths are counted per UTF-16 code unit: 2 for a unit of 256 or above, 1 otherwise.
class GlobalExtends {
public:
    static int GetUWidthLength(std::string_view str);
    // The characters covering the width positions from `startIndex` for `bytesLen` units: from the
    // start, the longest prefix whose width does not exceed `bytesLen`; further in, a two-column
    // character split by the start is kept and the end bound shortened by one unit. A surrogate
    // pair is never split: the pair goes with its first unit at the start and is left out when
    // the end falls inside it.
    static std::string CutByteString(std::string_view str, int startIndex, int bytesLen);
    static bool FloatEquel(float f1, float f2, float epsilon = 1.40129846e-45f) {
        return QuarnCore::QNUtils::FloatEquel(f1, f2, epsilon);
    }
    // Same elements in the same order; none for a missing list.
    template <class T>
    static std::optional<std::vector<T>> clone(const std::vector<T>* list) {
        if (!list) return std::nullopt;
        return *list;
    }
};
