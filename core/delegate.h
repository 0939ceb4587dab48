// Delegates with an identity, and multicast delegates that call several in order.
//
// A Delegate<R(Args...)> calls one target. Two delegates are equal when they call the same thing:
// a bound method compares by (object, method), a free function by its address, a functor or
// lambda only to copies of the delegate made from it. An empty delegate is "none"; invoking it
// throws NullReferenceException.
//
// A MulticastDelegate<R(Args...)> holds targets in the order added and calls them in that order,
// answering the last result. It is a value: adding and removing make a new invocation list, so an
// invocation in progress runs the list it started with, whatever its callees add or remove
// (a callee may remove itself, or destroy the holder of the delegate, safely).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/failures.h"

namespace core {

template <class Sig>
class Delegate;

template <class Sig>
class MulticastDelegate;

namespace detail {
template <class T>
struct IsDelegate : std::false_type {};
template <class S>
struct IsDelegate<Delegate<S>> : std::true_type {};
template <class S>
struct IsDelegate<MulticastDelegate<S>> : std::true_type {};
[[noreturn]] void ThrowNoneDelegate();
// A new identity for a functor held inside a delegate (never 0).
inline std::uintptr_t NextInlineSerial() noexcept {
  static std::atomic<std::uintptr_t> serial{0};
  return serial.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace detail

template <class R, class... A>
class Delegate<R(A...)> {
 public:
  using Signature = R(A...);

  Delegate() noexcept = default;
  Delegate(std::nullptr_t) noexcept {}

  // A free function (any function whose parameters and result fit).
  template <class FR, class... FA>
    requires std::is_invocable_r_v<R, FR (*)(FA...), A...>
  Delegate(FR (*fn)(FA...)) noexcept {
    if (!fn) return;
    using F = FR (*)(FA...);
    kind_ = Kind::Function;
    std::memcpy(method_, &fn, sizeof fn);
    stub_ = [](const Delegate& self, A&&... args) -> R {
      F f;
      std::memcpy(&f, self.method_, sizeof f);
      return static_cast<R>(f(std::forward<A>(args)...));
    };
  }

  // A functor or lambda; the delegate and its copies share one copy of it. A small one that is
  // plain bytes and is called as const (a lambda capturing a few pointers or numbers, not mutable)
  // is held inside the delegate instead: copying its bytes copies it, it has no state to share, and
  // a serial number taken at construction gives the copies their common identity.
  template <class F>
    requires(!detail::IsDelegate<std::decay_t<F>>::value && !std::is_pointer_v<std::decay_t<F>> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, A...>)
  Delegate(F&& functor) {
    using Fn = std::decay_t<F>;
    if constexpr (kHeldInside<Fn>) {
      ::new (static_cast<void*>(method_)) Fn(std::forward<F>(functor));
      target_ = reinterpret_cast<void*>(detail::NextInlineSerial());
      kind_ = Kind::Inline;
      stub_ = [](const Delegate& self, A&&... args) -> R {
        const Fn& fn = *std::launder(reinterpret_cast<const Fn*>(self.method_));
        return static_cast<R>(std::invoke(fn, std::forward<A>(args)...));
      };
    } else {
      auto held = std::make_shared<Fn>(std::forward<F>(functor));
      target_ = held.get();
      holder_ = std::move(held);
      kind_ = Kind::Functor;
      stub_ = [](const Delegate& self, A&&... args) -> R {
        return static_cast<R>(std::invoke(*static_cast<Fn*>(self.target_), std::forward<A>(args)...));
      };
    }
  }

  // Method `method` of object `obj` (the object is not owned: it must outlive the delegate's use).
  template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, A...>
  static Delegate Bind(T* obj, M method) {
    Delegate d;
    if (!obj || !method) return d;
    static_assert(sizeof(M) <= kMethodBytes, "member function pointer too large");
    d.kind_ = Kind::Method;
    d.target_ = const_cast<void*>(static_cast<const void*>(obj));
    std::memcpy(d.method_, &method, sizeof method);
    d.stub_ = [](const Delegate& self, A&&... args) -> R {
      M m;
      std::memcpy(&m, self.method_, sizeof m);
      return static_cast<R>(std::invoke(m, static_cast<T*>(self.target_), std::forward<A>(args)...));
    };
    return d;
  }

  R operator()(A... args) const {
    if (!stub_) detail::ThrowNoneDelegate();
    return stub_(*this, std::forward<A>(args)...);
  }
  R Invoke(A... args) const { return (*this)(std::forward<A>(args)...); }

  bool IsNone() const noexcept { return stub_ == nullptr; }
  explicit operator bool() const noexcept { return stub_ != nullptr; }
  // The bound object of a method (none for functions and functors).
  void* Target() const noexcept { return kind_ == Kind::Method ? target_ : nullptr; }

  friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
    return a.kind_ == b.kind_ && a.target_ == b.target_ &&
           std::memcmp(a.method_, b.method_, kMethodBytes) == 0;
  }
  friend bool operator==(const Delegate& a, std::nullptr_t) noexcept { return a.IsNone(); }

  std::size_t Hash() const noexcept {
    std::size_t h = std::hash<const void*>()(target_) ^ static_cast<std::size_t>(kind_);
    std::uint64_t w[kMethodBytes / 8];
    std::memcpy(w, method_, kMethodBytes);
    for (auto x : w) h = h * 1099511628211ull ^ std::hash<std::uint64_t>()(x);
    return h;
  }

 private:
  static constexpr std::size_t kMethodBytes = 16;
  // Functors kept in method_ (see the functor constructor).
  template <class Fn>
  static constexpr bool kHeldInside = sizeof(Fn) <= kMethodBytes && alignof(Fn) <= 8 &&
                                      std::is_trivially_copyable_v<Fn> && std::is_trivially_destructible_v<Fn> &&
                                      std::is_invocable_r_v<R, const Fn&, A...>;
  enum class Kind : std::uint8_t { None, Function, Method, Functor, Inline };
  using Stub = R (*)(const Delegate&, A&&...);

  Stub stub_ = nullptr;
  void* target_ = nullptr;  // object of a method, or the shared functor
  alignas(8) unsigned char method_[kMethodBytes] = {};  // function or member-function pointer, or a small functor
  std::shared_ptr<void> holder_;  // keeps a functor alive
  Kind kind_ = Kind::None;
};

template <class R, class... A>
class MulticastDelegate<R(A...)> {
 public:
  using Single = Delegate<R(A...)>;
  using Signature = R(A...);

  MulticastDelegate() noexcept = default;
  MulticastDelegate(std::nullptr_t) noexcept {}
  MulticastDelegate(Single d) : single_(std::move(d)) {}
  template <class F>
    requires(!detail::IsDelegate<std::decay_t<F>>::value && std::is_constructible_v<Single, F &&>)
  MulticastDelegate(F&& f) : single_(std::forward<F>(f)) {}

  template <class T, class M>
  static MulticastDelegate Bind(T* obj, M method) {
    return MulticastDelegate(Single::Bind(obj, method));
  }

  // Appends a target (none adds nothing), or every target of another multicast delegate.
  void Add(const Single& d) {
    if (d.IsNone()) return;
    if (IsNone()) {
      single_ = d;
      return;
    }
    auto next = std::make_shared<std::vector<Single>>(Targets());
    next->push_back(d);
    SetList(std::move(next));
  }
  void Add(const MulticastDelegate& other) {
    for (const Single& d : other.Targets()) Add(d);
  }
  // Removes the last occurrence of a target; false when it is not held.
  bool Remove(const Single& d) {
    if (d.IsNone()) return false;
    if (!list_) {
      if (!(single_ == d)) return false;
      single_ = Single();
      return true;
    }
    std::vector<Single> next = *list_;
    for (std::size_t i = next.size(); i-- > 0;) {
      if (next[i] == d) {
        next.erase(next.begin() + static_cast<std::ptrdiff_t>(i));
        SetList(std::make_shared<std::vector<Single>>(std::move(next)));
        return true;
      }
    }
    return false;
  }
  // Removes the last occurrence of another delegate's whole invocation list.
  bool Remove(const MulticastDelegate& other) {
    std::vector<Single> sub = other.Targets();
    if (sub.empty()) return false;
    if (sub.size() == 1) return Remove(sub[0]);
    std::vector<Single> all = Targets();
    if (sub.size() > all.size()) return false;
    for (std::size_t i = all.size() - sub.size() + 1; i-- > 0;) {
      if (std::equal(sub.begin(), sub.end(), all.begin() + static_cast<std::ptrdiff_t>(i))) {
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(i),
                  all.begin() + static_cast<std::ptrdiff_t>(i + sub.size()));
        SetList(std::make_shared<std::vector<Single>>(std::move(all)));
        return true;
      }
    }
    return false;
  }
  MulticastDelegate& operator+=(const Single& d) { Add(d); return *this; }
  MulticastDelegate& operator+=(const MulticastDelegate& d) { Add(d); return *this; }
  MulticastDelegate& operator-=(const Single& d) { Remove(d); return *this; }
  MulticastDelegate& operator-=(const MulticastDelegate& d) { Remove(d); return *this; }
  template <class F>
    requires(!detail::IsDelegate<std::decay_t<F>>::value && std::is_constructible_v<Single, F &&>)
  MulticastDelegate& operator+=(F&& f) { Add(Single(std::forward<F>(f))); return *this; }
  template <class F>
    requires(!detail::IsDelegate<std::decay_t<F>>::value && std::is_constructible_v<Single, F &&>)
  MulticastDelegate& operator-=(F&& f) { Remove(Single(std::forward<F>(f))); return *this; }
  void Clear() noexcept {
    single_ = Single();
    list_.reset();
  }

  // Calls every target in order; answers the last result. Throws NullReferenceException when none.
  R operator()(A... args) const {
    if (list_) {
      std::shared_ptr<const std::vector<Single>> keep = list_;
      const std::vector<Single>& targets = *keep;
      const std::size_t n = targets.size();
      for (std::size_t i = 0; i + 1 < n; ++i) targets[i](static_cast<A&>(args)...);
      return targets[n - 1](std::forward<A>(args)...);
    }
    if (single_.IsNone()) detail::ThrowNoneDelegate();
    Single keep = single_;  // the callee may replace this delegate while it runs
    return keep(std::forward<A>(args)...);
  }
  R Invoke(A... args) const { return (*this)(std::forward<A>(args)...); }

  bool IsNone() const noexcept { return !list_ && single_.IsNone(); }
  explicit operator bool() const noexcept { return !IsNone(); }
  std::size_t Count() const noexcept { return list_ ? list_->size() : (single_.IsNone() ? 0 : 1); }
  // The targets in calling order.
  std::vector<Single> Targets() const {
    if (list_) return *list_;
    if (single_.IsNone()) return {};
    return {single_};
  }
  bool Contains(const Single& d) const {
    if (list_) {
      for (const Single& x : *list_)
        if (x == d) return true;
      return false;
    }
    return !d.IsNone() && single_ == d;
  }

  friend bool operator==(const MulticastDelegate& a, const MulticastDelegate& b) {
    if (!a.list_ && !b.list_) return a.single_ == b.single_;
    return a.Targets() == b.Targets();
  }
  friend bool operator==(const MulticastDelegate& a, std::nullptr_t) noexcept { return a.IsNone(); }
  friend MulticastDelegate operator+(MulticastDelegate a, const MulticastDelegate& b) {
    a.Add(b);
    return a;
  }
  friend MulticastDelegate operator-(MulticastDelegate a, const MulticastDelegate& b) {
    a.Remove(b);
    return a;
  }

 private:
  void SetList(std::shared_ptr<std::vector<Single>> next) {
    if (next->size() <= 1) {
      single_ = next->empty() ? Single() : (*next)[0];
      list_.reset();
      return;
    }
    single_ = Single();
    list_ = std::move(next);
  }

  Single single_;                                   // the one target while there is at most one
  std::shared_ptr<const std::vector<Single>> list_;  // two or more targets; never changed in place
};

}  // namespace core

template <class S>
struct std::hash<core::Delegate<S>> {
  std::size_t operator()(const core::Delegate<S>& d) const noexcept { return d.Hash(); }
};
