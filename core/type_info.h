// Run-time type descriptions: per type its kind, names, base, members in declaration order,
// enumeration members, and how to make, read and write values of it; plus code modules, the named
// lists of types that register together.
//
// A *slot* is the storage of one value of a type as a field, element or variable holds it:
// a primitive, enumeration or struct type T is held as T; a class type T as std::shared_ptr<T>
// (none when empty); a text as std::string (or core::NullableString); the universal object type
// as core::Value; an array of E as std::vector<E>, a list as core::List<E>, a map as std::map or
// std::unordered_map; a non-owning reference to an engine object of class C as engine::Ref<C> (a
// class-kind description of its own, see Referent). Every TypeInfo reads and writes its slots as
// core::Value (Load, Store).
//
// Descriptions are made by core::TypeOf<T>() (core/type_of.h) and live for the whole process;
// compare them by address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace core {

class Value;
class TypeInfo;
class CodeModule;

enum class TypeKind : std::uint8_t {
  Bool,
  Char,  // one UTF-16 code unit
  SByte,
  Byte,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Float,
  Double,
  String,
  Object,  // the universal object type: a slot holds any Value
  Enum,
  Struct,  // value type with members
  Class,   // reference type with members, held by shared_ptr
  Array,
  List,
  Map,
};

// Member selection, combined with |.
enum MemberFilter : unsigned {
  kPublic = 1,
  kNonPublic = 2,
  kInstance = 4,
  kStatic = 8,
  kPublicInstance = kPublic | kInstance,
  kAnyInstance = kPublic | kNonPublic | kInstance,
  kAllMembers = kPublic | kNonPublic | kInstance | kStatic,
};

// A marker (attribute) attached to a type or member, with its data.
struct Marker {
  const TypeInfo* type = nullptr;
  std::shared_ptr<const void> data;
};

// A field or property of a type. Instance pointers passed in point at an object of the declaring
// type (use the ObjectRef forms, which adjust, when holding a derived object).
class FieldInfo {
 public:
  const std::string& Name() const noexcept { return name_; }
  const TypeInfo& FieldType() const noexcept { return *type_; }
  const TypeInfo& DeclaringType() const noexcept { return *declaring_; }
  bool IsPublic() const noexcept { return public_; }
  bool IsStatic() const noexcept { return static_; }
  bool IsReadOnly() const noexcept { return readonly_; }
  bool IsProperty() const noexcept { return property_; }
  bool CanRead() const noexcept { return addr_ || get_; }
  bool CanWrite() const noexcept { return addr_ || set_; }
  // Position among the declaring type's own members of the same sort, from 0.
  int Index() const noexcept { return index_; }

  const std::vector<Marker>& Markers() const noexcept { return markers_; }
  // The marker of exactly type A (not a subclass), or none.
  template <class A>
  const A* GetMarker() const;
  template <class A>
  bool HasMarker() const { return GetMarker<A>() != nullptr; }
  const Marker* FindMarker(const TypeInfo& type) const;

  // The field's slot in `instance` (ignored for static fields); none for properties.
  void* Address(void* instance) const { return addr_ ? addr_(*this, instance) : nullptr; }
  const void* Address(const void* instance) const {
    return addr_ ? addr_(*this, const_cast<void*>(instance)) : nullptr;
  }
  // Typed slot access for hot paths; F must be the slot type of FieldType().
  template <class F>
  F& Ref(void* instance) const { return *static_cast<F*>(Address(instance)); }

  Value GetValue(const void* instance) const;
  // Stores `value` (converted as TypeInfo::Store does); InvalidCastException when it does not fit,
  // InvalidOperationException for a property without setter.
  void SetValue(void* instance, const Value& value) const;

 private:
  friend class TypeInfo;
  friend struct TypeInfoAccess;
  template <class T>
  friend class TypeBuilder;
  friend class FieldBuilderBase;

  std::string name_;
  const TypeInfo* type_ = nullptr;
  const TypeInfo* declaring_ = nullptr;
  bool public_ = true, static_ = false, readonly_ = false, property_ = false;
  int index_ = 0;
  std::vector<Marker> markers_;
  void* (*addr_)(const FieldInfo&, void*) = nullptr;
  Value (*get_)(const FieldInfo&, const void*) = nullptr;
  void (*set_)(const FieldInfo&, void*, const Value&) = nullptr;
  alignas(8) unsigned char access_[32] = {};  // member pointer(s) used by the functions above
};

// A method (instance or class-wide) that can be called with boxed arguments.
class MethodInfo {
 public:
  const std::string& Name() const noexcept { return name_; }
  const TypeInfo& DeclaringType() const noexcept { return *declaring_; }
  bool IsPublic() const noexcept { return public_; }
  bool IsStatic() const noexcept { return static_; }
  // none for a method without result.
  const TypeInfo* ReturnType() const noexcept { return result_; }
  const std::vector<const TypeInfo*>& Parameters() const noexcept { return params_; }
  const std::vector<Marker>& Markers() const noexcept { return markers_; }
  // Calls the method on `instance` (ignored when static). ArgumentException when the number of
  // arguments differs; InvalidCastException when one does not fit its parameter. The result is
  // none for a method without result.
  Value Invoke(void* instance, std::span<const Value> args) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class MethodBuilder;
  friend struct TypeInfoAccess;
  std::string name_;
  const TypeInfo* declaring_ = nullptr;
  bool public_ = true, static_ = false;
  const TypeInfo* result_ = nullptr;
  std::vector<const TypeInfo*> params_;
  std::vector<Marker> markers_;
  Value (*invoke_)(const MethodInfo&, void*, std::span<const Value>) = nullptr;
  alignas(8) unsigned char fn_[16] = {};
};

struct EnumMember {
  std::string name;
  std::int64_t value = 0;
};

// The operations on slots of one C++ slot type; filled by core::TypeOf<T>().
struct SlotOps {
  Value (*load)(const TypeInfo&, const void* slot) = nullptr;
  void (*store)(const TypeInfo&, void* slot, const Value& v) = nullptr;
  std::shared_ptr<void> (*new_slot)() = nullptr;  // a default slot on the heap
  void (*copy)(void* dst, const void* src) = nullptr;
  // Class and struct kinds: a new default object (none when it cannot be made).
  std::shared_ptr<void> (*new_object)() = nullptr;
  // Class kind: the object held by a slot (most derived pointer) and its dynamic type.
  std::shared_ptr<void> (*slot_object)(const void* slot, const TypeInfo*& dynamic) = nullptr;
  void (*set_slot_object)(void* slot, std::shared_ptr<void> object_as_this_type) = nullptr;
  // Class kind: pointer to this type's object -> pointer to its direct base object.
  void* (*to_base)(void*) = nullptr;
  // Array, list and map kinds.
  std::size_t (*count)(const void* slot) = nullptr;
  void (*resize)(void* slot, std::size_t n) = nullptr;        // arrays and lists
  void (*reserve)(void* slot, std::size_t n) = nullptr;       // arrays and lists
  void* (*element_at)(void* slot, std::size_t i) = nullptr;   // none for std::vector<bool>
  Value (*get_element)(const void* slot, std::size_t i) = nullptr;
  void (*set_element)(void* slot, std::size_t i, const Value& v) = nullptr;
  void (*clear)(void* slot) = nullptr;
  void (*for_each_entry)(const void* slot, const std::function<void(const void* key, const void* value)>& fn) = nullptr;
  void (*insert_entry)(void* slot, const void* key_slot, const void* value_slot) = nullptr;
  // Enumerations: slot <-> 64-bit number.
  std::int64_t (*enum_get)(const void* slot) = nullptr;
  void (*enum_set)(void* slot, std::int64_t v) = nullptr;
};

class TypeInfo {
 public:
  TypeKind Kind() const noexcept { return kind_; }
  const std::string& Name() const noexcept { return name_; }
  const std::string& FullName() const noexcept { return full_name_; }
  const std::string& Namespace() const noexcept { return namespace_; }
  const TypeInfo* BaseType() const noexcept { return base_; }
  bool IsAbstract() const noexcept { return abstract_; }
  // Reference types: text, the object type, classes, arrays, lists and maps.
  bool IsClass() const noexcept;
  bool IsValueType() const noexcept { return !IsClass(); }
  bool IsPrimitive() const noexcept { return kind_ <= TypeKind::Double; }
  bool IsInteger() const noexcept { return kind_ >= TypeKind::SByte && kind_ <= TypeKind::UInt64; }
  bool IsEnum() const noexcept { return kind_ == TypeKind::Enum; }
  // A text slot that can hold none (core::NullableString).
  bool IsNullable() const noexcept { return nullable_; }
  // A non-owning engine reference slot (engine::Ref<C>): the class C it refers to; none otherwise.
  // Such a type has C's names, and Is/UpcastTo answer as C does.
  const TypeInfo* Referent() const noexcept { return referent_; }
  // Declared with QN_TYPE / QN_STRUCT / QN_ENUM (rather than described automatically).
  bool IsDeclared() const noexcept { return declared_; }
  const std::type_info& CppType() const noexcept { return *cpp_type_; }
  const CodeModule* Module() const noexcept { return module_; }

  // This type or one of its bases is `other`.
  bool Is(const TypeInfo& other) const noexcept;
  bool IsSubclassOf(const TypeInfo& other) const noexcept { return this != &other && Is(other); }

  // Arrays and lists: the element type; maps: the value type.
  const TypeInfo* ElementType() const noexcept { return element_; }
  const TypeInfo* KeyType() const noexcept { return key_; }
  // The array and list types of this element type, once made (none otherwise).
  const TypeInfo* ArrayType() const noexcept { return array_of_; }
  const TypeInfo* ListType() const noexcept { return list_of_; }
  // A map type from key to value type among those made (ordered maps first), or none.
  static const TypeInfo* MapType(const TypeInfo& key, const TypeInfo& value);

  // Members. Own members are in declaration order. The "inherited" lists hold public instance
  // fields of the type itself first, then those of its base, and so on up.
  const std::vector<const FieldInfo*>& DeclaredFields() const;      // own fields, all kinds
  const std::vector<const FieldInfo*>& DeclaredProperties() const;  // own properties, all kinds
  const std::vector<const MethodInfo*>& DeclaredMethods() const;
  const std::vector<const FieldInfo*>& Fields() const;              // public instance, inherited
  std::vector<const FieldInfo*> GetFields(unsigned filter) const;   // inherited, own first
  std::vector<const FieldInfo*> GetProperties(unsigned filter) const;
  // Public instance fields, class by class from the topmost base down to this type.
  std::vector<const FieldInfo*> FieldsBaseFirst() const;
  // First match by name on this type, then on its bases.
  const FieldInfo* FindField(std::string_view name, unsigned filter = kPublicInstance) const;
  const FieldInfo* FindProperty(std::string_view name, unsigned filter = kPublicInstance) const;
  std::vector<const MethodInfo*> FindMethods(std::string_view name, unsigned filter = kPublicInstance) const;
  const std::vector<Marker>& Markers() const;
  template <class A>
  const A* GetMarker() const;

  // Enumerations.
  const std::vector<EnumMember>& EnumMembers() const;         // declaration order
  const std::vector<EnumMember>& EnumMembersByValue() const;  // ascending by value, stable
  const std::string* EnumName(std::int64_t value) const;      // first member of that value
  std::optional<std::int64_t> EnumParse(std::string_view name, bool ignore_case = false) const;
  const TypeInfo* EnumUnderlying() const noexcept { return element_; }

  // Making values. CanCreate: a default instance can be made (not abstract, default-constructible).
  bool CanCreate() const noexcept;
  // A default instance: for classes a new object, for structs a boxed default, for other kinds the
  // default value (0, false, "", empty container). none when it cannot be made.
  Value CreateInstance() const;
  // A new object built by the constructor that matches `args` (the parameterless one for no
  // arguments). InvalidOperationException when no declared constructor matches.
  Value Construct(std::span<const Value> args) const;

  // Slots.
  Value Load(const void* slot) const;
  void Store(void* slot, const Value& v) const { ops_.store(*this, slot, v); }
  std::shared_ptr<void> NewSlot() const { return ops_.new_slot(); }
  void CopySlot(void* dst, const void* src) const { ops_.copy(dst, src); }
  std::size_t Count(const void* slot) const { return ops_.count ? ops_.count(slot) : 0; }
  void Resize(void* slot, std::size_t n) const { ops_.resize(slot, n); }
  void Reserve(void* slot, std::size_t n) const { ops_.reserve(slot, n); }
  void* ElementAt(void* slot, std::size_t i) const { return ops_.element_at ? ops_.element_at(slot, i) : nullptr; }
  const void* ElementAt(const void* slot, std::size_t i) const { return ElementAt(const_cast<void*>(slot), i); }
  Value GetElement(const void* slot, std::size_t i) const;
  void SetElement(void* slot, std::size_t i, const Value& v) const { ops_.set_element(slot, i, v); }
  void Clear(void* slot) const { ops_.clear(slot); }
  void ForEachEntry(const void* slot, const std::function<void(const void*, const void*)>& fn) const {
    ops_.for_each_entry(slot, fn);
  }
  void InsertEntry(void* slot, const void* key_slot, const void* value_slot) const {
    ops_.insert_entry(slot, key_slot, value_slot);
  }
  std::int64_t EnumGet(const void* slot) const { return ops_.enum_get(slot); }
  void EnumSet(void* slot, std::int64_t v) const { ops_.enum_set(slot, v); }
  // Class kind: the object in a slot (none when empty) with its dynamic type.
  std::shared_ptr<void> SlotObject(const void* slot, const TypeInfo*& dynamic_type) const;

  // Adjusts a pointer to an object of this type to its `target` base; none when `target` is not
  // this type or a base.
  void* UpcastTo(void* object, const TypeInfo& target) const;
  const SlotOps& Ops() const noexcept { return ops_; }

  // Look-up among every description made so far, by full name (case-sensitive), and by C++ type.
  static const TypeInfo* FindByName(std::string_view full_name);
  static const TypeInfo* Find(const std::type_info& cpp_type);

  TypeInfo(const TypeInfo&) = delete;
  TypeInfo& operator=(const TypeInfo&) = delete;

 private:
  template <class T>
  friend class TypeBuilder;
  template <class T>
  friend struct TypeMaker;
  friend class CodeModule;
  friend struct TypeInfoAccess;
  TypeInfo() = default;
  void EnsureDescribed() const;

  struct Ctor {
    std::vector<const TypeInfo*> params;
    std::shared_ptr<void> (*make)(std::span<const Value>);
  };

  TypeKind kind_ = TypeKind::Object;
  std::string name_, full_name_, namespace_;
  const TypeInfo* base_ = nullptr;
  const TypeInfo* element_ = nullptr;  // array/list element, map value, enum underlying
  const TypeInfo* key_ = nullptr;
  const TypeInfo* referent_ = nullptr;
  mutable const TypeInfo* array_of_ = nullptr;
  mutable const TypeInfo* list_of_ = nullptr;
  bool abstract_ = false, nullable_ = false, declared_ = false, ordered_map_ = false;
  const std::type_info* cpp_type_ = nullptr;
  const CodeModule* module_ = nullptr;
  SlotOps ops_;

  void (*describe_)(TypeInfo&) = nullptr;
  mutable std::once_flag described_;
  mutable std::vector<std::unique_ptr<FieldInfo>> field_store_;
  mutable std::vector<std::unique_ptr<MethodInfo>> method_store_;
  mutable std::vector<const FieldInfo*> fields_, properties_, public_fields_;
  mutable std::vector<const MethodInfo*> methods_;
  mutable std::vector<Marker> markers_;
  mutable std::vector<EnumMember> enum_members_, enum_by_value_;
  mutable std::vector<Ctor> ctors_;
};

// A named list of types that registers as a whole (the program's own code, or a library loaded
// at run time). Types declared with the macros join the module that is loading when their
// registration runs: CodeModule::Default() ("Root") unless a LoadingScope is active.
class CodeModule {
 public:
  explicit CodeModule(std::string name);
  const std::string& Name() const noexcept { return name_; }
  // Appends `type` (once).
  void Add(const TypeInfo& type);
  // The type of that full name (namespace and name), or none.
  const TypeInfo* GetType(std::string_view full_name, bool ignore_case = false) const;
  std::vector<const TypeInfo*> Types() const;

  // The module of that name, created on first use; modules live for the whole process.
  static CodeModule& Named(std::string_view name);
  static CodeModule& Default();
  // Every module made so far, in the order the process made (loaded) them.
  static std::vector<CodeModule*> Loaded();
  // The module that static registrations join now.
  static CodeModule& Current();

  // While alive, static registrations join `module` (wrap the loading of a library in it).
  class LoadingScope {
   public:
    explicit LoadingScope(CodeModule& module);
    ~LoadingScope();
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

   private:
    CodeModule* previous_;
  };

 private:
  std::string name_;
  mutable std::mutex mutex_;
  std::vector<const TypeInfo*> types_;
};

}  // namespace core
