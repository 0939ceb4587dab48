/*
 * Asks the kernel for the thread's id once per thread and caches it.
 */
#include "core/halm_log/utility.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Halm::Log {

int32_t Utility::CurrentThreadId() {
    thread_local const int32_t id = static_cast<int32_t>(::syscall(SYS_gettid));
    return id;
}

}  // namespace Halm::Log
