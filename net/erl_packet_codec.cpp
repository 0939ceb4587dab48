/*
 * Builds wire frames from payloads and turns received bodies back into messages, with a separate
 * key state and zlib stream for each direction. Pack compresses, then checksums, then scrambles;
 * UnPack goes the other way, choosing its steps from the flags byte. Seeds must be set before a
 * scrambled frame can pass, and scrambled frames must be read in the order they were packed,
 * because each one advances the state. The FrameReader functions at the end check a frame's length
 * and prepare the buffer for its body.
 */
#include "net/erl_packet_codec.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <stdexcept>

#include "core/checksum_util.h"

using QuarnCore::ByteBuffer;
using QuarnCore::PkCodeUtils;

namespace {

// Keeps only the low 16 bits: a cmd of 65537 is written as 00 01, and a serial of -1 as FF FF.
inline void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline uint32_t GetU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

// One zlib stream, deflating or inflating, reset between messages.
struct ErlPacketCodec::Stream {
    explicit Stream(bool deflating) : deflating(deflating) {
        // The zeroed fields include the allocator hooks, which zlib's init reads; null there
        // selects its default allocator.
        std::memset(&z, 0, sizeof z);
        const int rc = deflating ? deflateInit(&z, Z_DEFAULT_COMPRESSION) : inflateInit(&z);
        // A throwing constructor skips the destructor, so no End call runs on a stream that was
        // not set up.
        if (rc != Z_OK) throw std::bad_alloc();
    }
    ~Stream() {
        if (deflating) {
            deflateEnd(&z);
        } else {
            inflateEnd(&z);
        }
    }
    z_stream z;
    bool deflating;
};

ErlPacketCodec::ErlPacketCodec(ErlConnectSettings settings)
    : settings_(std::move(settings)), sendKey_(PkCodeUtils::kKeyBytes), receiveKey_(PkCodeUtils::kKeyBytes) {}

// Defaulted here because unique_ptr needs the complete Stream type to delete it.
ErlPacketCodec::~ErlPacketCodec() = default;

// Replaces both states together, so a repeated call restarts both directions and the peer must be
// reseeded with it.
void ErlPacketCodec::Seed(int32_t sendSeed, int32_t receiveSeed) {
    sendState_ = PkCodeUtils::GetPkCode(sendSeed, settings_.pkCode);
    receiveState_ = PkCodeUtils::GetPkCode(receiveSeed, settings_.pkCode);
    seeded_ = true;
}

void ErlPacketCodec::Certify(std::span<const uint8_t> body) {
    // GetU32 does no bounds check, so the size is tested first; bytes past the eighth are ignored.
    if (body.size() < static_cast<size_t>(CERTIFY_SIZE)) {
        throw ErlPacketError(ErlPacketError::Malformed,
                             "certification body too short: " + std::to_string(body.size()) + " bytes");
    }
    Seed(static_cast<int32_t>(GetU32(body.data())), static_cast<int32_t>(GetU32(body.data() + 4)));
}

std::vector<uint8_t> ErlPacketCodec::CertificationFrame(int32_t clientSendSeed, int32_t clientReceiveSeed) {
    std::vector<uint8_t> frame(LENGTH_SIZE + CERTIFY_SIZE);
    // This frame has no cmd, serial or flags: the length field says 8 and the whole frame is 12
    // bytes.
    PutU32(frame.data(), CERTIFY_SIZE);
    PutU32(frame.data() + 4, static_cast<uint32_t>(clientSendSeed));
    PutU32(frame.data() + 8, static_cast<uint32_t>(clientReceiveSeed));
    return frame;
}

void ErlPacketCodec::Deflate(std::span<const uint8_t> in) {
    if (!deflater_) deflater_ = std::make_unique<Stream>(true);
    z_stream& z = deflater_->z;
    // Starts a fresh zlib stream in the memory already allocated, so each payload can be inflated
    // without the ones before it.
    deflateReset(&z);
    // deflateBound gives the worst-case size, which lets a single Z_FINISH call complete; any
    // result but Z_STREAM_END is therefore a failure, and the stream is then dropped and rebuilt
    // on the next use.
    compressed_.resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = compressed_.data();
    z.avail_out = static_cast<uInt>(compressed_.size());
    const int rc = deflate(&z, Z_FINISH);
    if (rc != Z_STREAM_END) {
        deflater_.reset();
        throw core::IOException("packet compression failed: " + std::to_string(rc));
    }
    compressed_.resize(z.total_out);
}

ByteBuffer::Array ErlPacketCodec::Inflate(std::span<const uint8_t> in) {
    if (!inflater_) inflater_ = std::make_unique<Stream>(false);
    z_stream& z = inflater_->z;
    inflateReset(&z);
    const size_t limit = static_cast<size_t>(settings_.maxBodyLength);
    // Room for one byte past the limit tells a payload that is too long from one that just fits.
    size_t cap = std::min(limit + 1, std::max<size_t>(256, in.size() * 4));
    // A 100-byte input starts with 400 bytes of room and a 10-byte one with 256, unless the limit
    // is lower.
    auto out = std::make_shared<ByteBuffer::Bytes>(cap);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(cap);
    for (;;) {
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (z.total_out > limit) {
            throw ErlPacketError(ErlPacketError::TooLong,
                                 "packet payload inflates past " + std::to_string(limit) + " bytes");
        }
        if (rc == Z_OK && z.avail_out == 0) {
            // A buffer full at limit + 1 bytes has already thrown above, so this step adds room:
            // 400 becomes 800, then 1600, up to limit + 1.
            const size_t grown = std::min(limit + 1, cap * 2);
            out->resize(grown);
            // The resize may have moved the storage, so the output pointer is set again, just past
            // the bytes already written.
            z.next_out = out->data() + cap;
            z.avail_out = static_cast<uInt>(grown - cap);
            cap = grown;
            continue;
        }
        // If the input has run out, the next call makes no progress and returns Z_BUF_ERROR,
        // reported below as truncation.
        if (rc == Z_OK) continue;
        throw ErlPacketError(ErlPacketError::Malformed,
                             rc == Z_BUF_ERROR ? std::string("packet payload is a truncated zlib stream")
                                               : "packet payload is damaged zlib data: " + std::to_string(rc));
    }
    // The stream can end in the same call that writes the extra byte, which leaves the loop before
    // its own limit check.
    if (z.total_out > limit) {
        throw ErlPacketError(ErlPacketError::TooLong,
                             "packet payload inflates past " + std::to_string(limit) + " bytes");
    }
    out->resize(z.total_out);
    return out;
}

void ErlPacketCodec::Pack(std::span<const uint8_t> payload, int cmd, int serial, bool isCode, bool isCrc,
                          bool isCompress, ByteBuffer& frame) {
    if (isCode && !seeded_) throw std::logic_error("Pack: a scrambled frame needs the certification seeds");
    if (payload.size() > static_cast<size_t>(INT_MAX - 64)) {
        throw core::ArgumentException("Pack: payload of " + std::to_string(payload.size()) +
                                      " bytes is too long for one frame");
    }
    int flags = 0;
    if (isCompress && payload.size() >= static_cast<size_t>(COMPRESS_FROM)) {
        Deflate(payload);
        // From here on payload views compressed_, so the checksum, the length and the copy all use
        // the compressed bytes.
        payload = compressed_;
        flags |= FLAG_COMPRESS;
    }
    const size_t s = payload.size() + (isCrc ? CRC_SIZE : 0);
    // Only a payload that grew in compression can get here: INT_MAX - 64 plus 4 checksum bytes is
    // still below this bound.
    if (s > static_cast<size_t>(INT_MAX - LENGTH_SIZE - HEAD_SIZE)) {
        throw core::ArgumentException("Pack: frame too long");
    }
    if (isCode) flags |= FLAG_CODE;
    if (isCrc) flags |= FLAG_CRC;
    const int total = static_cast<int>(LENGTH_SIZE + HEAD_SIZE + s);
    frame.Clear();
    frame.SetCapacity(total);
    uint8_t* p = frame.GetArray()->data();
    // For 100 bytes sent uncompressed with a checksum, s is 104, this field holds 109 and the
    // frame is 113 bytes long.
    PutU32(p, static_cast<uint32_t>(HEAD_SIZE + s));
    PutU16(p + 4, static_cast<uint32_t>(cmd));
    PutU16(p + 6, static_cast<uint32_t>(serial));
    p[8] = static_cast<uint8_t>(flags);
    uint8_t* q = p + LENGTH_SIZE + HEAD_SIZE;
    if (isCrc) {
        PutU32(q, QuarnCore::ChecksumUtil::Adler32(payload));
        q += CRC_SIZE;
    }
    if (!payload.empty()) std::memcpy(q, payload.data(), payload.size());
    frame.SetTop(total);
    if (isCode) {
        // The state advances only after the size checks and compression, so a payload refused
        // there does not put the sender one key ahead of the peer.
        PkCodeUtils::NextPk(&sendState_, &sendKey_, settings_.pkCode);
        // Scrambling starts after the head, because the receiver must read the flags before it
        // knows whether to apply a key.
        PkCodeUtils::Code(std::span<uint8_t>(p, static_cast<size_t>(total)), LENGTH_SIZE + HEAD_SIZE,
                          static_cast<int>(s), sendKey_);
    }
}

ErlPacketCodec::Message ErlPacketCodec::UnPack(std::span<uint8_t> body) {
    if (body.size() < static_cast<size_t>(HEAD_SIZE)) {
        throw ErlPacketError(ErlPacketError::Malformed,
                             "packet body too short: " + std::to_string(body.size()) + " bytes");
    }
    Message m;
    m.cmd = (int{body[0]} << 8) | body[1];
    // The narrowing restores the sign: bytes FF FE give serial -2, while the same bytes in cmd
    // give 65534.
    m.serial = static_cast<int16_t>((body[2] << 8) | body[3]);
    m.flags = body[4];
    std::span<uint8_t> rest = body.subspan(HEAD_SIZE);
    if (m.flags & FLAG_CODE) {
        if (!seeded_) throw ErlPacketError(ErlPacketError::Malformed, "scrambled packet before certification");
        // Advances once per scrambled body, even if a later check throws, to match the sender's
        // single step per scrambled frame.
        PkCodeUtils::NextPk(&receiveState_, &receiveKey_, settings_.pkCode);
        PkCodeUtils::Code(rest, 0, static_cast<int>(rest.size()), receiveKey_);
    }
    if (m.flags & FLAG_CRC) {
        if (rest.size() < static_cast<size_t>(CRC_SIZE)) {
            throw ErlPacketError(ErlPacketError::Malformed, "packet body too short for its checksum: cmd " +
                                                                std::to_string(m.cmd));
        }
        const uint32_t expected = GetU32(rest.data());
        rest = rest.subspan(CRC_SIZE);
        // Covers the bytes as sent, so damage is caught before they reach the inflater.
        if (QuarnCore::ChecksumUtil::Adler32(rest) != expected) {
            throw ErlPacketError(ErlPacketError::BadChecksum, "packet checksum mismatch: cmd " +
                                                                  std::to_string(m.cmd) + " serial " +
                                                                  std::to_string(m.serial));
        }
    }
    if (m.flags & FLAG_COMPRESS) {
        m.payload = Inflate(rest);
    } else {
        // Copied because body may view a buffer that is reused for the next frame, as
        // FrameReader's is.
        m.payload = std::make_shared<ByteBuffer::Bytes>(rest.begin(), rest.end());
    }
    return m;
}

// Only the zlib stream goes; the key states stay in step with the peer.
void ErlPacketCodec::ResetCompressor() { deflater_.reset(); }
void ErlPacketCodec::ResetDecompressor() { inflater_.reset(); }

// Forgets a partial length or body but keeps the storage of body_.
void FrameReader::Reset() {
    headReceived_ = 0;
    bodyLength_ = -1;
    bodyReceived_ = 0;
}

void FrameReader::StartBody() {
    const int32_t n = static_cast<int32_t>(GetU32(head_));
    // Zero is accepted, and Feed then hands out an empty body at once. After a throw the four
    // length bytes stay in place, so feeding more data fails again until Reset.
    if (n < 0 || n > maxBodyLength_) {
        throw ErlPacketError(ErlPacketError::TooLong,
                             "frame length " + std::to_string(n) + " outside 0.." + std::to_string(maxBodyLength_));
    }
    // body_ may stay longer than this body, so bodyLength_ marks the end, not the vector's size.
    if (body_.size() < static_cast<size_t>(n)) body_.resize(static_cast<size_t>(n));
    bodyLength_ = n;
    bodyReceived_ = 0;
}
