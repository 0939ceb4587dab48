// QuarnCore::TextUtils: joins array elements with "," through one builder shared under a lock.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/failures.h"
#include "core/qn_utils_text.h"

namespace QuarnCore {

class TextUtils {
public:
    // Every element joined (an element that is none adds nothing); none for none.
    template <class T>
    static std::optional<std::string> ToString(const std::vector<T>* objs) {
        std::lock_guard lock(LOCK);
        return Join(objs, 0, objs ? static_cast<int>(objs->size()) : 0, SB);
    }
    // The elements from `index` up to, not including, the end position `length`.
    template <class T>
    static std::optional<std::string> ToString(const std::vector<T>* objs, int index, int length) {
        std::lock_guard lock(LOCK);
        return Join(objs, index, length, SB);
    }
    // The same with the caller's builder and no lock.
    template <class T>
    static std::optional<std::string> ToString(const std::vector<T>* objs, int index, int length, std::string& sb) {
        return Join(objs, index, length, sb);
    }

    static inline std::mutex LOCK;
    static inline std::string SB;

private:
    template <class T>
    static std::string TextOfElement(const T& v) {
        if constexpr (requires { v.has_value(); *v; }) return v ? TextOfElement(*v) : std::string();
        else if constexpr (std::is_pointer_v<T> || requires { v.get(); static_cast<bool>(v); })
            return v ? QNUtils::TextOf(*v) : std::string();
        else return QNUtils::TextOf(v);
    }
    template <class T>
    static std::optional<std::string> Join(const std::vector<T>* objs, int index, int length, std::string& sb) {
        sb.clear();
        if (!objs) return std::nullopt;
        if (index < length && (index < 0 || length > static_cast<int>(objs->size())))
            throw core::ArgumentOutOfRangeException("index");
        for (int i = index; i < length; ++i) {
            if (i > index) sb += ',';
            sb += TextOfElement((*objs)[static_cast<std::size_t>(i)]);
        }
        return sb;
    }
};

}  // namespace QuarnCore
