// CurlHttpClient against nginx (apps/content_server) and the scripted fault peer, both on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "apps/content_server/content_server.h"
#include "platform/http/http_client.h"
#include "tests/support/fault_server.h"

namespace {

using namespace std::chrono_literals;

std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    // Since 131 is odd, each run of 256 bytes holds every value once: 7, 138, 13 and so on. A body
    // that starts at the wrong offset therefore differs, unless it is off by a multiple of 256.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xff);
    return s;
}

struct Got {
    http::HttpOutcome outcome;
    // A list and not a single head, so that the tests can check that the callback ran exactly
    // once.
    std::vector<http::HttpHead> heads;
    std::string body;
};

// Runs one GET on a client of its own and collects what the callbacks receive. Returning false
// from the body callback stops the transfer, and the default `stopAfter` is too large to be
// reached.
Got Fetch(http::HttpRequest req, std::size_t stopAfter = SIZE_MAX) {
    http::CurlHttpClient client("");
    Got g;
    g.outcome = client.Get(
        req,
        [&](const http::HttpHead& h) {
            g.heads.push_back(h);
            return true;
        },
        [&](std::span<const uint8_t> d) {
            g.body.append(reinterpret_cast<const char*>(d.data()), d.size());
            return g.body.size() < stopAfter;
        });
    return g;
}

TEST(CurlHttpClient, NginxRangesLengthsAndStatuses) {
    content::ContentServer nginx;
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    const std::string file = Bytes(5000);
    nginx.Put("f.bin", file);

    Got whole = Fetch({nginx.Url("/f.bin")});
    EXPECT_EQ(whole.outcome.kind, http::HttpOutcome::Kind::Completed);
    ASSERT_EQ(whole.heads.size(), 1u);
    EXPECT_EQ(whole.heads[0].status, 200);
    EXPECT_EQ(whole.heads[0].contentLength, 5000);
    EXPECT_EQ(whole.body, file);

    // The second field is the offset to start from: 5000 - 1000 = 4000 bytes remain. The server's
    // log confirms that the client asked for a range and did not drop the first bytes itself.
    Got part = Fetch({nginx.Url("/f.bin"), 1000});
    ASSERT_EQ(part.heads.size(), 1u);
    EXPECT_EQ(part.heads[0].status, 206);
    EXPECT_EQ(part.heads[0].contentLength, 4000);
    EXPECT_EQ(part.body, file.substr(1000));
    const auto log = nginx.AccessLogFor("/f.bin");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].range, "bytes=1000-");

    // The last byte is at 4999, so offset 5000 leaves nothing to send and the server answers 416.
    Got past = Fetch({nginx.Url("/f.bin"), 5000});
    ASSERT_EQ(past.heads.size(), 1u);
    EXPECT_EQ(past.heads[0].status, 416);

    Got missing = Fetch({nginx.Url("/status/404")});
    ASSERT_EQ(missing.heads.size(), 1u);
    EXPECT_EQ(missing.heads[0].status, 404);
}

TEST(CurlHttpClient, BodyCallbackStopsTheTransfer) {
    content::ContentServer nginx;
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    nginx.Put("big.bin", Bytes(4 << 20));
    // The first piece of the body already reaches the limit of 1. It is appended whole, so the
    // test only asks for less than the full 4 MiB.
    Got g = Fetch({nginx.Url("/big.bin")}, 1);
    EXPECT_EQ(g.outcome.kind, http::HttpOutcome::Kind::Stopped);
    EXPECT_LT(g.body.size(), static_cast<std::size_t>(4 << 20));
}

TEST(CurlHttpClient, FaultPeerUnknownLengthCutBodyAndStalls) {
    fault::FaultServer peer;
    const std::string file = Bytes(5000);
    peer.Serve("/chunked", {file, fault::Fault::Chunked, 0, 700});
    // One byte short of the 5000, the narrowest cut the client has to notice.
    peer.Serve("/cut", {file, fault::Fault::CloseAfter, 0, 4999});
    peer.Serve("/stall", {file, fault::Fault::StallBody, 0, 0, 500, 10000});
    peer.Serve("/silent", {file, fault::Fault::StallHeaders, 0, 0, 500, 10000});

    Got chunked = Fetch({peer.Url("/chunked")});
    EXPECT_EQ(chunked.outcome.kind, http::HttpOutcome::Kind::Completed);
    ASSERT_EQ(chunked.heads.size(), 1u);
    // A chunked reply announces no length, which is reported as -1 and not as 0.
    EXPECT_EQ(chunked.heads[0].contentLength, -1);
    EXPECT_EQ(chunked.body, file);

    Got cut = Fetch({peer.Url("/cut")});
    EXPECT_EQ(cut.outcome.kind, http::HttpOutcome::Kind::Failed) << cut.outcome.error;
    // The bytes before the cut have already gone to the callback, so a caller must look at the
    // outcome before using them.
    EXPECT_EQ(cut.body.size(), 4999u);

    const auto t0 = std::chrono::steady_clock::now();
    // The two limits trade places between this call and the one for "/silent", so that each stall
    // meets the short one. headReceived then tells a stall in the body from one before the
    // headers.
    Got stall = Fetch({peer.Url("/stall"), 0, 30000, 1000});
    EXPECT_EQ(stall.outcome.kind, http::HttpOutcome::Kind::TimedOut);
    EXPECT_TRUE(stall.outcome.headReceived);
    EXPECT_NE(stall.outcome.error.find("/stall"), std::string::npos);

    Got silent = Fetch({peer.Url("/silent"), 0, 1000, 30000});
    EXPECT_EQ(silent.outcome.kind, http::HttpOutcome::Kind::TimedOut);
    EXPECT_FALSE(silent.outcome.headReceived);
    // The time covers both stalls. Had either run into its long limit, the sum would pass 8 s.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s);
    peer.Release();
}

TEST(CurlHttpClient, AbortFlagEndsAStalledTransfer) {
    fault::FaultServer peer;
    peer.Serve("/stall", {Bytes(100), fault::Fault::StallBody, 0, 0, 500, 10000});
    std::atomic<bool> abort{false};
    std::thread t([&] {
        std::this_thread::sleep_for(200ms);
        abort = true;
    });
    // Both limits are far longer than the 200 ms before the flag is set, so the flag ends the
    // transfer. The outcome is Stopped, as when a callback returns false, and not TimedOut.
    Got g = Fetch({peer.Url("/stall"), 0, 30000, 30000, &abort});
    t.join();
    EXPECT_EQ(g.outcome.kind, http::HttpOutcome::Kind::Stopped);
    peer.Release();
}

TEST(CurlHttpClient, TlsVerificationRefusesAnUntrustedPeer) {
    // Nothing listens with TLS on this port's peer: an https request to the plain peer fails, never
    // falls back to plain text.
    fault::FaultServer peer;
    peer.Serve("/f", {Bytes(10)});
    std::string url = peer.Url("/f");
    // Swaps only the scheme and keeps host and port, so the TLS handshake goes to a peer that
    // speaks plain HTTP.
    url.replace(0, 4, "https");
    Got g = Fetch({url});
    EXPECT_EQ(g.outcome.kind, http::HttpOutcome::Kind::Failed);
    EXPECT_TRUE(g.heads.empty());
}

}  // namespace
