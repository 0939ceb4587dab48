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

namespace engine {
namespace {

// Little-endian fields of a RIFF file, read at offsets the caller has checked.
std::uint32_t Le32(std::string_view b, std::size_t at) {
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
        const std::uint64_t next = body + size + (size & 1);
        if (next > bytes.size()) return false;
        at = static_cast<std::size_t>(next);
    }
    return false;
}

}  // namespace engine
