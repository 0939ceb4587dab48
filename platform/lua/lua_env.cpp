#include "platform/lua/lua_env.h"

#include <lua.hpp>

#include <mutex>
#include <new>
#include <thread>

namespace lua {

namespace detail {

struct EnvState : std::enable_shared_from_this<EnvState> {
    lua_State* L = nullptr;
    bool closing = false;  // Dispose asked for; the state closes when no call into Lua runs
    int depth = 0;         // calls into Lua running now (nested through C++ callbacks)
    std::thread::id thread = std::this_thread::get_id();  // the thread that made the state
    std::vector<LuaEnv::Loader> loaders;

    std::mutex lock;
    std::vector<int> released;  // guarded by lock: references of dropped handles
    bool closed = false;        // guarded by lock: nothing is queued any more

    // Set when the environment object goes away during a call into Lua: the state stays alive until
    // that call has returned (CallScope), so a call may run without holding a reference of its own.
    std::shared_ptr<EnvState> keepAlive;

    lua_State* Live() const { return closing ? nullptr : L; }
    void CloseNow() {
        if (L) lua_close(L);
        L = nullptr;
    }
};

}  // namespace detail

using detail::EnvState;

namespace {

constexpr const char* kTraceKey = "qn.lua.traceback";
constexpr const char* kDisposed = "The Lua environment has been disposed";

// Keeps the state open while a call into Lua runs; closes it when the outermost call ends after a
// Dispose asked for during the call.
struct CallScope {
    explicit CallScope(EnvState& s) : s_(s) { ++s_.depth; }
    ~CallScope() {
        if (--s_.depth == 0 && s_.closing) {
            s_.CloseNow();
            const std::shared_ptr<EnvState> last = std::move(s_.keepAlive);  // may end the state here
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    EnvState& s_;
};

// Message handler of every protected call: turns the error object into a string, keeps the
// traceback in the registry.
int Handler(lua_State* L) {
    if (detail::ToException(L, 1)) {
        // kept as it is: the C++ caller gets the exception back
    } else if (lua_type(L, 1) == LUA_TNUMBER) {
        lua_tostring(L, 1);  // converted in place
    } else if (lua_type(L, 1) != LUA_TSTRING) {
        bool done = false;
        if (luaL_callmeta(L, 1, "__tostring")) {
            if (lua_type(L, -1) == LUA_TSTRING) {
                lua_replace(L, 1);
                done = true;
            } else {
                lua_pop(L, 1);
            }
        }
        if (!done) {
            lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
            lua_replace(L, 1);
        }
    }
    luaL_traceback(L, L, nullptr, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
    lua_settop(L, 1);
    return 1;
}

std::string TopText(lua_State* L) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    return s ? std::string(s, len) : std::string("(error object is not a string)");
}

// Pops the error object on top and throws it; `rc` is the status of the failed call.
[[noreturn]] void Throw(lua_State* L, int rc) {
    if (const std::exception_ptr* held = detail::ToException(L, -1)) {
        std::exception_ptr error = *held;
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
        std::rethrow_exception(error);
    }
    std::string message = TopText(L);
    lua_pop(L, 1);
    std::string trace;
    if (rc == LUA_ERRRUN) {
        lua_getfield(L, LUA_REGISTRYINDEX, kTraceKey);
        if (lua_type(L, -1) == LUA_TSTRING) trace = TopText(L);
        lua_pop(L, 1);
        lua_pushnil(L);
        lua_setfield(L, LUA_REGISTRYINDEX, kTraceKey);
    }
    throw LuaException(message, std::move(trace));
}

// Calls the function below the `nargs` arguments on top, with the message handler; LuaException
// on an error (the function and arguments are gone in every case, the results stay).
void ProtectedCall(lua_State* L, int nargs, int nresults) {
    const int base = lua_gettop(L) - nargs;
    lua_pushcfunction(L, Handler);
    lua_insert(L, base);
    const int rc = lua_pcall(L, nargs, nresults, base);
    lua_remove(L, base);
    if (rc != LUA_OK) Throw(L, rc);
}

int GetFieldThunk(lua_State* L) {  // (t, k) -> t[k]
    lua_gettable(L, 1);
    return 1;
}

int SetFieldThunk(lua_State* L) {  // (t, k, v): t[k] = v
    lua_settable(L, 1);
    return 0;
}

int SetPathThunk(lua_State* L) {  // (t, path, v): t.a.b... = v along the dotted path
    std::size_t len = 0;
    const char* path = lua_tolstring(L, 2, &len);
    const std::string_view full(path, len);
    lua_pushvalue(L, 1);  // the table of the current step, at 4
    std::size_t start = 0;
    for (std::size_t dot = full.find('.'); dot != std::string_view::npos; dot = full.find('.', start)) {
        const std::string_view step = full.substr(start, dot - start);
        lua_pushlstring(L, step.data(), step.size());
        lua_pushvalue(L, -1);
        const int type = lua_gettable(L, -3);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -2);  // the step's key
            lua_pushvalue(L, -2);  // the new table
            lua_settable(L, -5);
        } else if (type != LUA_TTABLE) {
            lua_pushlstring(L, path, dot);  // no C++ temporaries: the error jumps out of here
            return luaL_error(L, "cannot set '%s': '%s' holds a %s, not a table", path, lua_tostring(L, -1),
                              lua_typename(L, type));
        }
        lua_remove(L, -2);  // the key
        lua_remove(L, -2);  // the previous step's table
        start = dot + 1;
    }
    const std::string_view last = full.substr(start);
    lua_pushlstring(L, last.data(), last.size());
    lua_pushvalue(L, 3);
    lua_settable(L, -3);
    return 0;
}

int ToStringThunk(lua_State* L) {
    luaL_tolstring(L, 1, nullptr);
    return 1;
}

void EnsureStack(lua_State* L, int n) {
    if (!lua_checkstack(L, n)) throw LuaException("The Lua stack cannot grow any further");
}

}  // namespace

// Reaches the handles' internals for the conversions below.
struct Access {
    static int Ref(const LuaRef& r) { return r.ref_; }
    static std::shared_ptr<EnvState> Env(const LuaRef& r) { return r.env_.lock(); }
    static lua_State* State(const LuaRef& r) { return r.State(); }
    // A new handle on the value at `idx` of the stack (left in place).
    static LuaValue Read(lua_State* L, int idx, const std::shared_ptr<EnvState>& env) {
        idx = lua_absindex(L, idx);
        const int type = lua_type(L, idx);
        if (IsPlain(type)) return ReadTyped(L, idx, type, nullptr);
        lua_pushvalue(L, idx);
        const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
        if (type == LUA_TTABLE) return LuaValue(LuaTable(env, ref));
        if (type == LUA_TFUNCTION) return LuaValue(LuaFunction(env, ref));
        return LuaValue(LuaRef(env, ref));
    }
    static bool IsPlain(int type) {
        return type == LUA_TNONE || type == LUA_TNIL || type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING;
    }
    // The same for a value at an absolute index whose type the caller already has; plain values
    // (nil, booleans, numbers, strings) need no environment.
    static LuaValue ReadTyped(lua_State* L, int idx, int type, EnvState* env) {
        switch (type) {
            case LUA_TNONE:
            case LUA_TNIL: return LuaValue();
            case LUA_TBOOLEAN: return LuaValue(lua_toboolean(L, idx) != 0);
            case LUA_TNUMBER:
                if (lua_isinteger(L, idx)) return LuaValue(static_cast<std::int64_t>(lua_tointeger(L, idx)));
                return LuaValue(static_cast<double>(lua_tonumber(L, idx)));
            case LUA_TSTRING: {
                std::size_t len = 0;
                const char* s = lua_tolstring(L, idx, &len);
                return LuaValue(std::string(s, len));
            }
            default: return Read(L, idx, env ? env->shared_from_this() : std::shared_ptr<EnvState>());
        }
    }
    // Pushes a plain value without the stack check (the caller made room); others through Push.
    static void PushReserved(lua_State* L, const LuaValue& v) {
        switch (v.GetType()) {
            case LuaValue::Type::Nil: lua_pushnil(L); break;
            case LuaValue::Type::Boolean: lua_pushboolean(L, *v.AsBool() ? 1 : 0); break;
            case LuaValue::Type::Integer: lua_pushinteger(L, static_cast<lua_Integer>(*v.AsInteger())); break;
            case LuaValue::Type::Number: lua_pushnumber(L, static_cast<lua_Number>(*v.AsNumber())); break;
            default: Push(L, v); break;
        }
    }
    static LuaTable MakeTable(const std::shared_ptr<EnvState>& env, int ref) { return LuaTable(env, ref); }
    // Refuses a value that cannot be pushed into `env`, before anything is pushed.
    static void Check(const LuaValue& v, const EnvState* env) {
        if (const LuaRef* r = v.AsRef()) {
            if (Env(*r).get() != env || !r->Valid())
                throw LuaException("A Lua value of another or a disposed environment cannot be passed here");
        } else if (const auto* seq = v.AsSequence()) {
            for (const LuaValue& item : *seq) Check(item, env);
        }
    }
    static void Push(lua_State* L, const LuaValue& v) {
        EnsureStack(L, 3);
        switch (v.GetType()) {
            case LuaValue::Type::Nil: lua_pushnil(L); break;
            case LuaValue::Type::Boolean: lua_pushboolean(L, *v.AsBool() ? 1 : 0); break;
            case LuaValue::Type::Integer: lua_pushinteger(L, static_cast<lua_Integer>(*v.AsInteger())); break;
            case LuaValue::Type::Number: lua_pushnumber(L, static_cast<lua_Number>(*v.AsNumber())); break;
            case LuaValue::Type::String: lua_pushlstring(L, v.AsString()->data(), v.AsString()->size()); break;
            case LuaValue::Type::Sequence: {
                const auto& seq = *v.AsSequence();
                lua_createtable(L, static_cast<int>(seq.size()), 0);
                lua_Integer k = 0;
                for (const LuaValue& item : seq) {
                    Push(L, item);
                    lua_rawseti(L, -2, ++k);
                }
                break;
            }
            default: lua_rawgeti(L, LUA_REGISTRYINDEX, Ref(*v.AsRef())); break;
        }
    }
    // Reads the values from `from` to the top and pops them.
    static std::vector<LuaValue> TakeResults(lua_State* L, int from, const std::shared_ptr<EnvState>& env) {
        return TakeResults<std::vector<LuaValue>>(L, from, env.get(), from - 1);
    }
    // The values from `from` to the top, which is then set to `keep` (what lies below them, unless
    // the caller drops more along with them).
    template <class Out>
    static Out TakeResults(lua_State* L, int from, EnvState* env, int keep) {
        Out out;
        const int top = lua_gettop(L);
        out.reserve(static_cast<std::size_t>(top - from + 1 > 0 ? top - from + 1 : 0));
        for (int i = from; i <= top; ++i) out.push_back(ReadTyped(L, i, lua_type(L, i), env));
        lua_settop(L, keep);
        return out;
    }
};

// ---- errors, frames, values -------------------------------------------------------------------

namespace detail {

namespace {

constexpr const char* kExceptionMeta = "qn.lua.exception";

int ExceptionGc(lua_State* L) {
    auto* p = static_cast<std::exception_ptr*>(lua_touserdata(L, 1));
    if (p) p->~exception_ptr();
    return 0;
}

// Fills `out` with the exception's text; never throws.
void ExceptionText(const std::exception_ptr& e, std::string& out) noexcept {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        try { out = x.what(); } catch (...) {}
    } catch (...) {
        try { out = "unknown C++ exception"; } catch (...) {}
    }
}

int ExceptionToStringBody(lua_State* L) {
    const std::exception_ptr* e = ToException(L, 1);
    if (!e) return 0;
    std::string text;
    ExceptionText(*e, text);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int ExceptionToString(lua_State* L) {
    if (ExceptionToStringBody(L) == 0) lua_pushliteral(L, "(exception)");
    return 1;
}

}  // namespace

void PushException(lua_State* L, std::exception_ptr error) {
    void* mem = lua_newuserdatauv(L, sizeof(std::exception_ptr), 0);
    new (mem) std::exception_ptr(std::move(error));
    if (luaL_newmetatable(L, kExceptionMeta)) {
        lua_pushcfunction(L, ExceptionGc);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, ExceptionToString);
        lua_setfield(L, -2, "__tostring");
    }
    lua_setmetatable(L, -2);
}

const std::exception_ptr* ToException(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    luaL_getmetatable(L, kExceptionMeta);
    const bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<const std::exception_ptr*>(lua_touserdata(L, idx)) : nullptr;
}

namespace {
EnvState* StateOf(lua_State* L) { return *static_cast<EnvState**>(lua_getextraspace(L)); }
}  // namespace

CallFrame::CallFrame(const LuaRef& fn) : env_(fn.Env()), L_(nullptr), base_(0) {
    if (env_ && fn.ref_ != LUA_NOREF && fn.ref_ != LUA_REFNIL) L_ = env_->Live();
    if (!L_ || !env_) throw LuaException(kDisposed);
    EnsureStack(L_, LUA_MINSTACK);
    ++env_->depth;
    base_ = lua_gettop(L_) + 1;
    lua_pushcfunction(L_, Handler);
    lua_rawgeti(L_, LUA_REGISTRYINDEX, fn.ref_);
}

CallFrame::~CallFrame() {
    if (env_->L) lua_settop(L_, base_ - 1);
    if (--env_->depth == 0 && env_->closing) env_->CloseNow();
}

void CallFrame::Call(int nargs, int nresults) {
    const int rc = lua_pcall(L_, nargs, nresults, base_);
    if (rc != LUA_OK) Throw(L_, rc);
}

LuaValue ReadValue(lua_State* L, int idx) {
    EnvState* s = StateOf(L);
    return Access::Read(L, idx, s ? s->shared_from_this() : std::shared_ptr<EnvState>());
}

void PushValue(lua_State* L, const LuaValue& value) {
    Access::Check(value, StateOf(L));
    Access::Push(L, value);
}

std::shared_ptr<EnvState> EnvOf(lua_State* L) {
    EnvState* s = L ? StateOf(L) : nullptr;
    return s ? s->shared_from_this() : nullptr;
}

lua_State* LiveState(const EnvState* env) { return env ? env->Live() : nullptr; }

int MessageHandler(lua_State* L) { return Handler(L); }

void ThrowTop(lua_State* L, int rc) { Throw(L, rc); }

void GiveBack(const std::shared_ptr<EnvState>& env, int ref, bool atOnce) {
    if (!env || ref == LUA_NOREF || ref == LUA_REFNIL) return;
    if (atOnce && std::this_thread::get_id() == env->thread) {
        if (lua_State* L = env->Live()) {
            luaL_unref(L, LUA_REGISTRYINDEX, ref);
            return;
        }
    }
    std::lock_guard g(env->lock);
    if (!env->closed) env->released.push_back(ref);
}

CallGuard::CallGuard(EnvState& env) : env_(env) { ++env_.depth; }

CallGuard::~CallGuard() {
    if (--env_.depth == 0 && env_.closing) env_.CloseNow();
}

}  // namespace detail

// ---- LuaRef ------------------------------------------------------------------------------------

LuaRef::LuaRef(const std::shared_ptr<EnvState>& env, int ref) : env_(env), raw_(env.get()), ref_(ref) {}

lua_State* LuaRef::State() const {
    if (ref_ == LUA_NOREF || ref_ == LUA_REFNIL) return nullptr;
    auto env = env_.lock();
    return env ? env->Live() : nullptr;
}

std::shared_ptr<EnvState> LuaRef::Env() const { return env_.lock(); }

void LuaRef::Release() {
    if (ref_ != LUA_NOREF && ref_ != LUA_REFNIL) {
        if (auto env = env_.lock()) {
            std::lock_guard g(env->lock);
            if (!env->closed) env->released.push_back(ref_);
        }
    }
    env_.reset();
    raw_ = nullptr;
    ref_ = LUA_NOREF;
}

LuaRef::LuaRef(const LuaRef& other) {
    if (lua_State* L = other.State()) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
        env_ = other.env_;
        raw_ = other.raw_;
    }
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
    if (this != &other) {
        LuaRef copy(other);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef::LuaRef(LuaRef&& other) noexcept : env_(std::move(other.env_)), raw_(other.raw_), ref_(other.ref_) {
    other.raw_ = nullptr;
    other.ref_ = LUA_NOREF;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
    if (this != &other) {
        Release();
        env_ = std::move(other.env_);
        raw_ = other.raw_;
        other.raw_ = nullptr;
        ref_ = other.ref_;
        other.ref_ = LUA_NOREF;
    }
    return *this;
}

LuaRef::~LuaRef() { Release(); }

bool LuaRef::Valid() const { return State() != nullptr; }

bool LuaRef::Push() const {
    lua_State* L = State();
    if (!L) return false;
    EnsureStack(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    return true;
}

std::string LuaRef::ToString() const {
    lua_State* L = State();
    if (!L) return {};
    auto env = Env();
    CallScope scope(*env);
    EnsureStack(L, 4);
    lua_pushcfunction(L, ToStringThunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    ProtectedCall(L, 1, 1);
    std::string out = TopText(L);
    lua_pop(L, 1);
    return out;
}

bool operator==(const LuaRef& a, const LuaRef& b) {
    lua_State* la = a.State();
    lua_State* lb = b.State();
    if (!la || !lb) return !la && !lb && a.ref_ == LUA_NOREF && b.ref_ == LUA_NOREF;
    if (a.Env() != b.Env()) return false;
    EnsureStack(la, 2);
    lua_rawgeti(la, LUA_REGISTRYINDEX, a.ref_);
    lua_rawgeti(la, LUA_REGISTRYINDEX, b.ref_);
    const bool same = lua_rawequal(la, -1, -2) != 0;
    lua_pop(la, 2);
    return same;
}

// ---- LuaTable ----------------------------------------------------------------------------------

void LuaTable::Set(std::int64_t key, std::string_view value) {
    lua_State* L = State();
    if (!L) return;
    EnsureStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, value.data(), value.size());
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, std::int64_t value) {
    lua_State* L = State();
    if (!L) return;
    EnsureStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushinteger(L, value);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, double value) {
    lua_State* L = State();
    if (!L) return;
    EnsureStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushnumber(L, value);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

void LuaTable::Set(std::int64_t key, bool value) {
    lua_State* L = State();
    if (!L) return;
    EnsureStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushboolean(L, value ? 1 : 0);
    lua_rawseti(L, -2, key);
    lua_pop(L, 1);
}

std::int64_t LuaTable::Length() const {
    lua_State* L = State();
    if (!L) return 0;
    EnsureStack(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    const auto n = static_cast<std::int64_t>(lua_rawlen(L, -1));
    lua_pop(L, 1);
    return n;
}

std::optional<std::string> LuaTable::GetString(std::int64_t key) const {
    lua_State* L = State();
    if (!L) return std::nullopt;
    EnsureStack(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_rawgeti(L, -1, key);
    std::optional<std::string> out;
    const int t = lua_type(L, -1);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        out = std::string(s, len);
    }
    lua_pop(L, 2);
    return out;
}

LuaValue LuaTable::Get(const char* key) const {
    if (ref_ == LUA_NOREF || ref_ == LUA_REFNIL || env_.expired() || !raw_) return {};
    lua_State* L = raw_->Live();
    if (!L) return {};
    EnsureStack(L, 5);
    const int base = lua_gettop(L);
    if (lua_rawgeti(L, LUA_REGISTRYINDEX, ref_) == LUA_TTABLE && !lua_getmetatable(L, -1)) {
        // without a metatable a table read is a raw read, which lua_getfield does with its key cache
        const int t = lua_getfield(L, base + 1, key);
        LuaValue out = Access::ReadTyped(L, base + 2, t, raw_);
        lua_settop(L, base);
        return out;
    }
    lua_settop(L, base);
    return Get(std::string_view(key));
}

LuaValue LuaTable::Get(std::string_view key) const {
    if (ref_ == LUA_NOREF || ref_ == LUA_REFNIL) return {};
    // main thread, and no Lua code runs on the plain path: the state cannot go away meanwhile
    if (env_.expired() || !raw_) return {};
    lua_State* L = raw_->Live();
    if (!L) return {};
    EnsureStack(L, 5);
    const int base = lua_gettop(L);
    const bool plain = lua_rawgeti(L, LUA_REGISTRYINDEX, ref_) == LUA_TTABLE && !lua_getmetatable(L, -1);
    if (plain) {  // no metamethod can run
        lua_pushlstring(L, key.data(), key.size());
        const int t = lua_rawget(L, base + 1);
        LuaValue out = Access::ReadTyped(L, base + 2, t, raw_);
        lua_settop(L, base);
        return out;
    }
    const std::shared_ptr<EnvState> env = env_.lock();
    lua_settop(L, base);
    CallScope scope(*env);
    lua_pushcfunction(L, GetFieldThunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, key.data(), key.size());
    ProtectedCall(L, 2, 1);
    LuaValue out = Access::Read(L, -1, env);
    lua_pop(L, 1);
    return out;
}

void LuaTable::Set(std::string_view key, const LuaValue& value) { Store(SetFieldThunk, key, value); }

void LuaTable::Store(int (*thunk)(lua_State*), std::string_view key, const LuaValue& value) {
    lua_State* L = State();
    if (!L) throw LuaException(kDisposed);
    auto env = Env();
    Access::Check(value, env.get());
    CallScope scope(*env);
    EnsureStack(L, 10);
    lua_pushcfunction(L, thunk);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pushlstring(L, key.data(), key.size());
    Access::Push(L, value);
    ProtectedCall(L, 3, 0);
}

void LuaTable::SetInPath(std::string_view path, const LuaValue& value) {
    Store(path.find('.') == std::string_view::npos ? SetFieldThunk : SetPathThunk, path, value);
}

// ---- LuaFunction -------------------------------------------------------------------------------

LuaResults LuaFunction::Call() const { return CallWith(nullptr, 0); }

LuaResults LuaFunction::Call(const std::vector<LuaValue>& args) const {
    return CallWith(args.data(), args.size());
}

LuaResults LuaFunction::Call(std::initializer_list<LuaValue> args) const {
    return CallWith(args.begin(), args.size());
}

LuaResults LuaFunction::CallWith(const LuaValue* args, std::size_t count) const {
    // Main thread: the environment is alive now, and CallScope keeps it so for the whole call even
    // when the environment object is destroyed meanwhile (keepAlive), so no reference is taken.
    EnvState* env = ref_ == LUA_NOREF || ref_ == LUA_REFNIL || env_.expired() ? nullptr : raw_;
    lua_State* L = env ? env->Live() : nullptr;
    if (!L) throw LuaException(kDisposed);
    for (std::size_t i = 0; i < count; ++i) Access::Check(args[i], env);
    CallScope scope(*env);
    EnsureStack(L, static_cast<int>(count) + 4);
    // the message handler goes first, so no value has to be moved below the function
    const int handler = lua_gettop(L) + 1;
    lua_pushcfunction(L, Handler);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    for (std::size_t i = 0; i < count; ++i) Access::PushReserved(L, args[i]);
    const int rc = lua_pcall(L, static_cast<int>(count), LUA_MULTRET, handler);
    if (rc != LUA_OK) {
        lua_remove(L, handler);
        Throw(L, rc);
    }
    return Access::TakeResults<LuaResults>(L, handler + 1, env, handler - 1);   // the handler goes too
}

// ---- LuaResults --------------------------------------------------------------------------------

void LuaResults::reserve(std::size_t n) {
    if (n > kInline) more_.reserve(n);
}

void LuaResults::push_back(LuaValue v) {
    if (more_.empty() && size_ < kInline) {
        inline_[size_++] = std::move(v);
        return;
    }
    if (more_.empty()) {
        more_.reserve(size_ + 1 > 2 * kInline ? size_ + 1 : 2 * kInline);
        for (std::size_t i = 0; i < size_; ++i) more_.push_back(std::move(inline_[i]));
        for (LuaValue& slot : inline_) slot = LuaValue();
    }
    more_.push_back(std::move(v));
    ++size_;
}

// ---- LuaValue ----------------------------------------------------------------------------------

bool LuaValue::Truthy() const {
    if (IsNil()) return false;
    if (const bool* b = AsBool()) return *b;
    return true;
}

const LuaRef* LuaValue::AsRef() const {
    if (const auto* t = std::get_if<LuaTable>(&v_)) return t;
    if (const auto* f = std::get_if<LuaFunction>(&v_)) return f;
    return std::get_if<LuaRef>(&v_);
}

// ---- LuaEnv ------------------------------------------------------------------------------------

namespace {

// The module searcher of one loader (upvalues: the environment's state, the loader's index).
// Gives the number of results, or -1 with an error message on top.
int SearcherBody(lua_State* L) {
    auto* s = static_cast<EnvState*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto index = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(2)));
    const char* asked = lua_tostring(L, 1);
    if (!asked || index >= s->loaders.size()) {
        lua_pushstring(L, "the module name must be a string");
        return -1;
    }
    std::string name = asked;
    std::optional<std::vector<std::uint8_t>> chunk;
    try {
        const LuaEnv::Loader loader = s->loaders[index];
        chunk = loader(name);
    } catch (const std::exception& e) {
        lua_pushfstring(L, "error loading module '%s':\n\t%s", name.c_str(), e.what());
        return -1;
    } catch (...) {
        lua_pushfstring(L, "error loading module '%s'", name.c_str());
        return -1;
    }
    if (!chunk) {
        lua_pushfstring(L, "no chunk '%s' in the module loader", name.c_str());
        return 1;
    }
    const std::string chunkName = "@" + name;
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(chunk->data()), chunk->size(), chunkName.c_str(), "t") !=
        LUA_OK) {
        lua_pushfstring(L, "error loading module '%s':\n\t%s", name.c_str(), lua_tostring(L, -1));
        return -1;
    }
    lua_pushlstring(L, name.data(), name.size());
    return 2;
}

int Searcher(lua_State* L) {
    const int n = SearcherBody(L);  // every C++ object of the body is gone before an error is raised
    if (n < 0) return lua_error(L);
    return n;
}

// load, loadfile and dofile take text chunks only: a precompiled chunk can break the virtual
// machine. (Plain C API calls: no C++ object lives in these frames.)
int TextLoad(lua_State* L) {  // load(chunk [, chunkname [, mode [, env]]])
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int TextLoadFile(lua_State* L) {  // loadfile([filename [, mode [, env]]])
    if (lua_gettop(L) < 2) lua_settop(L, 2);
    lua_pushliteral(L, "t");
    lua_replace(L, 2);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

int TextDoFile(lua_State* L) {  // dofile([filename])
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK) return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

void TextOnly(lua_State* L) {
    lua_getglobal(L, "load");
    lua_pushcclosure(L, TextLoad, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "loadfile");
    lua_pushcclosure(L, TextLoadFile, 1);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, TextDoFile);
    lua_setglobal(L, "dofile");
}

lua_State* LiveOrThrow(const std::shared_ptr<EnvState>& s) {
    lua_State* L = s ? s->Live() : nullptr;
    if (!L) throw LuaException(kDisposed);
    return L;
}

}  // namespace

LuaEnv::LuaEnv() : state_(std::make_shared<EnvState>()) {
    state_->L = luaL_newstate();
    if (!state_->L) throw std::bad_alloc();
    *static_cast<EnvState**>(lua_getextraspace(state_->L)) = state_.get();
    luaL_openlibs(state_->L);
    TextOnly(state_->L);
}

// Inside a call into Lua the running call holds the state and closes it when it returns.
LuaEnv::~LuaEnv() {
    if (state_ && state_->depth > 0) state_->keepAlive = state_;  // a call into Lua still runs
    Dispose();
}

lua_State* LuaEnv::L() const { return state_ ? state_->Live() : nullptr; }

void LuaEnv::AddLoader(Loader loader) {
    lua_State* L = LiveOrThrow(state_);
    const auto index = static_cast<lua_Integer>(state_->loaders.size());
    state_->loaders.push_back(std::move(loader));
    EnsureStack(L, 5);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        throw LuaException("package.searchers is missing");
    }
    // After package.preload's searcher and the loaders added before this one.
    const lua_Integer at = 2 + index;
    for (lua_Integer k = static_cast<lua_Integer>(lua_rawlen(L, -1)); k >= at; --k) {
        lua_rawgeti(L, -1, k);
        lua_rawseti(L, -2, k + 1);
    }
    lua_pushlightuserdata(L, state_.get());
    lua_pushinteger(L, index);
    lua_pushcclosure(L, Searcher, 2);
    lua_rawseti(L, -2, at);
    lua_pop(L, 2);
}

void LuaEnv::AddBuiltin(const std::string& name, int (*open)(lua_State*)) {
    lua_State* L = LiveOrThrow(state_);
    EnsureStack(L, 3);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

std::vector<LuaValue> LuaEnv::DoStringResults(std::string_view chunk, const std::string& chunkName) {
    const std::shared_ptr<EnvState> state = state_;  // the chunk may destroy this object
    lua_State* L = LiveOrThrow(state);
    CallScope scope(*state);
    EnsureStack(L, 4);
    const int base = lua_gettop(L) + 1;
    const int rc = luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), "t");
    if (rc != LUA_OK) Throw(L, rc);
    ProtectedCall(L, 0, LUA_MULTRET);
    return Access::TakeResults(L, base, state);
}

void LuaEnv::DoString(std::string_view chunk, const std::string& chunkName) {
    const std::shared_ptr<EnvState> state = state_;  // the chunk may destroy this object
    lua_State* L = LiveOrThrow(state);
    CallScope scope(*state);
    EnsureStack(L, 4);
    const int rc = luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), "t");
    if (rc != LUA_OK) Throw(L, rc);
    ProtectedCall(L, 0, 0);
}

LuaTable LuaEnv::Global() const {
    lua_State* L = this->L();
    if (!L) return {};
    EnsureStack(L, 1);
    lua_pushglobaltable(L);
    return Access::MakeTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

LuaTable LuaEnv::Loaded() const {
    lua_State* L = this->L();
    if (!L) return {};
    EnsureStack(L, 2);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    return Access::MakeTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

LuaTable LuaEnv::NewTable() {
    lua_State* L = LiveOrThrow(state_);
    EnsureStack(L, 1);
    lua_newtable(L);
    return Access::MakeTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

LuaTable LuaEnv::PopTable() {
    lua_State* L = this->L();
    if (!L) return {};
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return {};
    }
    return Access::MakeTable(state_, luaL_ref(L, LUA_REGISTRYINDEX));
}

void LuaEnv::FullGc() {
    if (lua_State* L = this->L()) {
        const std::shared_ptr<EnvState> state = state_;
        CallScope scope(*state);  // finalizers run Lua code
        lua_gc(L, LUA_GCCOLLECT);
    }
}

void LuaEnv::Tick() {
    lua_State* L = this->L();
    if (!L) return;
    std::vector<int> refs;
    {
        std::lock_guard g(state_->lock);
        refs.swap(state_->released);
    }
    for (int ref : refs) luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

std::size_t LuaEnv::PendingReleases() const {
    if (!state_) return 0;
    std::lock_guard g(state_->lock);
    return state_->released.size();
}

void LuaEnv::Dispose() {
    if (!state_ || !state_->L || state_->closing) return;
    {
        std::lock_guard g(state_->lock);
        state_->closed = true;
        state_->released.clear();
    }
    state_->closing = true;
    if (state_->depth == 0) state_->CloseNow();
}

const std::vector<std::string>& LuaEnv::BindingGlobals() {
    static const std::vector<std::string> names{"QN", "qnbind"};
    return names;
}

}  // namespace lua
