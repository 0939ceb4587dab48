/*
 * Keeps an ordered list of named clip states and the flag of which one plays. Names are matched
 * exactly, by a scan from the front. AddClip never lets a name in twice, so a scan has one
 * possible match, and Play clears all flags before it sets one, so at most one state plays.
 */
#include "platform/engine/animation.h"

namespace engine {

bool Animation::AddClip(std::string_view clip, std::string_view name) {
    if (name.empty()) return false;
    const std::string clipName(clip.empty() ? name : clip);
    // A known name is changed in place rather than added again, so its index and the pointers
    // already handed out for it stay good.
    if (AnimationState* known = GetState(name)) {
        known->clip_ = clipName;
        known->playing_ = false;
        return true;
    }
    states_.emplace_back(std::string(name), clipName);
    return true;
}

AnimationState* Animation::StateAt(int index) {
    if (index < 0 || index >= GetClipCount()) return nullptr;
    return &states_[static_cast<std::size_t>(index)];
}

const AnimationState* Animation::StateAt(int index) const {
    if (index < 0 || index >= GetClipCount()) return nullptr;
    return &states_[static_cast<std::size_t>(index)];
}

AnimationState* Animation::GetState(std::string_view name) {
    for (AnimationState& s : states_)
        if (s.name_ == name) return &s;
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    AnimationState* target = GetState(name);
    if (!target) return false;
    for (AnimationState& s : states_) s.playing_ = false;
    target->playing_ = true;
    return true;
}

void Animation::Stop() {
    for (AnimationState& s : states_) s.playing_ = false;
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = GetState(name)) s->playing_ = false;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const AnimationState& s : states_)
        if (s.name_ == name) return s.playing_;
    return false;
}

bool Animation::IsPlaying() const {
    for (const AnimationState& s : states_)
        if (s.playing_) return true;
    return false;
}

}  // namespace engine
