#include "core/failures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace core;

struct Thrower {
  void Run() { throw FormatException("bad text"); }
};

TEST(Failures, WhatIsTheExactTextAndKindsNest) {
  try {
    throw ArgumentOutOfRangeException("index 5 is out of range");
  } catch (const ArgumentException& e) {  // an out-of-range failure is an argument failure
    EXPECT_STREQ(e.what(), "index 5 is out of range");
    EXPECT_STREQ(e.KindName(), "ArgumentOutOfRangeException");
  }
  EXPECT_THROW(throw ArgumentNullException("x"), ArgumentException);
  EXPECT_THROW(throw IOException("disk"), std::exception);
}

TEST(Failures, DescribeWritesTheInnerChain) {
  std::exception_ptr inner = std::make_exception_ptr(std::out_of_range("deep"));
  std::exception_ptr middle = std::make_exception_ptr(IOException("read failed", inner));
  InvalidOperationException outer("load failed", middle);
  std::string d = Describe(outer);
  EXPECT_EQ(d.substr(0, d.find('\n')),
            "InvalidOperationException: load failed ---> IOException: read failed ---> std::out_of_range: deep");
  EXPECT_EQ(Describe(std::exception_ptr()), "");
}

TEST(Failures, StackTraceNamesTheThrowingMethod) {
  try {
    Thrower().Run();
  } catch (const Exception& e) {
    const std::string& t = e.StackTrace();
    EXPECT_EQ(t.rfind("at ", 0), 0u) << t;
    EXPECT_NE(t.find("Thrower.Run( in "), std::string::npos) << t;
    EXPECT_NE(t.find("failures_test.cpp:"), std::string::npos) << t;
  }
}

TEST(Failures, SplitFunctionName) {
  struct Row { const char* sig; const char* scope; const char* method; };
  const Row rows[] = {
      {"void FrameWork::Foo::Bar(int)", "FrameWork::Foo", "Bar"},
      {"int main()", "", "main"},
      {"static void QuarnCore::Log::Write(const std::string&)", "QuarnCore::Log", "Write"},
      {"void ns::A<T>::f() [with T = int]", "ns::A<T>", "f"},
      {"ns::B::B()", "ns::B", "B"},
      {"ns::f()::<lambda()>", "ns", "f"},
      {"virtual void {anonymous}::T_Test::TestBody()", "T_Test", "TestBody"},
      {"std::vector<int> ns::Make(std::pair<int, int>) const", "ns", "Make"},
  };
  for (const Row& r : rows) {
    std::string scope, method;
    SplitFunctionName(r.sig, scope, method);
    EXPECT_EQ(scope, r.scope) << r.sig;
    EXPECT_EQ(method, r.method) << r.sig;
  }
}

}  // namespace
