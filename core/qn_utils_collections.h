// QNUtils, collection and enumeration side: array and list helpers, sorts, shuffles, enum masks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/failures.h"
#include "core/log.h"
#include "core/qn_random.h"
#include "core/qn_utils_format.h"
#include "core/qn_utils_text.h"
#include "core/type_of.h"

// Arrays and lists are both std::vector. A parameter that may be missing is a pointer (nullptr is
// missing); a result that may be none is std::optional. Elements compared "by identity" are
// std::shared_ptr, whose == compares the objects' addresses.
namespace QuarnCore::QNUtils {

template <class X>
using Shared = std::shared_ptr<X>;

// ---- arrays and lists ----------------------------------------------------------------------

// A copy of `array` (missing counts as empty) with `add` appended.
template <class X>
std::vector<Shared<X>> Add(const std::vector<Shared<X>>* array, Shared<X> add) {
    std::vector<Shared<X>> out;
    if (array) { out.reserve(array->size() + 1); out = *array; }
    out.push_back(std::move(add));
    return out;
}

// Element-by-element copy; none for a missing array.
template <class X>
std::optional<std::vector<Shared<X>>> Clone(const std::vector<Shared<X>>* array) {
    if (!array) return std::nullopt;
    return *array;
}

template <class T>
std::optional<std::vector<T>> ShallowClone(const std::vector<T>* v) {
    if (!v) return std::nullopt;
    return *v;
}

// Each inner array copied; a missing inner array stays missing.
template <class T>
std::optional<std::vector<std::optional<std::vector<T>>>> ShallowClone(const std::vector<std::optional<std::vector<T>>>* v) {
    if (!v) return std::nullopt;
    std::vector<std::optional<std::vector<T>>> out;
    out.reserve(v->size());
    for (const auto& inner : *v) out.push_back(inner ? ShallowClone(&*inner) : std::nullopt);
    return out;
}

// `v` followed by `arr`; an empty `arr` gives `v` unchanged.
template <class T>
std::vector<T> Concat(const std::vector<T>& v, const std::vector<T>& arr) {
    if (arr.empty()) return v;
    std::vector<T> out;
    out.reserve(v.size() + arr.size());
    out.insert(out.end(), v.begin(), v.end());
    out.insert(out.end(), arr.begin(), arr.end());
    return out;
}

template <class X>
bool Contains(const std::vector<Shared<X>>* array, const Shared<X>& key) {
    return array && std::find(array->begin(), array->end(), key) != array->end();
}

// Index of the first element that is `key`; -1 when absent or the array is missing.
template <class X>
int IndexOf(const std::vector<Shared<X>>* array, const Shared<X>& key) {
    if (!array) return -1;
    for (size_t i = 0; i < array->size(); ++i)
        if ((*array)[i] == key) return static_cast<int>(i);
    return -1;
}

// Two-ended search: tests elements 0, n-1, 1, n-2, ... up to index n/2; -1 when none matches.
template <class T, class Pred>
int indexOf(const std::vector<T>* array, Pred compare) {
    if (!array || array->empty()) return -1;
    const int n = static_cast<int>(array->size());
    for (int i = 0; i <= n / 2; ++i) {
        if (i < n && compare((*array)[static_cast<size_t>(i)])) return i;
        const int back = n - 1 - i;
        if (back >= 0 && compare((*array)[static_cast<size_t>(back)])) return back;
    }
    return -1;
}

// Same length and the same object at every index.
template <class X>
bool IsSame(const std::vector<Shared<X>>& v, const std::vector<Shared<X>>* target) {
    if (!target || target->size() != v.size()) return false;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != (*target)[i]) return false;
    return true;
}

template <class T>
bool valid(const std::vector<T>* v) { return v && !v->empty(); }
template <class T>
bool valid(const std::vector<T>& v) { return !v.empty(); }

template <class T>
void swap(std::vector<T>& array, size_t i, size_t j) {
    using std::swap;
    swap(array[i], array[j]);
}

// The text form of every element joined by `split`.
template <class T>
std::string ToString(const std::vector<T>& v, char32_t split) {
    std::string sep;
    std::u32string one(1, split);
    sep = TextOf(std::u32string_view(one));
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += sep;
        out += TextOf(v[i]);
    }
    return out;
}

// The value for `key`, or the value type's empty value when the key is absent.
template <class Map, class Key>
typename Map::mapped_type TryGetValue(const Map& dic, const Key& key) {
    auto it = dic.find(key);
    return it == dic.end() ? typename Map::mapped_type{} : it->second;
}

namespace detail {
// Logs "参数类型不正确： <element type in red> <wanted type in green>" as a core log error.
void LogWrongArgumentType(const core::Value& element, const core::TypeInfo& wanted);
}  // namespace detail

// Typed read from an argument array: the element at `index` when its run-time type is exactly T
// (a derived type does not count); otherwise, and for a missing array or an index past the end,
// the empty value of T. A wrong type is logged, a short array is not.
template <class T>
T get(const core::ValueArray* args, int index) {
    if (!args || index < 0 || static_cast<size_t>(index) >= args->size()) return T{};
    const core::Value& element = (*args)[static_cast<size_t>(index)];
    const core::TypeInfo& wanted = core::TypeOf<T>();
    if (element.Type() != &wanted) {
        detail::LogWrongArgumentType(element, wanted);
        return T{};
    }
    return element.As<T>();
}
template <class T>
T get(const core::Args& args, int index) { return get<T>(args.get(), index); }

// ---- sorting and shuffling (in place) -------------------------------------------------------

// Quicksort of the index range low0..high0 inclusive; not stable.
template <class T, class Cmp>
void sort(std::vector<T>& a, int low0, int high0, Cmp comparison) {
    if (high0 - low0 <= 0) return;
    const T pivot = a[static_cast<size_t>(low0 + (high0 - low0) / 2)];  // a copy: stays put
    int lo = low0, hi = high0;
    while (true) {
        while (lo < high0 && comparison(a[static_cast<size_t>(lo)], pivot) < 0) ++lo;
        while (hi > low0 && comparison(pivot, a[static_cast<size_t>(hi)]) < 0) --hi;
        if (lo > hi) break;
        // lo <= hi keeps both inside low0..high0.
        using std::swap;
        swap(a[static_cast<size_t>(lo)], a[static_cast<size_t>(hi)]);
        ++lo;
        --hi;
    }
    if (low0 < hi) sort(a, low0, hi, comparison);
    if (lo < high0) sort(a, lo, high0, comparison);
}

template <class T, class Cmp>
void sort(std::vector<T>& a, Cmp comparison) { sort(a, 0, static_cast<int>(a.size()) - 1, comparison); }

template <class T, class Cmp>
void SafeSort(std::vector<T>& list, int low0, int high0, Cmp comparison) { sort(list, low0, high0, comparison); }

template <class T, class Cmp>
void SafeSort(std::vector<T>& list, Cmp comparison) { sort(list, comparison); }

// Stable adjacent-swap sort by a comparison (negative: first sorts before second).
template <class T, class Cmp>
    requires std::is_convertible_v<std::invoke_result_t<Cmp&, const T&, const T&>, int> &&
             (!std::is_same_v<std::invoke_result_t<Cmp&, const T&, const T&>, bool>)
void BubbleSort(std::vector<T>& a, Cmp comparison) {
    const size_t n = a.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i; j >= 1; --j)
            if (comparison(a[j], a[j - 1]) < 0) std::swap(a[j], a[j - 1]);
}

// Bubble sort with a swap test: true when the two neighbours, first and second, must change places.
template <class T, class Func>
    requires std::is_same_v<std::invoke_result_t<Func&, const T&, const T&>, bool>
void BubbleSort(std::vector<T>& list, Func func) {
    size_t m = list.size();
    while (m > 1) {
        for (size_t i = 1; i < m; ++i)
            if (func(list[i - 1], list[i])) std::swap(list[i - 1], list[i]);
        --m;
    }
}

// Shuffle with partners from a fresh generator seeded by the system: partner j of position i is
// uniform in 0..n-2 (0 for one element), so the last element is never drawn as a partner.
template <class T>
void RamdomSort(std::vector<T>& arr) {
    const size_t n = arr.size();
    if (n == 0) return;
    std::mt19937 gen(std::random_device{}());
    std::uniform_int_distribution<size_t> partner(0, n >= 2 ? n - 2 : 0);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = partner(gen);
        if (j != i) std::swap(arr[i], arr[j]);
    }
}

// Shuffle with partners randomValue(0, n - 1) of `random`; repeats for the same seed.
template <class T>
void RamdomSort(std::vector<T>& arr, QNRandom& random) {
    const int n = static_cast<int>(arr.size());
    for (int i = 0; i < n; ++i) {
        const int j = random.randomValue(0, n - 1);
        if (j != i) std::swap(arr[static_cast<size_t>(i)], arr[static_cast<size_t>(j)]);
    }
}

// ---- enumerations -------------------------------------------------------------------------

// The enumeration value with that integer value, declared or not.
template <class T>
    requires std::is_enum_v<T>
T EnumParse(int32_t value) { return static_cast<T>(value); }

// Members of an enumeration come from its type description (QN_ENUM beside its definition).
namespace detail {
std::string_view TrimBlanks(std::string_view s);
// Raises ArgumentException "Requested value '<name>' was not found.".
[[noreturn]] void FailEnumName(std::string_view name);
// A member name, a decimal number, or a comma-separated union of those, of enumeration `type`;
// false when a part is neither (or `type` is no enumeration).
bool ParseEnumText(const core::TypeInfo& type, std::string_view text, bool ignoreCase, int64_t& out);
// The member's 64-bit value read as the enumeration's 32-bit pattern.
uint32_t Bits(int64_t value);
}  // namespace detail

// The member named exactly `name`, a comma-separated union of members, or a decimal number;
// anything else raises an argument failure.
template <class T>
    requires std::is_enum_v<T>
T EnumParse(std::string_view name) {
    int64_t v = 0;
    if (!detail::ParseEnumText(core::TypeOf<T>(), name, false, v)) detail::FailEnumName(name);
    return static_cast<T>(v);
}

// The declared name of the member with that value; none when no member has it.
template <class T>
    requires std::is_enum_v<T>
std::optional<std::string> StringEnumParse(T value) {
    const std::string* name = core::TypeOf<T>().EnumName(static_cast<int64_t>(value));
    if (!name) return std::nullopt;
    return *name;
}

// Bitwise OR of the values as unsigned 32-bit numbers; a negative value raises an overflow failure.
template <class T>
    requires std::is_enum_v<T>
uint32_t CombineMask(const std::vector<T>& enums) {
    uint32_t mask = 0;
    for (T e : enums) {
        const int64_t v = static_cast<int64_t>(e);
        if (v < 0 || v > 0xFFFFFFFFLL) throw core::OverflowException("Value was either too large or too small for a UInt32.");
        mask |= static_cast<uint32_t>(v);
    }
    return mask;
}

// Every declared member, ascending by unsigned value, with no bit outside `mask` (value 0 always).
template <class T>
    requires std::is_enum_v<T>
std::vector<T> MaskToEnums(uint32_t mask) {
    std::vector<core::EnumMember> members = core::TypeOf<T>().EnumMembers();
    std::stable_sort(members.begin(), members.end(), [](const core::EnumMember& a, const core::EnumMember& b) {
        return detail::Bits(a.value) < detail::Bits(b.value);
    });
    std::vector<T> out;
    for (const auto& m : members)
        if ((detail::Bits(m.value) & ~mask) == 0) out.push_back(static_cast<T>(m.value));
    return out;
}

// Every bit of `flag` set in `t`; true when `flag` is 0.
template <class T>
    requires std::is_enum_v<T>
bool flagOn(T t, T flag) {
    const uint32_t f = static_cast<uint32_t>(static_cast<int32_t>(flag));
    return (static_cast<uint32_t>(static_cast<int32_t>(t)) & f) == f;
}

}  // namespace QuarnCore::QNUtils
