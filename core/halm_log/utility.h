// Which thread is the main thread: the one that created UpdateDriver.
#pragma once

#include <atomic>
#include <cstdint>

namespace Halm::Log {

class Utility {
public:
    // The main thread's id; 0 until UpdateDriver is created. Any code may set it.
    static int32_t MainThreadId() { return s_mainThreadId.load(std::memory_order_relaxed); }
    static void SetMainThreadId(int32_t id) { s_mainThreadId.store(id, std::memory_order_relaxed); }
    // Whether the calling thread's id equals MainThreadId.
    static bool IsMainThread() { return CurrentThreadId() == MainThreadId(); }
    // The calling thread's id as the system numbers threads (never 0).
    static int32_t CurrentThreadId();

private:
    static inline std::atomic<int32_t> s_mainThreadId{0};
};

}  // namespace Halm::Log
