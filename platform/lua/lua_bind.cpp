#include "platform/lua/lua_bind.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>

namespace lua::bind {

const char detail::kBoxTag = 0;

namespace {

std::atomic<void (*)()> missingObjectFailure{nullptr};

const char kCacheKey = 0;    // registry: weak-valued table of engine objects' userdata
const char kClassesKey = 0;  // registry: class table -> lightuserdata ClassInfo*

struct Registry {
    std::mutex lock;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes;
};

Registry& Reg() {
    static Registry r;
    return r;
}

std::string ArgList(lua_State* L, int from, int n) {
    std::string out = "(";
    for (int i = from; i <= n; ++i) {
        if (i > from) out += ", ";
        out += LuaTypeName(L, i);
    }
    return out + ")";
}

// Picks the overload for the arguments [1, n]: the first whose arity and types fit, exact arity
// before forms that leave trailing arguments out.
const Overload* Pick(const Member& m, lua_State* L, int n) {
    for (const auto& o : m.overloads)
        if (o->maxArgs == n && o->Match(L, n)) return o.get();
    for (const auto& o : m.overloads)
        if (n >= o->minArgs && n < o->maxArgs && o->Match(L, n)) return o.get();
    return nullptr;
}

// The error "no form takes (...)" for the arguments [1, n]; pushed, -1.
int NoForm(lua_State* L, const Member& m, int n) noexcept {
    try {
        std::string text = m.FullName() + ": no form takes " + ArgList(L, 1, n);
        lua_pushlstring(L, text.data(), text.size());
    } catch (...) {
        lua_pushliteral(L, "no form takes these arguments");
    }
    return -1;
}

// Inside a catch handler of a call of `m`: the error object of the exception being handled; pushed, -1.
int Failure(lua_State* L, const Member& m) noexcept {
    try {
        throw;
    } catch (const ArgError& e) {
        try {
            std::string text = m.FullName() + ": bad argument #" + std::to_string(e.index) + " (" + e.expected +
                               " expected, got " + LuaTypeName(L, e.index) + ")";
            lua_pushlstring(L, text.data(), text.size());
        } catch (...) {
            lua_pushliteral(L, "bad argument");
        }
    } catch (const LuaException& e) {
        // a Lua error of a nested call: raised again as the Lua error it was
        try {
            lua_pushstring(L, e.what());
        } catch (...) {
            lua_pushliteral(L, "Lua error");
        }
    } catch (...) {
        lua::detail::PushException(L, std::current_exception());
    }
    return -1;
}

// The C++ part of a bound call: the result count, or -1 with the error object pushed. Every C++
// local is gone when it returns.
int CallBody(lua_State* L, const Member& m, const Overload* only, int skip) noexcept {
    try {
        const int n = lua_gettop(L) - skip;
        for (int i = 0; i < skip; ++i) lua_remove(L, 1);
        const Overload* o = only;
        if (!o) {
            if (m.overloads.size() == 1) {  // most members: no choice to make
                o = m.overloads.front().get();
                if (n < o->minArgs || n > o->maxArgs) o = nullptr;
            } else {
                o = Pick(m, L, n);
            }
        }
        if (!o) return NoForm(L, m, n);
        return o->Call(L, n);
    } catch (...) {
        return Failure(L, m);
    }
}

int Dispatch(lua_State* L) {  // upvalue 1: Member*
    const auto* m = static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int r = CallBody(L, *m, nullptr, 0);
    return r < 0 ? lua_error(L) : r;
}

int DispatchCall(lua_State* L) {  // __call of a class table: the table is not an argument
    const auto* m = static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int r = CallBody(L, *m, nullptr, 1);
    return r < 0 ? lua_error(L) : r;
}

// The function that calls member `m`: its sole form's direct entry when it has one, else `f`
// (the general dispatcher by default) with the member as upvalue.
void PushDispatch(lua_State* L, const Member* m, lua_CFunction f = Dispatch) {
    if (f == Dispatch && m->overloads.size() == 1 && m->overloads.front()->direct) {
        lua_pushlightuserdata(L, m->overloads.front().get());
        lua_pushlightuserdata(L, const_cast<Member*>(m));
        lua_pushcclosure(L, m->overloads.front()->direct, 2);
        return;
    }
    lua_pushlightuserdata(L, const_cast<Member*>(m));
    lua_pushcclosure(L, f, 1);
}

// Getter and setter of a property: argument 1 is the object (instances) or nothing (statics).
int GetterBody(lua_State* L, const Member& m, int nargs) noexcept {
    lua_settop(L, nargs);
    return CallBody(L, m, m.overloads.front().get(), 0);
}

int SetterBody(lua_State* L, const Member& m, bool instance) noexcept {
    try {
        if (!m.setter) {
            std::string text = m.FullName() + " cannot be written";
            lua_pushlstring(L, text.data(), text.size());
            return -1;
        }
    } catch (...) {
        lua_pushliteral(L, "member cannot be written");
        return -1;
    }
    if (instance) {  // (obj, key, value) -> (obj, value)
        lua_remove(L, 2);
    } else {  // (table, key, value) -> (value)
        lua_remove(L, 1);
        lua_remove(L, 1);
    }
    return CallBody(L, m, m.setter.get(), 0) < 0 ? -1 : 0;
}

int NoMember(lua_State* L, const ClassInfo* cls, int keyIdx) {
    lua_pushfstring(L, "%s has no member '%s'", cls->fullName.c_str(), luaL_tolstring(L, keyIdx, nullptr));
    return lua_error(L);
}

// Instance __index (called with the object and the key): upvalue 1 the member table, a method's
// name -> its function, then a property's name -> its Member* where no method has the name (so a
// method hides a property of the same name); one look-up answers both.
int InstanceIndex(lua_State* L) {
    if (lua_gettop(L) != 2) lua_settop(L, 2);   // the key on top
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {   // takes the key, leaves its value
        const auto* m = static_cast<const Member*>(lua_touserdata(L, -1));
        const int r = GetterBody(L, *m, 1);
        return r < 0 ? lua_error(L) : r;
    }
    return 1;   // the method, or nil
}

int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        const auto* m = static_cast<const Member*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return SetterBody(L, *m, true) < 0 ? lua_error(L) : 0;
    }
    return NoMember(L, static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2))), 2);
}

// Class table __index / __newindex: upvalue 1 the static properties, 2 the ClassInfo*.
int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        const auto* m = static_cast<const Member*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        const int r = GetterBody(L, *m, 0);
        return r < 0 ? lua_error(L) : r;
    }
    lua_pushnil(L);  // nested types and namespaces may be looked for
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TLIGHTUSERDATA) {
        const auto* m = static_cast<const Member*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return SetterBody(L, *m, false) < 0 ? lua_error(L) : 0;
    }
    return NoMember(L, static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(2))), 2);
}

int BoxGc(lua_State* L) {
    // Only a box of ours: a script may call the metamethod itself on any value.
    Box* b = ToBox(L, 1);
    if (b) {
        b->~Box();
        b->cls = nullptr;
    }
    return 0;
}

int BoxToString(lua_State* L) {
    const Box* b = ToBox(L, 1);
    if (!b) return luaL_tolstring(L, 1, nullptr), 1;
    if (b->engine && b->ref.IsMissing()) lua_pushfstring(L, "%s (null)", b->cls->fullName.c_str());
    else if (b->engine) lua_pushfstring(L, "%s: %s", b->cls->fullName.c_str(), b->ref.Get()->Name().c_str());
    else lua_pushfstring(L, "%s: %p", b->cls->fullName.c_str(), b->ptr);
    return 1;
}

int BoxEq(lua_State* L) {
    const Box* a = ToBox(L, 1);
    const Box* b = ToBox(L, 2);
    lua_pushboolean(L, a && b && a->ptr == b->ptr);
    return 1;
}

// The metatables hold the boxes' tag at this array index too, for what inspects them (ToBox reads
// the tag from the box itself, no metatable).
using detail::BoxCell;
using detail::kBoxTag;
constexpr lua_Integer kBoxTagIndex = 1;
static_assert(offsetof(BoxCell, box) == 0, "a box's userdata address is the Box's");

// The metatable of class `cls` in this state, made on first use; pushed.
void PushMeta(lua_State* L, const ClassInfo* cls) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, cls) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_createtable(L, 1, 8);
    lua_pushlightuserdata(L, const_cast<char*>(&kBoxTag));
    lua_rawseti(L, -2, kBoxTagIndex);
    // methods and properties, the class's own before its bases'
    lua_newtable(L);  // methods
    lua_newtable(L);  // properties
    for (const ClassInfo* c = cls; c; c = c->base) {
        for (const auto& m : c->members) {
            if (m->kind == Member::Kind::Method) {
                lua_pushlstring(L, m->name.data(), m->name.size());
                if (lua_rawget(L, -3) == LUA_TNIL) {
                    lua_pop(L, 1);
                    lua_pushlstring(L, m->name.data(), m->name.size());
                    PushDispatch(L, m.get());
                    lua_rawset(L, -4);
                } else {
                    lua_pop(L, 1);
                }
            } else if (m->kind == Member::Kind::Property) {
                lua_pushlstring(L, m->name.data(), m->name.size());
                if (lua_rawget(L, -2) == LUA_TNIL) {
                    lua_pop(L, 1);
                    lua_pushlstring(L, m->name.data(), m->name.size());
                    lua_pushlightuserdata(L, m.get());
                    lua_rawset(L, -3);
                } else {
                    lua_pop(L, 1);
                }
            }
        }
    }
    lua_pushvalue(L, -1);  // properties again, for __newindex
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_pushcclosure(L, InstanceNewIndex, 2);
    lua_setfield(L, -4, "__newindex");
    // __index reads one member table: the methods, then each property whose name no method has
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {   // [methods, properties, name, Member*]
        lua_pushvalue(L, -2);
        if (lua_rawget(L, -5) == LUA_TNIL) {
            lua_pop(L, 1);
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, -6);
            lua_pop(L, 1);
        } else {
            lua_pop(L, 2);
        }
    }
    lua_pop(L, 1);  // the properties
    lua_pushcclosure(L, InstanceIndex, 1);
    lua_setfield(L, -2, "__index");
    if (const Member* invoke = cls->Find("Invoke"); invoke && invoke->kind == Member::Kind::Method) {
        PushDispatch(L, invoke);  // a callable object: d(...) is d:Invoke(...)
        lua_setfield(L, -2, "__call");
    }
    lua_pushcfunction(L, BoxGc);
    lua_setfield(L, -2, "__gc");
    lua_pushcfunction(L, BoxToString);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, BoxEq);
    lua_setfield(L, -2, "__eq");
    lua_pushstring(L, cls->fullName.empty() ? "object" : cls->fullName.c_str());
    lua_setfield(L, -2, "__name");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, cls);
}

Box* NewBox(lua_State* L, const ClassInfo* cls) {
    auto* cell = static_cast<BoxCell*>(lua_newuserdatauv(L, sizeof(BoxCell), 0));
    cell->tag = &kBoxTag;
    auto* b = new (&cell->box) Box{cls, nullptr, {}, {}, false};
    PushMeta(L, cls);
    lua_setmetatable(L, -2);
    return b;
}

// t[name] as a table, made (plain) when missing; pushed.
void SubTable(lua_State* L, int t, std::string_view name) {
    t = lua_absindex(L, t);
    lua_pushlstring(L, name.data(), name.size());
    if (lua_rawget(L, t) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushlstring(L, name.data(), name.size());
    lua_pushvalue(L, -2);
    lua_rawset(L, t);
}

// Fills the class table on top with the class's statics.
void FillClassTable(lua_State* L, const ClassInfo* cls) {
    const int t = lua_gettop(L);
    lua_newtable(L);  // static properties
    const int props = lua_gettop(L);
    for (const auto& m : cls->members) {
        if (m->kind == Member::Kind::Static) {
            const std::string key = m->name == "__ctor" ? "New" : m->name;
            lua_pushlstring(L, key.data(), key.size());
            PushDispatch(L, m.get());
            lua_rawset(L, t);
        } else if (m->kind == Member::Kind::StaticProperty) {
            lua_pushlstring(L, m->name.data(), m->name.size());
            lua_pushlightuserdata(L, m.get());
            lua_rawset(L, props);
        } else if (m->kind == Member::Kind::Method) {
            // instance methods are reachable on the class too, called with the object first
            lua_pushlstring(L, m->name.data(), m->name.size());
            if (lua_rawget(L, t) == LUA_TNIL) {
                lua_pop(L, 1);
                lua_pushlstring(L, m->name.data(), m->name.size());
                PushDispatch(L, m.get());
                lua_rawset(L, t);
            } else {
                lua_pop(L, 1);
            }
        }
    }
    for (const auto& [name, value] : cls->constants) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushinteger(L, value);
        lua_rawset(L, t);
    }
    lua_createtable(L, 0, 4);  // the class table's metatable
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_pushcclosure(L, StaticIndex, 2);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, props);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_pushcclosure(L, StaticNewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    if (const Member* ctor = cls->Find("__ctor")) {
        PushDispatch(L, ctor, DispatchCall);
        lua_setfield(L, -2, "__call");
    }
    lua_pushfstring(L, "class %s", cls->fullName.c_str());
    lua_pushcclosure(L, [](lua_State* S) -> int {
        lua_pushvalue(S, lua_upvalueindex(1));
        return 1;
    }, 1);
    lua_setfield(L, -2, "__tostring");
    lua_pushlightuserdata(L, const_cast<char*>(&kBoxTag));
    lua_rawseti(L, -2, kBoxTagIndex);
    lua_setmetatable(L, t);
    lua_settop(L, t);
    // the type object's class, for arguments that take a type
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassesKey);
    lua_pushvalue(L, t);
    lua_pushlightuserdata(L, const_cast<ClassInfo*>(cls));
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int UtilIsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    const Box* b = ToBox(L, 1);
    lua_pushboolean(L, b && b->engine && b->ref.IsMissing());
    return 1;
}

int UtilTypeOf(lua_State* L) {  // the class table of an object, nil for others
    const Box* b = ToBox(L, 1);
    if (!b) return lua_pushnil(L), 1;
    const ClassInfo* cls = b->cls;
    if (b->engine && !b->ref.IsMissing()) cls = DynamicClass(b->ref.Get(), cls);
    lua_pushstring(L, cls->fullName.c_str());
    return 1;
}

}  // namespace

int detail::NoFormTakes(lua_State* L, int n) noexcept {
    return NoForm(L, *static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(2))), n);
}

int detail::PushCallFailure(lua_State* L) noexcept {
    return Failure(L, *static_cast<const Member*>(lua_touserdata(L, lua_upvalueindex(2))));
}

void SetMissingObjectFailure(void (*raise)()) { missingObjectFailure.store(raise); }

void RaiseMissingObject() {
    if (void (*raise)() = missingObjectFailure.load()) raise();
    throw LuaException(kMissingObjectText);  // raised in Lua as its text, as a nested Lua error is
}

// ---- descriptions ---------------------------------------------------------------------------------

std::string Member::FullName() const { return (owner ? owner->fullName : std::string("?")) + "." + name; }

Member& ClassInfo::Get(const std::string& name, Member::Kind kind) {
    for (auto& m : members)
        if (m->name == name && m->kind == kind) return *m;
    auto m = std::make_unique<Member>();
    m->name = name;
    m->kind = kind;
    m->owner = this;
    members.push_back(std::move(m));
    return *members.back();
}

const Member* ClassInfo::Find(const std::string& name) const {
    for (const auto& m : members)
        if (m->name == name) return m.get();
    return nullptr;
}

bool ClassInfo::DerivesFrom(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

ClassInfo& ClassFor(std::type_index type) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    auto& slot = r.classes[type];
    if (!slot) {
        slot = std::make_unique<ClassInfo>();
        slot->type = type;
    }
    return *slot;
}

std::vector<const ClassInfo*> NamedClasses() {
    Registry& r = Reg();
    std::vector<const ClassInfo*> out;
    {
        std::lock_guard g(r.lock);
        for (const auto& [t, c] : r.classes)
            if (!c->fullName.empty()) out.push_back(c.get());
    }
    std::sort(out.begin(), out.end(), [](const ClassInfo* a, const ClassInfo* b) { return a->fullName < b->fullName; });
    return out;
}

const ClassInfo* FindClass(std::string_view fullName) {
    Registry& r = Reg();
    std::lock_guard g(r.lock);
    for (const auto& [t, c] : r.classes)
        if (c->fullName == fullName) return c.get();
    return nullptr;
}

const ClassInfo* ClassOfTable(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) return nullptr;
    idx = lua_absindex(L, idx);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassesKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    const auto* cls = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return cls;
}

// ---- userdata -------------------------------------------------------------------------------------

const char* LuaTypeName(lua_State* L, int idx) {
    if (const Box* b = ToBox(L, idx)) return b->cls->fullName.empty() ? "object" : b->cls->fullName.c_str();
    return luaL_typename(L, idx);
}

void* CastBox(const Box* box, const ClassInfo* target) {
    if (!box) return nullptr;
    if (box->engine && box->ref.IsMissing()) return nullptr;
    void* p = box->ptr;
    for (const ClassInfo* c = box->cls; c; c = c->base) {
        if (c == target) return p;
        if (!c->upcast) break;
        p = c->upcast(p);
    }
    if (box->engine && target->fromObject) return target->fromObject(box->ref.Get());
    return nullptr;
}

void PushShared(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<void> owner) {
    Box* b = NewBox(L, cls);
    b->ptr = ptr;
    b->owner = std::move(owner);
}

const ClassInfo* DynamicClass(const engine::Object* obj, const ClassInfo* fallback) {
    static thread_local std::type_index lastType = typeid(void);
    static thread_local const ClassInfo* lastClass = nullptr;
    const std::type_index t = typeid(*obj);
    if (t == lastType && lastClass) return lastClass;
    const ClassInfo& c = ClassFor(t);
    const ClassInfo* out = !c.fullName.empty() && c.fromObject ? &c : nullptr;
    if (out) {
        lastType = t;
        lastClass = out;
        return out;
    }
    if (fallback && !fallback->fullName.empty()) return fallback;
    const ClassInfo& base = ClassOf<engine::Object>();
    return base.fullName.empty() ? fallback : &base;
}

void PushEngine(lua_State* L, const ClassInfo* staticClass, engine::Object* obj, void* asStatic) {
    if (!obj) {
        lua_pushnil(L);
        return;
    }
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kCacheKey) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kCacheKey);
    }
    if (lua_rawgetp(L, -1, obj) == LUA_TUSERDATA) {
        const auto* b = static_cast<const Box*>(lua_touserdata(L, -1));
        if (b->cls && (b->ref.Get() == obj || obj->IsDestroyed())) {
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);
    const ClassInfo* cls = DynamicClass(obj, staticClass);
    Box* b = NewBox(L, cls);
    b->engine = true;
    b->ref = engine::Ref<engine::Object>(obj);
    b->ptr = cls == staticClass ? asStatic : (cls->fromObject ? cls->fromObject(obj) : asStatic);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, obj);
    lua_remove(L, -2);
}

LuaValue EngineValue(lua_State* L, engine::Object* obj) {
    if (!obj) return {};
    PushEngine(L, &ClassOf<engine::Object>(), obj, obj);
    LuaValue v = lua::detail::ReadValue(L, -1);
    lua_pop(L, 1);
    return v;
}

// ---- arrays ---------------------------------------------------------------------------------------

namespace {
const char kArrayTag = 0;
int ArrayGc(lua_State* L) {
    auto* p = static_cast<std::shared_ptr<void>*>(lua_touserdata(L, 1));
    if (p && *p) p->reset();
    return 0;
}
}  // namespace

void PushArrayRef(lua_State* L, std::shared_ptr<void> holder, const void* key, int (*index)(lua_State*),
                  int (*newindex)(lua_State*), int (*len)(lua_State*)) {
    void* mem = lua_newuserdatauv(L, sizeof(std::shared_ptr<void>), 0);
    new (mem) std::shared_ptr<void>(std::move(holder));
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 5);
        lua_pushlightuserdata(L, const_cast<void*>(key));
        lua_rawsetp(L, -2, &kArrayTag);
        lua_pushcfunction(L, index);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, newindex);
        lua_setfield(L, -2, "__newindex");
        lua_pushcfunction(L, len);
        lua_setfield(L, -2, "__len");
        lua_pushcfunction(L, ArrayGc);
        lua_setfield(L, -2, "__gc");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    }
    lua_setmetatable(L, -2);
}

void* ToArrayRef(lua_State* L, int idx, const void* key) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kArrayTag);
    const bool same = lua_touserdata(L, -1) == key;
    lua_pop(L, 2);
    if (!same) return nullptr;
    auto* holder = static_cast<std::shared_ptr<void>*>(lua_touserdata(L, idx));
    return *holder ? holder->get() : nullptr;
}

// ---- installation ---------------------------------------------------------------------------------

void Install(lua_State* L) {
    RegisterEngineBase();
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kClassesKey) != LUA_TTABLE) {
        lua_newtable(L);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kClassesKey);
    }
    lua_pop(L, 1);
    lua_pushglobaltable(L);
    const int g = lua_gettop(L);
    SubTable(L, g, "QN");
    const int root = lua_gettop(L);
    for (const ClassInfo* cls : NamedClasses()) {
        // the path of namespace (and enclosing class) tables, below the root and as globals
        std::string_view name = cls->fullName;
        lua_pushvalue(L, root);
        std::size_t start = 0;
        bool first = true;
        for (;;) {
            const std::size_t dot = name.find('.', start);
            const std::string_view part = name.substr(start, dot == std::string_view::npos ? dot : dot - start);
            if (dot == std::string_view::npos) {
                lua_pushlstring(L, part.data(), part.size());
                if (lua_rawget(L, -2) != LUA_TTABLE) {
                    lua_pop(L, 1);
                    lua_newtable(L);
                    lua_pushlstring(L, part.data(), part.size());
                    lua_pushvalue(L, -2);
                    lua_rawset(L, -4);
                }
                if (!lua_getmetatable(L, -1)) FillClassTable(L, cls);
                else lua_pop(L, 1);
                if (first) {  // a class without namespace is a global too
                    lua_pushlstring(L, part.data(), part.size());
                    lua_pushvalue(L, -2);
                    lua_rawset(L, g);
                }
                lua_pop(L, 2);
                break;
            }
            SubTable(L, -1, part);
            if (first) {
                lua_pushlstring(L, part.data(), part.size());
                lua_pushvalue(L, -2);
                lua_rawset(L, g);
            }
            lua_remove(L, -2);
            first = false;
            start = dot + 1;
        }
    }
    SubTable(L, g, "qnbind");
    lua_pushcfunction(L, UtilIsNull);
    lua_setfield(L, -2, "IsNull");
    lua_pushcfunction(L, UtilTypeOf);
    lua_setfield(L, -2, "typeof");
    lua_settop(L, g - 1);
}

void Install(LuaEnv& env) {
    if (lua_State* L = env.L()) Install(L);
}

}  // namespace lua::bind
