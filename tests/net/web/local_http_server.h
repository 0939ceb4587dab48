// A small HTTP/1.1 server on loopback for the web-request tests: one thread per connection, one
// request per connection, handlers keyed by "METHOD path".
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest {
    std::string method, path, body;
    std::map<std::string, std::string> headers;   // names in lower case
    bool Has(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // sent after the standard ones
};

class LocalHttpServer {
public:
    using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

    // The address is zero-initialised, so the bind asks for port 0 and the system picks a free
    // one, which lets several servers run side by side. The socket already listens here, so a
    // client that connects before Start waits in the backlog.
    LocalHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 64);
        // Reads back the port the system chose; sin_port is in network byte order, hence ntohs.
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LocalHttpServer() { Stop(); }

    // A second handler for the same key replaces the first. Workers look handlers up without
    // taking m_, so register them before Start.
    void On(const std::string& method, const std::string& path, Handler h) { handlers_[method + " " + path] = std::move(h); }
    int Port() const { return port_; }

    void Start() {
        acceptor_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                // The 20 ms limit brings the loop back to check stop_; a plain blocking accept
                // would keep Stop waiting in join until another client came.
                if (::poll(&p, 1, 20) <= 0) continue;
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c < 0) continue;
                std::lock_guard lock(m_);
                workers_.emplace_back([this, c] { Serve(c); });
            }
        });
    }
    // The exchange lets one call do the work, so the destructor may follow an explicit Stop. The
    // order matters: once the acceptor is joined no worker can be added, then the workers are
    // joined, and the listening socket is closed last because the acceptor polls it.
    void Stop() {
        if (stop_.exchange(true)) return;
        if (acceptor_.joinable()) acceptor_.join();
        std::vector<std::thread> w;
        {
            // The threads are moved out under the lock and joined outside it.
            std::lock_guard lock(m_);
            w.swap(workers_);
        }
        for (auto& t : w) t.join();
        ::close(fd_);
    }

private:
    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 201: return "Created";
            case 302: return "Found";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            default: return "X";
        }
    }
    // Runs on its own thread and owns the socket c, closing it on both ways out.
    void Serve(int c) {
        std::string data;
        char buf[4096];
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) {
                ::close(c);
                return;
            }
            data.append(buf, static_cast<size_t>(n));
            // Searches from the start again, because the blank line's four bytes may be split
            // between two reads.
            headEnd = data.find("\r\n\r\n");
        }
        HttpRequest r;
        size_t lineEnd = data.find("\r\n");
        const std::string first = data.substr(0, lineEnd);
        // For "GET /a HTTP/1.1", s1 is 3 and s2 is 6, so the path is the 2 characters from 4,
        // "/a". A query string stays part of the path and so of the handler key.
        const size_t s1 = first.find(' '), s2 = first.find(' ', s1 + 1);
        r.method = first.substr(0, s1);
        r.path = first.substr(s1 + 1, s2 - s1 - 1);
        size_t pos = lineEnd + 2;
        // headEnd is where the last header line's own line break begins, so that line is still
        // found by the search; with no headers pos starts beyond it.
        while (pos < headEnd) {
            const size_t e = data.find("\r\n", pos);
            const std::string line = data.substr(pos, e - pos);
            const size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // A repeated header keeps its last value.
            r.headers[name] = value;
            pos = e + 2;
        }
        const size_t length = r.Has("content-length") ? std::stoul(r.Header("content-length")) : 0;
        // The reads above may already have taken in part of the body.
        r.body = data.substr(headEnd + 4);
        while (r.body.size() < length) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            // A client that closes early leaves a shorter body, which the handler still gets.
            if (n <= 0) break;
            r.body.append(buf, static_cast<size_t>(n));
        }
        HttpResponse res;
        auto it = handlers_.find(r.method + " " + r.path);
        if (it == handlers_.end()) {
            res.status = 404;
            res.body = "not found";
        } else {
            it->second(r, res);
        }
        std::string extra;
        for (const auto& [name, value] : res.headers) extra += name + ": " + value + "\r\n";
        const std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + Reason(res.status) +
                                "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(res.body.size()) +
                                "\r\nConnection: close\r\n" + extra + "\r\n" + res.body;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex m_;
    std::vector<std::thread> workers_;
    std::map<std::string, Handler> handlers_;
};
