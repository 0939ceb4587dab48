// core::TypeOf<T>() and the declaration macros that describe a type beside its definition.
//
//   class audio_cfg : public QuarnCore::Config {
//    public:
//     int volume = 0;
//     std::vector<std::string> clips;
//    private:
//     float secret_ = 0;
//     QN_TYPE_FRIEND(audio_cfg)          // only needed for non-public members
//   };
//   QN_TYPE(audio_cfg, QuarnCore::Config,  // in the namespace of the class, after it
//           QN_FIELD(volume).ReadOnly().Marker(ConfigCommentAttribute("音量")),
//           QN_FIELD(clips).ReadOnly(),
//           QN_FIELD(secret_).NonPublic(),
//           QN_METHOD(Play))
//
//   QN_STRUCT(Point, QN_FIELD(x), QN_FIELD(y))  // a value type (held by value, copied)
//   QN_ENUM(Color, Red, Green, Blue)           // member names and values
//
// Write the macro in the innermost namespace that holds the type (the declaration is found by
// argument-dependent look-up). QN_TYPE's second argument is the direct base class (void for none). Classes are held by
// std::shared_ptr: a field of class type is a std::shared_ptr<C>. The macros register the type
// in the code module that is loading (see CodeModule). Members are listed in declaration order.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/failures.h"
#include "core/nullable_string.h"
#include "core/type_info.h"
#include "core/value.h"

namespace core {

// A generic list (kept apart from arrays, which are std::vector).
template <class T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  // Inherited constructors do not include the default one, and new_slot, the resizing of nested
  // lists and Unbox's `S out{}` all create empty lists.
  List() = default;
};

// An empty object passed by value only to carry T into overload resolution. Because T is a
// template argument of the tag, argument-dependent look-up also searches T's own namespace, where
// the macros put qn_type_decl and qn_type_describe.
template <class T>
struct TypeTag {};

// What the declaration macros answer for a type (found by argument-dependent look-up).
template <class T, class Base>
struct ClassDecl {
  using base = Base;
};
// StructDecl, EnumDecl and ClassDecl are separate templates so that the return type of
// qn_type_decl alone tells which macro declared T. DeclKind matches on it.
template <class T>
struct StructDecl {};
template <class T>
struct EnumDecl {};

// Declared early because the conversion and maker helpers below call each other through TypeOf,
// for example an array's maker asking for its element's description.
template <class T>
const TypeInfo& TypeOf();

template <class T>
class TypeBuilder;

namespace detail {

// TypeOf uses this to strip the pointer, so a class and a shared_ptr to it lead to one
// description.
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// True when a declaration macro for T is visible. The answer must be the same wherever it is asked
// in a program, so the macro has to come before the first use that needs TypeOf<T>. Otherwise a
// struct, for instance, would be taken for a shared_ptr-held class.
template <class T>
concept HasDecl = requires { qn_type_decl(TypeTag<T>{}); };

// Turns the declaration's return type into a number that `if constexpr` can test: 1 for QN_TYPE, 2
// for QN_STRUCT, 3 for QN_ENUM, and 0 for anything else.
template <class D>
struct DeclKind {
  static constexpr int value = 0;
};
template <class T, class B>
struct DeclKind<ClassDecl<T, B>> {
  static constexpr int value = 1;
};
template <class T>
struct DeclKind<StructDecl<T>> {
  static constexpr int value = 2;
};
template <class T>
struct DeclKind<EnumDecl<T>> {
  static constexpr int value = 3;
};

template <class T>
constexpr int DeclKindOf() {
  // qn_type_decl is named only inside decltype, so it is never run; just its return type matters.
  // The HasDecl test comes first because the expression would not compile for an undeclared type.
  if constexpr (HasDecl<T>) return DeclKind<decltype(qn_type_decl(TypeTag<T>{}))>::value;
  else return 0;
}

// A class counts as a value type only through QN_STRUCT. An undeclared class gives 0 here and is
// therefore described as a class held by shared_ptr.
template <class T>
constexpr bool IsStructType = std::is_class_v<T> && DeclKindOf<T>() == 2;

// Slot types that TypeOf understands.
template <class S>
struct IsSlot {
  // A class held directly by value is refused unless it is a declared struct. Containers ask about
  // their elements recursively: vector<shared_ptr<C>> is accepted, while vector<C> with an
  // undeclared C is not.
  static constexpr bool value = std::is_arithmetic_v<S> || std::is_enum_v<S> ||
                                std::is_same_v<S, std::string> || std::is_same_v<S, NullableString> ||
                                std::is_same_v<S, Value> || IsStructType<S>;
};
template <class C>
struct IsSlot<std::shared_ptr<C>> : std::true_type {};
template <class E, class A>
struct IsSlot<std::vector<E, A>> : IsSlot<E> {};
// List derives from std::vector, but partial specialisations match the exact template and not its
// bases, so the vector case above would not catch it.
template <class E>
struct IsSlot<List<E>> : IsSlot<E> {};
template <class K, class V, class C, class A>
struct IsSlot<std::map<K, V, C, A>> {
  static constexpr bool value = IsSlot<K>::value && IsSlot<V>::value;
};
template <class K, class V, class H, class E, class A>
struct IsSlot<std::unordered_map<K, V, H, E, A>> {
  static constexpr bool value = IsSlot<K>::value && IsSlot<V>::value;
};

// The compiler's name of T ("ns::A<int>").
template <class T>
std::string_view RawTypeName() {
  // The text holds the template argument after "T = ". GCC closes it with ';' or ']' and Clang
  // with ']'. For "[with T = ns::A<int>; ...]" the scan starts at "ns", the '<' raises depth to 1,
  // the '>' brings it back to 0, and the ';' ends it, leaving "ns::A<int>".
  std::string_view p = __PRETTY_FUNCTION__;
  std::size_t s = p.find("T = ");
  if (s == std::string_view::npos) return p;
  s += 4;
  int depth = 0;
  std::size_t e = s;
  for (; e < p.size(); ++e) {
    char c = p[e];
    // Depth keeps separators inside brackets from ending the name early. A ']' ends it only at
    // depth 0, so the brackets of an array argument such as "int [3]" are kept.
    if (c == '<' || c == '(' || c == '[') ++depth;
    else if (c == '>' || c == ')') --depth;
    else if (c == ']') {
      if (depth == 0) break;
      --depth;
    } else if (c == ';' && depth == 0) break;
  }
  return p.substr(s, e - s);
}

// Fills names from a compiler name: "ns::A" -> full "ns.A", namespace "ns", name "A".
void SetNames(TypeInfo& t, std::string_view raw);
// The process-wide description of a C++ type: made by `make` on first request.
const TypeInfo* Intern(const std::type_info& key, TypeInfo* (*make)());
// Registers a declared type in the current code module (once).
bool Register(const TypeInfo& t);
// Being noreturn lets value-returning conversions end in a throw without a dummy return, as the
// bool branch of NumberFrom does.
[[noreturn]] void ThrowCast(const Value& v, const TypeInfo& target);
[[noreturn]] void ThrowOverflow(const TypeInfo& target);
// Splits "A, B ,C" into names.
std::vector<std::string> SplitNames(std::string_view list);

template <class P>
struct MemberPointer;
template <class M, class C>
struct MemberPointer<M C::*> {
  using member = M;
  using owner = C;
};

// Numeric conversion of a boxed value into slot type S, range-checked.
template <class S>
S NumberFrom(const Value& v, const TypeInfo& t) {
  using K = Value::Kind;
  const K k = v.GetKind();
  if constexpr (std::is_same_v<S, bool>) {
    // A bool slot takes only a Bool value. Numbers such as 0 or 1 are a cast failure rather than
    // being read as false or true.
    if (k == K::Bool) return v.AsBool();
    ThrowCast(v, t);
  } else if constexpr (std::is_floating_point_v<S>) {
    if (k == K::Float) return static_cast<S>(*v.TryGet<float>());
    if (k == K::Double) return static_cast<S>(*v.TryGet<double>());
    if (v.IsInteger()) {
      // UInt64 is read through its own accessor because values above 2^63-1 have no place in a
      // signed 64-bit number.
      if (k == K::UInt64) return static_cast<S>(v.AsUInt64());
      return static_cast<S>(v.AsInt64());
    }
    ThrowCast(v, t);
  } else {
    // Integer slots also take characters and enum numbers. Float and Double values are a cast
    // failure, so a fraction is never cut off silently.
    if (!(v.IsInteger() || k == K::Char || k == K::Enum)) ThrowCast(v, t);
    if (k == K::UInt64) {
      std::uint64_t u = v.AsUInt64();
      // Compared as unsigned 64-bit, so a large value cannot turn negative before the test. With S
      // = uint8_t, 300 is greater than 255 and throws, while 255 passes.
      if (u > static_cast<std::uint64_t>(std::numeric_limits<S>::max())) ThrowOverflow(t);
      return static_cast<S>(u);
    }
    std::int64_t i = v.AsInt64();
    // Signed and unsigned slots need separate tests, since mixing signs in one comparison would
    // turn -1 into 2^64-1. For S = int8_t, 200 exceeds 127 and throws. For S = uint8_t, 200
    // passes, and -1 is stopped by the `i < 0` test before the unsigned comparison is made.
    if constexpr (std::is_signed_v<S>) {
      if (i < static_cast<std::int64_t>(std::numeric_limits<S>::min()) ||
          i > static_cast<std::int64_t>(std::numeric_limits<S>::max()))
        ThrowOverflow(t);
    } else {
      if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(std::numeric_limits<S>::max()))
        ThrowOverflow(t);
    }
    return static_cast<S>(i);
  }
}

template <class S>
constexpr TypeKind PrimitiveKind() {
  // The exact types must be tested before the sizes. A bool is unsigned in the traits and usually
  // one byte, so it would come out as Byte, and char16_t would come out as UInt16. The size tests
  // then let equally wide types such as long and long long share a kind where both have 8 bytes.
  if constexpr (std::is_same_v<S, bool>) return TypeKind::Bool;
  else if constexpr (std::is_same_v<S, char16_t>) return TypeKind::Char;
  else if constexpr (std::is_same_v<S, float>) return TypeKind::Float;
  else if constexpr (std::is_same_v<S, double> || std::is_same_v<S, long double>) return TypeKind::Double;
  else if constexpr (sizeof(S) == 1) return std::is_signed_v<S> ? TypeKind::SByte : TypeKind::Byte;
  else if constexpr (sizeof(S) == 2) return std::is_signed_v<S> ? TypeKind::Int16 : TypeKind::UInt16;
  else if constexpr (sizeof(S) == 4) return std::is_signed_v<S> ? TypeKind::Int32 : TypeKind::UInt32;
  else return std::is_signed_v<S> ? TypeKind::Int64 : TypeKind::UInt64;
}
const char* PrimitiveName(TypeKind k);

template <class C>
ObjectRef MakeObjectRef(const std::shared_ptr<C>& sp) {
  // A null pointer has no dynamic type to ask for, and typeid(*sp) below would throw on it, so it
  // becomes an empty reference first.
  if (!sp) return {};
  const TypeInfo& declared = TypeOf<C>();
  if constexpr (std::is_polymorphic_v<C>) {
    // For polymorphic classes the reference should carry the real type of the object. If that type
    // has no known description, or its described bases do not lead to C, the declared type is used
    // instead.
    const TypeInfo* dyn = TypeInfo::Find(typeid(*sp));
    if (dyn && dyn != &declared && dyn->Is(declared)) {
      // The address must match the type stored beside it. With multiple inheritance the C part may
      // lie inside the full object at an offset, and dynamic_cast to void pointer yields the start
      // of the full object, which is where a `dyn` pointer has to point.
      void* most = const_cast<void*>(dynamic_cast<const void*>(sp.get()));
      // The aliasing constructor shares sp's ownership count while holding a different address, so
      // the object lives as long as either pointer does.
      return {std::shared_ptr<void>(sp, most), dyn};
    }
  }
  return {std::shared_ptr<void>(sp, const_cast<void*>(static_cast<const void*>(sp.get()))), &declared};
}

}  // namespace detail

// Builds TypeInfo objects; one specialisation family per sort of C++ type.
template <class S>
struct TypeMaker {
  static TypeInfo* Make();
};

// The makers and builders change a TypeInfo through these functions. Other code gets const
// references from TypeOf and treats the description as finished.
struct TypeInfoAccess {
  template <class S>
  static void Basic(TypeInfo& t, TypeKind k) {
    t.kind_ = k;
    t.cpp_type_ = &typeid(S);
  }
  static TypeInfo* New() { return new TypeInfo(); }
  static SlotOps& Ops(TypeInfo& t) { return t.ops_; }
  static void SetBase(TypeInfo& t, const TypeInfo* b) { t.base_ = b; }
  static void SetElement(TypeInfo& t, const TypeInfo* e) { t.element_ = e; }
  static void SetKey(TypeInfo& t, const TypeInfo* k) { t.key_ = k; }
  static void SetAbstract(TypeInfo& t, bool a) { t.abstract_ = a; }
  static void SetNullable(TypeInfo& t) { t.nullable_ = true; }
  static void SetReferent(TypeInfo& t, const TypeInfo* r) { t.referent_ = r; }
  static void SetDeclared(TypeInfo& t) { t.declared_ = true; }
  static void SetOrderedMap(TypeInfo& t) { t.ordered_map_ = true; }
  static void SetDescribe(TypeInfo& t, void (*d)(TypeInfo&)) { t.describe_ = d; }
  static void SetNames(TypeInfo& t, std::string full, std::string ns, std::string name) {
    t.full_name_ = std::move(full);
    t.namespace_ = std::move(ns);
    t.name_ = std::move(name);
  }
  // The first array type made for an element stays the linked one. A second vector type with
  // another allocator gets its own description but does not replace the link.
  static void LinkArray(const TypeInfo& elem, const TypeInfo& arr) {
    if (!elem.array_of_) elem.array_of_ = &arr;
  }
  static void LinkList(const TypeInfo& elem, const TypeInfo& list) {
    if (!elem.list_of_) elem.list_of_ = &list;
  }
  // Used while a type describes itself.
  static FieldInfo& AddField(TypeInfo& t, bool property);
  static MethodInfo& AddMethod(TypeInfo& t);
  static void AddEnumMembers(TypeInfo& t, std::string_view names, const std::int64_t* values, std::size_t n);
  static void AddTypeMarker(TypeInfo& t, Marker m);
  static void AddCtor(TypeInfo& t, std::vector<const TypeInfo*> params,
                      std::shared_ptr<void> (*make)(std::span<const Value>));
};

template <class T>
const TypeInfo& TypeOf() {
  using S = std::remove_cv_t<std::remove_reference_t<T>>;
  // shared_ptr<C> and C answer with the same TypeInfo. The slot operations of a class description
  // therefore expect the address of a shared_ptr<C>, not of a C.
  if constexpr (detail::IsSharedPtr<S>::value) {
    return TypeOf<typename S::element_type>();
  } else {
    // The static caches the answer of Intern, which is keyed by typeid, so separate copies of this
    // static still agree on one pointer. Code elsewhere compares types by that address. The maker
    // must not ask for its own type again, because re-entering this initialisation is undefined.
    // Element and base types are fetched here, but field types wait for the describe function, so
    // a class may hold a shared_ptr to itself.
    static const TypeInfo* const info = detail::Intern(typeid(S), &TypeMaker<S>::Make);
    return *info;
  }
}

// Boxes a slot value, and unboxes a value into a slot type.
template <class S>
Value Box(const S& v) {
  // Load gets the address of the slot itself. For a class, S is a shared_ptr, so &v points to the
  // pointer and not to the object.
  return TypeOf<S>().Load(&v);
}
template <class S>
S Unbox(const Value& v) {
  static_assert(detail::IsSlot<S>::value, "not a slot type");
  // Store writes into an existing slot, so out must be a valid S beforehand; the containers, for
  // example, are cleared or assigned. A mismatch makes Store throw, and nothing is returned.
  S out{};
  TypeOf<S>().Store(&out, v);
  return out;
}

namespace detail {

// S is the slot type and not always the described one. For a class it is shared_ptr<C>, so
// new_slot makes a null pointer and copy shares the object, whereas for structs and containers
// copy duplicates the contents.
template <class S>
void FillCommonOps(SlotOps& o) {
  o.new_slot = []() -> std::shared_ptr<void> { return std::make_shared<S>(); };
  o.copy = [](void* d, const void* s) { *static_cast<S*>(d) = *static_cast<const S*>(s); };
}

template <class S>
TypeInfo* MakePrimitive() {
  TypeInfo* t = TypeInfoAccess::New();
  constexpr TypeKind k = PrimitiveKind<S>();
  TypeInfoAccess::Basic<S>(*t, k);
  TypeInfoAccess::SetNames(*t, PrimitiveName(k), "", PrimitiveName(k));
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<S>(o);
  o.load = [](const TypeInfo&, const void* s) -> Value {
    const S& x = *static_cast<const S*>(s);
    // A long double is boxed as a double, in line with PrimitiveKind, which reports Double for it.
    if constexpr (std::is_same_v<S, long double>) return Value(static_cast<double>(x));
    else return Value(x);
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    if constexpr (std::is_same_v<S, char16_t>) {
      // A Char value is copied directly. Other accepted values go through the uint16_t range
      // check: 65 becomes 'A', and 70000 throws an overflow.
      if (v.GetKind() == Value::Kind::Char) {
        *static_cast<S*>(s) = v.AsChar();
        return;
      }
      *static_cast<S*>(s) = static_cast<char16_t>(NumberFrom<std::uint16_t>(v, ti));
    } else {
      *static_cast<S*>(s) = NumberFrom<S>(v, ti);
    }
  };
  return t;
}

template <class S>
TypeInfo* MakeText() {
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<S>(*t, TypeKind::String);
  TypeInfoAccess::SetNames(*t, "string", "", "string");
  // Both text types are named "string" and share this maker, but they remain separate descriptions
  // because Intern keys them by C++ type. The nullable flag tells them apart.
  if constexpr (std::is_same_v<S, NullableString>) TypeInfoAccess::SetNullable(*t);
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<S>(o);
  o.load = [](const TypeInfo&, const void* s) -> Value { return Value(*static_cast<const S*>(s)); };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    S& x = *static_cast<S*>(s);
    // None keeps its meaning only in a NullableString. A plain std::string becomes empty, so
    // reading it back gives an empty string and not None.
    if (v.IsNone()) {
      if constexpr (std::is_same_v<S, NullableString>) x.reset();
      else x.clear();
    } else if (v.IsString()) {
      x = v.AsString();
    } else {
      ThrowCast(v, ti);
    }
  };
  return t;
}

template <class E>
void DescribeEnum(TypeInfo& t);

template <class E>
TypeInfo* MakeEnum() {
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<E>(*t, TypeKind::Enum);
  SetNames(*t, RawTypeName<E>());
  using U = std::underlying_type_t<E>;
  // For an enum the element type is its underlying integer type.
  TypeInfoAccess::SetElement(*t, &TypeOf<U>());
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<E>(o);
  o.enum_get = [](const void* s) -> std::int64_t { return static_cast<std::int64_t>(*static_cast<const E*>(s)); };
  // The number travels as int64_t whatever the underlying type. For a uint64_t enum, values above
  // 2^63-1 appear negative on the way, and the cast back to U restores the same bits.
  o.enum_set = [](void* s, std::int64_t v) { *static_cast<E*>(s) = static_cast<E>(static_cast<U>(v)); };
  o.load = [](const TypeInfo& ti, const void* s) -> Value {
    return Value(EnumValue{&ti, static_cast<std::int64_t>(*static_cast<const E*>(s))});
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    E& x = *static_cast<E*>(s);
    if (v.IsNone()) x = E{};
    else if (v.IsEnum()) {
      // Descriptions are interned, so comparing addresses is enough to refuse a value of another
      // enumeration, even when the numbers match.
      if (v.AsEnum().type != &ti) ThrowCast(v, ti);
      x = static_cast<E>(static_cast<U>(v.AsEnum().number));
    } else if (v.IsInteger()) {
      // The integer must fit the underlying type but need not match a declared member. With a
      // uint8_t enum, 7 is stored even if no member has that number, while 300 throws an overflow.
      x = static_cast<E>(NumberFrom<U>(v, ti));
    } else {
      ThrowCast(v, ti);
    }
  };
  // An enum without QN_ENUM can still be loaded and stored by number; it just has no member list.
  if constexpr (DeclKindOf<E>() == 3) {
    TypeInfoAccess::SetDeclared(*t);
    TypeInfoAccess::SetDescribe(*t, [](TypeInfo& self) {
      TypeBuilder<E> b(self);
      qn_type_describe(TypeTag<E>{}, b);
    });
  }
  return t;
}

template <class C>
void SetDescribeFor(TypeInfo& t) {
  // Only a function pointer is kept here; the members are added when it is run on the finished
  // TypeInfo. That delay lets two classes have fields of each other's type without their makers
  // calling each other endlessly.
  if constexpr (HasDecl<C>) {
    TypeInfoAccess::SetDeclared(t);
    TypeInfoAccess::SetDescribe(t, [](TypeInfo& self) {
      TypeBuilder<C> b(self);
      qn_type_describe(TypeTag<C>{}, b);
    });
  }
}

template <class C>
TypeInfo* MakeClass() {
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<C>(*t, TypeKind::Class);
  SetNames(*t, RawTypeName<C>());
  TypeInfoAccess::SetAbstract(*t, std::is_abstract_v<C>);
  SlotOps& o = TypeInfoAccess::Ops(*t);
  using Slot = std::shared_ptr<C>;
  FillCommonOps<Slot>(o);
  // An undeclared class has no known base, so its description has no base link and its values
  // cannot be upcast.
  if constexpr (DeclKindOf<C>() == 1) {
    using B = typename decltype(qn_type_decl(TypeTag<C>{}))::base;
    if constexpr (!std::is_void_v<B>) {
      static_assert(std::is_base_of_v<B, C>, "QN_TYPE: the base is not a base class");
      // Asking for B builds the description of the whole chain above C before C's own is complete.
      TypeInfoAccess::SetBase(*t, &TypeOf<B>());
      // The void pointer must go back to C* before the cast to B*, because only that step lets the
      // compiler adjust the address. If B lies 16 bytes into C, the result is p + 16.
      o.to_base = [](void* p) -> void* { return static_cast<B*>(static_cast<C*>(p)); };
    }
  }
  // new_object is set only where the class can be made without arguments from here. A private or
  // missing default constructor leaves it unset, as does an abstract class.
  if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
    o.new_object = []() -> std::shared_ptr<void> { return std::make_shared<C>(); };
  }
  o.load = [](const TypeInfo&, const void* s) -> Value {
    return Value(MakeObjectRef<C>(*static_cast<const Slot*>(s)));
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    Slot& x = *static_cast<Slot*>(s);
    if (v.IsNone()) {
      x.reset();
      return;
    }
    if (!v.IsObject()) ThrowCast(v, ti);
    const ObjectRef& r = v.AsObject();
    // The value may hold a class derived from C. UpcastTo yields the address of the C part, or
    // null when ti is not among the object's types, which is reported as a failed cast.
    void* p = r.type->UpcastTo(r.ptr.get(), ti);
    if (!p) ThrowCast(v, ti);
    // The slot shares ownership with the value and refers to the same object. Changes made through
    // the slot are visible to other holders, unlike with structs, which are copied.
    x = Slot(r.ptr, static_cast<C*>(p));
  };
  // Returns the object behind the slot and reports its type through dyn. The two belong together:
  // the address is that of the `dyn` object, which may differ from the C pointer in the slot.
  o.slot_object = [](const void* s, const TypeInfo*& dyn) -> std::shared_ptr<void> {
    ObjectRef r = MakeObjectRef<C>(*static_cast<const Slot*>(s));
    dyn = r.type;
    return r.ptr;
  };
  // Nothing is checked here. obj must point exactly to a C, so an object of a derived class needs
  // its address converted to the C part first.
  o.set_slot_object = [](void* s, std::shared_ptr<void> obj) {
    *static_cast<Slot*>(s) = Slot(obj, static_cast<C*>(obj.get()));
  };
  SetDescribeFor<C>(*t);
  return t;
}

template <class C>
TypeInfo* MakeStruct() {
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<C>(*t, TypeKind::Struct);
  SetNames(*t, RawTypeName<C>());
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<C>(o);
  o.new_object = []() -> std::shared_ptr<void> { return std::make_shared<C>(); };
  // Loading boxes a fresh copy, so changing the boxed struct does not touch the slot it came from.
  // To change the slot, store the value back.
  o.load = [](const TypeInfo& ti, const void* s) -> Value {
    return Value(ObjectRef{std::make_shared<C>(*static_cast<const C*>(s)), &ti});
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    C& x = *static_cast<C*>(s);
    if (v.IsNone()) {
      x = C{};
      return;
    }
    // Only the very same struct type is accepted. There is no upcast as there is for classes,
    // because the slot holds the value itself and has no room for another type.
    if (!v.IsObject() || v.AsObject().type != &ti) ThrowCast(v, ti);
    x = *static_cast<const C*>(v.AsObject().ptr.get());
  };
  SetDescribeFor<C>(*t);
  return t;
}

template <class V, class E>
void FillSequenceOps(SlotOps& o) {
  o.count = [](const void* s) -> std::size_t { return static_cast<const V*>(s)->size(); };
  o.resize = [](void* s, std::size_t n) { static_cast<V*>(s)->resize(n); };
  o.reserve = [](void* s, std::size_t n) { static_cast<V*>(s)->reserve(n); };
  o.clear = [](void* s) { static_cast<V*>(s)->clear(); };
  // std::vector<bool> packs its elements and hands out proxies, so an element has no address.
  // element_at stays unset for bool, and callers must use get_element and set_element.
  if constexpr (!std::is_same_v<E, bool>) {
    // The index is not checked, so i must be below count. The returned address holds only until
    // the container is resized, cleared or reallocated.
    o.element_at = [](void* s, std::size_t i) -> void* { return &(*static_cast<V*>(s))[i]; };
    o.get_element = [](const void* s, std::size_t i) -> Value {
      return TypeOf<E>().Load(&(*static_cast<const V*>(s))[i]);
    };
    o.set_element = [](void* s, std::size_t i, const Value& v) {
      TypeOf<E>().Store(&(*static_cast<V*>(s))[i], v);
    };
  } else {
    o.get_element = [](const void* s, std::size_t i) -> Value {
      return Value(static_cast<bool>((*static_cast<const V*>(s))[i]));
    };
    o.set_element = [](void* s, std::size_t i, const Value& v) {
      (*static_cast<V*>(s))[i] = NumberFrom<bool>(v, TypeOf<bool>());
    };
  }
  o.load = [](const TypeInfo& ti, const void* s) -> Value {
    // Only a plain byte vector is boxed as Bytes. A List of bytes, like the other sequences,
    // becomes an object holding a copy.
    if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) return Value(*static_cast<const V*>(s));
    else return Value(ObjectRef{std::make_shared<V>(*static_cast<const V*>(s)), &ti});
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& v) {
    V& x = *static_cast<V*>(s);
    if (v.IsNone()) {
      x.clear();
      return;
    }
    if constexpr (std::is_same_v<E, std::uint8_t>) {
      // Both arrays and lists of bytes accept a Bytes value. For arrays this is the counterpart of
      // load, without which a loaded value could not be stored back.
      if (v.GetKind() == Value::Kind::Bytes) {
        x.assign(v.AsBytes().begin(), v.AsBytes().end());
        return;
      }
    }
    // The container type must match exactly. An array value does not go into a List slot, even
    // with equal elements, because the two have different descriptions.
    if (!v.IsObject() || v.AsObject().type != &ti) ThrowCast(v, ti);
    x = *static_cast<const V*>(v.AsObject().ptr.get());
  };
}

template <class V, class E>
TypeInfo* MakeSequence(bool is_list) {
  static_assert(IsSlot<E>::value, "element is not a slot type");
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<V>(*t, is_list ? TypeKind::List : TypeKind::Array);
  const TypeInfo& e = TypeOf<E>();
  TypeInfoAccess::SetElement(*t, &e);
  // With an element ns::A, a list is named "List<ns.A>" in full and "List<A>" in short, with no
  // namespace. An array is "ns.A[]" in namespace "ns", and nesting simply appends, giving
  // "ns.A[][]".
  if (is_list) TypeInfoAccess::SetNames(*t, "List<" + e.FullName() + ">", "", "List<" + e.Name() + ">");
  else TypeInfoAccess::SetNames(*t, e.FullName() + "[]", e.Namespace(), e.Name() + "[]");
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<V>(o);
  FillSequenceOps<V, E>(o);
  if (is_list) TypeInfoAccess::LinkList(e, *t);
  else TypeInfoAccess::LinkArray(e, *t);
  return t;
}

template <class M, class K, class V>
TypeInfo* MakeMap(bool ordered) {
  static_assert(IsSlot<K>::value && IsSlot<V>::value, "key or value is not a slot type");
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<M>(*t, TypeKind::Map);
  const TypeInfo& k = TypeOf<K>();
  const TypeInfo& v = TypeOf<V>();
  TypeInfoAccess::SetKey(*t, &k);
  TypeInfoAccess::SetElement(*t, &v);
  if (ordered) TypeInfoAccess::SetOrderedMap(*t);
  const std::string head = ordered ? "Map<" : "HashMap<";
  TypeInfoAccess::SetNames(*t, head + k.FullName() + "," + v.FullName() + ">", "",
                           head + k.Name() + "," + v.Name() + ">");
  SlotOps& o = TypeInfoAccess::Ops(*t);
  FillCommonOps<M>(o);
  o.count = [](const void* s) -> std::size_t { return static_cast<const M*>(s)->size(); };
  o.clear = [](void* s) { static_cast<M*>(s)->clear(); };
  // The callback receives addresses inside the map, so they hold only while the entry exists, and
  // the callback must not insert or erase while the loop runs. A std::map is visited in key order,
  // an unordered_map in no fixed order.
  o.for_each_entry = [](const void* s, const std::function<void(const void*, const void*)>& fn) {
    for (const auto& [key, value] : *static_cast<const M*>(s)) fn(&key, &value);
  };
  o.insert_entry = [](void* s, const void* ks, const void* vs) {
    // A duplicate key replaces the stored value rather than being ignored, so the last of several
    // equal keys wins.
    static_cast<M*>(s)->insert_or_assign(*static_cast<const K*>(ks), *static_cast<const V*>(vs));
  };
  o.load = [](const TypeInfo& ti, const void* s) -> Value {
    return Value(ObjectRef{std::make_shared<M>(*static_cast<const M*>(s)), &ti});
  };
  o.store = [](const TypeInfo& ti, void* s, const Value& val) {
    M& x = *static_cast<M*>(s);
    if (val.IsNone()) {
      x.clear();
      return;
    }
    if (!val.IsObject() || val.AsObject().type != &ti) ThrowCast(val, ti);
    x = *static_cast<const M*>(val.AsObject().ptr.get());
  };
  return t;
}

}  // namespace detail

template <class S>
TypeInfo* TypeMaker<S>::Make() {
  // The order matters at the end: std::string and declared structs are classes too, so they must
  // be picked out before the class branch. Pointers and unions reach the static_assert and fail to
  // compile. Containers never get here because they have their own specialisations below.
  if constexpr (std::is_arithmetic_v<S>) {
    return detail::MakePrimitive<S>();
  } else if constexpr (std::is_same_v<S, std::string> || std::is_same_v<S, NullableString>) {
    return detail::MakeText<S>();
  } else if constexpr (std::is_enum_v<S>) {
    return detail::MakeEnum<S>();
  } else if constexpr (detail::IsStructType<S>) {
    return detail::MakeStruct<S>();
  } else {
    static_assert(std::is_class_v<S>, "TypeOf: unsupported type");
    return detail::MakeClass<S>();
  }
}

// Must be declared before anything instantiates TypeMaker<Value>. Otherwise the general version
// would describe Value as a class held by shared_ptr.
template <>
TypeInfo* TypeMaker<Value>::Make();

template <class E, class A>
struct TypeMaker<std::vector<E, A>> {
  static TypeInfo* Make() { return detail::MakeSequence<std::vector<E, A>, E>(false); }
};
// Needed beside the vector case because List is a class of its own for template matching; without
// it a List would be described as a class.
template <class E>
struct TypeMaker<List<E>> {
  static TypeInfo* Make() { return detail::MakeSequence<List<E>, E>(true); }
};
template <class K, class V, class C, class A>
struct TypeMaker<std::map<K, V, C, A>> {
  static TypeInfo* Make() { return detail::MakeMap<std::map<K, V, C, A>, K, V>(true); }
};
template <class K, class V, class H, class E, class A>
struct TypeMaker<std::unordered_map<K, V, H, E, A>> {
  static TypeInfo* Make() { return detail::MakeMap<std::unordered_map<K, V, H, E, A>, K, V>(false); }
};

// ---- Declaration builders ------------------------------------------------------------------

class FieldBuilderBase {
 public:
  // The builder owns nothing and only refers to the FieldInfo already added to the type, so each
  // chained call changes the description at once and no final step is needed.
  explicit FieldBuilderBase(FieldInfo& f) : f_(f) {}
  FieldBuilderBase& ReadOnly() {
    f_.readonly_ = true;
    return *this;
  }
  FieldBuilderBase& NonPublic() {
    f_.public_ = false;
    return *this;
  }
  template <class A>
  FieldBuilderBase& Marker(A a) {
    // The struct is written core::Marker because inside this class the plain name means this
    // member function. The argument is moved into shared storage beside its type, which GetMarker
    // compares before casting the data back.
    f_.markers_.push_back(core::Marker{&TypeOf<A>(), std::make_shared<const A>(std::move(a))});
    return *this;
  }

 private:
  FieldInfo& f_;
};

class MethodBuilder {
 public:
  explicit MethodBuilder(MethodInfo& m) : m_(m) {}
  MethodBuilder& NonPublic() {
    m_.public_ = false;
    return *this;
  }
  template <class A>
  MethodBuilder& Marker(A a) {
    m_.markers_.push_back(core::Marker{&TypeOf<A>(), std::make_shared<const A>(std::move(a))});
    return *this;
  }

 private:
  MethodInfo& m_;
};

namespace detail {
inline FieldInfo& AddField(TypeInfo& t, bool property) { return TypeInfoAccess::AddField(t, property); }
inline MethodInfo& AddMethod(TypeInfo& t) { return TypeInfoAccess::AddMethod(t); }
inline void AddEnumMembers(TypeInfo& t, std::string_view names, const std::int64_t* values, std::size_t n) {
  TypeInfoAccess::AddEnumMembers(t, names, values, n);
}
inline void AddTypeMarker(TypeInfo& t, Marker m) { TypeInfoAccess::AddTypeMarker(t, std::move(m)); }
inline void AddCtor(TypeInfo& t, std::vector<const TypeInfo*> params,
                    std::shared_ptr<void> (*make)(std::span<const Value>)) {
  TypeInfoAccess::AddCtor(t, std::move(params), make);
}

// The type used to hold an argument or result: a parameter `const std::string&` is unboxed into a
// std::string and then bound to it.
template <class P>
using Arg = std::remove_cv_t<std::remove_reference_t<P>>;

void CheckArgCount(const MethodInfo& m, std::size_t given);

// Takes a function pointer type apart into result, parameters and whether it needs an object.
template <class F>
struct FnTraits;
template <class R, class... P>
struct FnTraits<R (*)(P...)> {
  using result = R;
  using params = std::tuple<P...>;
  static constexpr bool is_member = false;
  static constexpr std::size_t arity = sizeof...(P);
};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...)> {
  using result = R;
  using owner = C;
  using params = std::tuple<P...>;
  static constexpr bool is_member = true;
  static constexpr std::size_t arity = sizeof...(P);
};
// const and noexcept are part of a function's type, so each combination needs its own
// specialisation. They inherit everything from the plain form, since the invocation code treats
// them alike.
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) const> : FnTraits<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) noexcept> : FnTraits<R (C::*)(P...)> {};
template <class R, class C, class... P>
struct FnTraits<R (C::*)(P...) const noexcept> : FnTraits<R (C::*)(P...)> {};
template <class R, class... P>
struct FnTraits<R (*)(P...) noexcept> : FnTraits<R (*)(P...)> {};

template <class Tuple>
struct ParamTypes;
template <class... P>
struct ParamTypes<std::tuple<P...>> {
  static std::vector<const TypeInfo*> Get() { return {&TypeOf<Arg<P>>()...}; }
};

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  // An instance field: a pointer to a data member of T or of a base of T.
  template <class P>
    requires std::is_member_object_pointer_v<P>
  FieldBuilderBase Field(const char* name, P member) {
    using M = typename detail::MemberPointer<P>::member;
    // Slots are written through Store, which needs a non-const target. ReadOnly only sets a flag
    // in the description and leaves the member itself writable.
    static_assert(!std::is_const_v<M>, "a described field must be writable (mark it ReadOnly())");
    static_assert(detail::IsSlot<M>::value,
                  "field type is not describable: hold classes by std::shared_ptr, declare value "
                  "types with QN_STRUCT");
    FieldInfo& f = detail::AddField(t_, false);
    f.name_ = name;
    f.type_ = &TypeOf<M>();
    // The callbacks are plain function pointers and cannot capture the member pointer, so its
    // bytes are kept in the FieldInfo. The lambda is compiled for the same P and copies them back
    // before use.
    std::memcpy(f.access_, &member, sizeof member);
    f.addr_ = [](const FieldInfo& fi, void* obj) -> void* {
      P m;
      std::memcpy(&m, fi.access_, sizeof m);
      // obj must be the address of a T object. For an object of a derived class the address has to
      // be upcast first, or the member offset would be applied from the wrong place.
      return &(static_cast<T*>(obj)->*m);
    };
    return FieldBuilderBase(f);
  }

  // A class-wide field.
  template <class M>
  FieldBuilderBase StaticField(const char* name, M* address) {
    static_assert(detail::IsSlot<M>::value, "field type is not describable");
    FieldInfo& f = detail::AddField(t_, false);
    f.name_ = name;
    f.type_ = &TypeOf<M>();
    f.static_ = true;
    // A class-wide field needs no member pointer, so its plain address is stored and addr_ ignores
    // the object it is given.
    void* a = const_cast<void*>(static_cast<const void*>(address));
    std::memcpy(f.access_, &a, sizeof a);
    f.addr_ = [](const FieldInfo& fi, void*) -> void* {
      void* p;
      std::memcpy(&p, fi.access_, sizeof p);
      return p;
    };
    return FieldBuilderBase(f);
  }

  // A property read by `getter` (a const member function without parameters) and, when given,
  // written by `setter` (a member function of one parameter).
  template <class G>
  FieldBuilderBase Property(const char* name, G getter) {
    // A null setter marks the property as having no write access, so set_ is left unset. The int
    // parameter only gives the setter code a type to compile with and is never used.
    return Property(name, getter, static_cast<void (T::*)(int)>(nullptr));
  }
  template <class G, class Set>
  FieldBuilderBase Property(const char* name, G getter, Set setter) {
    using R = detail::Arg<typename detail::FnTraits<G>::result>;
    static_assert(detail::IsSlot<R>::value, "property type is not describable");
    // The getter sits at byte 0 of access_ and the setter at byte 16. With 16-byte member function
    // pointers, as in the Itanium C++ ABI, the two fill exactly 32 bytes.
    static_assert(sizeof(G) + sizeof(Set) <= 32, "member pointers too large");
    FieldInfo& f = detail::AddField(t_, true);
    f.name_ = name;
    f.type_ = &TypeOf<R>();
    std::memcpy(f.access_, &getter, sizeof getter);
    f.get_ = [](const FieldInfo& fi, const void* obj) -> Value {
      G g;
      std::memcpy(&g, fi.access_, sizeof g);
      // The result is copied into an R even when the getter returns a reference, so the boxed
      // value does not depend on the original object for structs and containers.
      const R r = (static_cast<const T*>(obj)->*g)();
      return Box<R>(r);
    };
    if (setter) {
      std::memcpy(f.access_ + 16, &setter, sizeof setter);
      f.set_ = [](const FieldInfo& fi, void* obj, const Value& v) {
        Set s;
        std::memcpy(&s, fi.access_ + 16, sizeof s);
        using V = detail::Arg<std::tuple_element_t<0, typename detail::FnTraits<Set>::params>>;
        (static_cast<T*>(obj)->*s)(Unbox<V>(v));
      };
    }
    return FieldBuilderBase(f);
  }

  // A method: a member function of T (or a base), or a class-wide function.
  template <class F>
  MethodBuilder Method(const char* name, F fn) {
    using Tr = detail::FnTraits<F>;
    static_assert(sizeof(F) <= 16, "member function pointer too large");
    MethodInfo& m = detail::AddMethod(t_);
    m.name_ = name;
    m.static_ = !Tr::is_member;
    using R = typename Tr::result;
    // For a void function result_ is not set here, and Invoke returns an empty Value.
    if constexpr (!std::is_void_v<R>) m.result_ = &TypeOf<detail::Arg<R>>();
    m.params_ = detail::ParamTypes<typename Tr::params>::Get();
    std::memcpy(m.fn_, &fn, sizeof fn);
    // Invoke<F> is the one place that still knows F once the function's bytes are stored, so fn_
    // and invoke_ must be set for the same F.
    m.invoke_ = &Invoke<F>;
    return MethodBuilder(m);
  }

  // A constructor taking parameters P... (the parameterless one is known without declaring it).
  template <class... P>
  void Constructor() {
    // The lambda only needs the parameter types, which are part of its own code, so it converts to
    // the plain function pointer AddCtor expects. args must hold one value for each P, in the same
    // order.
    detail::AddCtor(t_, {&TypeOf<detail::Arg<P>>()...}, [](std::span<const Value> args) -> std::shared_ptr<void> {
      return MakeWith<P...>(args, std::index_sequence_for<P...>{});
    });
  }

  // A marker on the type itself.
  template <class A>
  void Marker(A a) {
    detail::AddTypeMarker(t_, core::Marker{&TypeOf<A>(), std::make_shared<const A>(std::move(a))});
  }

  // Enumeration members from the text of their names and their values.
  template <class E, std::size_t N>
  void EnumMembers(std::string_view names, const E (&values)[N]) {
    static_assert(std::is_same_v<E, T>, "members of another enumeration");
    std::int64_t v[N];
    // Values are widened to int64_t, the form enum_get and EnumValue use. They are matched to the
    // names by position, so both lists have to come from the same text, as QN_ENUM ensures.
    for (std::size_t i = 0; i < N; ++i) v[i] = static_cast<std::int64_t>(values[i]);
    detail::AddEnumMembers(t_, names, v, N);
  }

 private:
  template <class... P, std::size_t... I>
  static std::shared_ptr<void> MakeWith(std::span<const Value> args, std::index_sequence<I...>) {
    // Each argument is unboxed before make_shared runs, so a bad one throws before any T is built.
    return std::make_shared<T>(Unbox<detail::Arg<P>>(args[I])...);
  }

  template <class F>
  static Value Invoke(const MethodInfo& m, void* obj, std::span<const Value> args) {
    using Tr = detail::FnTraits<F>;
    // Has to come before the unpacking below, which indexes args by parameter position without a
    // check of its own.
    detail::CheckArgCount(m, args.size());
    // The null tuple pointer carries no data. It only lets the next function deduce the parameter
    // list P... from its type.
    return InvokeUnpacked<F>(m, obj, args, static_cast<typename Tr::params*>(nullptr));
  }
  template <class F, class... P>
  static Value InvokeUnpacked(const MethodInfo& m, void* obj, std::span<const Value> args, std::tuple<P...>*) {
    return InvokeIdx<F, P...>(m, obj, args, std::index_sequence_for<P...>{});
  }
  template <class F, class... P, std::size_t... I>
  static Value InvokeIdx(const MethodInfo& m, void* obj, std::span<const Value> args, std::index_sequence<I...>) {
    (void)args;
    F fn;
    std::memcpy(&fn, MethodBytes(m), sizeof fn);
    using R = typename detail::FnTraits<F>::result;
    // Braced initialisation converts the arguments from left to right, and all of them before the
    // call, so a bad one throws before the method runs and before a missing target is reported.
    // The tuple keeps the converted values alive for reference parameters.
    std::tuple<detail::Arg<P>...> a{Unbox<detail::Arg<P>>(args[I])...};
    (void)a;
    if constexpr (detail::FnTraits<F>::is_member) {
      T* self = static_cast<T*>(obj);
      if (!self) throw NullReferenceException("Non-static method requires a target.");
      if constexpr (std::is_void_v<R>) {
        (self->*fn)(std::get<I>(std::move(a))...);
        return Value();
      } else {
        // The arguments are passed as rvalues, which suits parameters taken by value or const
        // reference; a method with a non-const reference parameter does not compile here. A
        // returned reference is boxed through its plain type.
        return Box<detail::Arg<R>>((self->*fn)(std::get<I>(std::move(a))...));
      }
    } else {
      if constexpr (std::is_void_v<R>) {
        fn(std::get<I>(std::move(a))...);
        return Value();
      } else {
        return Box<detail::Arg<R>>(fn(std::get<I>(std::move(a))...));
      }
    }
  }
  static const unsigned char* MethodBytes(const MethodInfo& m) { return m.fn_; }

  TypeInfo& t_;
};

// Registers a declared type (used by the macros).
template <class T>
bool RegisterType() {
  static_assert(detail::HasDecl<T>,
                "the declaration is not found: write QN_TYPE / QN_STRUCT / QN_ENUM in the innermost "
                "namespace that holds the type (inside an anonymous namespace too)");
  const TypeInfo& t = TypeOf<T>();
  if constexpr (std::is_class_v<T> && !detail::IsStructType<T>) {
    // Asking for the array and list types creates them now, and their makers link them to T's
    // description, so they can be reached from the element at run time even if no field uses them.
    TypeOf<std::vector<std::shared_ptr<T>>>();
    TypeOf<List<std::shared_ptr<T>>>();
  } else {
    TypeOf<std::vector<T>>();
    TypeOf<List<T>>();
  }
  return detail::Register(t);
}

// ---- Value templates that need TypeOf --------------------------------------------------------

template <class E>
  requires std::is_enum_v<E>
Value::Value(E e) : v_(EnumValue{&TypeOf<E>(), static_cast<std::int64_t>(e)}) {}

template <class T>
Value::Value(std::shared_ptr<T> object) {
  // A null pointer leaves the Value empty. Constness is dropped because descriptions exist only
  // for the plain type, so the boxed object is reachable as non-const.
  if (object) v_ = detail::MakeObjectRef<std::remove_cv_t<T>>(std::const_pointer_cast<std::remove_cv_t<T>>(object));
}

template <class T>
T Value::As() const {
  // Any other type goes through Store, so a value of the wrong kind throws. ObjectRef::As below
  // returns null instead.
  if constexpr (std::is_same_v<T, Value>) return *this;
  else return Unbox<T>(*this);
}

template <class T>
std::shared_ptr<T> ObjectRef::As() const {
  if (!ptr || !type) return nullptr;
  void* p = type->UpcastTo(ptr.get(), TypeOf<T>());
  if (!p) return nullptr;
  // Shares ownership with the original reference while pointing to the T part of the object.
  return std::shared_ptr<T>(ptr, static_cast<T*>(p));
}

template <class A>
const A* FieldInfo::GetMarker() const {
  const core::Marker* m = FindMarker(TypeOf<A>());
  return m ? static_cast<const A*>(m->data.get()) : nullptr;
}

template <class A>
const A* TypeInfo::GetMarker() const {
  // Only the exact marker type matches, not one derived from A, and the first in the list wins.
  // The returned pointer refers to data owned by the marker, so the caller must not delete it.
  for (const core::Marker& m : Markers())
    if (m.type == &TypeOf<A>()) return static_cast<const A*>(m.data.get());
  return nullptr;
}

}  // namespace core

// ---- Declaration macros ----------------------------------------------------------------------

#define QN_DETAIL_CAT2(a, b) a##b
// The extra step lets __COUNTER__ expand to its number before ## joins the pieces. Joined
// directly, every registration would get the same name and two in one scope would clash.
#define QN_DETAIL_CAT(a, b) QN_DETAIL_CAT2(a, b)
// The members become one comma expression, evaluated from left to right, which is what keeps them
// in declaration order. The temporary builders live until its end. An empty list expands to
// nothing, so a type without members still compiles.
#define QN_DETAIL_MEMBERS(...) __VA_OPT__((void)(__VA_ARGS__);)
// Registration runs as the initialiser of a namespace-scope constant. The anonymous namespace
// gives each translation unit that includes the declaration its own constant, so Register may be
// called several times for one type.
#define QN_DETAIL_REGISTER(T)                                                                   \
  namespace {                                                                                  \
  [[maybe_unused]] const bool QN_DETAIL_CAT(qn_type_registered_, __COUNTER__) =                 \
      ::core::RegisterType<T>();                                                               \
  }

// A class (held by std::shared_ptr) with its direct base (void for none) and members.
#define QN_TYPE(T, BASE, ...)                                                                   \
  [[maybe_unused]] inline ::core::ClassDecl<T, BASE> qn_type_decl(::core::TypeTag<T>) { return {}; } \
  [[maybe_unused]] inline void qn_type_describe(::core::TypeTag<T>, ::core::TypeBuilder<T>& qn_b) { \
    using Self [[maybe_unused]] = T;                                                            \
    (void)qn_b;                                                                                \
    QN_DETAIL_MEMBERS(__VA_ARGS__)                                                             \
  }                                                                                            \
  QN_DETAIL_REGISTER(T)

// A value type (held by value) with its members.
#define QN_STRUCT(T, ...)                                                                       \
  [[maybe_unused]] inline ::core::StructDecl<T> qn_type_decl(::core::TypeTag<T>) { return {}; } \
  [[maybe_unused]] inline void qn_type_describe(::core::TypeTag<T>, ::core::TypeBuilder<T>& qn_b) { \
    using Self [[maybe_unused]] = T;                                                            \
    (void)qn_b;                                                                                \
    QN_DETAIL_MEMBERS(__VA_ARGS__)                                                             \
  }                                                                                            \
  QN_DETAIL_REGISTER(T)

// An enumeration with its members, in declaration order.
#define QN_ENUM(E, ...)                                                                         \
  [[maybe_unused]] inline ::core::EnumDecl<E> qn_type_decl(::core::TypeTag<E>) { return {}; }  \
  [[maybe_unused]] inline void qn_type_describe(::core::TypeTag<E>, ::core::TypeBuilder<E>& qn_b) { \
    using enum E;                                                                              \
    const E qn_values[] = {__VA_ARGS__};                                                       \
    qn_b.EnumMembers(#__VA_ARGS__, qn_values);                                                 \
  }                                                                                            \
  QN_DETAIL_REGISTER(E)

// Lets the declaration reach non-public members; put it inside the class.
#define QN_TYPE_FRIEND(T) friend void qn_type_describe(::core::TypeTag<T>, ::core::TypeBuilder<T>&);

// An inherited member can be named too: &Self::m then has the base as its owner, and the stored
// pointer is still applied to a T object.
#define QN_FIELD(m) qn_b.Field(#m, &Self::m)
#define QN_STATIC_FIELD(m) qn_b.StaticField(#m, &Self::m)
// The accessors are passed as member pointers, for example QN_PROPERTY(Size, &Self::GetSize,
// &Self::SetSize). Leaving out the second makes a property that can only be read.
#define QN_PROPERTY(name, ...) qn_b.Property(#name, __VA_ARGS__)
// The function's type is deduced from &Self::m, so m must name a single function. An overloaded
// name is ambiguous here and needs a direct call to Method with a cast.
#define QN_METHOD(m) qn_b.Method(#m, &Self::m)
// Takes the parameter types only, as in QN_CONSTRUCTOR(int, float). The class must have a
// constructor that accepts them and that make_shared can reach.
#define QN_CONSTRUCTOR(...) qn_b.template Constructor<__VA_ARGS__>()
#define QN_TYPE_MARKER(...) qn_b.Marker(__VA_ARGS__)

// The engine's value types are described once, for every user of TypeOf.
#include "core/engine_value_types.h"
// So are the engine's object classes, so that every user sees the same description of them.
#include "core/engine_object_types.h"
