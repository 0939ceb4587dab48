// The binding layer's Lua environment (one Lua 5.4 state) and the handles through which C++ keeps
// Lua values: tables, functions and any other value, held in the Lua registry.
//
// Threads: an environment and its handles are used on one thread (the engine's main thread), with
// one exception: a handle may be dropped on any thread. Dropping a handle does not touch the Lua
// state; it queues the registry reference, and Tick (the per-frame maintenance) gives the queued
// references back on the main thread.
//
// Disposal: after Dispose every handle of the environment reads as invalid, its reads give nil /
// none / 0 and its writes and calls do nothing or fail with LuaException; nothing ever touches a
// closed state. Disposing from inside a call into Lua (a C++ callback that Lua is running) takes
// effect at once for every handle, and the state itself is closed when that outermost call returns.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lua_State;

namespace lua {

// A Lua error seen from C++: what() is the Lua error message (an error object that is no string
// becomes its __tostring text, or "(error object is a <type> value)"); StackTrace() is the Lua
// traceback taken where the error was raised ("stack traceback:\n\t..."), empty when the chunk did
// not compile or the environment is disposed.
class LuaException : public std::runtime_error {
public:
    explicit LuaException(const std::string& message, std::string stackTrace = {})
        : std::runtime_error(message), stack_trace_(std::move(stackTrace)) {}
    std::string Message() const { return what(); }
    const std::string& StackTrace() const noexcept { return stack_trace_; }

private:
    std::string stack_trace_;
};

namespace detail {
struct EnvState;
}  // namespace detail

class LuaValue;
class LuaResults;
class LuaRef;

namespace detail {
// A C++ exception raised into Lua: the error object is a userdata that holds it, so that a Lua
// pcall sees an error (its tostring is the exception's what()) and a C++ caller of the protected
// call gets the very same exception rethrown. Neither raises a Lua error.
void PushException(lua_State* L, std::exception_ptr error);
// The exception held by the error object at `idx`; null when the value is no such object.
const std::exception_ptr* ToException(lua_State* L, int idx);

// A protected call prepared on the stack for code that pushes its own arguments: the constructor
// pushes the message handler and the function (LuaException "The Lua environment has been
// disposed" on an invalid handle); Call(nargs, nresults) runs it, leaving the results above Base()
// (a Lua error is thrown as LuaException, an exception raised into Lua is rethrown as it was); the
// destructor drops whatever the frame left on the stack.
class CallFrame {
public:
    explicit CallFrame(const LuaRef& fn);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;
    lua_State* L() const { return L_; }
    // Index of the first result once Call has run.
    int Base() const { return base_ + 1; }
    void Call(int nargs, int nresults);

private:
    std::shared_ptr<EnvState> env_;
    lua_State* L_;
    int base_;  // index of the message handler
};

// The value at `idx` as a handle of the environment that owns `L`; the stack is unchanged.
LuaValue ReadValue(lua_State* L, int idx);

// For handles kept outside this file (the interface bridges, lua_base.h), which work on the stack:
// the environment that owns `L` (null for a state made elsewhere);
std::shared_ptr<EnvState> EnvOf(lua_State* L);
// its state, null once disposed (main thread);
lua_State* LiveState(const EnvState* env);
// the message handler of every protected call of the environment (the error object becomes its
// text, an exception raised into Lua stays as it is; the traceback is kept for ThrowTop);
int MessageHandler(lua_State* L);
// pops the error object on top, left by a protected call that failed with status `rc`, and throws
// it: an exception raised into Lua as itself, anything else as LuaException with the traceback;
[[noreturn]] void ThrowTop(lua_State* L, int rc);
// gives a registry reference back: at once when called on the thread that made the environment and
// `atOnce` is set, otherwise through the release queue that Tick drains; nothing once disposed;
void GiveBack(const std::shared_ptr<EnvState>& env, int ref, bool atOnce);
// and keeps the state open while a call into Lua runs (a Dispose during the call closes the state
// when the outermost call returns).
class CallGuard {
public:
    explicit CallGuard(EnvState& env);
    ~CallGuard();
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;

private:
    EnvState& env_;
};
// Pushes `value` (LuaException, pushing nothing, when it belongs to another environment).
void PushValue(lua_State* L, const LuaValue& value);
}  // namespace detail

// A handle on one Lua value of an environment (a registry reference). Copies hold the same value
// through references of their own. Valid() is false for an empty handle and once the environment is
// disposed.
class LuaRef {
public:
    LuaRef() = default;
    LuaRef(const LuaRef& other);
    LuaRef& operator=(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef();

    bool Valid() const;
    explicit operator bool() const { return Valid(); }
    // Pushes the value onto the environment's stack (for code that works on the stack itself);
    // false, pushing nothing, when invalid.
    bool Push() const;
    // The environment's state, for the same kind of code; null when invalid.
    lua_State* State() const;
    // The value as Lua's tostring gives it (its __tostring when it has one); "" when invalid.
    // LuaException when __tostring raises an error.
    std::string ToString() const;
    // Raw equality of the two values; handles of different or disposed environments are unequal,
    // two empty handles are equal.
    friend bool operator==(const LuaRef& a, const LuaRef& b);

protected:
    friend class LuaEnv;
    friend struct Access;
    friend class detail::CallFrame;
    LuaRef(const std::shared_ptr<detail::EnvState>& env, int ref);
    std::shared_ptr<detail::EnvState> Env() const;
    void Release();

    std::weak_ptr<detail::EnvState> env_;
    detail::EnvState* raw_ = nullptr;  // the same, for main-thread reads that run no Lua code
    int ref_ = -2;  // LUA_NOREF
};

// A handle on a Lua table.
class LuaTable : public LuaRef {
public:
    LuaTable() = default;

    // Raw stores at an integer key (no metamethods). Nothing on an invalid handle.
    void Set(std::int64_t key, std::string_view value);
    void Set(std::int64_t key, const char* value) { Set(key, std::string_view(value)); }
    void Set(std::int64_t key, std::int64_t value);
    void Set(std::int64_t key, int value) { Set(key, static_cast<std::int64_t>(value)); }
    void Set(std::int64_t key, double value);
    void Set(std::int64_t key, bool value);
    // Raw length (the border of the sequence); 0 on an invalid handle.
    std::int64_t Length() const;
    // The string (or number, as text) at an integer key, read raw; none when absent or of another type.
    std::optional<std::string> GetString(std::int64_t key) const;

    // t[key] with metamethods (__index runs; a table without a metatable is read directly). Nil on
    // an invalid handle; LuaException when a metamethod raises an error.
    LuaValue Get(std::string_view key) const;
    LuaValue Get(const char* key) const;  // the same for a NUL-terminated key
    // t[key] = value with metamethods (__newindex runs). LuaException when a metamethod raises an
    // error, when the handle is invalid, or when the value is a handle of another environment.
    void Set(std::string_view key, const LuaValue& value);
    // The same at a key path: "a.b.c" stores t.a.b.c = value, making an empty table for each step
    // that is nil ("a" and "a.b" here); a key without dots is Set. LuaException when a step holds
    // something other than a table, or as Set; the stack is left as it was.
    void SetInPath(std::string_view path, const LuaValue& value);

private:
    friend struct Access;
    LuaTable(const std::shared_ptr<detail::EnvState>& env, int ref) : LuaRef(env, ref) {}
    // Runs thunk(t, key, value) as a protected call (the stores above).
    void Store(int (*thunk)(lua_State*), std::string_view key, const LuaValue& value);
};

// A handle on a Lua function (or any callable value taken as one).
class LuaFunction : public LuaRef {
public:
    LuaFunction() = default;

    // Calls the function with `args` and gives back all of its results. A Lua error comes out as
    // LuaException with the message and the traceback; an invalid handle (empty, or of a disposed
    // environment) fails with LuaException "The Lua environment has been disposed".
    LuaResults Call(const std::vector<LuaValue>& args) const;
    LuaResults Call(std::initializer_list<LuaValue> args) const;  // no argument vector made
    LuaResults Call() const;                                      // without arguments

private:
    friend struct Access;
    LuaFunction(const std::shared_ptr<detail::EnvState>& env, int ref) : LuaRef(env, ref) {}
    LuaResults CallWith(const LuaValue* args, std::size_t count) const;
};

// A value that crosses between C++ and Lua: nil, boolean, integer (64-bit), number (double),
// string (bytes), a table, a function, any other Lua value (userdata, thread), or a sequence:
// a C++ list of values that becomes a new Lua table at keys 1..n when it is passed to Lua (never
// produced by reading from Lua).
class LuaValue {
public:
    enum class Type { Nil, Boolean, Integer, Number, String, Table, Function, Other, Sequence };
    using Seq = std::vector<LuaValue>;

    LuaValue() = default;
    LuaValue(std::nullptr_t) {}
    LuaValue(bool b) : v_(b) {}
    LuaValue(int i) : v_(static_cast<std::int64_t>(i)) {}
    LuaValue(std::int64_t i) : v_(i) {}
    LuaValue(double d) : v_(d) {}
    LuaValue(float f) : v_(static_cast<double>(f)) {}
    LuaValue(std::string s) : v_(std::move(s)) {}
    LuaValue(std::string_view s) : v_(std::string(s)) {}
    LuaValue(const char* s) : v_(std::string(s)) {}
    LuaValue(LuaTable t) : v_(std::move(t)) {}
    LuaValue(LuaFunction f) : v_(std::move(f)) {}
    LuaValue(LuaRef r) : v_(std::move(r)) {}
    static LuaValue Sequence(Seq items) {
        LuaValue v;
        v.v_ = std::make_shared<const Seq>(std::move(items));
        return v;
    }

    Type GetType() const { return static_cast<Type>(v_.index()); }
    bool IsNil() const { return v_.index() == 0; }
    // Lua truth: everything but nil and false.
    bool Truthy() const;

    const bool* AsBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* AsInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* AsNumber() const { return std::get_if<double>(&v_); }
    const std::string* AsString() const { return std::get_if<std::string>(&v_); }
    const LuaTable* AsTable() const { return std::get_if<LuaTable>(&v_); }
    const LuaFunction* AsFunction() const { return std::get_if<LuaFunction>(&v_); }
    const Seq* AsSequence() const {
        auto p = std::get_if<std::shared_ptr<const Seq>>(&v_);
        return p ? p->get() : nullptr;
    }
    // The handle behind a table, function or other value; null for the plain kinds.
    const LuaRef* AsRef() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, LuaTable, LuaFunction, LuaRef,
                 std::shared_ptr<const Seq>>
        v_;
};

// The results of a call, in order: a read-only sequence like a vector of values (size, [], at,
// front, back, iteration), converting to one; up to two results are kept without a heap block.
class LuaResults {
public:
    LuaResults() = default;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LuaValue* data() const { return more_.empty() ? inline_ : more_.data(); }
    LuaValue* data() { return more_.empty() ? inline_ : more_.data(); }
    const LuaValue* begin() const { return data(); }
    const LuaValue* end() const { return data() + size_; }
    LuaValue* begin() { return data(); }
    LuaValue* end() { return data() + size_; }
    const LuaValue& operator[](std::size_t i) const { return data()[i]; }
    LuaValue& operator[](std::size_t i) { return data()[i]; }
    const LuaValue& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("LuaResults::at");
        return data()[i];
    }
    const LuaValue& front() const { return data()[0]; }
    const LuaValue& back() const { return data()[size_ - 1]; }
    operator std::vector<LuaValue>() const& { return std::vector<LuaValue>(begin(), end()); }
    operator std::vector<LuaValue>() && {
        std::vector<LuaValue> out;
        out.reserve(size_);
        for (LuaValue& v : *this) out.push_back(std::move(v));
        return out;
    }

    void reserve(std::size_t n);
    void push_back(LuaValue v);

private:
    static constexpr std::size_t kInline = 2;
    LuaValue inline_[kInline];
    std::vector<LuaValue> more_;  // every value once there are more than kInline
    std::size_t size_ = 0;
};

// One Lua state with the standard libraries open; `load`, `loadfile` and `dofile` take text chunks
// only (a precompiled chunk is refused as by mode "t").
class LuaEnv {
public:
    // A module loader: called for every `require` of a module that is not loaded yet and has no
    // built-in entry, with the module's name; it may replace the name (the replaced name becomes
    // the chunk's name in messages). It gives the chunk's text, or none for "not mine" (require then
    // goes on to the next loader, and to the environment's own file searchers).
    using Loader = std::function<std::optional<std::vector<std::uint8_t>>(std::string& moduleName)>;

    // Refused with std::bad_alloc when the state cannot be made.
    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // The state; null once disposed (for code that works on the stack itself).
    lua_State* L() const;
    bool Disposed() const { return L() == nullptr; }

    // Adds `loader` to `require`'s searchers, after the built-in modules and after earlier
    // loaders, before the file searchers. A chunk that does not compile makes the require fail
    // with "error loading module '<name>':\n\t<message>". Chunks are text; precompiled chunks are
    // refused. LuaException once disposed.
    void AddLoader(Loader loader);
    // Registers a built-in module (package.preload[name] = open): `require(name)` runs `open`.
    // LuaException once disposed.
    void AddBuiltin(const std::string& name, int (*open)(lua_State*));

    // Runs `chunk` (text), named `chunkName`, in the global scope; its results are dropped.
    // LuaException on a compile or run-time error, and once disposed.
    void DoString(std::string_view chunk, const std::string& chunkName = "chunk");
    // The same, giving back every result of the chunk.
    std::vector<LuaValue> DoStringResults(std::string_view chunk, const std::string& chunkName = "chunk");

    // The global table; package.loaded (the modules already required). Invalid once disposed.
    LuaTable Global() const;
    LuaTable Loaded() const;
    // A new empty table. LuaException once disposed.
    LuaTable NewTable();
    // Pops the value on top of the stack and gives it as a table; an invalid handle (and the value
    // still popped) when it is no table. Invalid once disposed.
    LuaTable PopTable();

    // A full garbage-collection cycle. Nothing once disposed.
    void FullGc();
    // The per-frame maintenance: gives back the registry references of handles dropped (on any
    // thread) since the last call, so that Lua can collect their values. Nothing once disposed.
    void Tick();
    // References queued by dropped handles and not given back yet.
    std::size_t PendingReleases() const;

    // Closes the state; every handle then reads as invalid. Repeating does nothing.
    void Dispose();

    // Names of the binding layer's own global tables, which scripts must not lose when their
    // globals are wiped: the root table of the bound classes and the utility table (lua_bind.h).
    static const std::vector<std::string>& BindingGlobals();

private:
    std::shared_ptr<detail::EnvState> state_;
};

}  // namespace lua
