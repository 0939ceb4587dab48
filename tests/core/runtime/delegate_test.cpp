#include "core/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>* g_log = nullptr;

struct Counter {
  int hits = 0;
  std::string name;
  void Hit() { ++hits; if (g_log) g_log->push_back(name); }
  int Add(int a, int b) const { return a + b + hits; }
  virtual ~Counter() = default;
  virtual void Virt() { if (g_log) g_log->push_back("base:" + name); }
};

struct Derived : Counter {
  void Virt() override { if (g_log) g_log->push_back("derived:" + name); }
};

void FreeA() { if (g_log) g_log->push_back("A"); }
void FreeB() { if (g_log) g_log->push_back("B"); }
int Twice(int x) { return 2 * x; }

using core::Delegate;
using core::MulticastDelegate;

TEST(Delegate, NoneIsEmptyAndThrowsWhenCalled) {
  Delegate<void()> d;
  EXPECT_TRUE(d.IsNone());
  EXPECT_TRUE(d == nullptr);
  EXPECT_EQ(d, Delegate<void()>(nullptr));
  EXPECT_THROW(d(), core::NullReferenceException);
  void (*nofn)() = nullptr;
  EXPECT_TRUE(Delegate<void()>(nofn).IsNone());
  EXPECT_TRUE(Delegate<void()>::Bind(static_cast<Counter*>(nullptr), &Counter::Hit).IsNone());
}

TEST(Delegate, BoundMethodsCompareByObjectAndMethod) {
  Counter a, b;
  auto a1 = Delegate<void()>::Bind(&a, &Counter::Hit);
  auto a2 = Delegate<void()>::Bind(&a, &Counter::Hit);
  auto b1 = Delegate<void()>::Bind(&b, &Counter::Hit);
  auto av = Delegate<void()>::Bind(&a, &Counter::Virt);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(a1.Hash(), a2.Hash());
  EXPECT_NE(a1, b1);   // same method, other object
  EXPECT_NE(a1, av);   // same object, other method
  Delegate<void()> copy = a1;
  EXPECT_EQ(copy, a2);
  a1();
  copy();
  EXPECT_EQ(a.hits, 2);
  EXPECT_EQ(a1.Target(), &a);
}

TEST(Delegate, VirtualMethodDispatchesAndComparesEqualThroughBasePointer) {
  std::vector<std::string> log;
  g_log = &log;
  Derived d;
  d.name = "x";
  auto viaDerived = Delegate<void()>::Bind(&d, &Counter::Virt);
  auto viaBase = Delegate<void()>::Bind(static_cast<Counter*>(&d), &Counter::Virt);
  EXPECT_EQ(viaDerived, viaBase);
  viaBase();
  EXPECT_EQ(log, std::vector<std::string>{"derived:x"});
  g_log = nullptr;
}

TEST(Delegate, ConstMethodsAndResults) {
  Counter c;
  c.hits = 1;
  const Counter* cc = &c;
  auto d = Delegate<int(int, int)>::Bind(cc, &Counter::Add);
  EXPECT_EQ(d(2, 3), 6);
  EXPECT_EQ(d, Delegate<int(int, int)>::Bind(&c, &Counter::Add));
}

TEST(Delegate, FreeFunctionsCompareByAddress) {
  Delegate<void()> a(&FreeA), a2(FreeA), b(&FreeB);
  EXPECT_EQ(a, a2);
  EXPECT_NE(a, b);
  Delegate<int(int)> t(&Twice);
  EXPECT_EQ(t(21), 42);
  EXPECT_EQ(t.Target(), nullptr);
}

TEST(Delegate, LambdasEqualOnlyToTheirOwnCopies) {
  int calls = 0;
  auto fn = [&calls] { ++calls; };
  Delegate<void()> l1(fn), l2(fn);
  Delegate<void()> l1copy = l1;
  EXPECT_EQ(l1, l1copy);
  EXPECT_NE(l1, l2);  // two delegates made from equal lambdas are distinct
  l1();
  l1copy();
  EXPECT_EQ(calls, 2);
  // Copies share one functor, so a stateful lambda keeps its state across copies.
  Delegate<int()> counter([n = 0]() mutable { return ++n; });
  Delegate<int()> other = counter;
  counter();
  EXPECT_EQ(other(), 2);
}

TEST(Multicast, InvokesInOrderAndRemovesByIdentity) {
  std::vector<std::string> log;
  g_log = &log;
  Counter a, b;
  a.name = "a";
  b.name = "b";
  MulticastDelegate<void()> m;
  EXPECT_TRUE(m.IsNone());
  m += Delegate<void()>::Bind(&a, &Counter::Hit);
  m += Delegate<void()>::Bind(&b, &Counter::Hit);
  m += FreeA;
  m();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "A"}));
  EXPECT_TRUE(m.Remove(Delegate<void()>::Bind(&b, &Counter::Hit)));  // an equal, new delegate
  EXPECT_FALSE(m.Remove(Delegate<void()>::Bind(&b, &Counter::Hit)));
  log.clear();
  m();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "A"}));
  g_log = nullptr;
}

TEST(Multicast, RemovingOneOfTwoEqualEntriesKeepsTheOther) {
  Counter a;
  auto d = Delegate<void()>::Bind(&a, &Counter::Hit);
  MulticastDelegate<void()> m;
  m += d;
  m += FreeB;
  m += d;
  EXPECT_EQ(m.Count(), 3u);
  m -= Delegate<void()>::Bind(&a, &Counter::Hit);
  ASSERT_EQ(m.Count(), 2u);
  // The last occurrence went; the first one stays in front.
  EXPECT_EQ(m.Targets()[0], d);
  EXPECT_EQ(m.Targets()[1], Delegate<void()>(FreeB));
  g_log = nullptr;
  m();
  EXPECT_EQ(a.hits, 1);
  m -= d;
  EXPECT_EQ(m.Count(), 1u);
  m -= FreeB;
  EXPECT_TRUE(m.IsNone());
  EXPECT_THROW(m(), core::NullReferenceException);
}

TEST(Multicast, CalleeRemovingItselfOrOthersDuringInvokeIsSafe) {
  MulticastDelegate<void(int)> m;
  std::vector<int> seen;
  Delegate<void(int)> self;
  Delegate<void(int)> later([&seen](int v) { seen.push_back(v * 100); });
  self = Delegate<void(int)>([&](int v) {
    seen.push_back(v);
    m -= self;   // removes itself
    m -= later;  // and a later one: this pass still runs the list it started with
    m += Delegate<void(int)>([&seen](int v) { seen.push_back(-v); });  // runs from the next pass
  });
  m += self;
  m += later;
  m(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 100}));
  seen.clear();
  m(2);
  EXPECT_EQ(seen, (std::vector<int>{-2}));
}

TEST(Multicast, SingleTargetRemovingItselfKeepsItsClosureAlive) {
  MulticastDelegate<void()> m;
  std::string trace;
  auto big = std::make_shared<std::string>("alive");
  m += Delegate<void()>([&m, &trace, big] {
    m.Clear();          // drops the only reference the list held
    trace = *big;       // the closure must still be intact
  });
  big.reset();
  m();
  EXPECT_EQ(trace, "alive");
  EXPECT_TRUE(m.IsNone());
}

TEST(Multicast, ResultIsTheLastAndEqualityComparesLists) {
  MulticastDelegate<int(int)> m(Twice);
  m += Delegate<int(int)>([](int x) { return x + 1; });
  EXPECT_EQ(m(5), 6);
  MulticastDelegate<int(int)> n = m;
  EXPECT_EQ(n, m);
  n -= Twice;
  EXPECT_FALSE(n == m);
  MulticastDelegate<int(int)> sub = m;
  MulticastDelegate<int(int)> both = m + sub;
  EXPECT_EQ(both.Count(), 4u);
  both -= sub;
  EXPECT_EQ(both, m);
}

}  // namespace
