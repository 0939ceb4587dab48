/*
 * Checks the packet codec byte for byte, then both directions of a connection, the refusals, and
 * the reader that cuts a stream into bodies. Most tests pack with one codec and unpack with
 * another built from the same settings, because the scrambling keys advance with use and both ends
 * must move through them together. UnPack takes a body without its four length bytes, so a helper
 * strips them first, while FrameReader consumes that length itself.
 */
#include "net/erl_packet_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

using QuarnCore::ByteBuffer;

namespace {

// An invented key profile, so that the frames below test the settings path, not the defaults.
ErlConnectSettings InventedProfile() {
    ErlConnectSettings s;
    s.pkCode.rMask = 0x2468ACE1;
    s.pkCode.rA = 48271;
    // rQ is M divided by rA, rounded down: 48271 * 44488 = 2147480248, which is 3399 short of M. A
    // new rA or M needs a new rQ to keep that relation.
    s.pkCode.rQ = 44488;
    s.pkCode.M = 2147483647;
    s.pkCode.offsets = {2, 4, 6, 8, 10, 12, 14, 16};
    return s;
}

constexpr int32_t kSeed = 0x0BADF00D;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> Hex(const std::string& hex) {
    std::vector<uint8_t> out;
    // A trailing odd digit is dropped, and a pair that does not start with a hex digit makes stoi
    // throw.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> FrameOf(const ByteBuffer& b) { return {b.Data(), b.Data() + b.Top()}; }

// The client end and the server end of one connection, seeded from the same certification.
struct Pair {
    Pair() : client(InventedProfile()), server(InventedProfile()) {
        client.Seed(kSeed, kSeed + 1);
        // Both ends get the seeds in the same order; the separate server call is what matches each
        // end's sending keys to the other's receiving keys.
        server.SeedAsServer(kSeed, kSeed + 1);
    }
    ErlPacketCodec client;
    ErlPacketCodec server;
};

// Takes the frame by value because UnPack works on a mutable span, so the caller's bytes stay as
// packed. The copy is gone on return, so the Message must hold its own payload.
ErlPacketCodec::Message UnPackFrame(ErlPacketCodec& codec, std::vector<uint8_t> frame) {
    return codec.UnPack(std::span<uint8_t>(frame).subspan(4));
}

}  // namespace

// Frames worked out by hand from the format (generator steps, zlib at its default level).
TEST(ErlPacketCodecTest, ExactFramesUnderAnInventedKeyProfile) {
    const std::vector<uint8_t> small = Bytes("hello");
    std::string big;
    for (int i = 0; i < 16; ++i) big += "abcd";
    // A frame is length, cmd, serial, flag byte, optional checksum, payload, with the numbers
    // big-endian. The length leaves itself out: "hello" with no flags gives 2 + 2 + 1 + 5 = 0x0a.
    // Flag bits are 2 for compressed, 4 for checksum and 8 for scrambled.
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        bool code, crc, compress;
        const char* frame;
    } cases[] = {
        {"flags 0", small, false, false, false, "0000000a1234fffd0068656c6c6f"},
        {"checksum only", small, false, true, false, "0000000e1234fffd04062c021568656c6c6f"},
        {"compressed only", Bytes(big), false, false, true, "000000141234fffd02789c4b4c4a4e49a4000300206d18a1"},
        {"all three", Bytes(big), true, true, true, "000000181234fffd0e17d0ca23250fa9ca488556957e71026313bc21"},
        {"scrambled only", small, true, false, false, "0000000a1234fffd085826a23532"},
        {"all three, too short to compress", small, true, true, true, "0000000e1234fffd0c366fcc4c35f68eea6d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair restarts the keys, so the expected bytes do not depend on the cases before.
        Pair p;
        ByteBuffer frame;
        // The order is compress, checksum, scramble. The checksum covers the compressed bytes, and
        // scrambling covers checksum and payload but not the flag byte. For "hello" the first key
        // byte is 0x30: it turns 0x68 into 0x58 without a checksum, and the checksum's leading
        // 0x06 into 0x36 with one.
        p.client.Pack(c.payload, 0x1234, -3, c.code, c.crc, c.compress, frame);
        EXPECT_EQ(FrameOf(frame), Hex(c.frame));
        auto m = UnPackFrame(p.server, FrameOf(frame));
        EXPECT_EQ(m.cmd, 0x1234);
        EXPECT_EQ(m.serial, -3);
        EXPECT_EQ(*m.payload, c.payload);
    }
}

TEST(ErlPacketCodecTest, CompressionStartsAtSixtyFourBytes) {
    Pair p;
    ByteBuffer frame;
    p.client.Pack(std::vector<uint8_t>(63, 'x'), 7, -2, true, true, true, frame);
    // Index 8 follows length, cmd and serial. The flag tells what was done, not what was asked
    // for: 63 bytes give 8 + 4, 64 bytes add the 2.
    EXPECT_EQ(frame.Data()[8], 0x0C);
    p.client.Pack(std::vector<uint8_t>(64, 'x'), 7, -2, true, true, true, frame);
    EXPECT_EQ(frame.Data()[8], 0x0E);
}

TEST(ErlPacketCodecTest, EmptyPayloadWithDefaultFlagsIsThirteenBytesWithChecksumOne) {
    Pair p;
    ByteBuffer frame;
    p.client.Pack({}, 1, -2, true, true, true, frame);
    // 4 length + 2 cmd + 2 serial + 1 flag + 4 checksum = 13, and the length field counts the last
    // 9. This is an ASSERT because fixed positions are read next.
    ASSERT_EQ(frame.Top(), 13);
    auto f = FrameOf(frame);
    EXPECT_EQ(std::vector<uint8_t>(f.begin(), f.begin() + 4), Hex("00000009"));
    EXPECT_EQ(f[8], 0x0C);
    auto m = UnPackFrame(p.server, f);   // unscrambles the checksum 1 and checks it
    EXPECT_TRUE(m.payload->empty());
}

TEST(ErlPacketCodecTest, SerialAndCmdKeepTheirWidths) {
    Pair p;
    ByteBuffer frame;
    p.client.Pack(Bytes("z"), 65535, -1, false, false, false, frame);
    auto f = FrameOf(frame);
    EXPECT_EQ(f[6], 0xFF);
    EXPECT_EQ(f[7], 0xFF);
    auto m = UnPackFrame(p.server, f);
    // The same two bytes, ff ff, come back as 65535 for cmd and as -1 for serial.
    EXPECT_EQ(m.cmd, 65535);
    EXPECT_EQ(m.serial, -1);
}

// Unscrambled frames leave the key state alone on both ends; scrambled ones stay in step.
TEST(ErlPacketCodecTest, KeyStreamsStayInStepAcrossMixedFlags) {
    Pair p;
    ByteBuffer frame;
    for (int i = 0; i < 40; ++i) {
        // The periods 3, 2 and 5 share no factor, so 30 rounds meet all eight flag combinations.
        // Payloads grow by 7 bytes, so round 5 (35 bytes) stays uncompressed and round 10 (70
        // bytes) is compressed.
        const bool code = i % 3 != 0, crc = i % 2 == 0, compress = i % 5 == 0;
        std::vector<uint8_t> payload(static_cast<size_t>(i * 7), static_cast<uint8_t>(i));
        p.client.Pack(payload, i, -2 - i, code, crc, compress, frame);
        auto m = UnPackFrame(p.server, FrameOf(frame));
        ASSERT_EQ(*m.payload, payload) << i;
        p.server.Pack(payload, i, i, code, crc, compress, frame);
        ASSERT_EQ(*UnPackFrame(p.client, FrameOf(frame)).payload, payload) << i;
    }
}

TEST(ErlPacketCodecTest, RefusesDamagedBodies) {
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        // The kind separates a body that cannot be parsed from one that parses but fails its
        // checksum: Adler-32 of the single byte 0x41 is 00420042, not 00000002.
        ErlPacketError::Kind kind;
    } cases[] = {
        {"shorter than the header", Hex("0001ff"), ErlPacketError::Malformed},
        {"checksum flag without checksum", Hex("00010001" "04" "0000"), ErlPacketError::Malformed},
        {"wrong checksum", Hex("00010001" "04" "00000002" "41"), ErlPacketError::BadChecksum},
        {"compressed flag with no zlib data", Hex("00010001" "02" "41424344"), ErlPacketError::Malformed},
        {"truncated zlib stream", Hex("00010001" "02" "789c4b4c4a"), ErlPacketError::Malformed},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        try {
            p.client.UnPack(c.body);
            ADD_FAILURE() << "accepted";
        } catch (const ErlPacketError& e) {
            EXPECT_EQ(e.kind, c.kind) << e.what();
        }
    }
}

TEST(ErlPacketCodecTest, PayloadInflatingPastTheLimitIsRefused) {
    ErlConnectSettings s = InventedProfile();
    s.maxBodyLength = 4096;
    ErlPacketCodec sender(s), receiver(s);
    ByteBuffer frame;
    sender.Pack(std::vector<uint8_t>(4096, 0), 1, 1, false, false, true, frame);
    EXPECT_EQ(UnPackFrame(receiver, FrameOf(frame)).payload->size(), 4096u);   // exactly the limit
    // The zeros shrink to a short frame, so it is the inflated size that trips the limit. The
    // sender has the same limit, yet packs this without complaint.
    sender.Pack(std::vector<uint8_t>(4097, 0), 1, 1, false, false, true, frame);
    try {
        UnPackFrame(receiver, FrameOf(frame));
        FAIL() << "accepted";
    } catch (const ErlPacketError& e) {
        EXPECT_EQ(e.kind, ErlPacketError::TooLong);
    }
    // The decompressor is reset between messages, so the next one is read normally.
    sender.Pack(std::vector<uint8_t>(100, 'q'), 2, 2, false, true, true, frame);
    EXPECT_EQ(*UnPackFrame(receiver, FrameOf(frame)).payload, std::vector<uint8_t>(100, 'q'));
}

TEST(ErlPacketCodecTest, ScramblingBeforeSeedsIsRefused) {
    ErlPacketCodec c;
    ByteBuffer frame;
    EXPECT_THROW(c.Pack(Bytes("a"), 1, 1, true, false, false, frame), std::logic_error);
    std::vector<uint8_t> body = Hex("00010001" "08" "41");
    // Without seeds, packing is the caller's mistake and gives logic_error, while a scrambled body
    // from the peer is reported as a packet error.
    EXPECT_THROW(c.UnPack(body), ErlPacketError);
}

TEST(ErlPacketCodecTest, CertificationFrameCarriesBothSeeds) {
    auto f = ErlPacketCodec::CertificationFrame(0x01020304, -2);
    EXPECT_EQ(f, Hex("00000008" "01020304" "fffffffe"));
    ErlPacketCodec c(InventedProfile());
    // Seven of the eight seed bytes are refused without seeding anything, and the same codec can
    // still be certified afterwards.
    EXPECT_THROW(c.Certify(std::span<const uint8_t>(f).subspan(4, 7)), ErlPacketError);
    EXPECT_FALSE(c.Seeded());
    c.Certify(std::span<const uint8_t>(f).subspan(4));
    EXPECT_TRUE(c.Seeded());
}

// A stream cut into pieces of every size gives the same bodies; bad lengths are refused early.
TEST(FrameReaderTest, AssemblesBodiesFromAnyCut) {
    std::vector<uint8_t> stream = Hex("00000003" "616263" "00000000" "00000001" "7a");
    for (size_t cut = 1; cut <= stream.size(); ++cut) {
        FrameReader r(16);
        std::vector<std::string> bodies;
        for (size_t i = 0; i < stream.size(); i += cut) {
            const size_t n = std::min(cut, stream.size() - i);
            r.Feed(std::span<const uint8_t>(stream.data() + i, n),
                   [&](std::span<uint8_t> b) { bodies.emplace_back(b.begin(), b.end()); });
        }
        EXPECT_EQ(bodies, (std::vector<std::string>{"abc", "", "z"})) << "cut " << cut;
    }
    // 0x11 is 17, one over the reader's limit of 16. Only the four length bytes are fed, so the
    // refusal cannot wait for a body.
    for (const char* head : {"00000011", "ffffffff", "7fffffff"}) {
        FrameReader r(16);
        auto h = Hex(head);
        EXPECT_THROW(r.Feed(h, [](std::span<uint8_t>) {}), ErlPacketError) << head;
    }
}
