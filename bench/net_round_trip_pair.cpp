// The game-server connection against a bare blocking socket talking to the same demo_server with
// the same packet codec: a 16-byte request and its reply, and a burst of 10,000 replies read and
// decoded (CPU of this whole process per burst; the connection's main thread polls every 200 µs
// as a frame loop would).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/demo_server/demo_protocol.h"
#include "apps/demo_server/demo_server_process.h"
#include "bench/pair_ratio.h"
#include "net/erl_connect.h"
#include "net/erl_packet_codec.h"
#include "net/net_log.h"
#include "net/port_handler.h"

namespace {

// The burst size is both sent to the server as text and used to count replies, so a change here
// keeps the request and the drain loops in step.
constexpr int kBurst = 10000;

// A blocking client: length-prefixed frames read with recv, packed and unpacked by the codec.
class BareClient {
public:
    // ok_ turns true only after a connection and two frames: the first feeds Certify, the second
    // is decoded and dropped. Both must be consumed here, or the first Receive() after a Send
    // would return one of them instead of the reply.
    explicit BareClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        // Nagle's algorithm would hold back a small write while earlier data is unacknowledged;
        // switching it off lets a 16-byte request leave at once.
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (!ReadBody()) return;
        codec_.Certify(body_);
        if (!ReadBody()) return;   // the notice
        codec_.UnPack(body_);
        ok_ = true;
    }
    ~BareClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return ok_; }

    bool Send(std::span<const uint8_t> payload, int cmd) {
        codec_.Pack(payload, cmd, -2, true, true, true, frame_);
        const uint8_t* p = frame_.Data();
        size_t left = static_cast<size_t>(frame_.Top());
        // send may take only part of the frame, so p and left advance by what was accepted until
        // nothing remains. MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would end the process.
        while (left > 0) {
            const ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
            if (n <= 0) return false;
            p += n;
            left -= static_cast<size_t>(n);
        }
        return true;
    }
    // Reads one frame and decodes it; answers the payload's size, -1 on failure.
    long Receive() {
        if (!ReadBody()) return -1;
        auto m = codec_.UnPack(body_);
        // A frame without a payload counts as 0, not as a failure: the burst loop accepts it,
        // while the round trip insists on 16.
        return m.payload ? static_cast<long>(m.payload->size()) : 0;
    }

private:
    // TCP keeps no message boundaries, so one recv may return less than asked. A return of 0 means
    // the peer closed, which fails the read even when some bytes had arrived.
    bool ReadAll(uint8_t* p, size_t n) {
        while (n > 0) {
            const ssize_t got = ::recv(fd_, p, n, 0);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<size_t>(got);
        }
        return true;
    }
    bool ReadBody() {
        uint8_t head[4];
        if (!ReadAll(head, 4)) return false;
        // The length is big-endian: bytes 0, 0, 1, 2 give 258. The casts come before the shifts
        // because a head byte of 128 or more, shifted by 24 as an int, would not fit.
        const uint32_t n = static_cast<uint32_t>(head[0]) << 24 | static_cast<uint32_t>(head[1]) << 16 |
                           static_cast<uint32_t>(head[2]) << 8 | head[3];
        // The vector keeps its capacity between frames, so once the largest size has been seen
        // later frames need no allocation. A length of 0 succeeds without another recv.
        body_.resize(n);
        return ReadAll(body_.data(), n);
    }

    int fd_ = -1;
    bool ok_ = false;
    ErlPacketCodec codec_;
    QuarnCore::ByteBuffer frame_;
    std::vector<uint8_t> body_;
};

class CountingPort : public PortHandler {
public:
    void PBReceive(Connect*, int, int, const QuarnCore::ByteBuffer::Array& m) override {
        // Messages with a null payload are counted too, because the waiting loops go by the number
        // of messages and not by bytes.
        ++count;
        bytes += m ? static_cast<long>(m->size()) : 0;
    }
    long count = 0, bytes = 0;
};

// The member initialisers create handler and c before the constructor body uses them, and the
// destructor closes the connection while the handler still exists.
struct Connected {
    explicit Connected(int port) {
        c->SetPortHandler(handler);
        c->open("127.0.0.1", port);
        // Receive() is polled until both notices are in or five seconds have passed; a silent
        // server leaves ok false instead of hanging the benchmark.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (handler->count < 2 && std::chrono::steady_clock::now() < deadline) c->Receive();
        ok = handler->count >= 2;   // the certification notice and the server's notice
    }
    ~Connected() { c->close(); }
    std::shared_ptr<CountingPort> handler = std::make_shared<CountingPort>();
    std::shared_ptr<ErlConnect> c = std::make_shared<ErlConnect>();
    bool ok = false;
};

const std::vector<uint8_t> kPayload(16, 'p');

void BM_BareRoundTrip(benchmark::State& state) {
    NetLog::SetLevel(NetLog::Error);
    // Declared before the client, so it is destroyed after it and the client's socket closes
    // first.
    DemoServerProcess server;
    BareClient bare(server.Port());
    if (!bare.ok()) return state.SkipWithError("demo_server did not answer");
    for (auto _ : state) {
        bare.Send(kPayload, DemoProtocol::kEcho);
        if (bare.Receive() != 16) return state.SkipWithError("bad reply");
    }
}
BENCHMARK(BM_BareRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ConnectRoundTrip(benchmark::State& state) {
    NetLog::SetLevel(NetLog::Error);
    DemoServerProcess server;
    Connected conn(server.Port());
    if (!conn.ok) return state.SkipWithError("no certification");
    for (auto _ : state) {
        // The counter is never reset, so the target is relative: after the two notices the first
        // round waits for 3, the next for 4. The loop below spins without sleeping, which keeps a
        // poll interval out of the latency.
        const long want = conn.handler->count + 1;
        conn.c->Send(kPayload, DemoProtocol::kEcho, -2);
        while (conn.handler->count < want) conn.c->Receive();
    }
}
BENCHMARK(BM_ConnectRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

const std::string kBurstText = std::to_string(kBurst);

void BM_BareBurst(benchmark::State& state) {
    NetLog::SetLevel(NetLog::Error);
    DemoServerProcess server;
    BareClient bare(server.Port());
    if (!bare.ok()) return state.SkipWithError("demo_server did not answer");
    for (auto _ : state) {
        bare.Send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kBurstText.data()), kBurstText.size()),
                  DemoProtocol::kBurst);
        for (int i = 0; i < kBurst; ++i)
            if (bare.Receive() < 0) return state.SkipWithError("burst cut short");
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
// Process CPU time includes threads other than the benchmark's own, so both sides of the pair are
// charged for all the work done in this process.
BENCHMARK(BM_BareBurst)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_ConnectBurst(benchmark::State& state) {
    NetLog::SetLevel(NetLog::Error);
    DemoServerProcess server;
    Connected conn(server.Port());
    if (!conn.ok) return state.SkipWithError("no certification");
    conn.c->SetBcSize(kBurst);
    for (auto _ : state) {
        // With only the two notices counted, the first burst waits for 10,002 messages.
        const long want = conn.handler->count + kBurst;
        conn.c->Send(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kBurstText.data()), kBurstText.size()),
                     DemoProtocol::kBurst, -2);
        while (conn.handler->count < want) {
            // The sleep lengthens wall time but uses hardly any CPU time, which is what this pair
            // compares.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            conn.c->Receive();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_ConnectBurst)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The ratio is bare time over Connect time, so 0.6 allows Connect about 1.67 times the bare time:
// 30 µs against 45 µs gives 0.67 and meets it.
QN_PAIR("request/reply through Connect vs bare socket", "BM_BareRoundTrip", "BM_ConnectRoundTrip", 0.6,
        qnbench::Clock::Real);
QN_PAIR("burst of 10,000 drained: CPU vs bare read and decode", "BM_BareBurst", "BM_ConnectBurst", 0.5);
QN_PAIR_MAIN()
