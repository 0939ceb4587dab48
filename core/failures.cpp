#include "core/failures.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace core {

Exception::Exception(std::string message, std::exception_ptr inner, SourceLocation where)
    : message_(std::move(message)), inner_(std::move(inner)), stack_trace_(FormatFrame(where)) {}

std::string KindNameOf(const std::exception& e) {
  if (auto* ours = dynamic_cast<const Exception*>(&e)) return ours->KindName();
  const char* raw = typeid(e).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && dem ? std::string(dem.get()) : std::string(raw);
}

namespace {

void AppendInner(std::string& out, const std::exception_ptr& inner) {
  std::exception_ptr cur = inner;
  int guard = 0;
  while (cur && guard++ < 64) {
    try {
      std::rethrow_exception(cur);
    } catch (const Exception& e) {
      out += " ---> ";
      out += e.KindName();
      out += ": ";
      out += e.Message();
      cur = e.InnerException();
    } catch (const std::exception& e) {
      out += " ---> " + KindNameOf(e) + ": " + e.what();
      cur = nullptr;
    } catch (...) {
      out += " ---> unknown failure";
      cur = nullptr;
    }
  }
}

}  // namespace

std::string Describe(const std::exception& e) {
  std::string out = KindNameOf(e) + ": " + e.what();
  if (auto* ours = dynamic_cast<const Exception*>(&e)) {
    AppendInner(out, ours->InnerException());
    if (!ours->StackTrace().empty()) out += "\n" + ours->StackTrace();
  }
  return out;
}

std::string Describe(const std::exception_ptr& e) {
  if (!e) return {};
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return Describe(x);
  } catch (...) {
    return "unknown failure";
  }
}

void SplitFunctionName(const char* signature, std::string& scope, std::string& method) {
  std::string s = signature ? signature : "";
  // Template arguments are listed after the signature: "... [with T = int]".
  if (auto w = s.find(" [with "); w != std::string::npos) s.resize(w);
  // A lambda is reported as the function that holds it.
  if (auto l = s.find("::<lambda"); l != std::string::npos) s.resize(l);
  // Cut the parameter list: the '(' matching the last ')'.
  if (auto close = s.rfind(')'); close != std::string::npos) {
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
      if (s[i] == ')') ++depth;
      else if (s[i] == '(' && --depth == 0) { s.resize(i); break; }
    }
  }
  // Drop the return type: the last blank outside template brackets.
  int angle = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') ++angle;
    else if (s[i] == '>') --angle;
    else if (s[i] == ' ' && angle == 0) start = i + 1;
  }
  std::string name = s.substr(start);
  // Anonymous namespaces add nothing a reader can use.
  for (const char* anon : {"{anonymous}::", "(anonymous namespace)::"})
    for (std::size_t p; (p = name.find(anon)) != std::string::npos;) name.erase(p, std::strlen(anon));
  // Split at the last "::" outside template brackets.
  angle = 0;
  std::size_t split = std::string::npos;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++angle;
    else if (name[i] == '>') --angle;
    else if (angle == 0 && name[i] == ':' && name[i + 1] == ':') split = i;
  }
  if (split == std::string::npos) {
    scope.clear();
    method = name;
  } else {
    scope = name.substr(0, split);
    method = name.substr(split + 2);
  }
}

std::string FormatFrame(const SourceLocation& where) {
  if (where.line() == 0) return {};
  std::string scope, method;
  SplitFunctionName(where.function_name(), scope, method);
  std::string out = "at ";
  if (!scope.empty()) {
    out += scope;
    out += '.';
  }
  out += method;
  out += "( in ";
  out += where.file_name();
  out += ':';
  out += std::to_string(where.line());
  out += ')';
  return out;
}

}  // namespace core
