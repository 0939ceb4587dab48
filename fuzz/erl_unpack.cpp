// Inbound game-server bytes: framing, certification and unpacking must fail cleanly on any input.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "net/erl_packet_codec.h"

// Feeds the input to FrameReader in one call. The first body goes to Certify, and later ones go to
// UnPack on the same codec. An ErlPacketError ends the run normally, while another exception
// escapes and stops the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ErlConnectSettings settings;
    settings.maxBodyLength = 64 * 1024;   // keeps every allocation small
    ErlPacketCodec codec(settings);
    FrameReader frames(settings.maxBodyLength);
    bool certified = false;
    try {
        frames.Feed(std::span<const uint8_t>(data, size), [&](std::span<uint8_t> body) {
            if (!certified) {
                codec.Certify(body);
                certified = true;
                return;
            }
            ErlPacketCodec::Message m = codec.UnPack(body);
            // A payload of exactly 65536 bytes still passes.
            if (!m.payload || m.payload->size() > static_cast<size_t>(settings.maxBodyLength)) __builtin_trap();
        });
    } catch (const ErlPacketError&) {
    }
    return 0;
}
