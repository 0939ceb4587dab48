// SerializeField: the marker on a non-public field that the serializers treat as stored data.
#pragma once

namespace FrameWork {

// Attach with QN_FIELD(m).NonPublic().Marker(FrameWork::SerializeField{}).
struct SerializeField {};

}  // namespace FrameWork
