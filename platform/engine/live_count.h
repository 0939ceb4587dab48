// A member that counts the live objects of its owner's kind: made and copied objects add one,
// freed ones take it back (materials, meshes and render textures count theirs this way).
#pragma once

namespace engine::detail {

template <class Kind>
struct LiveCount {
    static inline int live = 0;
    LiveCount() { ++live; }
    LiveCount(const LiveCount&) { ++live; }
    LiveCount& operator=(const LiveCount&) { return *this; }
    ~LiveCount() { --live; }
};

}  // namespace engine::detail
