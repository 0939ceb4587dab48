// The timeline player: plays a timeline of `Duration()` seconds from its time, advancing by the
// scaled frame time during its update while playing; it can be paused and set to any time.
#pragma once

#include "platform/engine/component.h"

namespace engine {

enum class PlayState { Paused, Playing };

class PlayableDirector : public Behaviour {
public:
    PlayableDirector() = default;

    // Starts playing when the component first comes alive (true by default).
    bool PlayOnAwake() const { return play_on_awake_; }
    void SetPlayOnAwake(bool on) { play_on_awake_ = on; }
    // Length of the timeline in seconds; 0 for an open-ended one. Playing holds at the end.
    double Duration() const { return duration_; }
    void SetDuration(double seconds) { duration_ = seconds < 0 ? 0 : seconds; }

    double Time() const { return time_; }
    void SetTime(double seconds);
    PlayState State() const { return state_; }

    void Play() { state_ = PlayState::Playing; }
    void Pause() { state_ = PlayState::Paused; }
    // Pauses and goes back to the start.
    void Stop();

protected:
    void Awake() override;
    void Update() override;

private:
    bool play_on_awake_ = true;
    double duration_ = 0;
    double time_ = 0;
    PlayState state_ = PlayState::Paused;
};

}  // namespace engine
