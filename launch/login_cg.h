// LoginCG: holds the login screen's cut-scene. The first showing plays up to `StopTime` and pauses;
// every later showing jumps to one still frame and stays paused there.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/playable_director.h"

class LoginCG : public engine::Behaviour {
public:
    // The still frame of every later showing, in seconds (a single-precision value).
    static constexpr float kHoldTime = 5.066667f;

    engine::Ref<engine::PlayableDirector> loginPd;
    // Timeline time at which playback pauses; 0: no pause pending.
    float StopTime = 3;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};
