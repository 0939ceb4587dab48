#include "platform/engine/audio.h"

#include <algorithm>

#include "platform/engine/time.h"

namespace engine {

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }

namespace {
std::vector<AudioSource::Played>& PlayLog() {
    static std::vector<AudioSource::Played> log;
    return log;
}
}  // namespace

const std::vector<AudioSource::Played>& AudioSource::PlayedClips() { return PlayLog(); }
void AudioSource::ResetPlayed() { PlayLog().clear(); }

void AudioSource::Play() {
    if (!clip) return;
    PlayLog().push_back(Played{clip->Name(), volume_, pitch_});
    playing_ = true;
    started_ = Time::UnscaledTime();
    ++plays_;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    const float speed = pitch_ > 0 ? pitch_ : 1.0f;
    return Time::UnscaledTime() - started_ < clip->length / speed;
}

}  // namespace engine
