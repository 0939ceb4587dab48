/*
 * Lets C++ hold Lua values through registry references and turns calls and field accesses on them
 * into protected Lua calls, whose errors come out as C++ exceptions. A LuaBase owns one reference
 * but only a weak link to its environment, so its operations check that the environment is still
 * live. MethodFrame and FieldScope prepare the Lua stack for one use and restore it when they end.
 * A process-wide table maps C++ interface types to creators; MakeBridge uses it to wrap a Lua
 * value, as with the enumerator bridge at the end.
 */
#include "platform/lua/lua_base.h"

#include <lua.hpp>

#include <algorithm>
#include <mutex>
#include <typeinfo>
#include <utility>

namespace lua {

namespace {

constexpr const char* kDisposed = "The Lua environment has been disposed";
constexpr const char* kReleased = "The Lua table of this bridge has been released";

// The environment's message handler, except that a nil error value stays nil (it becomes
// "Unknown Lua Error" on the C++ side).
int BridgeHandler(lua_State* L) {
    if (lua_isnil(L, 1)) return 1;
    return detail::MessageHandler(L);
}

// The protected read and write of a field: ordinary accesses, so metamethods run, and a metamethod
// that raises unwinds to the protected call, never across C++ frames.
int GetField(lua_State* L) {  // (t, k) -> t[k]
    lua_gettable(L, 1);
    return 1;
}

int SetField(lua_State* L) {  // (t, k, v): t[k] = v
    lua_settable(L, 1);
    return 0;
}

int ToStringField(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

void Grow(lua_State* L, int n) {
    // lua_checkstack reports failure by its result instead of raising a Lua error, so the failure
    // can become a C++ exception.
    if (!lua_checkstack(L, n)) throw LuaException("The Lua stack cannot grow any further");
}

// The live state of `self`, with its environment held for the call; throws when there is none.
lua_State* Open(const LuaBase& self, std::shared_ptr<detail::EnvState>& env) {
    // Tested first because Dispose also drops the link to the environment; the other way round, a
    // released object would be reported as a disposed environment.
    if (self.Released()) throw LuaException(kReleased);
    env = self.Environment().lock();
    lua_State* L = env ? detail::LiveState(env.get()) : nullptr;
    if (!L) throw LuaException(kDisposed);
    return L;
}

// Throws the error object on top of a failed protected call and leaves the stack at `height`.
[[noreturn]] void Raise(lua_State* L, int rc, int height) {
    // Needs the message handler at height + 1 and the error object above it. With height 3, the
    // handler is at 4 and the error at 5: the error replaces the handler, the stack is cut to 4,
    // and ThrowTop's pop leaves 3. An error lying directly at height + 1 would be lost by
    // lua_replace.
    if (lua_isnil(L, -1)) {
        lua_settop(L, height);
        throw LuaException("Unknown Lua Error");
    }
    lua_replace(L, height + 1);
    lua_settop(L, height + 1);
    detail::ThrowTop(L, rc);  // pops the error object
}

}  // namespace

// ---- LuaBase ---------------------------------------------------------------------------------------

LuaBase::LuaBase(int reference, const std::shared_ptr<detail::EnvState>& env)
    : ref_(reference), env_(env), raw_(env.get()) {}

LuaBase::~LuaBase() { LuaBase::Dispose(false); }

lua_State* LuaBase::State() const {
    // raw_ may point to freed memory once the environment has gone, so the weak pointer is asked
    // before raw_ is used.
    if (released_ || env_.expired()) return nullptr;
    return detail::LiveState(raw_);
}

bool LuaBase::Equals(const LuaBase& other) const {
    if (this == &other) return true;
    // Bridges of different C++ types are unequal even over the same table.
    if (typeid(*this) != typeid(other) || raw_ != other.raw_) return false;
    lua_State* L = State();
    if (!L || !other.State()) return false;
    Grow(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
    // Two separate references to one table compare equal here. The raw comparison runs no __eq
    // metamethod, so no script code can raise an error outside a protected call.
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

// While live, the hash comes from the referenced value, so two bridges over one table agree, as
// Equals requires. Once released it comes from the object's own address and may change; do not
// dispose an object that serves as a key in a hashed container.
std::size_t LuaBase::GetHashCode() const {
    lua_State* L = State();
    if (!L) return std::hash<const void*>()(this);
    Grow(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    std::size_t h = 0;
    if (const void* p = lua_topointer(L, -1)) {
        h = std::hash<const void*>()(p);
    } else {  // a plain value: hashed by its text
        std::size_t n = 0;
        // May turn a number into text in place, but only in the copy on the stack; the registry
        // keeps the number.
        const char* s = lua_tolstring(L, -1, &n);
        h = s ? std::hash<std::string_view>()(std::string_view(s, n)) : static_cast<std::size_t>(lua_type(L, -1));
    }
    lua_pop(L, 1);
    return h ^ (typeid(*this).hash_code() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

std::string LuaBase::ToString() const {
    lua_State* L = State();
    if (!L) return {};
    // Holds the environment while a __tostring metamethod may run script code.
    std::shared_ptr<detail::EnvState> env = env_.lock();
    detail::CallGuard guard(*env);
    Grow(L, 4);
    const int height = lua_gettop(L);
    lua_pushcfunction(L, BridgeHandler);
    lua_pushcfunction(L, ToStringField);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const int rc = lua_pcall(L, 1, 1, height + 1);
    if (rc != LUA_OK) Raise(L, rc, height);
    std::size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // Copied before the stack is cut, because Lua may collect the string once nothing refers to
    // it.
    std::string out = s ? std::string(s, n) : std::string();
    lua_settop(L, height);
    return out;
}

void LuaBase::Dispose() { Dispose(true); }

void LuaBase::Dispose(bool atOnce) {
    if (released_) return;
    // Set before the reference is given back, so a repeated or nested Dispose does nothing and the
    // reference is returned once. The environment may already be gone, in which case GiveBack
    // receives an empty pointer.
    released_ = true;
    detail::GiveBack(env_.lock(), ref_, atOnce);
    env_.reset();
    raw_ = nullptr;
}

void LuaBase::Push(lua_State* L) const {
    lua_State* own = State();
    if (!own) {
        lua_pushnil(L);
        return;
    }
    // A reference is an index into its own environment's registry; in another one the same number
    // could name an unrelated value.
    if (detail::EnvOf(L).get() != raw_)
        throw LuaException("A Lua value of another or a disposed environment cannot be passed here");
    Grow(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
}

// ---- method calls --------------------------------------------------------------------------------

MethodFrame::MethodFrame(const LuaBase& self, const char* name) : L_(Open(self, env_)), base_(0) {
    // After construction the handler is at base_, the function at base_ + 1 and the table, as
    // self, at base_ + 2; the caller pushes its arguments on top. When the constructor throws, the
    // destructor does not run, so each failing path here cuts the stack itself.
    Grow(L_, LUA_MINSTACK);
    guard_.emplace(*env_);
    // 1. the message handler at E
    base_ = lua_gettop(L_) + 1;
    lua_pushcfunction(L_, BridgeHandler);
    // 2. the table and table[name], read under protection
    lua_rawgeti(L_, LUA_REGISTRYINDEX, self.Reference());
    lua_pushcfunction(L_, GetField);
    lua_pushvalue(L_, base_ + 1);
    lua_pushstring(L_, name);
    const int rc = lua_pcall(L_, 2, 1, base_);
    if (rc != LUA_OK) Raise(L_, rc, base_ - 1);
    // 3. a function, or nothing to call
    if (!lua_isfunction(L_, base_ + 2)) {
        // Only real functions pass: a table with a __call metamethod is refused as well.
        lua_settop(L_, base_ - 1);
        throw LuaException(std::string("no such function ") + name);
    }
    // 4. handler, function, table
    lua_pushvalue(L_, base_ + 1);
    lua_remove(L_, base_ + 1);
}

MethodFrame::~MethodFrame() {
    // The script may have disposed the environment during the call; its stack must then be left
    // alone.
    if (detail::LiveState(env_.get()) == L_) lua_settop(L_, base_ - 1);
}

void MethodFrame::Call(int nargs, int nresults) {
    // The extra argument is the table. Results start at base_ + 1, where the function stood.
    const int rc = lua_pcall(L_, nargs + 1, nresults, base_);
    if (rc != LUA_OK) Raise(L_, rc, base_ - 1);
}

// ---- fields --------------------------------------------------------------------------------------

FieldScope::FieldScope(const LuaBase& self) : self_(self), L_(Open(self, env_)) {
    Grow(L_, 8);
    guard_.emplace(*env_);
    height_ = lua_gettop(L_);
}

FieldScope::~FieldScope() {
    if (detail::LiveState(env_.get()) == L_) lua_settop(L_, height_);
}

void FieldScope::Read(const char* name) {
    // The handler and the value stay on the stack until the scope ends, with the value on top.
    const int handler = lua_gettop(L_) + 1;
    lua_pushcfunction(L_, BridgeHandler);
    lua_pushcfunction(L_, GetField);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, self_.Reference());
    lua_pushstring(L_, name);
    const int rc = lua_pcall(L_, 2, 1, handler);
    if (rc != LUA_OK) Raise(L_, rc, height_);
}

void FieldScope::Write(const char* name) {
    // Expects the caller to have pushed the new value last. With that value at 1, the handler is
    // at 2, SetField at 3 and its arguments at 4 to 6; success drops everything above height_,
    // earlier reads included.
    const int value = lua_gettop(L_);
    lua_pushcfunction(L_, BridgeHandler);
    lua_pushcfunction(L_, SetField);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, self_.Reference());
    lua_pushstring(L_, name);
    lua_pushvalue(L_, value);
    const int rc = lua_pcall(L_, 3, 0, value + 1);
    if (rc != LUA_OK) Raise(L_, rc, height_);
    lua_settop(L_, height_);
}

// ---- creation functions ----------------------------------------------------------------------------

namespace {

struct Entry {
    std::type_index type;
    std::string name;
    int order;
    BridgeCreate create;
};

struct Bridges {
    std::mutex lock;
    std::vector<Entry> entries;  // by order

    Bridges() {
        // Entered directly, since RegisterBridge would call Table() again while its static is
        // still being built.
        entries.push_back({typeid(IEnumerator), "IEnumerator", kEnumeratorBridgeOrder,
                           &CreateBridge<IEnumeratorBridge>});
    }
};

Bridges& Table() {
    static Bridges b;
    return b;
}

}  // namespace

void RegisterBridge(std::type_index type, std::string name, int order, BridgeCreate create) {
    Bridges& b = Table();
    std::lock_guard g(b.lock);
    auto& v = b.entries;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Entry& e) { return e.type == type; }), v.end());
    // A type registered again replaces its old entry. upper_bound puts the new one after those of
    // equal order: with orders 10, 20, 20, another 20 goes last.
    auto at = std::upper_bound(v.begin(), v.end(), order, [](int o, const Entry& e) { return o < e.order; });
    v.insert(at, Entry{type, std::move(name), order, create});
}

BridgeCreate FindBridge(std::type_index type) {
    Bridges& b = Table();
    std::lock_guard g(b.lock);
    for (const Entry& e : b.entries)
        if (e.type == type) return e.create;
    // The match is on the exact type, and null means that none is registered. The lock ends here,
    // so creators run without it.
    return nullptr;
}

std::vector<std::string> RegisteredBridges() {
    Bridges& b = Table();
    std::lock_guard g(b.lock);
    std::vector<std::string> out;
    out.reserve(b.entries.size());
    for (const Entry& e : b.entries) out.push_back(e.name);
    return out;
}

std::shared_ptr<LuaBase> MakeBridge(lua_State* L, int idx, std::type_index type) {
    const BridgeCreate create = FindBridge(type);
    if (!create) return nullptr;
    std::shared_ptr<detail::EnvState> env = detail::EnvOf(L);
    if (!env) throw LuaException("The Lua state belongs to no environment");
    // luaL_ref pops what it stores, so a copy is pushed and the caller's value stays where it was.
    lua_pushvalue(L, idx);
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    try {
        return create(ref, env);
    } catch (...) {
        // Without this a failed creation would leave the value in the registry, where it could
        // never be collected.
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
        throw;
    }
}

// ---- the enumerator bridge -------------------------------------------------------------------------

bool IEnumeratorBridge::MoveNext() {
    MethodFrame f(*this, "MoveNext");
    f.Call(0, 1);
    // Lua's idea of truth applies: nil and false end the enumeration, while 0 counts as true.
    return lua_toboolean(f.L(), f.Result()) != 0;
}

LuaValue IEnumeratorBridge::Current() {
    FieldScope s(*this);
    s.Read("Current");
    // Converted while the scope still holds the value on the stack; its destructor runs after the
    // result has been built.
    return detail::ReadValue(s.L(), -1);
}

void IEnumeratorBridge::Reset() {
    MethodFrame f(*this, "Reset");
    f.Call(0, 0);
}

}  // namespace lua
