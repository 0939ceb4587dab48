#include "core/halm_log/stack_trace.h"

namespace Halm::Log {

std::vector<StackFrame> CaptureStack() {
    std::vector<StackFrame> frames = diag::CaptureCallStack();
    // This function's own frame is not the caller's.
    size_t own = 0;
    while (own < frames.size() && frames[own].declaringClass == "Halm::Log" && frames[own].method == "CaptureStack") ++own;
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(own));
    return frames;
}

}  // namespace Halm::Log
