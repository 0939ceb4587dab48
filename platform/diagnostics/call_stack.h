// The calling thread's call stack with function, file and line, read from the program's debug
// information (DWARF, through elfutils' libdw). Functions the compiler inlined are frames of their
// own, at the line of their call in the function around them.
#pragma once

#include <string>
#include <vector>

namespace diag {

struct CallFrame {
    std::string declaringClass;  // the function's class or namespace ("ns::Class"); empty when none
    std::string method;          // the function's name; empty when no symbol is known
    std::string file;            // the source file; the object file when there is no line information
    int line = 0;                // 0 when the program carries no line information for the frame
};

// The frames of the calling thread, innermost first, starting with the caller of CaptureCallStack.
// Safe on any thread; each return address is looked up once per process (again after a library
// is unloaded).
std::vector<CallFrame> CaptureCallStack();

// Splits a demangled name "ns::Class::Method<T>(args) const" into "ns::Class" and "Method"; a
// lambda is named as the function holding it, anonymous namespaces are left out.
void SplitFunctionName(const std::string& demangled, CallFrame& frame);

}  // namespace diag
