// Failure kinds of the framework: exceptions whose what() is exactly the text given when thrown.
#pragma once

#include <exception>
#include "core/source_location.h"
#include <string>

namespace core {

// Root of the framework's failures. what() is the message, unchanged. An inner failure may be
// attached where a failure is wrapped; StackTrace() names the place that raised it.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message, std::exception_ptr inner = nullptr,
                     SourceLocation where = SourceLocation::current());

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  std::exception_ptr InnerException() const noexcept { return inner_; }
  // One line "at Class.Method( in file:line)" for the place of the throw; empty when unknown.
  const std::string& StackTrace() const noexcept { return stack_trace_; }
  // The kind's name as written in full descriptions, e.g. "FormatException".
  virtual const char* KindName() const noexcept { return "Exception"; }

 private:
  std::string message_;
  std::exception_ptr inner_;
  std::string stack_trace_;
};

#define QN_DECLARE_FAILURE(Name, Base)                                                         \
  class Name : public Base {                                                                 \
   public:                                                                                   \
    explicit Name(std::string message, std::exception_ptr inner = nullptr,                   \
                  SourceLocation where = SourceLocation::current())              \
        : Base(std::move(message), inner, where) {}                                          \
    const char* KindName() const noexcept override { return #Name; }                         \
  };

QN_DECLARE_FAILURE(ArgumentException, Exception)
QN_DECLARE_FAILURE(ArgumentNullException, ArgumentException)
QN_DECLARE_FAILURE(ArgumentOutOfRangeException, ArgumentException)
QN_DECLARE_FAILURE(InvalidOperationException, Exception)
QN_DECLARE_FAILURE(InvalidCastException, Exception)
QN_DECLARE_FAILURE(FormatException, Exception)
QN_DECLARE_FAILURE(OverflowException, Exception)
QN_DECLARE_FAILURE(IOException, Exception)
QN_DECLARE_FAILURE(NotSupportedException, Exception)
QN_DECLARE_FAILURE(NullReferenceException, Exception)

#undef QN_DECLARE_FAILURE

// The kind's name of any failure: KindName() for ours, the demangled class name for others.
std::string KindNameOf(const std::exception& e);

// Full description of a failure: "Kind: message", then for each inner failure
// " ---> Kind: message", then the stack-trace line of the outermost when known.
std::string Describe(const std::exception& e);
// The same for a captured failure; "" for none.
std::string Describe(const std::exception_ptr& e);

// "at Class.Method( in file:line)" for a source location (the form the core log writes).
std::string FormatFrame(const SourceLocation& where);
// Splits a compiler function signature into its declaring scope and its method name
// ("void ns::A::Run(int)" gives "ns::A" and "Run"); scope is "" for a free function.
void SplitFunctionName(const char* signature, std::string& scope, std::string& method);

}  // namespace core
