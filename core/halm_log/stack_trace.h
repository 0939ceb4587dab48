// Capture of the calling thread's stack for log traces: one frame a call, innermost first.
#pragma once

#include <string>
#include <vector>

namespace Halm::Log {

struct StackFrame {
    std::string declaringClass;  // full name of the method's class (or namespace); empty when none
    std::string method;          // the method's name; empty when the symbol is unknown
    std::string file;            // the file the code lies in; empty when unknown
    int line = 0;                // 0 when the platform gives no line information
};

// The calling thread's frames, innermost first, starting with the caller of CaptureStack.
// Names come from the symbol tables of the loaded objects; line numbers are not available in this
// build, so every frame carries line 0.
std::vector<StackFrame> CaptureStack();

}  // namespace Halm::Log
