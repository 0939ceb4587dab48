// Particle systems: a simple simulation on the frame clock. While playing, the system's time moves
// by the scaled frame time × `simulationSpeed`; during its `duration` it emits `rateOverTime`
// particles a second (a looping system starts over at the end, one that doesn't stops emitting).
// Each particle leaves the object's position along its forward axis at `startSpeed`, falls by
// `gravityModifier` × 9.81 and is moved by an explicit Euler step each advance; it dies when its
// `startLifetime` is used up. A system that ran its duration without looping stays playing until its
// last particle dies. With Local simulation the particles' positions are relative to the
// object; with World they stay where they were emitted. The renderer is the ParticleSystemRenderer
// on the same object (renderers.h), which carries its sorting and materials.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/value_types.h"

namespace engine {

// Custom: positions are relative to `customSimulationSpace` (the stand-in simulates it as Local).
enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
const char* SimulationSpaceName(ParticleSystemSimulationSpace space);  // "Local", "World", "Custom", else the number

struct Particle {
    Vector3 position;  // local or world, by the simulation space
    Vector3 velocity;
    float remainingLifetime = 0;
    float startLifetime = 0;
    float size = 1;
    Vector3 rotation3D;  // degrees, read by the renderer
};

class ParticleSystem final : public Behaviour {
public:
    // Settings (the main and emission modules).
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    float gravityModifier = 0;
    float simulationSpeed = 1;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    float rateOverTime = 10;
    int maxParticles = 1000;
    Transform* customSimulationSpace = nullptr;  // the space of Custom simulation
    // The trail module: whether particles leave trails, and the material the trails draw with.
    bool trailsEnabled = false;
    std::shared_ptr<Material> trailMaterial;

    void Play();      // from the start (or on from a pause)
    void Pause();     // time and particles stay
    void Stop();      // no longer playing or emitting; live particles play out
    void Clear();     // removes every particle
    // Advances by `t` seconds at once (from the start with `restart`), and pauses.
    void Simulate(float t, bool restart = true);
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    bool IsEmitting() const { return playing_ && emitting_; }
    float Time() const { return time_; }  // seconds into the current cycle
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& GetParticles() const { return particles_; }
    // Copies as many live particles as `out` holds into its first entries; answers how many.
    int GetParticles(std::vector<Particle>& out) const {
        const std::size_t n = out.size() < particles_.size() ? out.size() : particles_.size();
        for (std::size_t i = 0; i < n; ++i) out[i] = particles_[i];
        return static_cast<int>(n);
    }
    // Replaces the live particles by the first `size` of `in` (fewer than before: the others die).
    void SetParticles(const std::vector<Particle>& in, int size);

    // The renderer on its object; none when it has none.
    ParticleSystemRenderer* GetRenderer() const { return GetComponent<ParticleSystemRenderer>(); }

    // Moves the simulation on by `dt` seconds of its own time.
    void Advance(float dt);

protected:
    void Awake() override {
        if (playOnAwake) Play();
    }
    void Update() override;

private:
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float pending_ = 0;  // particles owed by the emission, fractions carried over
    std::vector<Particle> particles_;
};

}  // namespace engine
