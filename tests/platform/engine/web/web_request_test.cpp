// The engine's web request against local HTTP servers: outcomes, redirects, and where the
// "Auth-Token" header may go.
#include "platform/engine/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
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
            res.body = req.Has("auth-token") ? req.Header("auth-token") : "none";
        });
        server.On("GET", "/go", [this](const HttpRequest&, HttpResponse& res) {
            res.status = 302;
            res.headers.emplace_back("Location", redirectTo);
        });
        server.On("GET", "/loop", [](const HttpRequest&, HttpResponse& res) {
            res.status = 302;
            res.headers.emplace_back("Location", "/loop");
        });
        server.Start();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.Port()) + path; }
};

std::shared_ptr<engine::WebRequest> Fetch(const std::string& url, bool token = true) {
    auto req = engine::WebRequest::Get(url);
    if (token) req->SetRequestHeader("Auth-Token", "tok");
    req->SendWebRequest();
    for (int i = 0; i < 5000 && !req->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return req;
}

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

    auto refused = Fetch("http://127.0.0.1:1/");
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_FALSE(refused->Error().empty());

    auto file = Fetch("file:///etc/hostname");
    EXPECT_TRUE(file->IsNetworkError());
    EXPECT_TRUE(file->Text().empty());

    auto loop = Fetch(a.Url("/loop"));
    EXPECT_EQ(loop->Error(), "Redirect limit exceeded");

    auto aborted = engine::WebRequest::Get(a.Url("/token"));
    aborted->SendWebRequest();
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "Request aborted");
}

TEST(WebRequestTest, TheTokenFollowsARedirectOnlyWithinItsOrigin) {
    Peer a, b;
    a.redirectTo = a.Url("/token");
    auto same = Fetch(a.Url("/go"));
    EXPECT_EQ(same->Text(), "tok");
    EXPECT_EQ(same->FinalUrl(), a.Url("/token"));
    a.redirectTo = b.Url("/token");
    auto other = Fetch(a.Url("/go"));
    EXPECT_EQ(other->Error(), "");
    EXPECT_EQ(other->Text(), "none");  // plain http on another port: the token stays behind
    EXPECT_EQ(other->FinalUrl(), b.Url("/token"));
    auto none = Fetch(a.Url("/token"), false);
    EXPECT_EQ(none->Text(), "none");
}

TEST(WebRequestTest, SensitiveHeadersGoOnlyToHttpsOrLoopback) {
    struct Row {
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
    EXPECT_EQ(engine::WebRequest::WithoutQuery("http://h/p#f?x"), "http://h/p");
}
