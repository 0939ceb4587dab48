// A skeletal-animation UI graphic (state only): the animation set on each track.
#pragma once

#include <map>
#include <string>

#include "platform/engine/ui.h"

namespace engine {

class SkeletonGraphic final : public Graphic {
public:
    struct TrackEntry {
        std::string animationName;
        bool loop = false;
    };
    // Its animation state: what plays on each track.
    struct AnimationState {
        std::map<int, TrackEntry> tracks;
        TrackEntry& SetAnimation(int trackIndex, const std::string& animationName, bool loop) {
            return tracks[trackIndex] = TrackEntry{animationName, loop};
        }
    } animationState;
};

}  // namespace engine
