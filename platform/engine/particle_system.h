// Particle systems (state only: nothing is simulated): whether one plays, and its renderer, the
// ParticleSystemRenderer on the same object (renderers.h), which carries its sorting and materials.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"

namespace engine {

class ParticleSystem final : public Behaviour {
public:
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    bool playOnAwake = true;
    // The renderer on its object; none when it has none.
    ParticleSystemRenderer* GetRenderer() const { return GetComponent<ParticleSystemRenderer>(); }

protected:
    void Awake() override {
        if (playOnAwake) playing_ = true;
    }

private:
    bool playing_ = false;
};

}  // namespace engine
