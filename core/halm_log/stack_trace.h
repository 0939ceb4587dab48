// Capture of the calling thread's stack for log traces: one frame a call, innermost first, with
// function, file and line from the program's debug information.
#pragma once

#include <vector>

#include "platform/diagnostics/call_stack.h"

namespace Halm::Log {

using StackFrame = diag::CallFrame;

// The calling thread's frames, innermost first, starting with the caller of CaptureStack. A frame
// without line information (code built without it) carries line 0.
std::vector<StackFrame> CaptureStack();

}  // namespace Halm::Log
