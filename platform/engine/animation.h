// The animation component: an ordered list of named animation states, each over a clip, of which
// one plays at a time.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace engine {

// One state of an animation component: its name and the name of the clip it plays.
class AnimationState {
public:
    AnimationState(std::string name, std::string clip) : name_(std::move(name)), clip_(std::move(clip)) {}
    const std::string& Name() const { return name_; }
    const std::string& ClipName() const { return clip_; }
    bool Playing() const { return playing_; }

private:
    friend class Animation;
    std::string name_;
    std::string clip_;
    bool playing_ = false;
};

// States keep the order they were added in. A state plays from Play until it is stopped or another
// state is played; clip time is not simulated.
class Animation : public Behaviour {
public:
    // Adds a state named `name` over `clip` (the state's own name when empty) at the end. A name
    // already present keeps its place and takes the new clip (and stops). False for an empty name.
    bool AddClip(std::string_view clip, std::string_view name);
    bool AddClip(std::string_view name) { return AddClip(name, name); }

    int GetClipCount() const { return static_cast<int>(states_.size()); }
    // The state at `index` in order, or null when out of range.
    AnimationState* StateAt(int index);
    const AnimationState* StateAt(int index) const;
    // The state named `name` (exact), or null.
    AnimationState* GetState(std::string_view name);

    // Plays the named state and stops every other; false (nothing changes) for an unknown name.
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    // Whether the state of that name plays; false for an unknown name.
    bool IsPlaying(std::string_view name) const;
    // Whether any state plays.
    bool IsPlaying() const;

private:
    std::deque<AnimationState> states_;  // stable addresses as states are added
};

}  // namespace engine
