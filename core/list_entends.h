// ListEntends: list extensions, the bubble sorts and copy of QNUtils.
#pragma once

#include <optional>
#include <vector>

#include "core/qn_utils_collections.h"

class ListEntends {
public:
    // Stable adjacent-swap sort by a comparison, or bubble sort by a swap test (see QNUtils).
    template <class T, class F>
    static void BubbleSort(std::vector<T>& list, F f) { QuarnCore::QNUtils::BubbleSort(list, f); }
    // A new list with the same elements; none for a missing list.
    template <class T>
    static std::optional<std::vector<T>> Clone(const std::vector<T>* list) {
        if (!list) return std::nullopt;
        return *list;
    }
};
