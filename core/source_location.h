// The place in the source that called a function (file, function, line), for failures and logs.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
namespace core {
using SourceLocation = std::source_location;
}  // namespace core
#else
namespace core {
// Compilers whose library lacks std::source_location: the same interface over the builtins
// (the function name is then unqualified).
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          const char* function = __builtin_FUNCTION(),
                                          unsigned line = __builtin_LINE()) noexcept {
    SourceLocation s;
    s.file_ = file;
    s.function_ = function;
    s.line_ = line;
    return s;
  }
  constexpr SourceLocation() noexcept = default;
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr unsigned column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  unsigned line_ = 0;
};
}  // namespace core
#endif
