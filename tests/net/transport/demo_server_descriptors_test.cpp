// demo_server out of file descriptors: it waits instead of spinning, says so once, and serves the
// waiting peer as soon as a connection closes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/net/transport/demo_server_process.h"

namespace {

// demo_server with both its outputs on pipes.
class WatchedServer {
public:
    WatchedServer() {
        const std::string path = std::string(QN_BINARY_DIR) + "/apps/demo_server/demo_server";
        int out[2], err[2];
        if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("0"), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &fa, nullptr, argv, environ) != 0) throw std::runtime_error("spawn");
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        ::close(err[1]);
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = std::stoi(line.substr(line.rfind(':') + 1));
        err_ = err[0];
        ::fcntl(err_, F_SETFL, O_NONBLOCK);
    }
    ~WatchedServer() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(err_);
    }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    // Everything it wrote to stderr so far.
    const std::string& Errors() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(err_, buf, sizeof buf)) > 0) errors_.append(buf, static_cast<size_t>(n));
        return errors_;
    }
    // The descriptor limit that leaves it `free` new descriptors (new ones take the lowest free
    // numbers; those it holds above the limit stay open).
    rlim_t LimitLeaving(int free) const {
        std::set<int> open;
        for (const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd"))
            open.insert(std::stoi(e.path().filename().string()));
        int fd = 0;
        for (int left = free; left > 0; ++fd)
            if (!open.count(fd) && --left == 0) break;
        return static_cast<rlim_t>(fd + 1);
    }
    // Processor time it used so far, in clock ticks.
    long CpuTicks() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::istringstream fields(all.substr(all.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int i = 3; fields >> f; ++i) {
            if (i == 14) utime = std::stol(f);
            if (i == 15) {
                stime = std::stol(f);
                break;
            }
        }
        return utime + stime;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int err_ = -1;
    std::string errors_;
};

int ConnectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the certification frame (length 8 and the two seeds) arrives within `ms`.
bool Certified(int fd, int ms) {
    uint8_t frame[12];
    size_t got = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got < sizeof frame) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t n = ::recv(fd, frame + got, sizeof frame - got, 0);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return frame[0] == 0 && frame[1] == 0 && frame[2] == 0 && frame[3] == 8;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(DemoServerDescriptorsTest, OutOfDescriptorsItWaitsLogsOnceAndServesThePeerWhenOneFrees) {
    WatchedServer server;
    // Room for two more connections only.
    rlimit limit{};
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = server.LimitLeaving(2);
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    std::vector<int> held;
    for (int i = 0; i < 2; ++i) {
        held.push_back(ConnectTo(server.Port()));
        ASSERT_GE(held.back(), 0);
        ASSERT_TRUE(Certified(held.back(), 10000)) << i;
    }
    const int waiting = ConnectTo(server.Port());  // queued by the kernel; the server can't take it
    ASSERT_GE(waiting, 0);
    const std::string said = "demo_server: accept failed: Too many open files; waiting for connections to close";
    ASSERT_TRUE(PumpUntil([&] { return server.Errors().find(said) != std::string::npos; })) << server.Errors();
    // While it waits it does not spin: well under half a processor over a second.
    const long before = server.CpuTicks();
    EXPECT_FALSE(Certified(waiting, 1000));
    EXPECT_LT(server.CpuTicks() - before, sysconf(_SC_CLK_TCK) / 2);
    // A connection closes: the waiting peer is served.
    ::close(held.front());
    held.erase(held.begin());
    EXPECT_TRUE(Certified(waiting, 10000));
    EXPECT_EQ(Count(server.Errors(), "accept failed"), 1u) << server.Errors();
    ::close(waiting);
    for (int fd : held) ::close(fd);
}
