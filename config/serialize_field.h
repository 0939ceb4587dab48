// The serializers' view of stored fields: the SerializeField marker, and which types are settings assets.
#pragma once

#include "core/serialize_field.h"

namespace core {
class TypeInfo;
}

namespace FrameWork {

// A settings asset of the framework (a JScriptableObject or a class derived from it).
bool IsSettingsAsset(const core::TypeInfo& t);

}  // namespace FrameWork
