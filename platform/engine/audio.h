// AudioSource: a component that plays one clip at a time. The stand-in plays nothing: it keeps the
// clip, volume, pitch and loop flag, and a clip stops by itself once its length has passed in
// unscaled time (checked on read; a looping clip plays until stopped). A paused source is not
// playing and its time stands still, so it never runs out while paused.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"

namespace engine {

// Reads the header of a RIFF/WAVE sound file into `clip`: channels and frequency from its "fmt "
// chunk, length = the "data" chunk's bytes (as far as they are present) / the byte rate. False,
// leaving `clip` as it was, when `bytes` is not such a file (no RIFF/WAVE tag, a chunk past the
// end, no "fmt " before "data", a zero byte rate). Reads only within `bytes`.
bool ReadWavHeader(std::string_view bytes, AudioClip& clip);

class AudioSource final : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;

    float Volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    float Pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = p; }

    void Play();  // from the start of `clip`; nothing without a clip
    void Stop();
    bool IsPlaying() const;
    void Pause();    // nothing unless playing
    void UnPause();  // on from where it was paused
    bool IsPaused() const { return paused_; }
    // Seconds into the clip (× pitch; within one pass of a looping clip); 0 when stopped.
    float Time() const;
    void SetTime(float seconds);  // clamped to the clip; nothing when stopped
    int PlayCount() const { return plays_; }  // Play calls that started a clip

    // Every clip started by any source since the last ResetPlayed (Engine::Reset too), in order:
    // the clip's name (its path when loaded by path), the source's volume and pitch then.
    struct Played {
        std::string clip;
        float volume;
        float pitch;
    };
    static const std::vector<Played>& PlayedClips();
    static void ResetPlayed();

private:
    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    double started_ = 0;   // unscaled time of the start, moved on by every pause
    double paused_at_ = 0;
    int plays_ = 0;
    double Elapsed() const;  // unscaled seconds played
    float Speed() const { return pitch_ > 0 ? pitch_ : 1.0f; }
};

// The ears of the scene: one on the main camera's object. Its volume and pause are global.
class AudioListener final : public Behaviour {
public:
    static float Volume();
    static void SetVolume(float v);  // clamped to [0, 1]
    static bool Paused();
    static void SetPaused(bool on);
    static void Reset();  // volume 1, not paused (Engine::Reset)
};

}  // namespace engine
