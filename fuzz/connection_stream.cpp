// The connection's read loop fed as a byte stream in random cuts: the stream is cut where the
// input's first bytes say and fed piece by piece, as reads from a socket arrive. Framing,
// certification and unpacking must give the same messages (or the same refusal) however the
// stream is cut.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "net/erl_packet_codec.h"

namespace {

struct Outcome {
    std::vector<std::string> messages;  // "cmd serial flags:payload"
    std::string refusal;                // the failure that ended the stream, if any
};

Outcome Read(std::span<const uint8_t> stream, std::span<const uint8_t> cuts) {
    ErlConnectSettings settings;
    settings.maxBodyLength = 64 * 1024;  // keeps every allocation small
    ErlPacketCodec codec(settings);
    FrameReader frames(settings.maxBodyLength);
    bool certified = false;
    Outcome out;
    size_t at = 0, cut = 0;
    try {
        while (at < stream.size()) {
            // Each cut byte is the length of the next read (0 reads one byte); then the rest at once.
            const size_t n = cut < cuts.size() ? std::max<size_t>(1, cuts[cut++]) : stream.size() - at;
            const size_t len = std::min(n, stream.size() - at);
            frames.Feed(stream.subspan(at, len), [&](std::span<uint8_t> body) {
                if (!certified) {
                    codec.Certify(body);
                    certified = true;
                    out.messages.push_back("certified");
                    return;
                }
                ErlPacketCodec::Message m = codec.UnPack(body);
                if (!m.payload || m.payload->size() > static_cast<size_t>(settings.maxBodyLength)) __builtin_trap();
                out.messages.push_back(std::to_string(m.cmd) + " " + std::to_string(m.serial) + " " +
                                       std::to_string(m.flags) + ":" + std::string(m.payload->begin(), m.payload->end()));
            });
            at += len;
        }
    } catch (const ErlPacketError& e) {
        out.refusal = e.what();
    }
    return out;
}

std::string Describe(const Outcome& o) {
    std::string s;
    for (const auto& m : o.messages) s += m + "\n";
    return s + "refusal: " + o.refusal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    // The first byte says how many cut bytes follow; the rest is the stream.
    const size_t cutCount = size > 0 ? std::min<size_t>(data[0] % 32, size - 1) : 0;
    const std::span<const uint8_t> cuts(data + (size > 0 ? 1 : 0), cutCount);
    const size_t head = (size > 0 ? 1 : 0) + cutCount;
    const std::span<const uint8_t> stream(data + head, size - head);
    const Outcome whole = Read(stream, {});
    const Outcome pieces = Read(stream, cuts);
    if (whole.messages != pieces.messages || whole.refusal != pieces.refusal)
        fuzzing::Mismatch("the messages of a stream cut in pieces", Describe(whole), Describe(pieces));
    return 0;
}
