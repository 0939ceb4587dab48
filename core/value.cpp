/*
 * Reads the contents of a boxed value back out as a concrete type, reports its run-time type and
 * renders it as text. The readers test which variant alternative is held and either return it or
 * end in Refuse, which throws with the kind found and the kind wanted. AsUInt64 and AsDouble fall
 * back on AsInt64, which widens the smaller integers. Type and ToString switch over the kind,
 * which is the variant's index, so the enumerators of Kind and the variant's alternatives have to
 * stay in the same order.
 */
#include "core/value.h"

#include "core/failures.h"
#include "core/number_format.h"
#include "core/utf16.h"

namespace core {

namespace {

[[noreturn]] void Refuse(const Value& v, const char* target) {
  // Indexed by the numeric value of Kind, so the entries follow its enumerators: Kind::Int32 is 7
  // and names[7] is "int". A new kind needs its entry at the same position, or the kinds after it
  // are reported under wrong names.
  static const char* const names[] = {"none",   "bool",  "char",  "sbyte",  "byte", "short",
                                      "ushort", "int",   "uint",  "long",   "ulong", "float",
                                      "double", "string", "byte[]", "enum", "object"};
  throw InvalidCastException(std::string("Cannot read a value of kind ") +
                             names[static_cast<int>(v.GetKind())] + " as " + target + ".");
}

}  // namespace

bool Value::AsBool() const {
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  Refuse(*this, "bool");
}

char16_t Value::AsChar() const {
  if (auto* c = std::get_if<char16_t>(&v_)) return *c;
  Refuse(*this, "char");
}

std::int64_t Value::AsInt64() const {
  switch (GetKind()) {
    case Kind::Char: return std::get<char16_t>(v_);
    case Kind::SByte: return std::get<std::int8_t>(v_);
    case Kind::Byte: return std::get<std::uint8_t>(v_);
    case Kind::Int16: return std::get<std::int16_t>(v_);
    case Kind::UInt16: return std::get<std::uint16_t>(v_);
    case Kind::Int32: return std::get<std::int32_t>(v_);
    case Kind::UInt32: return std::get<std::uint32_t>(v_);
    case Kind::Int64: return std::get<std::int64_t>(v_);
    case Kind::UInt64: {
      std::uint64_t u = std::get<std::uint64_t>(v_);
      // 9223372036854775807 still fits; one more would turn negative in the cast below, so it
      // throws instead.
      if (u > static_cast<std::uint64_t>(INT64_MAX))
        throw OverflowException("Value was either too large or too small for long.");
      return static_cast<std::int64_t>(u);
    }
    case Kind::Enum: return std::get<EnumValue>(v_).number;
    default: Refuse(*this, "long");
  }
}

std::uint64_t Value::AsUInt64() const {
  // The unsigned 64-bit kind is answered first because AsInt64 would refuse its upper half. Other
  // kinds go through AsInt64, and a negative number such as -1 throws rather than wrapping to a
  // huge one.
  if (auto* u = std::get_if<std::uint64_t>(&v_)) return *u;
  std::int64_t i = AsInt64();
  if (i < 0) throw OverflowException("Value was either too large or too small for ulong.");
  return static_cast<std::uint64_t>(i);
}

double Value::AsDouble() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* f = std::get_if<float>(&v_)) return *f;
  // Converted directly, since AsInt64 would throw for values above INT64_MAX.
  if (auto* u = std::get_if<std::uint64_t>(&v_)) return static_cast<double>(*u);
  // Code units and enumeration values lie outside IsInteger, so they are refused here although
  // AsInt64 reads them.
  if (IsInteger()) return static_cast<double>(AsInt64());
  Refuse(*this, "double");
}

// The reference points into this value's own storage: it is good only until the value is assigned
// to or destroyed.
const std::string& Value::AsString() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  Refuse(*this, "string");
}

const Bytes& Value::AsBytes() const {
  if (auto* b = std::get_if<Bytes>(&v_)) return *b;
  Refuse(*this, "byte[]");
}

const EnumValue& Value::AsEnum() const {
  if (auto* e = std::get_if<EnumValue>(&v_)) return *e;
  Refuse(*this, "enum");
}

const ObjectRef& Value::AsObject() const {
  if (auto* o = std::get_if<ObjectRef>(&v_)) return *o;
  Refuse(*this, "object");
}

const TypeInfo* Value::Type() const noexcept {
  switch (GetKind()) {
    case Kind::None: return nullptr;
    case Kind::Bool: return &TypeOf<bool>();
    case Kind::Char: return &TypeOf<char16_t>();
    case Kind::SByte: return &TypeOf<std::int8_t>();
    case Kind::Byte: return &TypeOf<std::uint8_t>();
    case Kind::Int16: return &TypeOf<std::int16_t>();
    case Kind::UInt16: return &TypeOf<std::uint16_t>();
    case Kind::Int32: return &TypeOf<std::int32_t>();
    case Kind::UInt32: return &TypeOf<std::uint32_t>();
    case Kind::Int64: return &TypeOf<std::int64_t>();
    case Kind::UInt64: return &TypeOf<std::uint64_t>();
    case Kind::Float: return &TypeOf<float>();
    case Kind::Double: return &TypeOf<double>();
    case Kind::String: return &TypeOf<std::string>();
    case Kind::Bytes: return &TypeOf<Bytes>();
    case Kind::Enum: return std::get<EnumValue>(v_).type;
    case Kind::Object: return std::get<ObjectRef>(v_).type;
  }
  // Reached when the index matches no enumerator, as with a variant left valueless by an
  // exception.
  return nullptr;
}

std::string Value::ToString() const {
  switch (GetKind()) {
    case Kind::None: return {};
    case Kind::Bool: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Char: return ToUtf8(std::get<char16_t>(v_));
    case Kind::UInt64: return std::to_string(std::get<std::uint64_t>(v_));
    case Kind::SByte: case Kind::Byte: case Kind::Int16: case Kind::UInt16: case Kind::Int32:
    case Kind::UInt32: case Kind::Int64:
      return std::to_string(AsInt64());
    case Kind::Float: return QuarnCore::NumberFormat::FormatFloat(std::get<float>(v_));
    case Kind::Double: return QuarnCore::NumberFormat::FormatDouble(std::get<double>(v_));
    case Kind::String: return std::get<std::string>(v_);
    case Kind::Bytes: return "byte[]";
    case Kind::Enum: {
      const EnumValue& e = std::get<EnumValue>(v_);
      // An enumeration value may carry no type, and its number may have no name; in both cases the
      // number is printed, so an unnamed 7 gives "7".
      if (e.type)
        if (const std::string* n = e.type->EnumName(e.number)) return *n;
      return std::to_string(e.number);
    }
    case Kind::Object: return std::get<ObjectRef>(v_).type->FullName();
  }
  return {};
}

}  // namespace core
