/*
 * Turns a type name into a registered type and accepts it only when a recursive walk over its kind
 * finds serialisable parts throughout. Resolve has the built-in descriptions made, asks the
 * runtime's registry by name, then applies IsSerializable, so an unknown name and a refused type
 * both come back as null.
 */
#include "config/serial_types.h"

#include "config/fbytes.h"
#include "core/runtime.h"
#include "core/type_of.h"

namespace FrameWork {

bool SerialTypes::IsSerializable(const core::TypeInfo& t) {
    using core::TypeKind;
    switch (t.Kind()) {
        case TypeKind::Array:
        case TypeKind::List:
            return t.ElementType() && IsSerializable(*t.ElementType());
        case TypeKind::Map:
            return t.KeyType() && t.ElementType() && IsSerializable(*t.KeyType()) && IsSerializable(*t.ElementType());
        case TypeKind::Class:
        case TypeKind::Struct:
        case TypeKind::Enum:
            // FBytes passes by the address of its description, whether or not it counts as
            // declared.
            return t.IsDeclared() || &t == &core::TypeOf<FBytes>();
        default:
            return true;  // numbers, booleans, characters, text, the object type
    }
}

namespace {
// The built-in descriptions exist before the first look-up by name.
bool TouchBuiltIns() {
    core::TypeOf<bool>(); core::TypeOf<char16_t>(); core::TypeOf<int8_t>(); core::TypeOf<uint8_t>();
    core::TypeOf<int16_t>(); core::TypeOf<uint16_t>(); core::TypeOf<int32_t>(); core::TypeOf<uint32_t>();
    core::TypeOf<int64_t>(); core::TypeOf<uint64_t>(); core::TypeOf<float>(); core::TypeOf<double>();
    core::TypeOf<std::string>(); core::TypeOf<core::Value>(); core::TypeOf<FBytes>();
    return true;
}
}  // namespace

const core::TypeInfo* SerialTypes::Resolve(std::string_view fullName) {
    // The static initialiser runs once, on the first call, and so ahead of the first GetType
    // below.
    static const bool touched = TouchBuiltIns();
    (void)touched;
    const core::TypeInfo* t = Runtime::GetType(fullName, false);
    return t && IsSerializable(*t) ? t : nullptr;
}

}  // namespace FrameWork
