// The object binding: C++ classes, their objects and callbacks as Lua values.
//
// Classes are described once per process (ClassBuilder, usually through QN_LUA_CLASS beside the
// class) and installed into an environment by Install: every class is then a table reached by its
// full name through namespace tables, both as globals (`QuarnCore.ByteBuffer`) and below the root
// table `QN`; `qnbind` is the utility table (`qnbind.IsNull`, `qnbind.typeof`).
//
// Objects cross as userdata:
// - engine objects (classes deriving engine::Object) are held through engine::Ref<Object>; one
//   userdata per live object (a weak-valued cache, so pushing an object twice gives the same Lua
//   value and costs no allocation the second time); `IsNull` is true once the object is destroyed;
// - shared objects are held through std::shared_ptr, which the userdata's __gc drops;
// - value types are copied into the userdata.
// Methods are looked up on the object (inherited members included); overloads of one name are
// chosen by the number of arguments and then by their Lua types, the first that fits in
// registration order. Non-const references to numbers, booleans and strings are out-parameters:
// they take no argument and come back as extra results after the result. Integers are 64-bit Lua
// integers; byte arrays are Lua strings both ways; other vectors and maps cross as references
// (0-based index, `Length`), and a Lua table is converted when one is passed in.
//
// Errors: every bound C function runs its C++ part in an inner function that catches everything,
// and raises the Lua error only after that part's locals are gone. A wrong call raises a Lua error
// that names the member ("QuarnCore.ByteBuffer.WriteInt: ..."). A missing object (nil, or a
// destroyed engine object) given for self, a reference or a raw pointer is refused before the call
// with the null-reference failure (RaiseMissingObject), unless the form is marked AcceptsMissing
// (then a pointer parameter gets null); engine::Ref, shared_ptr and optional parameters take nil as
// their types say. A C++ exception thrown by the
// bound code crosses Lua as an error object holding it (detail::PushException), so a Lua pcall
// catches it and a C++ caller of the surrounding protected call gets the same exception again.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/lua/lua_env.h"

namespace lua::bind {

struct ClassInfo;

// A wrong argument: caught by the dispatcher and raised as a Lua error naming the member.
struct ArgError {
    int index;            // Lua argument number (1-based), 0 for none
    std::string expected;
};

// One Lua argument of a form (self included): the class of an object parameter (a described class
// by pointer, reference, shared_ptr, engine::Ref or value, or a conversion that names one; null for
// numbers, strings, tables, functions and the rest), the form's test of the value in that place, and
// whether a missing object there (nil, a destroyed engine object) is refused with RaiseMissingObject.
struct ArgInfo {
    const ClassInfo* cls = nullptr;
    bool (*fits)(lua_State* L, int i) = nullptr;
    bool refusesMissing = false;
    bool pointer = false;  // a raw pointer to a described class: refuses unless the form takes missing objects
};

// The text of the failure a missing object raises where a parameter takes none (the engine's null
// reference).
inline constexpr const char* kMissingObjectText = "Object reference not set to an instance of an object";
// How a missing object given where none is taken is refused: `raise` throws the failure that the
// framework uses for a null reference (set once at start); none set: a Lua error of
// kMissingObjectText. Either way the script's pcall gets that text.
void SetMissingObjectFailure(void (*raise)());
[[noreturn]] void RaiseMissingObject();

// One callable form of a member.
struct Overload {
    virtual ~Overload() = default;
    int minArgs = 0;  // Lua arguments, self included
    int maxArgs = 0;
    std::vector<ArgInfo> args;  // the maxArgs Lua arguments in order
    // Raw pointer parameters take missing objects as null (AcceptsMissing); else they refuse them.
    bool missingOk = false;
    // Whether the arguments [1, n] fit this form (types only).
    virtual bool Match(lua_State* L, int n) const = 0;
    // Runs it on the arguments [1, n]; gives the number of results pushed. Throws.
    virtual int Call(lua_State* L, int n) const = 0;
    // The C function that makes the whole call when this is its member's only form (upvalue 1 this
    // overload, 2 the member), with no choice of form and no virtual call; null: the general
    // dispatcher serves it.
    lua_CFunction direct = nullptr;
};

struct Member {
    enum class Kind { Method, Static, Property, StaticProperty };
    std::string name;
    Kind kind = Kind::Method;
    const ClassInfo* owner = nullptr;
    std::vector<std::unique_ptr<Overload>> overloads;  // a property's getter is overloads[0]
    std::unique_ptr<Overload> setter;                  // properties; none: read-only
    std::string FullName() const;
};

struct ClassInfo {
    enum class Kind { Static, Engine, Shared, Value, Enum };
    std::string fullName;  // empty: described but not named (not installed)
    Kind kind = Kind::Static;
    std::type_index type = typeid(void);
    const std::type_info* cppType = &typeid(void);
    const ClassInfo* base = nullptr;
    void* (*upcast)(void*) = nullptr;  // this class's pointer to the base's
    void* (*fromObject)(engine::Object*) = nullptr;  // engine classes: the object as this class
    // Component classes made without arguments: a new one added to `go` as GameObject::AddComponent
    // adds it (null when refused).
    engine::Component* (*addTo)(engine::GameObject* go) = nullptr;
    std::vector<std::unique_ptr<Member>> members;
    std::vector<std::pair<std::string, std::int64_t>> constants;  // raw values of the class table
    // Member by name and kind; created when missing.
    Member& Get(const std::string& name, Member::Kind kind);
    const Member* Find(const std::string& name) const;
    bool DerivesFrom(const ClassInfo* other) const;
};

// Registry of every described class (process-wide, filled before environments are made).
ClassInfo& ClassFor(std::type_index type);
template <class T>
ClassInfo& ClassOf() {
    static ClassInfo& info = ClassFor(typeid(T));
    return info;
}
// Every class that has a name, ordered by name.
std::vector<const ClassInfo*> NamedClasses();
const ClassInfo* FindClass(std::string_view fullName);

// The class whose class table is at `idx` (a type object passed as an argument); null for others.
const ClassInfo* ClassOfTable(lua_State* L, int idx);

// Makes every named class reachable in `L` (again after a wipe of the globals: it only fills in
// what is missing). Also sets up the utility table.
void Install(lua_State* L);
void Install(LuaEnv& env);

// ---- userdata -------------------------------------------------------------------------------------

struct Box {
    const ClassInfo* cls;
    void* ptr;                        // pointer of cls's type
    engine::Ref<engine::Object> ref;  // engine objects
    std::shared_ptr<void> owner;      // shared objects and copied values
    bool engine;
};

namespace detail {
// A box's userdata is a BoxCell: the Box, then the address of kBoxTag. Only a full userdata of
// exactly this size whose tag word holds that address is a box: no script can make one (a light
// userdata has no size, a foreign userdata neither the size nor the tag).
extern const char kBoxTag;
struct BoxCell {
    Box box;
    const char* tag;
};
}  // namespace detail

// The box at `idx`; null for anything else (also for a box its finalizer has run on).
inline Box* ToBox(lua_State* L, int idx) {
    void* p = lua_touserdata(L, idx);  // full or light userdata; null for every other value
    if (!p || lua_rawlen(L, idx) != sizeof(detail::BoxCell)) return nullptr;  // a light one has length 0
    auto* cell = static_cast<detail::BoxCell*>(p);
    return cell->tag == &detail::kBoxTag && cell->box.cls ? &cell->box : nullptr;
}
// The object at `idx` as a `target`-class pointer: null for nil, for a destroyed engine object, or
// (with `fits` false) for a value of another class.
void* CastBox(const Box* box, const ClassInfo* target);
// Pushes a new userdata for `ptr` of class `cls` (shared or value: `owner` holds it).
void PushShared(lua_State* L, const ClassInfo* cls, void* ptr, std::shared_ptr<void> owner);
// Pushes the engine object (the cached userdata when there is one); nil for null.
void PushEngine(lua_State* L, const ClassInfo* staticClass, engine::Object* obj, void* asStatic);
// The engine object as a value of L's environment, typed by its dynamic class as pushing it is;
// nil for null.
LuaValue EngineValue(lua_State* L, engine::Object* obj);
// The registered class of an engine object's dynamic type, or `fallback`.
const ClassInfo* DynamicClass(const engine::Object* obj, const ClassInfo* fallback);
const char* LuaTypeName(lua_State* L, int idx);

// ---- conversions ----------------------------------------------------------------------------------

template <class T, class = void>
struct Conv;  // Is(L, i), Get(L, i), Push(L, v), Name(), Nilable

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T>
inline constexpr bool kEngine = std::is_base_of_v<engine::Object, T>;
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};
}  // namespace detail

// Higher layers that give a class template its own Conv specialise this to keep it from being read
// as a described class by value (delegates are recognised by their Signature).
template <class T>
struct HasOwnConv : std::false_type {};

namespace detail {
template <class T>
inline constexpr bool kOwnConv = IsVector<T>::value || IsMap<T>::value || IsSharedPtr<T>::value ||
                                 IsOptional<T>::value || IsRef<T>::value || HasOwnConv<T>::value ||
                                 requires { typename T::Signature; };
}  // namespace detail

template <>
struct Conv<bool> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "boolean"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TBOOLEAN && !lua_isnoneornil(L, i)) throw ArgError{i, Name()};
        return lua_toboolean(L, i) != 0;
    }
    static void Push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
};

template <class T>
struct Conv<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "integer"; }
    static bool Is(lua_State* L, int i) {
        if (lua_isinteger(L, i)) return true;
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        const lua_Number d = lua_tonumber(L, i);
        return std::isfinite(d) && std::trunc(d) == d;
    }
    static T Get(lua_State* L, int i) {
        int ok = 0;
        const lua_Integer v = lua_tointegerx(L, i, &ok);
        if (ok && lua_type(L, i) == LUA_TNUMBER) return static_cast<T>(v);
        throw ArgError{i, Name()};
    }
    static void Push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
};

template <class T>
struct Conv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "number"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) throw ArgError{i, Name()};
        return static_cast<T>(lua_tonumber(L, i));
    }
    static void Push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
};

template <>
struct Conv<std::string_view> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view Get(lua_State* L, int i) {
        const int t = lua_type(L, i);
        if (t != LUA_TSTRING && t != LUA_TNUMBER) throw ArgError{i, Name()};
        std::size_t n = 0;
        const char* s = lua_tolstring(L, i, &n);  // a number argument becomes its text in place
        return {s, n};
    }
    static void Push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Conv<std::string> {
    static constexpr bool Nilable = false;
    static const char* Name() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string Get(lua_State* L, int i) { return std::string(Conv<std::string_view>::Get(L, i)); }
    static void Push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
};

template <>
struct Conv<const char*> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "string"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnoneornil(L, i); }
    static const char* Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        return Conv<std::string_view>::Get(L, i).data();
    }
    static void Push(lua_State* L, const char* v) {
        if (v) lua_pushstring(L, v);
        else lua_pushnil(L);
    }
};

template <class T>
struct Conv<std::optional<T>> {
    static constexpr bool Nilable = true;
    static const char* Name() { return Conv<T>::Name(); }
    static bool Is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Conv<T>::Is(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Conv<T>::Get(L, i);
    }
    static void Push(lua_State* L, const std::optional<T>& v) {
        if (v) Conv<T>::Push(L, *v);
        else lua_pushnil(L);
    }
};

// Byte arrays: Lua strings.
template <>
struct Conv<std::vector<std::uint8_t>> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "string (bytes)"; }
    static bool Is(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING || lua_isnoneornil(L, i); }
    static std::vector<std::uint8_t> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TSTRING) throw ArgError{i, Name()};
        std::size_t n = 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &n));
        return std::vector<std::uint8_t>(s, s + n);
    }
    static void Push(lua_State* L, const std::vector<std::uint8_t>& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

template <>
struct Conv<std::shared_ptr<std::vector<std::uint8_t>>> {
    using Array = std::shared_ptr<std::vector<std::uint8_t>>;
    static constexpr bool Nilable = true;
    static const char* Name() { return "string (bytes)"; }
    static bool Is(lua_State* L, int i) { return Conv<std::vector<std::uint8_t>>::Is(L, i); }
    static Array Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        return std::make_shared<std::vector<std::uint8_t>>(Conv<std::vector<std::uint8_t>>::Get(L, i));
    }
    static void Push(lua_State* L, const Array& v) {
        if (v) Conv<std::vector<std::uint8_t>>::Push(L, *v);
        else lua_pushnil(L);
    }
};

template <>
struct Conv<std::span<const std::uint8_t>> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "string (bytes)"; }
    static bool Is(lua_State* L, int i) { return Conv<std::vector<std::uint8_t>>::Is(L, i); }
    static std::span<const std::uint8_t> Get(lua_State* L, int i) {  // valid while the argument is
        if (lua_isnoneornil(L, i)) return {};
        if (lua_type(L, i) != LUA_TSTRING) throw ArgError{i, Name()};
        std::size_t n = 0;
        const auto* s = reinterpret_cast<const std::uint8_t*>(lua_tolstring(L, i, &n));
        return {s, n};
    }
    static void Push(lua_State* L, std::span<const std::uint8_t> v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
};

// Lua values held from C++.
template <>
struct Conv<LuaValue> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "any value"; }
    static bool Is(lua_State*, int) { return true; }
    static LuaValue Get(lua_State* L, int i) { return lua::detail::ReadValue(L, i); }
    static void Push(lua_State* L, const LuaValue& v) { lua::detail::PushValue(L, v); }
};
template <>
struct Conv<LuaTable> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "table"; }
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || lua_isnoneornil(L, i); }
    static LuaTable Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_istable(L, i)) throw ArgError{i, Name()};
        return *lua::detail::ReadValue(L, i).AsTable();
    }
    static void Push(lua_State* L, const LuaTable& v) {
        if (!v.Push()) lua_pushnil(L);
    }
};
template <>
struct Conv<LuaFunction> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "function"; }
    static bool Is(lua_State* L, int i) { return lua_isfunction(L, i) || lua_isnoneornil(L, i); }
    static LuaFunction Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (!lua_isfunction(L, i)) throw ArgError{i, Name()};
        return *lua::detail::ReadValue(L, i).AsFunction();
    }
    static void Push(lua_State* L, const LuaFunction& v) {
        if (!v.Push()) lua_pushnil(L);
    }
};

// The class and pointer under which a shared object crosses: its dynamic class when that is
// described (the most derived object's address is that class's pointer), else T.
template <class T>
std::pair<const ClassInfo*, void*> SharedClassOf(T* p) {
    if constexpr (std::is_polymorphic_v<T>) {
        const ClassInfo& c = ClassFor(typeid(*p));
        if (&c != &ClassOf<T>() && !c.fullName.empty() && c.DerivesFrom(&ClassOf<T>()))
            return {&c, dynamic_cast<void*>(p)};
    }
    return {&ClassOf<T>(), static_cast<void*>(const_cast<std::remove_const_t<T>*>(p))};
}

// Described classes, by pointer (nil is null), reference, shared_ptr, engine::Ref or value.
template <class T>
struct ObjectConv {
    static constexpr bool Nilable = true;
    static const ClassInfo* ObjectClass() { return &ClassOf<T>(); }
    static const char* Name() {
        const std::string& n = ClassOf<T>().fullName;
        return n.empty() ? "object" : n.c_str();
    }
    static bool Is(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return true;
        const Box* b = ToBox(L, i);
        return b && b->cls->DerivesFrom(&ClassOf<T>());
    }
    static T* Ptr(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return nullptr;
        const Box* b = ToBox(L, i);
        if (!b) throw ArgError{i, Name()};
        if (b->cls == &ClassOf<T>()) {
            if (b->engine && b->ref.IsMissing()) return nullptr;
            return static_cast<T*>(b->ptr);
        }
        if (!b->cls->DerivesFrom(&ClassOf<T>())) throw ArgError{i, Name()};
        return static_cast<T*>(CastBox(b, &ClassOf<T>()));
    }
    static void PushPtr(lua_State* L, T* p) {
        if (!p) {
            lua_pushnil(L);
            return;
        }
        if constexpr (detail::kEngine<T>) {
            PushEngine(L, &ClassOf<T>(), static_cast<engine::Object*>(p), p);
        } else if constexpr (requires { p->shared_from_this(); }) {
            auto sp = std::static_pointer_cast<T>(p->shared_from_this());
            const auto [cls, ptr] = SharedClassOf(p);
            PushShared(L, cls, ptr, std::move(sp));
        } else {
            const auto [cls, ptr] = SharedClassOf(p);
            PushShared(L, cls, ptr, nullptr);  // borrowed: the C++ side keeps it alive
        }
    }
};

template <class T>
    requires std::is_class_v<T>
struct Conv<T*, void> : ObjectConv<T> {
    static T* Get(lua_State* L, int i) { return ObjectConv<T>::Ptr(L, i); }
    static void Push(lua_State* L, T* p) { ObjectConv<T>::PushPtr(L, p); }
};
template <class T>
    requires std::is_class_v<T>
struct Conv<const T*, void> : Conv<T*> {};

template <class T>
struct Conv<engine::Ref<T>> : ObjectConv<T> {
    static engine::Ref<T> Get(lua_State* L, int i) { return engine::Ref<T>(ObjectConv<T>::Ptr(L, i)); }
    static void Push(lua_State* L, const engine::Ref<T>& r) { ObjectConv<T>::PushPtr(L, r.Get()); }
};

template <class T>
struct Conv<std::shared_ptr<T>, std::enable_if_t<!std::is_same_v<T, std::vector<std::uint8_t>>>> : ObjectConv<T> {
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        T* p = ObjectConv<T>::Ptr(L, i);
        if (!p) return nullptr;
        if constexpr (detail::kEngine<T>) {
            return std::shared_ptr<T>(p->shared_from_this(), p);
        }
        const Box* b = ToBox(L, i);
        if (b->owner) return std::shared_ptr<T>(b->owner, p);
        if constexpr (requires { p->shared_from_this(); }) return std::static_pointer_cast<T>(p->shared_from_this());
        throw ArgError{i, std::string(ObjectConv<T>::Name()) + " owned by Lua"};
    }
    static void Push(lua_State* L, const std::shared_ptr<T>& p) {
        if (!p) lua_pushnil(L);
        else if constexpr (detail::kEngine<T>) ObjectConv<T>::PushPtr(L, p.get());  // one Lua value per object
        else {
            const auto [cls, ptr] = SharedClassOf(p.get());
            PushShared(L, cls, ptr, p);
        }
    }
};

// Anything else that is a described class by value (value types: copied).
template <class T>
struct Conv<T, std::enable_if_t<std::is_class_v<T> && !detail::kOwnConv<T> && std::is_copy_constructible_v<T>>>
    : ObjectConv<T> {
    static constexpr bool Nilable = false;
    static T Get(lua_State* L, int i) {
        T* p = ObjectConv<T>::Ptr(L, i);
        if (!p) throw ArgError{i, ObjectConv<T>::Name()};
        return *p;
    }
    static void Push(lua_State* L, const T& v) {
        auto copy = std::make_shared<T>(v);
        T* p = copy.get();
        PushShared(L, &ClassOf<T>(), p, std::move(copy));
    }
};

// ---- arrays and maps as references ----------------------------------------------------------------

// A Lua reference to a C++ vector: a[0] .. a[Length - 1], a.Length, #a; writes a[i] = v in range.
template <class V>
struct ArrayRef {
    std::shared_ptr<V> items;
};
template <class K, class V, class M>
struct MapRef {
    std::shared_ptr<M> items;
};

void PushArrayRef(lua_State* L, std::shared_ptr<void> holder, const void* key,
                  int (*index)(lua_State*), int (*newindex)(lua_State*), int (*len)(lua_State*));
void* ToArrayRef(lua_State* L, int idx, const void* key);  // the shared_ptr<void> inside, or null

template <class V>
struct ArrayOps {
    using Elem = typename V::value_type;
    static inline const char key = 0;
    static std::shared_ptr<V>& Items(lua_State* L, int i) {
        return *static_cast<std::shared_ptr<V>*>(ToArrayRef(L, i, &key));
    }
    static int IndexBody(lua_State* L) noexcept;
    static int Index(lua_State* L) {
        const int r = IndexBody(L);
        return r < 0 ? lua_error(L) : r;
    }
    static int NewIndexBody(lua_State* L) noexcept;
    static int NewIndex(lua_State* L) {
        const int r = NewIndexBody(L);
        return r < 0 ? lua_error(L) : r;
    }
    static int Len(lua_State* L) {
        lua_pushinteger(L, static_cast<lua_Integer>(Items(L, 1)->size()));
        return 1;
    }
};

template <class T>
struct Conv<T, std::enable_if_t<detail::IsVector<T>::value && !std::is_same_v<T, std::vector<std::uint8_t>>>> {
    using Elem = typename T::value_type;
    static constexpr bool Nilable = true;
    static const char* Name() { return "array"; }
    static bool Is(lua_State* L, int i) {
        return lua_isnoneornil(L, i) || lua_istable(L, i) || ToArrayRef(L, i, &ArrayOps<T>::key);
    }
    static T Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (void* p = ToArrayRef(L, i, &ArrayOps<T>::key)) return **static_cast<std::shared_ptr<T>*>(p);
        if (!lua_istable(L, i)) throw ArgError{i, Name()};
        T out;
        const auto n = static_cast<lua_Integer>(lua_rawlen(L, i));
        out.reserve(static_cast<std::size_t>(n));
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, i, k);
            try {
                out.push_back(Conv<Elem>::Get(L, -1));
            } catch (ArgError&) {
                lua_pop(L, 1);
                throw ArgError{i, std::string("array of ") + Conv<Elem>::Name()};
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const T& v) {
        PushArrayRef(L, std::make_shared<std::shared_ptr<T>>(std::make_shared<T>(v)), &ArrayOps<T>::key,
                     &ArrayOps<T>::Index, &ArrayOps<T>::NewIndex, &ArrayOps<T>::Len);
    }
};

template <class V>
int ArrayOps<V>::IndexBody(lua_State* L) noexcept {
    try {
        auto& items = Items(L, 1);
        if (lua_type(L, 2) == LUA_TSTRING) {
            if (std::string_view(lua_tostring(L, 2)) == "Length") {
                lua_pushinteger(L, static_cast<lua_Integer>(items->size()));
                return 1;
            }
            lua_pushnil(L);
            return 1;
        }
        int ok = 0;
        const lua_Integer k = lua_tointegerx(L, 2, &ok);
        if (!ok || k < 0 || static_cast<std::size_t>(k) >= items->size()) {
            lua_pushnil(L);
            return 1;
        }
        Conv<Elem>::Push(L, (*items)[static_cast<std::size_t>(k)]);
        return 1;
    } catch (...) {
        lua::detail::PushException(L, std::current_exception());
        return -1;
    }
}

template <class V>
int ArrayOps<V>::NewIndexBody(lua_State* L) noexcept {
    try {
        auto& items = Items(L, 1);
        int ok = 0;
        const lua_Integer k = lua_tointegerx(L, 2, &ok);
        if (!ok || k < 0 || static_cast<std::size_t>(k) >= items->size()) {
            lua_pushliteral(L, "array index out of range");
            return -1;
        }
        if constexpr (std::is_same_v<Elem, bool>) {
            (*items)[static_cast<std::size_t>(k)] = Conv<bool>::Get(L, 3);
        } else {
            (*items)[static_cast<std::size_t>(k)] = Conv<Elem>::Get(L, 3);
        }
        return 0;
    } catch (ArgError& e) {
        lua_pushfstring(L, "array element expects %s", e.expected.c_str());
        return -1;
    } catch (...) {
        lua::detail::PushException(L, std::current_exception());
        return -1;
    }
}

template <class M>
struct MapOps {
    using Key = typename M::key_type;
    using Val = typename M::mapped_type;
    static inline const char key = 0;
    static std::shared_ptr<M>& Items(lua_State* L, int i) {
        return *static_cast<std::shared_ptr<M>*>(ToArrayRef(L, i, &key));
    }
    static int IndexBody(lua_State* L) noexcept {
        try {
            auto& items = Items(L, 1);
            if (lua_type(L, 2) == LUA_TSTRING && std::string_view(lua_tostring(L, 2)) == "Count" &&
                !std::is_same_v<Key, std::string>) {
                lua_pushinteger(L, static_cast<lua_Integer>(items->size()));
                return 1;
            }
            if (!Conv<Key>::Is(L, 2)) {
                lua_pushnil(L);
                return 1;
            }
            auto it = items->find(Conv<Key>::Get(L, 2));
            if (it == items->end()) lua_pushnil(L);
            else Conv<Val>::Push(L, it->second);
            return 1;
        } catch (...) {
            lua::detail::PushException(L, std::current_exception());
            return -1;
        }
    }
    static int Index(lua_State* L) {
        const int r = IndexBody(L);
        return r < 0 ? lua_error(L) : r;
    }
    static int NewIndexBody(lua_State* L) noexcept {
        try {
            auto& items = Items(L, 1);
            if (lua_isnil(L, 3)) items->erase(Conv<Key>::Get(L, 2));
            else (*items)[Conv<Key>::Get(L, 2)] = Conv<Val>::Get(L, 3);
            return 0;
        } catch (ArgError& e) {
            lua_pushfstring(L, "map entry expects %s", e.expected.c_str());
            return -1;
        } catch (...) {
            lua::detail::PushException(L, std::current_exception());
            return -1;
        }
    }
    static int NewIndex(lua_State* L) {
        const int r = NewIndexBody(L);
        return r < 0 ? lua_error(L) : r;
    }
    static int Len(lua_State* L) {
        lua_pushinteger(L, static_cast<lua_Integer>(Items(L, 1)->size()));
        return 1;
    }
};

template <class T>
struct Conv<T, std::enable_if_t<detail::IsMap<T>::value>> {
    static constexpr bool Nilable = true;
    static const char* Name() { return "map"; }
    static bool Is(lua_State* L, int i) {
        return lua_isnoneornil(L, i) || lua_istable(L, i) || ToArrayRef(L, i, &MapOps<T>::key);
    }
    static T Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return {};
        if (void* p = ToArrayRef(L, i, &MapOps<T>::key)) return **static_cast<std::shared_ptr<T>*>(p);
        if (!lua_istable(L, i)) throw ArgError{i, Name()};
        T out;
        const int t = lua_absindex(L, i);
        lua_pushnil(L);
        while (lua_next(L, t)) {  // a key of the wrong type is refused before the next step
            try {
                out[Conv<typename T::key_type>::Get(L, -2)] = Conv<typename T::mapped_type>::Get(L, -1);
            } catch (ArgError&) {
                lua_pop(L, 2);
                throw ArgError{i, "map"};
            }
            lua_pop(L, 1);
        }
        return out;
    }
    static void Push(lua_State* L, const T& v) {
        PushArrayRef(L, std::make_shared<std::shared_ptr<T>>(std::make_shared<T>(v)), &MapOps<T>::key,
                     &MapOps<T>::Index, &MapOps<T>::NewIndex, &MapOps<T>::Len);
    }
};

// ---- calling C++ from Lua -------------------------------------------------------------------------

namespace detail {

template <class P>
using Plain = std::remove_cv_t<std::remove_reference_t<P>>;

// A non-const reference to a number, boolean or string: an out-parameter.
template <class P>
inline constexpr bool kOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                             (std::is_arithmetic_v<Plain<P>> || std::is_same_v<Plain<P>, std::string>);

template <class P>
using Stored = std::conditional_t<std::is_same_v<Plain<P>, std::string_view>, std::string_view, Plain<P>>;

// How a parameter of type P is read: references to described classes come from pointers.
template <class P>
struct Param {
    static constexpr bool kByPtr = std::is_lvalue_reference_v<P> && std::is_class_v<Plain<P>> && !kOut<P> &&
                                   !std::is_same_v<Plain<P>, std::string> && !IsVector<Plain<P>>::value &&
                                   !IsMap<Plain<P>>::value && !IsSharedPtr<Plain<P>>::value &&
                                   !std::is_same_v<Plain<P>, LuaValue> && !std::is_same_v<Plain<P>, LuaTable> &&
                                   !std::is_same_v<Plain<P>, LuaFunction> &&
                                   !requires { typename Plain<P>::Signature; } &&
                                   !std::is_same_v<Plain<P>, std::span<const std::uint8_t>> &&
                                   (std::is_base_of_v<engine::Object, Plain<P>> || !std::is_copy_constructible_v<Plain<P>> ||
                                    !std::is_const_v<std::remove_reference_t<P>>);
    using C = std::conditional_t<kByPtr, Plain<P>*, Stored<P>>;
    // A raw pointer to a described class: null only where the form takes missing objects.
    static constexpr bool kObjectPtr = !kByPtr && std::is_pointer_v<C> && requires { Conv<C>::ObjectClass(); };
    static bool Is(lua_State* L, int i) {
        if constexpr (kByPtr) return !lua_isnoneornil(L, i) && Conv<C>::Is(L, i);
        else return Conv<C>::Is(L, i);
    }
    // A value of another type is refused by the conversion (ArgError); a missing object (nil or
    // destroyed: the conversion's null) by RaiseMissingObject, unless `missingOk` for a pointer.
    static C Get(lua_State* L, int i, [[maybe_unused]] bool missingOk) {
        if constexpr (kByPtr || kObjectPtr) {
            C p = Conv<C>::Get(L, i);
            if (!p && (kByPtr || !missingOk)) RaiseMissingObject();
            return p;
        } else {
            return Conv<C>::Get(L, i);
        }
    }
    static decltype(auto) Use(C& v) {
        if constexpr (kByPtr) return static_cast<P>(*v);
        else return static_cast<std::conditional_t<std::is_lvalue_reference_v<P>, C&, C&&>>(v);
    }
    static constexpr bool Nilable = !kByPtr && Conv<C>::Nilable;
};

template <class... P>
struct Params {
    static constexpr int kIn = (0 + ... + (kOut<P> ? 0 : 1));
    // Lua index offset of parameter I among the in-parameters.
    template <std::size_t I>
    static constexpr int InIndex() {
        constexpr bool outs[] = {kOut<P>..., false};
        int k = 0;
        for (std::size_t j = 0; j < I; ++j) k += outs[j] ? 0 : 1;
        return k;
    }
    // The fewest Lua arguments: trailing in-parameters that take nil may be left out.
    static constexpr int MinIn() {
        constexpr bool outs[] = {kOut<P>..., false};
        constexpr bool nil[] = {Param<P>::Nilable..., false};
        int n = kIn;
        for (int j = static_cast<int>(sizeof...(P)) - 1; j >= 0; --j) {
            if (outs[j]) continue;
            if (!nil[j]) break;
            --n;
        }
        return n;
    }
};

// The description of the in-parameters P... as Lua arguments.
template <class C>
const ClassInfo* ObjectClassOf() {
    if constexpr (requires { Conv<C>::ObjectClass(); }) return Conv<C>::ObjectClass();
    else return nullptr;
}
template <class... P>
std::vector<ArgInfo> DescribeArgs() {
    std::vector<ArgInfo> out;
    out.reserve(Params<P...>::kIn);
    (
        [&] {
            if constexpr (!kOut<P>)
                out.push_back({ObjectClassOf<typename Param<P>::C>(), &Param<P>::Is,
                               Param<P>::kByPtr || Param<P>::kObjectPtr, Param<P>::kObjectPtr});
        }(),
        ...);
    return out;
}

template <class R>
int PushResult(lua_State* L, R&& r) {
    using D = Plain<R>;
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        Conv<const char*>::Push(L, r);
    } else if constexpr (std::is_pointer_v<D>) {
        using E = std::remove_const_t<std::remove_pointer_t<D>>;
        Conv<E*>::Push(L, const_cast<E*>(r));
    } else if constexpr (std::is_lvalue_reference_v<R> && std::is_class_v<D> && !kOwnConv<D> &&
                         (!std::is_copy_constructible_v<D> || std::is_polymorphic_v<D>)) {
        Conv<D*>::Push(L, const_cast<D*>(&r));
    } else {
        Conv<D>::Push(L, r);
    }
    return 1;
}

template <class... P>
struct ArgsOf {};

// Calls `f` with the Lua arguments from `first`, pushes the result and the out-parameters.
template <class R, class... P, class F, std::size_t... I>
int Invoke(lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] bool missingOk, const F& f,
           std::index_sequence<I...>) {
    using Ps = Params<P...>;
    std::tuple<typename Param<P>::C...> args{[&]() -> typename Param<P>::C {
        if constexpr (kOut<P>) return typename Param<P>::C{};
        else return Param<P>::Get(L, first + Ps::template InIndex<I>(), missingOk);
    }()...};
    int n = 0;
    if constexpr (std::is_void_v<R>) {
        f(Param<P>::Use(std::get<I>(args))...);
    } else {
        n += PushResult<R>(L, f(Param<P>::Use(std::get<I>(args))...));
    }
    (
        [&] {
            if constexpr (kOut<P>) {
                Conv<Plain<P>>::Push(L, std::get<I>(args));
                ++n;
            }
        }(),
        ...);
    return n;
}

template <class... P, std::size_t... I>
bool MatchArgs([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, [[maybe_unused]] int n, std::index_sequence<I...>) {
    using Ps = Params<P...>;
    return ([&] {
        if constexpr (kOut<P>) return true;
        else {
            const int idx = first + Ps::template InIndex<I>();
            return idx > n ? Param<P>::Nilable : Param<P>::Is(L, idx);
        }
    }() && ...);
}

// Function traits: free functions, member functions, lambdas.
template <class F>
struct Fn : Fn<decltype(&F::operator())> {
    static constexpr bool kMember = false;
};
template <class R, class... P>
struct Fn<R (*)(P...)> {
    using Ret = R;
    using Args = ArgsOf<P...>;
    static constexpr bool kMember = false;
};
template <class R, class... P>
struct Fn<R (*)(P...) noexcept> : Fn<R (*)(P...)> {};
template <class R, class C, class... P>
struct Fn<R (C::*)(P...)> {
    using Ret = R;
    using Self = C;
    using Args = ArgsOf<P...>;
    static constexpr bool kMember = true;
};
template <class R, class C, class... P>
struct Fn<R (C::*)(P...) const> : Fn<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct Fn<R (C::*)(P...) noexcept> : Fn<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct Fn<R (C::*)(P...) const noexcept> : Fn<R (C::*)(P...)> {};
// For a member's sole form called through Overload::direct (upvalue 2 the member): the general
// dispatcher's error for `n` arguments that the form does not take, and, inside a catch handler,
// the error object for the exception being handled. Each pushes it and gives -1.
int NoFormTakes(lua_State* L, int n) noexcept;
int PushCallFailure(lua_State* L) noexcept;

// The direct entry of overload O (a final class): the arity test, then O's Call.
template <class O>
int DirectBody(lua_State* L) noexcept {
    const auto* o = static_cast<const O*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int n = lua_gettop(L);
    if (n < o->minArgs || n > o->maxArgs) return NoFormTakes(L, n);
    try {
        return o->O::Call(L, n);
    } catch (...) {
        return PushCallFailure(L);
    }
}
template <class O>
int Direct(lua_State* L) {  // no C++ local is alive when the error is raised
    const int r = DirectBody<O>(L);
    return r < 0 ? lua_error(L) : r;
}

template <class F, class Args>
struct FreeOverload;

// A free function (static method, constructor or facade method whose first parameter is self).
template <class F, class... P>
struct FreeOverload<F, ArgsOf<P...>> final : Overload {
    F f;
    explicit FreeOverload(F fn) : f(std::move(fn)) {
        minArgs = Params<P...>::MinIn();
        maxArgs = Params<P...>::kIn;
        args = DescribeArgs<P...>();
        direct = &Direct<FreeOverload>;
    }
    bool Match(lua_State* L, int n) const override {
        return MatchArgs<P...>(L, 1, n, std::index_sequence_for<P...>{});
    }
    int Call(lua_State* L, int) const override {
        using R = decltype(std::declval<const F&>()(std::declval<P>()...));
        return Invoke<R, P...>(L, 1, missingOk, f, std::index_sequence_for<P...>{});
    }
};

template <class C, class M, class Args>
struct MemberOverload;

template <class C, class M, class... P>
struct MemberOverload<C, M, ArgsOf<P...>> final : Overload {
    M m;
    explicit MemberOverload(M method) : m(method) {
        minArgs = 1 + Params<P...>::MinIn();
        maxArgs = 1 + Params<P...>::kIn;
        args = DescribeArgs<C&, P...>();
        direct = &Direct<MemberOverload>;
    }
    bool Match(lua_State* L, int n) const override {
        return Param<C&>::Is(L, 1) && MatchArgs<P...>(L, 2, n, std::index_sequence_for<P...>{});
    }
    int Call(lua_State* L, int) const override {
        C* self = Conv<C*>::Get(L, 1);
        if (!self) RaiseMissingObject();
        using R = typename Fn<M>::Ret;
        auto bound = [self, this](auto&&... a) -> R { return (self->*m)(std::forward<decltype(a)>(a)...); };
        return Invoke<R, P...>(L, 2, missingOk, bound, std::index_sequence_for<P...>{});
    }
};

}  // namespace detail

// A function (or member function) whose raw pointer parameters take missing objects: nil and
// destroyed engine objects reach it as null. For the functions that give a missing object a meaning
// (a missing target's result, a test for null); the pointer parameters of every other form refuse
// one (RaiseMissingObject). References never take one.
template <class F>
struct TakesMissing {
    F f;
};
template <class F>
TakesMissing<std::decay_t<F>> AcceptsMissing(F f) {
    return {std::move(f)};
}

namespace detail {
template <class F>
struct IsTakesMissing : std::false_type {};
template <class F>
struct IsTakesMissing<TakesMissing<F>> : std::true_type {};

inline std::unique_ptr<Overload> TakingMissing(std::unique_ptr<Overload> o) {
    o->missingOk = true;
    for (ArgInfo& a : o->args)
        if (a.pointer) a.refusesMissing = false;
    return o;
}

template <class F>
std::unique_ptr<Overload> MakeFree(F f) {
    using D = std::decay_t<F>;
    if constexpr (IsTakesMissing<D>::value) {
        return TakingMissing(MakeFree(std::move(f.f)));
    } else if constexpr (std::is_pointer_v<D>) {
        return std::make_unique<FreeOverload<D, typename Fn<D>::Args>>(f);
    } else {
        using Op = decltype(&D::operator());
        return std::make_unique<FreeOverload<D, typename Fn<Op>::Args>>(std::move(f));
    }
}

template <class C, class M>
std::unique_ptr<Overload> MakeMember(M m) {
    return std::make_unique<MemberOverload<C, M, typename Fn<M>::Args>>(m);
}

// A form of an instance member of C: a member function of C or a free function taking the object
// first, either of them marked with AcceptsMissing.
template <class C, class F>
std::unique_ptr<Overload> MakeForm(F f) {
    if constexpr (IsTakesMissing<F>::value) return TakingMissing(MakeForm<C>(std::move(f.f)));
    else if constexpr (std::is_member_function_pointer_v<F>) return MakeMember<C>(f);
    else return MakeFree(std::move(f));
}

}  // namespace detail

// Builds the description of class T. Members of one name added several times are overloads.
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string fullName) : info_(ClassOf<T>()) {
        info_.fullName = std::move(fullName);
        info_.type = typeid(T);
        info_.cppType = &typeid(T);
        if constexpr (std::is_enum_v<T>) info_.kind = ClassInfo::Kind::Enum;
        else if constexpr (detail::kEngine<T>) {
            info_.kind = ClassInfo::Kind::Engine;
            info_.fromObject = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
            if constexpr (std::is_base_of_v<engine::Component, T> && !std::is_same_v<T, engine::Transform> &&
                          !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info_.addTo = [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<T>(); };
        }
        else if constexpr (std::is_class_v<T> && std::is_copy_constructible_v<T> && !std::is_polymorphic_v<T>)
            info_.kind = ClassInfo::Kind::Value;
        else info_.kind = ClassInfo::Kind::Shared;
    }
    // No objects of this class cross into Lua (static members only).
    ClassBuilder& Static() {
        info_.kind = ClassInfo::Kind::Static;
        return *this;
    }
    ClassBuilder& Shared() {
        info_.kind = ClassInfo::Kind::Shared;
        return *this;
    }
    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &ClassOf<B>();
        info_.upcast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }
    // A constructor: `T(A...)` pushed as a shared object (engine objects use a factory instead).
    template <class... A>
    ClassBuilder& Ctor() {
        info_.Get("__ctor", Member::Kind::Static)
            .overloads.push_back(detail::MakeFree([](A... a) { return std::make_shared<T>(std::forward<A>(a)...); }));
        return *this;
    }
    // A constructor given as a factory function.
    template <class F>
    ClassBuilder& Ctor(F f) {
        info_.Get("__ctor", Member::Kind::Static).overloads.push_back(detail::MakeFree(std::move(f)));
        return *this;
    }
    // An instance method: a member function of T, or a free function whose first parameter is the
    // object (a facade method offered on the target kind).
    template <class F>
    ClassBuilder& Method(const std::string& name, F f) {
        info_.Get(name, Member::Kind::Method).overloads.push_back(detail::MakeForm<T>(std::move(f)));
        return *this;
    }
    template <class F>
    ClassBuilder& StaticMethod(const std::string& name, F f) {
        info_.Get(name, Member::Kind::Static).overloads.push_back(detail::MakeFree(std::move(f)));
        return *this;
    }
    // An instance property from a getter (and a setter), each a member function or a free function
    // taking the object first. A pointer value may be set to nil (the setter takes missing objects).
    template <class G>
    ClassBuilder& Property(const std::string& name, G get) {
        info_.Get(name, Member::Kind::Property).overloads.push_back(detail::MakeForm<T>(std::move(get)));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& Property(const std::string& name, G get, S set) {
        Property(name, std::move(get));
        info_.Get(name, Member::Kind::Property).setter = detail::MakeForm<T>(AcceptsMissing(std::move(set)));
        return *this;
    }
    // A data member, read and written.
    template <class F>
        requires std::is_member_object_pointer_v<F>
    ClassBuilder& Field(const std::string& name, F field) {
        using V = std::remove_cvref_t<decltype(std::declval<T&>().*field)>;
        return Property(
            name, [field](T& self) -> V { return self.*field; },
            [field](T& self, V v) { self.*field = std::move(v); });
    }
    template <class F>
        requires std::is_member_object_pointer_v<F>
    ClassBuilder& ReadOnlyField(const std::string& name, F field) {
        using V = std::remove_cvref_t<decltype(std::declval<T&>().*field)>;
        return Property(name, [field](T& self) -> V { return self.*field; });
    }
    // A static variable (also a writable static delegate field: a Lua function installs it); a
    // pointer may be set to nil.
    template <class V>
    ClassBuilder& StaticField(const std::string& name, V* var) {
        auto& m = info_.Get(name, Member::Kind::StaticProperty);
        m.overloads.push_back(detail::MakeFree([var]() -> V { return *var; }));
        if constexpr (!std::is_const_v<V>)
            m.setter = detail::MakeFree(AcceptsMissing([var](V v) { *var = std::move(v); }));
        return *this;
    }
    template <class G>
    ClassBuilder& StaticProperty(const std::string& name, G get) {
        info_.Get(name, Member::Kind::StaticProperty).overloads.push_back(detail::MakeFree(std::move(get)));
        return *this;
    }
    template <class G, class S>
    ClassBuilder& StaticProperty(const std::string& name, G get, S set) {
        StaticProperty(name, std::move(get));
        info_.Get(name, Member::Kind::StaticProperty).setter = detail::MakeFree(AcceptsMissing(std::move(set)));
        return *this;
    }
    // A constant of the class table (enumeration members, integer constants).
    template <class V>
    ClassBuilder& Const(const std::string& name, V value) {
        info_.constants.emplace_back(name, static_cast<std::int64_t>(value));
        return *this;
    }

private:
    ClassInfo& info_;
};

// A described enumeration `fullName` with its members.
template <class E>
void Enum(const std::string& fullName, std::initializer_list<std::pair<const char*, E>> members) {
    ClassBuilder<E> b(fullName);
    for (const auto& [n, v] : members) b.Const(n, v);
}

// Describes the engine's types under "Engine" (engine_lua.cpp); Install calls it.
void RegisterEngineBase();

}  // namespace lua::bind

// Describes class `Type` under `fullName`; the body that follows gets `b`, a ClassBuilder<Type>.
// Used at global scope in a file beside the class; defines qn_lua_reg::Bind_<Id>(), which a folder's
// registration list declares (QN_LUA_DECLARE, at namespace scope) and calls (QN_LUA_USE). A list
// is called explicitly, so no self-registering object can be dropped by the linker.
#define QN_LUA_CLASS(Id, Type, fullName)                                      \
    namespace qn_lua_reg {                                                    \
    void Bind_##Id();                                                         \
    }                                                                         \
    static void QnLuaBindBody_##Id(::lua::bind::ClassBuilder<Type>& b);       \
    void qn_lua_reg::Bind_##Id() {                                                   \
        ::lua::bind::ClassBuilder<Type> b(fullName);                          \
        QnLuaBindBody_##Id(b);                                                \
    }                                                                         \
    static void QnLuaBindBody_##Id([[maybe_unused]] ::lua::bind::ClassBuilder<Type>& b)

#define QN_LUA_DECLARE(Id) \
    namespace qn_lua_reg { \
    void Bind_##Id();      \
    }
#define QN_LUA_USE(Id) ::qn_lua_reg::Bind_##Id()
