// demo_server for the length of a test suite (DemoServerProcess), and helpers that drive
// connections against it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apps/demo_server/demo_server_process.h"
#include "net/connect.h"
#include "net/net_log.h"
#include "net/port_handler.h"

// A message as the port handler saw it.
struct Seen {
    int cmd;
    int number;
    // Separates a null body from an empty one, since payload is an empty string for both.
    bool hasPayload;
    std::string payload;
    // The connection's ConnetSign at the moment of delivery, or 0 when no connection was passed.
    int sign;
};

// Records messages without a lock, so it must be called on the thread that reads seen.
class RecordingPort : public PortHandler {
public:
    void PBReceive(Connect* c, int cmd, int number, const QuarnCore::ByteBuffer::Array& m) override {
        seen.push_back({cmd, number, m != nullptr, m ? std::string(m->begin(), m->end()) : std::string(),
                        c ? c->ConnetSign.load() : 0});
        // Called after the message is recorded, so a handler that closes the connection still
        // leaves it in seen. The reference it gets is valid only until the next message is added.
        if (onMessage) onMessage(seen.back());
    }
    std::vector<Seen> seen;
    std::function<void(const Seen&)> onMessage;
};

// Calls step() until done() holds, for at most `seconds`; the result of done().
inline bool PumpUntil(const std::function<bool()>& done, const std::function<void()>& step = [] {},
                      double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // done() is tested before the deadline and before step(), so a condition that already holds
    // succeeds without a step, even with a limit of 0 seconds.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Collects the connection's log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        NetLog::SetLevel(NetLog::Info | NetLog::Warning | NetLog::Error);
        // The sink captures this and may run on whichever thread logs, hence the lock.
        NetLog::SetSink([this](int, const std::string& line) {
            std::lock_guard lock(m_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() {
        // The sink is removed before the members go, because it points into this object.
        NetLog::SetSink(nullptr);
        NetLog::SetLevel(-1);
    }
    bool Has(const std::string& part) const {
        std::lock_guard lock(m_);
        for (const auto& l : lines_)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Returns a copy, so the caller can walk the lines without holding the lock while more are
    // added.
    std::vector<std::string> Lines() const {
        std::lock_guard lock(m_);
        return lines_;
    }

private:
    mutable std::mutex m_;
    std::vector<std::string> lines_;
};

// Accepts one connection on 127.0.0.1, runs `script` on it, then holds it open until destroyed.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<void(int fd)> script, int receiveBuffer = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before listen() because accepted sockets take their buffer size from the listener. A
        // small buffer makes a peer that does not read block the sender sooner.
        if (receiveBuffer > 0) ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0, so the kernel picks a free one, which getsockname then reports.
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 4) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The socket is already listening when the thread starts, so a client may connect as soon
        // as the constructor returns.
        thread_ = std::thread([this, script = std::move(script)] {
            peer_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer_ >= 0) script(peer_);
        });
    }
    ~ScriptedServer() {
        ::shutdown(listener_, SHUT_RDWR);
        // The shutdown wakes an accept4 that no client ever reached, so the join can finish. A
        // running script is waited for, so it must return by itself. The peer is closed after the
        // join, once the thread can no longer use it.
        thread_.join();
        if (peer_ >= 0) ::close(peer_);
        ::close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    std::atomic<int> peer_{-1};
    int port_ = 0;
    std::thread thread_;
};
