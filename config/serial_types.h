// Which types a stream or text that names a type may create: the types registered for the codecs.
#pragma once

#include <string_view>

namespace core {
class TypeInfo;
}

namespace FrameWork {

struct SerialTypes {
    // A type name read from a stream or text, resolved through the type registry and accepted only
    // when the codecs may create it; none otherwise.
    static const core::TypeInfo* Resolve(std::string_view fullName);
    // Serialisable: the built-in kinds (numbers, text, the object type), types declared with the
    // registration macros, FBytes, and arrays, lists and maps of serialisable types.
    static bool IsSerializable(const core::TypeInfo& t);
};

}  // namespace FrameWork
