// ErlPacketCodec: the game-server frame format, for one end of one connection.
//
// Frame (both directions, multi-byte fields big-endian):
//   offset 0  4 bytes  length: bytes after this field = 5 + checksum size + payload size
//   offset 4  2 bytes  cmd (uint16)
//   offset 6  2 bytes  serial (int16, read sign-extended)
//   offset 8  1 byte   flags: 0x08 scrambled, 0x04 checksum present, 0x02 payload compressed;
//                      other bits are written 0 and ignored on reading
//   offset 9  4 bytes  only with 0x04: Adler-32 of the payload as sent (after compression)
//   rest               payload; one complete zlib stream when 0x02 is set
// With 0x08 every byte from offset 9 on is XORed with the frame key of its direction: before each
// scrambled frame the direction's eight-word state advances one generator step (PkCodeUtils) and
// the key is the eight words big-endian. Unscrambled frames leave the state alone.
//
// The certification body (the first the server sends) is two big-endian int32 seeds: the state of
// the client's sending direction, then of its receiving one. The server's codec is seeded the other
// way round (SeedAsServer), so the two ends always hold the same key for the next frame.
//
// The sending half (Pack, the compressor, the send state) and the receiving half (UnPack, the
// decompressor, the receive state) may run on two threads at once; each half on one at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/pk_code_utils.h"
#include "net/byte_buffer.h"

// The settings of a game-server connection.
struct ErlConnectSettings {
    QuarnCore::PkCodeSettings pkCode;          // generator constants: key material, never logged
    int maxBodyLength = 16 * 1024 * 1024;      // longest body, and longest inflated payload, accepted
    int sendTimeLimitMs = 5000;                // longest wait of one send for the server to take its bytes (<= 0: none)
};

// Why an inbound body was refused. The connection that meets one is closed.
class ErlPacketError : public core::IOException {
public:
    enum Kind { Malformed, TooLong, BadChecksum };
    ErlPacketError(Kind kind, std::string message) : core::IOException(std::move(message)), kind(kind) {}
    Kind kind;
};

class ErlPacketCodec {
public:
    static constexpr int FLAG_CODE = 0x08;
    static constexpr int FLAG_CRC = 0x04;
    static constexpr int FLAG_COMPRESS = 0x02;
    static constexpr int LENGTH_SIZE = 4;       // the length field
    static constexpr int HEAD_SIZE = 5;         // cmd, serial, flags
    static constexpr int CRC_SIZE = 4;
    static constexpr int COMPRESS_FROM = 64;    // shorter payloads are never compressed
    static constexpr int CERTIFY_SIZE = 8;      // the two seeds

    struct Message {
        int cmd = 0;
        int serial = 0;
        int flags = 0;
        QuarnCore::ByteBuffer::Array payload;   // never null after UnPack
    };

    explicit ErlPacketCodec(ErlConnectSettings settings = {});
    ~ErlPacketCodec();
    ErlPacketCodec(const ErlPacketCodec&) = delete;
    ErlPacketCodec& operator=(const ErlPacketCodec&) = delete;

    const ErlConnectSettings& Settings() const { return settings_; }
    void SetSettings(const ErlConnectSettings& settings) { settings_ = settings; }

    // Derives both key states from the certification seeds (client side / server side).
    void Seed(int32_t sendSeed, int32_t receiveSeed);
    void SeedAsServer(int32_t clientSendSeed, int32_t clientReceiveSeed) { Seed(clientReceiveSeed, clientSendSeed); }
    bool Seeded() const { return seeded_; }
    // Reads the two seeds of a certification body and seeds the client side; a body shorter than
    // 8 bytes is refused (ErlPacketError, Malformed) and changes nothing.
    void Certify(std::span<const uint8_t> body);
    // The certification frame a server sends: length 8 and the two seeds.
    static std::vector<uint8_t> CertificationFrame(int32_t clientSendSeed, int32_t clientReceiveSeed);

    // Builds one whole frame in `frame` (position 0, top = frame length). Compression applies from
    // COMPRESS_FROM bytes on. Scrambling needs a seeded codec (std::logic_error otherwise). A payload
    // too long for the length field is refused (core::ArgumentException) before anything changes.
    void Pack(std::span<const uint8_t> payload, int cmd, int serial, bool isCode, bool isCrc,
              bool isCompress, QuarnCore::ByteBuffer& frame);

    // Reads one body (the bytes after the length field), unscrambling it in place. Refuses
    // (ErlPacketError) a body too short for its fields, a scrambled body on an unseeded codec, a
    // checksum that does not match, damaged zlib data and a payload that inflates past the limit.
    Message UnPack(std::span<uint8_t> body);

    // Drops the compressor or the decompressor; the next use makes it again.
    void ResetCompressor();
    void ResetDecompressor();

private:
    struct Stream;
    void Deflate(std::span<const uint8_t> in);
    QuarnCore::ByteBuffer::Array Inflate(std::span<const uint8_t> in);

    ErlConnectSettings settings_;
    bool seeded_ = false;
    std::vector<int32_t> sendState_, receiveState_;
    std::vector<uint8_t> sendKey_, receiveKey_;
    std::unique_ptr<Stream> deflater_, inflater_;
    std::vector<uint8_t> compressed_;   // the last deflated payload; reused
};

// FrameReader: cuts a byte stream into frame bodies. Invariant: `head_` holds the 0..3 length bytes
// seen so far of the next frame while `bodyLength_` < 0; once the length is known, `body_` is being
// filled up to `bodyLength_` bytes. A body is handed out as soon as it is complete.
class FrameReader {
public:
    explicit FrameReader(int maxBodyLength) : maxBodyLength_(maxBodyLength) {}

    // Feeds received bytes; calls onBody(span of the body) for every complete body, in order. A
    // negative length or one above the limit is refused (ErlPacketError) before anything is
    // allocated for it; an exception from onBody passes through. After a refusal, Reset first.
    template <class F>
    void Feed(std::span<const uint8_t> data, F&& onBody);

    void Reset();
    int BodyLength() const { return bodyLength_; }          // -1 while reading a length
    size_t HeadReceived() const { return headReceived_; }

private:
    void StartBody();
    int maxBodyLength_;
    uint8_t head_[4] = {};
    size_t headReceived_ = 0;
    int bodyLength_ = -1;
    size_t bodyReceived_ = 0;
    std::vector<uint8_t> body_;     // reused; grows only for a longer body
};

template <class F>
void FrameReader::Feed(std::span<const uint8_t> data, F&& onBody) {
    size_t i = 0;
    while (i < data.size()) {
        if (bodyLength_ < 0) {
            while (headReceived_ < 4 && i < data.size()) head_[headReceived_++] = data[i++];
            if (headReceived_ < 4) return;
            StartBody();
        }
        const size_t want = static_cast<size_t>(bodyLength_) - bodyReceived_;
        const size_t n = std::min(want, data.size() - i);
        if (n > 0) std::copy_n(data.data() + i, n, body_.data() + bodyReceived_);
        bodyReceived_ += n;
        i += n;
        if (bodyReceived_ == static_cast<size_t>(bodyLength_)) {
            std::span<uint8_t> body(body_.data(), bodyReceived_);
            headReceived_ = 0;
            bodyLength_ = -1;
            bodyReceived_ = 0;
            onBody(body);
        }
    }
}
