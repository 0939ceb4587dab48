// SerializeField: the marker on a non-public field that the serializers treat as stored data.
#pragma once

namespace core {
class TypeInfo;
}

namespace FrameWork {

// Attach with QN_FIELD(m).NonPublic().Marker(FrameWork::SerializeField{}).
struct SerializeField {};

// A settings asset of the framework (a JScriptableObject or a class derived from it).
bool IsSettingsAsset(const core::TypeInfo& t);

}  // namespace FrameWork
