// The engine's web request against local HTTP servers: outcomes, redirects, where credential
// headers ("Auth-Token" and those a caller marks) may go, the size limit of replies held in memory
// and the one time-out of a whole redirect chain.
#include "platform/engine/web_request.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "tests/net/web/local_http_server.h"

namespace {

// A loopback server that echoes the token it got and redirects on request.
struct Peer {
    LocalHttpServer server;
    std::string redirectTo;  // where "/go" sends the client (set before the request)

    Peer() {
        server.On("GET", "/token", [](const HttpRequest& req, HttpResponse& res) {
            // "none" makes a missing header visible in the body, where an empty text could also be
            // an empty header.
            res.body = req.Has("auth-token") ? req.Header("auth-token") : "none";
        });
        server.On("GET", "/headers", [](const HttpRequest& req, HttpResponse& res) {
            for (const char* name : {"auth-token", "x-session", "x-plain"})
                res.body += std::string(name) + "=" + (req.Has(name) ? req.Header(name) : "none") + ";";
        });
        // The handler reads redirectTo through `this` when a request arrives, so a test can point
        // the same peer elsewhere between two fetches. The Peer must therefore stay at its address
        // while the server runs.
        server.On("GET", "/go", [this](const HttpRequest&, HttpResponse& res) {
            res.status = 302;
            res.headers.emplace_back("Location", redirectTo);
        });
        // Redirects to itself by a relative Location, so the chain has no end of its own and the
        // client's redirect limit has to stop it.
        server.On("GET", "/loop", [](const HttpRequest&, HttpResponse& res) {
            res.status = 302;
            res.headers.emplace_back("Location", "/loop");
        });
        server.Start();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.Port()) + path; }
};

// Starts the request and polls it, for 5000 sleeps of a millisecond or more. It returns the
// request even when that runs out, so a caller that depends on completion checks IsDone itself.
std::shared_ptr<engine::WebRequest> Wait(std::shared_ptr<engine::WebRequest> req) {
    req->SendWebRequest();
    for (int i = 0; i < 5000 && !req->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return req;
}

std::shared_ptr<engine::WebRequest> Fetch(const std::string& url, bool token = true) {
    auto req = engine::WebRequest::Get(url);
    // The name is written in mixed case here and looked up in lower case by the peer.
    if (token) req->SetRequestHeader("Auth-Token", "tok");
    return Wait(req);
}

// A cpp-httplib peer on loopback that streams its answers:
//   /sized?n=N   N bytes announced by Content-Length, made as they are read
//   /endless     a body without a length, until the client hangs up (64 MiB at most)
//   /hop/K       after 250 ms: a redirect to /hop/K+1 while K < hops, then "end"
struct StreamPeer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Atomic because the handlers use them on the server's threads while the test sets `hops` and
    // reads `served`.
    std::atomic<int> hops{0}, served{0};

    StreamPeer() {
        // Static because the content providers run after the handler that set them has returned. A
        // local block would be gone by then.
        static const std::string block(64 * 1024, 'x');
        server.Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            const size_t n = std::stoull(req.get_param_value("n"));
            // The provider is called again until n bytes are out, each call writing at most one
            // block. For n = 1048577 that is sixteen full blocks and then one byte, so large
            // replies need no large buffer.
            res.set_content_provider(n, "text/plain", [](size_t, size_t length, httplib::DataSink& sink) {
                return sink.write(block.data(), std::min(length, block.size()));
            });
        });
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // The bound ends the body even if the client fails to hang up, so a missing limit
                // shows as a failed check and not as an endless test.
                if (offset < (size_t{64} << 20)) return sink.write(block.data(), block.size());
                sink.done();
                return true;
            });
        });
        server.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the pause, so `served` also includes a hop whose client gives up
            // while waiting.
            ++served;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const int k = std::stoi(req.matches[1]);
            if (k < hops) res.set_redirect("/hop/" + std::to_string(k + 1));
            else res.set_content("end", "text/plain");
        });
        // Binding comes before the thread starts, so the port is known to Url. The constructor
        // then waits until the server runs, so no test sends a request or stops the server too
        // early.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StreamPeer() {
        // Stopping makes the listening call return. Without it the join would wait forever, and a
        // thread destroyed unjoined would end the program.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

}  // namespace

TEST(WebRequestTest, OutcomesAndTheirErrorTexts) {
    Peer a;
    auto ok = Fetch(a.Url("/token"));
    ASSERT_TRUE(ok->IsDone());
    EXPECT_EQ(ok->Error(), "");
    EXPECT_EQ(ok->ResponseCode(), 200);
    EXPECT_EQ(ok->Text(), "tok");  // loopback gets the token

    auto missing = Fetch(a.Url("/nothing"));
    EXPECT_TRUE(missing->IsHttpError());
    EXPECT_EQ(missing->Error(), "HTTP/1.1 404 Not Found");

    // A refused connection has no status to report, so it is a network error with some text. The
    // wording is not checked.
    auto refused = Fetch("http://127.0.0.1:1/");
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_FALSE(refused->Error().empty());

    // The file scheme must fail and yield no text, even where the file exists.
    auto file = Fetch("file:///etc/hostname");
    EXPECT_TRUE(file->IsNetworkError());
    EXPECT_TRUE(file->Text().empty());

    auto loop = Fetch(a.Url("/loop"));
    EXPECT_EQ(loop->Error(), "Redirect limit exceeded");

    auto aborted = engine::WebRequest::Get(a.Url("/token"));
    aborted->SendWebRequest();
    // Abort takes effect at once: the request is done on the next line, without any polling.
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "Request aborted");
}

TEST(WebRequestTest, TheTokenFollowsARedirectOnlyWithinItsOrigin) {
    Peer a, b;
    a.redirectTo = a.Url("/token");
    auto same = Fetch(a.Url("/go"));
    EXPECT_EQ(same->Text(), "tok");
    // FinalUrl names the address that answered last and not the one first asked for.
    EXPECT_EQ(same->FinalUrl(), a.Url("/token"));
    a.redirectTo = b.Url("/token");
    auto other = Fetch(a.Url("/go"));
    EXPECT_EQ(other->Error(), "");
    EXPECT_EQ(other->Text(), "none");  // plain http on another port: the token stays behind
    EXPECT_EQ(other->FinalUrl(), b.Url("/token"));
    auto none = Fetch(a.Url("/token"), false);
    EXPECT_EQ(none->Text(), "none");
}

TEST(WebRequestTest, CredentialHeadersAuthTokenAndMarkedOnesStayWithTheirOrigin) {
    Peer a, b;
    // Sends one header of each kind: the token, known by its name, one marked through
    // SetCredentialHeader, and an ordinary one. Only the ordinary one may reach another origin.
    auto fetch = [](const std::string& url) {
        auto req = engine::WebRequest::Get(url);
        req->SetRequestHeader("Auth-Token", "tok");
        req->SetCredentialHeader("X-Session", "s1");
        req->SetRequestHeader("X-Plain", "p1");
        return Wait(req);
    };
    struct Row {
        const char* name;
        std::string redirectTo;  // "" : no redirect
        const char* seen;
    };
    const Row rows[] = {
        {"first origin, no redirect", "", "auth-token=tok;x-session=s1;x-plain=p1;"},
        {"redirect within the origin", a.Url("/headers"), "auth-token=tok;x-session=s1;x-plain=p1;"},
        {"redirect to another port", b.Url("/headers"), "auth-token=none;x-session=none;x-plain=p1;"},
    };
    for (const Row& r : rows) {
        a.redirectTo = r.redirectTo;
        // An empty redirectTo asks for "/headers" directly. Otherwise "/go" sends the client on to
        // the row's target.
        auto req = fetch(a.Url(r.redirectTo.empty() ? "/headers" : "/go"));
        EXPECT_EQ(req->Error(), "") << r.name;
        EXPECT_EQ(req->Text(), r.seen) << r.name;
    }
}

TEST(WebRequestTest, ATextReplyPastItsLimitEndsTheRequestAndAFileHasNoLimit) {
    StreamPeer peer;
    // The process id keeps test runs at the same time from writing to one file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qn_web_limit_" + std::to_string(::getpid()) + ".bin");
    const int64_t mib = int64_t{1} << 20;
    // One byte past the default limit: 16 * 1048576 + 1 = 16777217.
    const std::string big = std::to_string(16 * mib + 1);
    // Builds the message from the path alone. The first row asks with a query that holds a key, so
    // a match also proves that the query stays out of the error text.
    auto tooLarge = [&](const std::string& path, int64_t limit) {
        return "Reply too large: " + peer.Url(path) + " passes the limit of " + std::to_string(limit) + " bytes";
    };
    struct Row {
        const char* name;
        std::string path;
        // Zero means no limit and is not the same as -1: the "no limit" row reads 2 MiB although
        // the settings allow 1000 bytes.
        int64_t requestLimit;  // -1: the settings'
        int64_t settingsLimit;
        bool toFile;
        std::string error;
        int64_t size;  // of the text (or file) on success
    };
    const Row rows[] = {
        {"Content-Length past the default limit", "/sized?n=" + big + "&key=s3cret", -1, 16 * mib, false,
         tooLarge("/sized", 16 * mib), 0},
        {"exactly at the limit", "/sized?n=1048576", mib, 16 * mib, false, "", mib},
        {"a body without a length past the limit", "/endless", mib, 16 * mib, false, tooLarge("/endless", mib), 0},
        {"the settings' limit", "/sized?n=1001", -1, 1000, false, tooLarge("/sized", 1000), 0},
        {"no limit", "/sized?n=2097152", 0, 1000, false, "", 2 * mib},
        {"a file takes any size", "/sized?n=" + big, 1000, 1000, true, "", 16 * mib + 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The settings are shared by the whole process, so each row sets its own value and the
        // test puts the defaults back after the loop.
        engine::WebRequest::Settings().maxTextReply = r.settingsLimit;
        auto req = engine::WebRequest::Get(peer.Url(r.path));
        // A row with -1 skips this call, which leaves the settings' limit in force.
        if (r.requestLimit >= 0) req->SetMaxTextReply(r.requestLimit);
        if (r.toFile) req->SetDownloadFile(file.string());
        Wait(req);
        ASSERT_TRUE(req->IsDone());
        EXPECT_EQ(req->Error(), r.error);
        if (!r.error.empty()) {
            EXPECT_TRUE(req->IsNetworkError());
            EXPECT_TRUE(req->Text().empty());
            const int64_t limit = req->MaxTextReply();
            EXPECT_LE(req->DownloadedBytes(), limit) << "never more than the limit held";
            // With a Content-Length the refusal comes from the announced size, before any body is
            // taken. "/endless" announces none, so there the limit is found only while reading,
            // and some bytes may already be counted.
            if (r.path.rfind("/sized", 0) == 0) {
                EXPECT_EQ(req->DownloadedBytes(), 0) << "refused before the body";
            }
        } else if (r.toFile) {
            // The reply went to disk, so the file is measured. Its 16 MiB + 1 bytes pass although
            // both limits are 1000.
            EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(file)), r.size);
        } else {
            EXPECT_EQ(static_cast<int64_t>(req->Text().size()), r.size);
        }
    }
    engine::WebRequest::Settings() = engine::WebRequestSettings{};
    EXPECT_EQ(engine::WebRequest::Settings().maxTextReply, 16 * mib) << "the default";
    std::error_code ec;
    std::filesystem::remove(file, ec);
}

TEST(WebRequestTest, TheTimeOutBoundsTheWholeRedirectChain) {
    StreamPeer peer;
    using Clock = std::chrono::steady_clock;
    // Eight hops of 250 ms each under a time-out of one second: each alone is well within it.
    peer.hops = 7;
    // The whole chain would take 8 * 250 ms = 2 s. A time-out restarted at each redirect would
    // never fire, and the request would end with "end" and no error.
    auto req = engine::WebRequest::Get(peer.Url("/hop/0"));
    req->SetTimeout(1);
    const auto start = Clock::now();
    Wait(req);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(req->IsNetworkError());
    EXPECT_EQ(req->Error(), "Timeout was reached");
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 1.5) << "the chain ends at the one deadline";
    // About four hops begin within the second. Reaching 8 would mean that the client had followed
    // the chain to its end.
    EXPECT_LT(peer.served.load(), 8);
    // A chain that fits into the time-out ends as usual.
    peer.hops = 2;
    // Three requests of 250 ms, about 0.75 s in all, fit into three seconds.
    auto fits = engine::WebRequest::Get(peer.Url("/hop/0"));
    fits->SetTimeout(3);
    Wait(fits);
    EXPECT_EQ(fits->Error(), "");
    EXPECT_EQ(fits->Text(), "end");
}

TEST(WebRequestTest, SensitiveHeadersGoOnlyToHttpsOrLoopback) {
    struct Row {
        // The address the header was first meant for. `url` is the one about to be asked, and it
        // needs both the same origin and https or loopback.
        const char* origin;
        const char* url;
        bool send;
    };
    const Row rows[] = {
        {"https://api.example.com/a", "https://api.example.com/a", true},
        {"http://api.example.com/a", "http://api.example.com/a", false},
        {"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/a", true},
        {"http://127.9.0.1/a", "http://127.9.0.1/a", true},
        {"http://localhost:1/a", "http://localhost:1/a", true},
        {"http://[::1]:80/a", "http://[::1]:80/a", true},
        {"http://127.0.0.1.evil.example/a", "http://127.0.0.1.evil.example/a", false},
        {"https://api.example.com/a", "https://api.example.com:443/b", true},   // same origin
        {"https://api.example.com/a", "https://cdn.example.com/b", false},      // another host
        {"https://api.example.com/a", "http://api.example.com/b", false},       // down to plain http
        {"http://127.0.0.1:1/a", "http://127.0.0.1:2/b", false},               // another port
        {"ftp://127.0.0.1/a", "ftp://127.0.0.1/a", false},
        {"not a url", "not a url", false},
    };
    for (const Row& r : rows) EXPECT_EQ(engine::WebRequest::MaySendSensitive(r.origin, r.url), r.send) << r.url;
    EXPECT_EQ(engine::WebRequest::WithoutQuery("http://h/p?a=1#f"), "http://h/p");
    // The cut is at whichever mark comes first. Here '#' precedes '?', so looking for '?' alone
    // would leave "#f" behind.
    EXPECT_EQ(engine::WebRequest::WithoutQuery("http://h/p#f?x"), "http://h/p");
}
