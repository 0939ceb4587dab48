// Change counters of the scene that caches compare against: `pose` grows whenever a transform,
// a rectangle, a camera or the screen changes, `order` whenever the hierarchy, the activity of an
// object or the set of UI graphics changes. A cache taken at epoch e is valid while it is still e.
#pragma once

#include <cstdint>

namespace engine::detail {

inline std::uint64_t pose_epoch = 1;
inline std::uint64_t order_epoch = 1;
inline void PoseChanged() { ++pose_epoch; }
inline void OrderChanged() {
    ++order_epoch;
    ++pose_epoch;
}

}  // namespace engine::detail
