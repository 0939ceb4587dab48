// The WAV header of a downloaded voice clip: any bytes read without a crash and without reading
// past their end; a header that reads gives a finite, non-negative length, never more seconds than
// the bytes present (a byte rate is at least one byte a second).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/engine/asset.h"
#include "platform/engine/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::AudioClip clip;
    if (!engine::ReadWavHeader(bytes, clip)) return 0;
    if (!std::isfinite(clip.length) || clip.length < 0 || clip.channels < 0 || clip.frequency < 0) std::abort();
    if (clip.length > static_cast<float>(size)) std::abort();
    return 0;
}
