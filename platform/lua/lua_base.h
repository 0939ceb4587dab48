// Bridges: C++ objects that implement a framework interface by reaching into a Lua table.
//
// LuaBase is the handle a bridge derives from: the table's registry reference, its environment and
// a released flag, nothing else. Every member of a bridge reads the table again (nothing is cached),
// so a script's change to the table is seen by the next call:
// - a method reads table[name] under protection (metatables take part, so a function defined on
//   the table's class is found) and calls it with the table as its first argument (MethodFrame);
// - a property reads or writes table[name] under protection (ReadField / WriteField).
// Failures come out as C++ exceptions and leave the Lua stack at its height before the member ran:
// a framework exception thrown under the call as itself, any other error value as LuaException
// with the value's text ("Unknown Lua Error" for nil), a missing method as LuaException
// "no such function <name>".
//
// Each interface that tables may implement registers a creation function (reference, environment)
// under its C++ type (RegisterBridge); the conversions (core/lua_bridge.h) use it to turn a table
// into a new bridge. The standard enumerator interface and its bridge belong to this layer.
//
// Threads: a bridge is used on the environment's thread. Release gives the reference back at once
// there and through the environment's release queue from any other thread; the destructor always
// queues (it may run anywhere). Once the environment is disposed, releasing does nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/lua/lua_env.h"

namespace lua {

class LuaBase {
public:
    LuaBase(int reference, const std::shared_ptr<detail::EnvState>& env);
    LuaBase(const LuaBase&) = delete;
    LuaBase& operator=(const LuaBase&) = delete;

    // Same class, same Lua state, raw-equal values. A released bridge equals only itself.
    virtual bool Equals(const LuaBase& other) const;
    virtual ~LuaBase();
    // Agrees with Equals: bridges over one value hash alike.
    virtual std::size_t GetHashCode() const;
    // The value as Lua's tostring gives it; "" once released or disposed.
    virtual std::string ToString() const;
    // Gives the registry reference back (see the threads note above); repeating does nothing.
    virtual void Dispose();
    // With `atOnce` false the reference always goes through the release queue.
    virtual void Dispose(bool atOnce);
    // Pushes the referenced value onto `L`; nil once released or disposed. LuaException when `L`
    // belongs to another environment.
    virtual void Push(lua_State* L) const;

    int Reference() const { return ref_; }
    bool Released() const { return released_; }
    // The environment's state; null once released or disposed.
    lua_State* State() const;
    const std::weak_ptr<detail::EnvState>& Environment() const { return env_; }

    friend bool operator==(const LuaBase& a, const LuaBase& b) { return a.Equals(b); }

private:
    int ref_;
    std::weak_ptr<detail::EnvState> env_;
    detail::EnvState* raw_;  // the same, for main-thread reads
    bool released_ = false;
};

// One call of a method of the table behind `self`, named `name` (which must outlive the frame):
// the constructor pushes the environment's message handler (its index is E), reads table[name]
// under protection, refuses a value that is no function ("no such function " + name) and leaves
// the stack as handler, function, table; the caller pushes the arguments and runs Call. The result
// (if asked for) is at Result(); the destructor sets the stack back to E - 1 on every path.
class MethodFrame {
public:
    MethodFrame(const LuaBase& self, const char* name);
    ~MethodFrame();
    MethodFrame(const MethodFrame&) = delete;
    MethodFrame& operator=(const MethodFrame&) = delete;

    lua_State* L() const { return L_; }
    // Calls with the table and the `nargs` arguments pushed since, asking for `nresults` (0 or 1).
    void Call(int nargs, int nresults);
    int Result() const { return base_ + 1; }

private:
    std::shared_ptr<detail::EnvState> env_;
    lua_State* L_;
    std::optional<detail::CallGuard> guard_;  // the state stays open while the frame lives
    int base_;  // E
};

// Reads table[name] of the table behind `self` under protection and pushes the value (nil for a
// field the table lacks). The caller converts it and pops it with the FieldScope.
class FieldScope {
public:
    explicit FieldScope(const LuaBase& self);
    ~FieldScope();  // sets the stack back to its height before the read or write
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

    lua_State* L() const { return L_; }
    // Pushes table[name]; raises as the methods do.
    void Read(const char* name);
    // table[name] = the value on top (which the caller pushed); raises as the methods do.
    void Write(const char* name);

private:
    const LuaBase& self_;
    std::shared_ptr<detail::EnvState> env_;
    lua_State* L_;
    std::optional<detail::CallGuard> guard_;
    int height_;
};

// ---- creation functions ----------------------------------------------------------------------------

using BridgeCreate = std::shared_ptr<LuaBase> (*)(int reference, const std::shared_ptr<detail::EnvState>& env);

// Registers the creation function of interface `type`; `order` places it among the others
// (RegisteredBridges lists them by it). Registering a type again replaces its entry.
void RegisterBridge(std::type_index type, std::string name, int order, BridgeCreate create);
// The creation function of `type`; null when none is registered.
BridgeCreate FindBridge(std::type_index type);
// The names of the registered interfaces, in their order.
std::vector<std::string> RegisteredBridges();
// A new bridge of interface `type` over the value at `idx` (a table), or null when no creation
// function is registered for `type`. LuaException when `L` is no environment's state.
std::shared_ptr<LuaBase> MakeBridge(lua_State* L, int idx, std::type_index type);

// Creation function of bridge class B.
template <class B>
std::shared_ptr<LuaBase> CreateBridge(int reference, const std::shared_ptr<detail::EnvState>& env) {
    return std::make_shared<B>(reference, env);
}

// Hash and equality of interface pointers that agree with the bridges' Equals: keys of maps whose
// keys are interfaces (a bridge over the same table finds the same entry).
struct HandleHash {
    template <class P>
    std::size_t operator()(const std::shared_ptr<P>& p) const {
        if (const auto* b = dynamic_cast<const LuaBase*>(p.get())) return b->GetHashCode();
        return std::hash<const void*>()(p.get());
    }
};
struct HandleEqual {
    template <class P>
    bool operator()(const std::shared_ptr<P>& a, const std::shared_ptr<P>& b) const {
        const auto* x = dynamic_cast<const LuaBase*>(a.get());
        const auto* y = dynamic_cast<const LuaBase*>(b.get());
        if (x && y) return x->Equals(*y);
        return a.get() == b.get();
    }
};

// ---- the standard enumerator ---------------------------------------------------------------------

// A cursor over a sequence: MoveNext steps to the next element (false past the last), Current is
// the element the cursor stands on, Reset goes back before the first.
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual LuaValue Current() = 0;
    virtual void Reset() = 0;
};

// A table implementing IEnumerator: MoveNext and Reset are its functions, Current its field.
class IEnumeratorBridge final : public LuaBase, public IEnumerator {
public:
    using LuaBase::LuaBase;
    bool MoveNext() override;
    LuaValue Current() override;
    void Reset() override;
};

// The place of IEnumerator among the registered interfaces (the framework's come before and after).
inline constexpr int kEnumeratorBridgeOrder = 9;

}  // namespace lua
