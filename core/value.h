// Boxed values: the elements of argument arrays and the values that cross into scripts and
// through the reflective codecs.
//
// A Value is none, a bool, a UTF-16 code unit, an integer of 8 to 64 bits (signed or unsigned),
// a float, a double, a text, bytes, an enumeration value (its type and number: equal only when
// both are), or a reference to an object (shared, with its run-time type). Two values are equal
// when they have the same kind and equal contents; objects compare by identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/nullable_string.h"
#include "core/type_info.h"

namespace core {

using Bytes = std::vector<std::uint8_t>;

struct EnumValue {
  const TypeInfo* type = nullptr;
  std::int64_t number = 0;
  friend bool operator==(const EnumValue& a, const EnumValue& b) noexcept {
    return a.type == b.type && a.number == b.number;
  }
};

// A shared object with its run-time type; `ptr` points at the object of type `type`.
struct ObjectRef {
  std::shared_ptr<void> ptr;
  const TypeInfo* type = nullptr;
  // The object as a T (adjusted along the registered bases); none when it is not a T.
  template <class T>
  std::shared_ptr<T> As() const;
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) noexcept {
    return a.ptr.get() == b.ptr.get() && a.type == b.type;
  }
};

class Value {
 public:
  enum class Kind : std::uint8_t {
    None, Bool, Char, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double,
    String, Bytes, Enum, Object
  };

  Value() noexcept = default;
  Value(std::nullptr_t) noexcept {}
  Value(bool b) noexcept : v_(b) {}
  Value(char16_t c) noexcept : v_(c) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char16_t> &&
             !std::is_same_v<I, char32_t> && !std::is_same_v<I, wchar_t>)
  Value(I i) noexcept : v_(Canonical(i)) {}
  Value(float f) noexcept : v_(f) {}
  Value(double d) noexcept : v_(d) {}
  Value(std::string s) noexcept : v_(std::move(s)) {}
  Value(const char* s) : v_(std::string(s ? s : "")) {
    if (!s) v_ = std::monostate{};
  }
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const NullableString& s) {
    if (s) v_ = *s;
  }
  Value(Bytes b) noexcept : v_(std::move(b)) {}
  Value(EnumValue e) noexcept : v_(e) {}
  Value(ObjectRef o) noexcept {
    if (o.ptr) v_ = std::move(o);
  }
  // An enumeration value of E (defined in core/type_of.h).
  template <class E>
    requires std::is_enum_v<E>
  Value(E e);
  // A reference to the object, typed by its run-time type when that is registered.
  template <class T>
  Value(std::shared_ptr<T> object);

  Kind GetKind() const noexcept { return static_cast<Kind>(v_.index()); }
  bool IsNone() const noexcept { return v_.index() == 0; }
  bool IsInteger() const noexcept { return GetKind() >= Kind::SByte && GetKind() <= Kind::UInt64; }
  bool IsNumber() const noexcept { return GetKind() >= Kind::SByte && GetKind() <= Kind::Double; }
  bool IsString() const noexcept { return GetKind() == Kind::String; }
  bool IsObject() const noexcept { return GetKind() == Kind::Object; }
  bool IsEnum() const noexcept { return GetKind() == Kind::Enum; }

  // Typed reads; InvalidCastException when the kind does not fit.
  bool AsBool() const;
  char16_t AsChar() const;
  // Any integer kind, a code unit, or an enumeration's number; OverflowException when it does not
  // fit.
  std::int64_t AsInt64() const;
  std::uint64_t AsUInt64() const;
  // Any number kind.
  double AsDouble() const;
  const std::string& AsString() const;
  const Bytes& AsBytes() const;
  const EnumValue& AsEnum() const;
  const ObjectRef& AsObject() const;
  // The value converted to slot type T as a field of that type would store it (core/type_of.h).
  template <class T>
  T As() const;

  // The variant alternative when the value holds exactly that type.
  template <class T>
  const T* TryGet() const noexcept { return std::get_if<T>(&v_); }

  // The run-time type: the built-in type of the kind, the enumeration's or object's type; none
  // for none.
  const TypeInfo* Type() const noexcept;

  // Text form: "" for none, "True"/"False", numbers in the invariant culture, the text itself,
  // the member name of an enumeration value (its number when unnamed), the full type name of
  // an object or of bytes.
  std::string ToString() const;

  friend bool operator==(const Value& a, const Value& b) noexcept { return a.v_ == b.v_; }

 private:
  template <class I>
  static auto Canonical(I i) noexcept {
    if constexpr (sizeof(I) == 1) {
      if constexpr (std::is_signed_v<I>) return static_cast<std::int8_t>(i);
      else return static_cast<std::uint8_t>(i);
    } else if constexpr (sizeof(I) == 2) {
      if constexpr (std::is_signed_v<I>) return static_cast<std::int16_t>(i);
      else return static_cast<std::uint16_t>(i);
    } else if constexpr (sizeof(I) == 4) {
      if constexpr (std::is_signed_v<I>) return static_cast<std::int32_t>(i);
      else return static_cast<std::uint32_t>(i);
    } else {
      if constexpr (std::is_signed_v<I>) return static_cast<std::int64_t>(i);
      else return static_cast<std::uint64_t>(i);
    }
  }

  std::variant<std::monostate, bool, char16_t, std::int8_t, std::uint8_t, std::int16_t,
               std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
               double, std::string, Bytes, EnumValue, ObjectRef>
      v_;
};

inline Value TypeInfo::Load(const void* slot) const { return ops_.load(*this, slot); }

// An argument array, shared by reference between the caller and every receiver.
using ValueArray = std::vector<Value>;
using Args = std::shared_ptr<ValueArray>;

template <class... T>
Args MakeArgs(T&&... values) {
  auto a = std::make_shared<ValueArray>();
  a->reserve(sizeof...(T));
  (a->emplace_back(std::forward<T>(values)), ...);
  return a;
}

}  // namespace core

template <>
struct std::hash<core::EnumValue> {
  std::size_t operator()(const core::EnumValue& e) const noexcept {
    return std::hash<const void*>()(e.type) * 31u ^ std::hash<std::int64_t>()(e.number);
  }
};

#include "core/type_of.h"
