/*
 * Playback here is clock arithmetic: a source stores the unscaled time its clip began, and its
 * position and end are worked out from that whenever they are asked for. Pausing freezes the clock
 * reading, while resuming and seeking move the stored start time. Every successful play also goes
 * into one log shared by all sources, and the listener's volume and pause are shared the same way.
 * The WAV reader at the end supplies the clip length this arithmetic depends on.
 */
#include "platform/engine/audio.h"

#include <algorithm>
#include <cmath>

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
    paused_ = false;
    started_ = engine::Time::UnscaledTime();
    ++plays_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

// Real seconds, not yet scaled by speed. Started at 10 and paused at 13, it stays 3 until UnPause.
double AudioSource::Elapsed() const { return (paused_ ? paused_at_ : static_cast<double>(engine::Time::UnscaledTime())) - started_; }

bool AudioSource::IsPlaying() const {
    if (!playing_ || paused_ || !clip) return false;
    if (loop) return true;
    // A 6 second clip at speed 2 ends after 3 real seconds. playing_ stays true after that, so the
    // end is found only by this comparison.
    return Elapsed() < clip->length / Speed();
}

void AudioSource::Pause() {
    // Also keeps a second Pause from overwriting paused_at_.
    if (!IsPlaying()) return;
    paused_ = true;
    paused_at_ = engine::Time::UnscaledTime();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Skips the paused span: started 10, paused 13, resumed 20 gives a start of 17, so 3 seconds
    // have still elapsed.
    started_ += engine::Time::UnscaledTime() - paused_at_;
}

float AudioSource::Time() const {
    // The negated test rejects a NaN length as well as zero, which fmod could not divide by.
    if (!playing_ || !clip || !(clip->length > 0)) return 0;
    const double t = Elapsed() * Speed();
    if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(clip->length)));
    return t >= clip->length ? 0.0f : static_cast<float>(t);  // a clip that ran out is stopped
}

void AudioSource::SetTime(float seconds) {
    if (!playing_ || !clip || !std::isfinite(seconds)) return;
    const double t = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(clip->length));
    const double now = paused_ ? paused_at_ : static_cast<double>(engine::Time::UnscaledTime());
    // Inverts Time(): at now 20, seeking to 6 at speed 2 puts the start at 17. Measuring from
    // paused_at_ while paused keeps UnPause's shift correct.
    started_ = now - t / Speed();
}

namespace {
float g_listener_volume = 1;
bool g_listener_paused = false;
}  // namespace

float AudioListener::Volume() { return g_listener_volume; }
// NaN would pass through clamp, so non-finite input becomes full volume.
void AudioListener::SetVolume(float v) { g_listener_volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
bool AudioListener::Paused() { return g_listener_paused; }
void AudioListener::SetPaused(bool on) { g_listener_paused = on; }
void AudioListener::Reset() {
    g_listener_volume = 1;
    g_listener_paused = false;
}

}  // namespace engine

namespace engine {
namespace {

// Little-endian fields of a RIFF file, read at offsets the caller has checked.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    // Going through unsigned char stops bytes of 0x80 and above from sign-extending into the
    // higher bits.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

// Layout: "RIFF" <u32 size> "WAVE", then chunks of <4-byte id> <u32 size> <size bytes> (padded to
// an even size). "fmt ": u16 format, u16 channels, u32 sample rate, u32 byte rate, ...
bool ReadWavHeader(std::string_view bytes, AudioClip& clip) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return false;
    std::size_t at = 12;
    int channels = 0, frequency = 0;
    std::uint32_t byteRate = 0;
    bool haveFormat = false;
    // at never passes the end, so this subtraction can't wrap.
    while (bytes.size() - at >= 8) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint64_t size = Le32(bytes, at + 4);
        const std::size_t body = at + 8;
        const std::size_t left = bytes.size() - body;
        if (id == "data") {
            if (!haveFormat || byteRate == 0) return false;
            const std::uint64_t data = size < left ? size : left;  // a cut file: what is there
            clip.channels = channels;
            clip.frequency = frequency;
            // The clip is written only on success; 88200 bytes at 176400 per second give 0.5.
            clip.length = static_cast<float>(static_cast<double>(data) / byteRate);
            return true;
        }
        if (size > left) return false;
        if (id == "fmt ") {
            if (size < 16) return false;
            channels = Le16(bytes, body + 2);
            frequency = static_cast<int>(Le32(bytes, body + 4) & 0x7fffffffu);
            byteRate = Le32(bytes, body + 8);
            haveFormat = true;
        }
        // A chunk of size 5 advances 6 past its body start; the 64-bit sum can't overflow.
        const std::uint64_t next = body + size + (size & 1);
        if (next > bytes.size()) return false;
        at = static_cast<std::size_t>(next);
    }
    return false;
}

}  // namespace engine
