// ResourceLoad::StringUtils: one text builder shared under a lock, for resource names and paths.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/qn_utils_text.h"

namespace ResourceLoad {

class StringUtils {
public:
    // Appends the text of each element (none: nothing) under the lock; the builder is not emptied.
    template <class T>
    static std::string& Append(const std::vector<T>* args) {
        std::lock_guard lock(LOCK);
        if (args)
            for (const auto& a : *args) SB += QuarnCore::QNUtils::TextOf(a);
        return SB;
    }
    template <class T>
    static std::string& Append(const std::vector<T>& args) { return Append(&args); }

    // Empties the builder and joins the elements under the lock; none for none.
    template <class T>
    static std::optional<std::string> ToString(const std::vector<T>* args) {
        std::lock_guard lock(LOCK);
        SB.clear();
        if (!args) return std::nullopt;
        for (const auto& a : *args) SB += QuarnCore::QNUtils::TextOf(a);
        return SB;
    }
    template <class T>
    static std::string ToString(const std::vector<T>& args) { return *ToString(&args); }
    // Joins texts without making an array first (the resource names use it).
    template <class... P>
    static std::string Join(const P&... parts) {
        std::lock_guard lock(LOCK);
        SB.clear();
        (SB.append(parts), ...);
        return SB;
    }

    // Without the lock: a run of these belongs to one thread (the main thread).
    static void Clear() { SB.clear(); }
    static std::string ToString() { return SB; }

    static inline std::recursive_mutex LOCK;
    static inline std::string SB;
};

}  // namespace ResourceLoad
