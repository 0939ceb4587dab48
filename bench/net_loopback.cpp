// Round trips of small messages between a client connection and demo_server on loopback, as a
// ratio to a bare blocking-socket ping-pong over loopback measured in the same run.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/demo_server/demo_protocol.h"
#include "apps/demo_server/demo_server_process.h"
#include "net/erl_connect.h"
#include "net/net_log.h"
#include "net/port_handler.h"

namespace {

// Counts delivered messages; the benchmark learns from this count alone that a reply has arrived.
class Port : public PortHandler {
public:
    void PBReceive(Connect*, int, int, const QuarnCore::ByteBuffer::Array&) override { ++count; }
    long count = 0;
};

// Round trips per second of a bare blocking 16-byte ping-pong with an echo thread.
double BarePingPongRate(int rounds) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname below writes the
    // chosen port back into a for the client to use.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener, 1);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    // Serves one connection. MSG_WAITALL gathers a full 16-byte message before it is echoed, and a
    // result of 0 or less, as when the client closes, ends the loop.
    std::thread echo([listener] {
        const int s = ::accept(listener, nullptr, nullptr);
        int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buf[16];
        for (;;) {
            const ssize_t n = ::recv(s, buf, sizeof buf, MSG_WAITALL);
            if (n <= 0) break;
            ::send(s, buf, static_cast<size_t>(n), 0);
        }
        ::close(s);
    });
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
    // Sends small messages at once; otherwise Nagle's algorithm could hold them back and distort
    // the timing.
    int one = 1;
    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char buf[16] = {};
    // Started after the connection is made, so only the exchanges are timed.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        ::send(c, buf, sizeof buf, 0);
        ::recv(c, buf, sizeof buf, MSG_WAITALL);
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::close(c);
    // Must follow the close of c: the echo thread leaves its loop when that connection ends, and
    // joining earlier would wait forever.
    echo.join();
    ::close(listener);
    // For example, 5000 rounds in 0.1 s give 50,000 per second.
    return rounds / s;
}

void BM_RoundTripVsBarePingPong(benchmark::State& state) {
    NetLog::SetLevel(NetLog::Error);
    DemoServerProcess server;
    const double bare = BarePingPongRate(5000);
    auto port = std::make_shared<Port>();
    auto c = std::make_shared<ErlConnect>();
    c->SetPortHandler(port);
    c->open("127.0.0.1", server.Port());
    // Two messages have to be counted before the echoes start; the limit of five seconds keeps a
    // silent server from blocking the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (port->count < 2 && std::chrono::steady_clock::now() < deadline) c->Receive();
    if (port->count < 2) {
        state.SkipWithError("no certification");
        return;
    }
    // Sixteen bytes, the same as the bare ping-pong's message.
    const std::vector<uint8_t> payload(16, 'p');
    long rounds = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Fixed before sending, so one more delivery ends the wait and a single request is under
        // way at a time.
        const long want = port->count + 1;
        c->Send(payload, DemoProtocol::kEcho, -2);
        while (port->count < want) c->Receive();
        ++rounds;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double rate = rounds / s;
    state.counters["round_trips_per_s"] = rate;
    state.counters["bare_ping_pong_per_s"] = bare;
    // Below 1 means slower than bare sockets: 20,000 against 50,000 gives 0.4.
    state.counters["ratio_to_bare"] = rate / bare;
    c->close();
}
// Wall-clock time is used because part of each round trip is spent in the server process, which
// this thread's CPU time would not show.
BENCHMARK(BM_RoundTripVsBarePingPong)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
