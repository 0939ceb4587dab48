#include "platform/engine/playable_director.h"

#include <cmath>

#include "platform/engine/time.h"

namespace engine {

void PlayableDirector::SetTime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    time_ = duration_ > 0 && seconds > duration_ ? duration_ : seconds;
}

void PlayableDirector::Stop() {
    state_ = PlayState::Paused;
    time_ = 0;
}

void PlayableDirector::Awake() {
    if (play_on_awake_) Play();
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing) return;
    SetTime(time_ + static_cast<double>(engine::Time::DeltaTime()));
}

}  // namespace engine
