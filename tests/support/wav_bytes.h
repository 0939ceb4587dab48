// The bytes of a WAV clip of `seconds` seconds, 8 kHz mono 8-bit, silent: what the loopback
// voice and audio peers of the SDK tests serve.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

inline std::string MonoWav8k(int seconds) {
    const std::uint32_t rate = 8000, data = rate * static_cast<std::uint32_t>(seconds);
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v));
        s.push_back(static_cast<char>(v >> 8));
    };
    std::string w = "RIFF";
    u32(w, 36 + data);
    w += "WAVEfmt ";
    u32(w, 16);
    u16(w, 1);
    u16(w, 1);
    u32(w, rate);
    u32(w, rate);
    u16(w, 1);
    u16(w, 8);
    w += "data";
    u32(w, data);
    w.append(data, '\x80');
    return w;
}

}  // namespace test_support
