// FaultServer: a scripted HTTP peer on 127.0.0.1 (cpp-httplib) for the replies the content server
// will not give on demand. Each path is served from a Script: the file's bytes and one fault,
// applied to the first `times` requests of the path (0: to every one); the requests after those
// get the plain file, Range honoured (206).
//
//   None           the file (Range honoured)
//   CloseAfter     the whole length announced, the connection closed after `bytes` body bytes
//                  (Range honoured: the cut counts from the range's first byte)
//   StallBody      headers, then no byte until Release() or `stallMs`
//   StallHeaders   nothing at all until Release() or `stallMs`
//   LongerLength   a Content-Length `bytes` above the body, the connection closed after the body
//   ShorterLength  a Content-Length `bytes` below the body: a whole reply that is too short
//   Chunked        no Content-Length, the body in chunks of `bytes` (Range ignored: 200)
//   WrongBody      the body with its first byte changed (Range honoured), so its MD5 fails
//   IgnoreRange    200 with the whole file to a Range request (cpp-httplib would cut the body to
//                  the request's range by itself, even under 200: the parsed ranges are cleared)
//   Status         the HTTP status `status` with a short body
// Every request is recorded (path, Range header); Count and Ranges read them back.
#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fault {

enum class Fault { None, CloseAfter, StallBody, StallHeaders, LongerLength, ShorterLength, Chunked, WrongBody, IgnoreRange, Status };

struct Script {
    std::string body;
    Fault fault = Fault::None;
    int times = 0;         // the fault's requests (the first ones); 0: every request
    std::size_t bytes = 0;  // CloseAfter, LongerLength, ShorterLength, Chunked
    int status = 500;       // Status
    int stallMs = 30000;    // StallBody, StallHeaders
};

class FaultServer {
public:
    FaultServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        server_.set_keep_alive_max_count(1000);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultServer() {
        Release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    void Serve(const std::string& path, Script script) {
        std::lock_guard<std::mutex> g(lock_);
        scripts_[path] = std::move(script);
    }
    // Ends every stall now.
    void Release() { released_ = true; }

    int Count(const std::string& path) const {
        std::lock_guard<std::mutex> g(lock_);
        auto it = seen_.find(path);
        return it == seen_.end() ? 0 : static_cast<int>(it->second.size());
    }
    // The Range header of each request of `path` ("" without one), in order.
    std::vector<std::string> Ranges(const std::string& path) const {
        std::lock_guard<std::mutex> g(lock_);
        auto it = seen_.find(path);
        return it == seen_.end() ? std::vector<std::string>{} : it->second;
    }

private:
    void Stall(int ms) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!released_ && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The byte the request's range starts at, the range taken over from cpp-httplib (0 without one).
    static std::size_t TakeRange(const httplib::Request& req, const std::string& body, httplib::Response& res) {
        auto& ranges = const_cast<httplib::Request&>(req).ranges;
        if (ranges.empty()) return 0;
        const std::size_t first = ranges.front().first < 0 ? 0 : static_cast<std::size_t>(ranges.front().first);
        ranges.clear();
        const std::size_t from = std::min(first, body.size());
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" + std::to_string(body.size() ? body.size() - 1 : 0) +
                                            "/" + std::to_string(body.size()));
        return from;
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        Script s;
        int nth = 0;
        {
            std::lock_guard<std::mutex> g(lock_);
            auto& seen = seen_[req.path];
            seen.push_back(req.get_header_value("Range"));
            nth = static_cast<int>(seen.size());
            auto it = scripts_.find(req.path);
            if (it == scripts_.end()) {
                res.status = 404;
                return;
            }
            s = it->second;
        }
        const bool faulty = s.times == 0 || nth <= s.times;
        const std::string type = "application/octet-stream";
        if (!faulty || s.fault == Fault::None) {
            res.set_content(s.body, type);
            return;
        }
        switch (s.fault) {
            case Fault::None: break;
            case Fault::Status:
                res.status = s.status;
                res.set_content("scripted status", "text/plain");
                return;
            case Fault::WrongBody: {
                std::string wrong = s.body;
                if (!wrong.empty()) wrong[0] = static_cast<char>(wrong[0] ^ 0x5a);
                res.set_content(wrong, type);
                return;
            }
            case Fault::IgnoreRange:
                const_cast<httplib::Request&>(req).ranges.clear();
                res.status = 200;
                res.set_content(s.body, type);
                return;
            case Fault::StallHeaders:
                Stall(s.stallMs);
                res.set_content(s.body, type);
                return;
            case Fault::StallBody: {
                const std::size_t from = TakeRange(req, s.body, res);
                const int ms = s.stallMs;
                res.set_content_provider(s.body.size() - from, type, [this, ms](size_t, size_t, httplib::DataSink&) {
                    Stall(ms);
                    return false;  // no byte: the connection closes
                });
                return;
            }
            case Fault::CloseAfter: {
                const std::size_t from = TakeRange(req, s.body, res);
                const std::string rest = s.body.substr(from);
                const std::size_t cut = std::min(s.bytes, rest.size());
                res.set_content_provider(rest.size(), type, [rest, cut](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= cut) return false;  // the connection closes mid-body
                    return sink.write(rest.data() + offset, cut - offset);
                });
                return;
            }
            case Fault::LongerLength: {
                const_cast<httplib::Request&>(req).ranges.clear();
                const std::string body = s.body;
                res.set_content_provider(body.size() + s.bytes, type, [body](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset >= body.size()) return false;
                    return sink.write(body.data() + offset, body.size() - offset);
                });
                return;
            }
            case Fault::ShorterLength: {
                const_cast<httplib::Request&>(req).ranges.clear();
                const std::string body = s.body.substr(0, s.body.size() - std::min(s.bytes, s.body.size()));
                res.set_content(body, type);
                return;
            }
            case Fault::Chunked: {
                const_cast<httplib::Request&>(req).ranges.clear();
                const std::string body = s.body;
                const std::size_t piece = std::max<std::size_t>(1, s.bytes);
                res.set_chunked_content_provider(type, [body, piece](size_t offset, httplib::DataSink& sink) {
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    return sink.write(body.data() + offset, std::min(piece, body.size() - offset));
                });
                return;
            }
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> released_{false};
    mutable std::mutex lock_;
    std::map<std::string, Script> scripts_;
    std::map<std::string, std::vector<std::string>> seen_;
};

}  // namespace fault
