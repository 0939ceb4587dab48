/*
 * Moves and emits particles on the frame clock. Update scales the frame time and passes it to
 * Advance, which ages the live particles before emitting new ones; Simulate drives Advance itself
 * in short steps and leaves the system paused. Play, Pause and Stop only change the state that
 * Update and Advance read.
 */
#include "platform/engine/particle_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

void ParticleSystem::Play() {
    // Resuming keeps the time, the particles and the emission state, also after Simulate.
    if (paused_) {
        paused_ = false;
        return;
    }
    if (!playing_ || !emitting_) {
        time_ = 0;
        pending_ = 0;
    }
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
    pending_ = 0;
}

void ParticleSystem::Simulate(float t, bool restart) {
    if (restart) {
        Clear();
        time_ = 0;
    }
    playing_ = true;
    emitting_ = true;
    paused_ = false;
    // In steps no longer than a frame at 60 Hz, so that the integrator stays close.
    float left = std::isfinite(t) ? std::max(0.0f, t) : 0.0f;
    while (left > 0) {
        const float step = std::min(left, 1.0f / 60);
        Advance(step);
        left -= step;
    }
    paused_ = true;
}

void ParticleSystem::Update() {
    // After Stop the live particles still have to move, so a stopped system is skipped only once
    // it is empty.
    if (paused_ || (!playing_ && particles_.empty())) return;
    Advance(engine::Time::DeltaTime() * simulationSpeed);
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Advance(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Older particles move first, then the new ones are emitted along the forward axis.
    const Vector3 gravity{0, -9.81f * gravityModifier, 0};
    for (Particle& p : particles_) {
        // Velocity changes first, so the move below already uses the new one.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
        p.remainingLifetime -= dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!emitting_ || !playing_) return;
    float emitFor = dt;
    const float d = duration > 0 ? duration : 0;
    // With duration 5, time_ 4.9 and dt 0.3, a looping system wraps to 0.2 and emits for all 0.3
    // s; otherwise only the last 0.1 s emits. A duration of zero or less emits nothing and ends
    // emission at once.
    if (time_ + dt >= d) {
        if (loop && d > 0) {
            time_ = std::fmod(time_ + dt, d);
        } else {
            emitFor = std::max(0.0f, d - time_);
            time_ = d;
            emitting_ = false;
        }
    } else {
        time_ += dt;
    }
    // Rate 10 over 0.25 s owes 2.5 particles: two leave now, 0.5 is carried over.
    pending_ += std::max(0.0f, rateOverTime) * emitFor;
    Transform* t = GetTransform();
    const bool world = simulationSpace == ParticleSystemSimulationSpace::World && t;
    const Vector3 origin = world ? t->Position() : Vector3{};
    const Vector3 forward = world ? t->Rotation() * Vector3{0, 0, 1} : Vector3{0, 0, 1};
    while (pending_ >= 1) {
        pending_ -= 1;
        // At the limit an owed particle is dropped, not postponed, so no burst follows when room
        // appears.
        if (static_cast<int>(particles_.size()) >= maxParticles) continue;
        Particle p;
        p.position = origin;
        p.velocity = forward * startSpeed;
        p.remainingLifetime = p.startLifetime = startLifetime;
        p.size = startSize;
        particles_.push_back(p);
    }
}

const char* SimulationSpaceName(ParticleSystemSimulationSpace space) {
    switch (space) {
        case ParticleSystemSimulationSpace::Local: return "Local";
        case ParticleSystemSimulationSpace::World: return "World";
        case ParticleSystemSimulationSpace::Custom: return "Custom";
    }
    // The text for an unnamed value lasts until the next such call on the same thread.
    static thread_local char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(space));
    return text;
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
    // A negative size becomes 0 before the cast, which would turn it into a huge count.
    const std::size_t n = std::min(in.size(), static_cast<std::size_t>(std::max(size, 0)));
    particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace engine
