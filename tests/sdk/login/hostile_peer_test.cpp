// The SDK against a hostile peer: replies past the size limit, a slow redirect chain, redirects
// to another origin and to plain http. The login and the SDK's GETs end with their failure code
// and one clear line, within the reply limit (memory) and the request's time-out (time), and no
// session header reaches another origin.
#include <httplib.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/web_request.h"
#include "sdk/core/kest_network.h"
#include "tests/sdk/login/login_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define QN_HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_HEAP_OF_SANITIZER 1
#endif
#endif
#ifdef QN_HEAP_OF_SANITIZER
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using namespace kest_test;
using KestSpace::KestNetwork;
using KestSpace::KestSDKCache;
using Clock = std::chrono::steady_clock;

constexpr int64_t kMiB = int64_t{1} << 20;

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when absent.
[[maybe_unused]] int64_t StatusKiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    return -1;
}

// How much the process's memory grew from Start() on, in bytes: its resident peak (VmHWM, reset
// at Start) or the most resident memory Sample() saw, less the resident memory at Start. Under
// AddressSanitizer freed blocks stay resident in its quarantine (and the peer in this process frees
// a copy of every chunk it sends), so there it is the most live heap bytes Sample() saw instead.
struct MemoryWatch {
    int64_t base = 0, most = 0;
    bool peakReset = false;
    static int64_t Now() {
#ifdef QN_HEAP_OF_SANITIZER
        return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
        return StatusKiB("VmRSS") * 1024;
#endif
    }
    void Start() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";  // resets VmHWM to the current resident size
        clear.flush();
        peakReset = clear.good();
        base = most = Now();
    }
    void Sample() { most = std::max(most, Now()); }
    int64_t GrowthBytes() {
        Sample();
        int64_t peak = most;
#ifndef QN_HEAP_OF_SANITIZER
        if (peakReset) peak = std::max(peak, StatusKiB("VmHWM") * 1024);
#endif
        return peak - base;
    }
};

// A plain-http peer on another loopback port that records the headers of what it received.
struct PlainPeer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex lock;
    std::vector<httplib::Headers> got;

    PlainPeer() {
        server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> g(lock);
                got.push_back(req.headers);
            }
            res.set_content(R"({"status": 1, "msg": "ok", "data": {}})", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PlainPeer() {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HostilePeerTest : public KestLoginTest {
protected:
    void TearDown() override {
        engine::WebRequest::Settings() = engine::WebRequestSettings{};
        KestNetwork::settings = {};
        KestLoginTest::TearDown();
    }
    // A GET of the SDK transport with the common parameters and headers; its error text ("" on success).
    std::string Get(const std::string& url) {
        bool done = false;
        std::string error;
        KestNetwork::Instance()->DoGet(
            url, [&](const std::string&) { done = true; },
            [&](const std::string& e) {
                error = e;
                done = true;
            },
            false, true);
        EXPECT_TRUE(RunUntil([&] { return done; })) << url;
        return error;
    }
    int Lines(const std::string& text) const {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.text.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(HostilePeerTest, ALoginReplyPastTheLimitFailsTheLoginWithinTheLimit) {
    const int64_t limit = 4 * kMiB;
    engine::WebRequest::Settings().maxTextReply = limit;
    const std::string reason = "Reply too large: " + server->Url("/svc/login_three_url") + " passes the limit of " +
                               std::to_string(limit) + " bytes";
    struct Row {
        const char* name;
        std::function<void(KestTestServer&)> fault;
    };
    const Row rows[] = {
        // today's 4 GiB would be the same: the size is refused before the body
        {"Content-Length past the limit", [](KestTestServer& s) { s.hugeBody = 64 * kMiB; }},
        {"a body without end", [](KestTestServer& s) { s.endlessBody = true; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::Console::Reset();
        server->hugeBody = 0;
        server->endlessBody = false;
        r.fault(*server);
        MemoryWatch memory;
        memory.Start();
        game.got.clear();
        KestSpace::KestSDK::LoginChannel();
        RunUntil([&] {
            memory.Sample();
            return Final() != nullptr;
        });
        Frames(3);
        const Got* g = Final();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->code, 112);
        EXPECT_EQ(g->errMsg, "LOGIN_FAIL");
        EXPECT_EQ(g->data, reason);
        EXPECT_EQ(Count(112), 1);
        EXPECT_EQ(Lines("OnLoginError in ChannelSDK,errorMsg=" + reason), 1);
        EXPECT_LT(memory.GrowthBytes(), limit + 12 * kMiB) << "the limit and a small margin";
        EXPECT_TRUE(KestSDKCache::kest_token.empty()) << "no session";
    }
}

TEST_F(HostilePeerTest, SessionHeadersStayAtTheirOriginThroughRedirects) {
    ASSERT_NE(Login(), nullptr);
    ASSERT_FALSE(KestSDKCache::kest_token.empty());
    KestSDKCache::channel_uid = "channel-user-1";
    // A second https peer on another port, trusted beside the first; a plain-http one.
    auto other = std::make_unique<KestTestServer>();
    const std::string both = (dir / "both.pem").string();
    std::ofstream(both) << ReadFile(server->CertPath()) << ReadFile(other->CertPath());
    engine::WebRequest::SetTrustedCaFile(both);
    PlainPeer plain;
    const std::string localhost = "https://localhost:" + std::to_string(server->Port());

    struct Row {
        const char* name;
        std::string target;
        bool sameOrigin;
        std::function<std::map<std::string, std::string>()> seen;  // the headers the target got
    };
    auto lastOf = [](KestTestServer& s) { return [p = &s] { return p->Last().headers; }; };
    const std::vector<Row> rows{
        {"the same origin", server->Url("/svc/there"), true, lastOf(*server)},
        {"the same peer by another host name", localhost + "/svc/there", false, lastOf(*server)},
        {"another https origin", other->Url("/svc/there"), false, lastOf(*other)},
        {"plain http on another loopback port", plain.Url("/svc/there"),  false, [&plain] {
             std::lock_guard<std::mutex> g(plain.lock);
             std::map<std::string, std::string> h;
             if (!plain.got.empty())
                 for (const auto& [k, v] : plain.got.back()) {
                     std::string n = k;
                     for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                     h[n] = v;
                 }
             return h;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        server->redirects["/svc/go"] = r.target;
        EXPECT_EQ(Get(server->Url("/svc/go")), "");
        const std::map<std::string, std::string> h = r.seen();
        EXPECT_EQ(h.count("x-k-c-version"), 1u) << "other headers follow the redirect";
        EXPECT_EQ(h.count("x-k-version"), 1u);
        for (const char* secret : {"x-k-token", "x-k-uid", "x-k-channel-uid"})
            EXPECT_EQ(h.count(secret), r.sameOrigin ? 1u : 0u) << secret;
        if (r.sameOrigin) {
            EXPECT_EQ(h.at("x-k-token"), KestSDKCache::kest_token) << "the wire form at the origin is unchanged";
        }
    }
    server->redirects.clear();

    // A login POST redirected elsewhere is answered by the redirect itself: the other peer hears nothing.
    const std::size_t before = other->Count();
    KestSpace::KestPrefsAccess::Delete("auto_login_token");  // the channel's login, not the automatic one
    server->redirects["/svc/login_three_url"] = other->Url("/svc/login_three_url");
    const Got* g = Login();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 112);
    EXPECT_EQ(Count(112), 1);
    EXPECT_EQ(other->Count(), before);
    server->redirects.clear();
    engine::WebRequest::SetTrustedCaFile(server->CertPath());
}

TEST_F(HostilePeerTest, ASlowRedirectChainEndsAtTheTimeOut) {
    // Nine hops of 250 ms under a time-out of one second: each hop alone would fit into it.
    KestNetwork::settings.timeout = 1;
    server->redirectHops = 8;
    server->delayMs = 250;
    const auto start = Clock::now();
    const std::string error = Get(server->Url("/svc/chain"));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(error, "Timeout was reached");
    EXPECT_LT(seconds, 1.6) << "the one deadline and a small margin";
    EXPECT_LT(server->Count(), 9u) << "the chain did not reach its end";

    // The SDK's own GET ends with its failure code within the same bound.
    KestSpace::KestSDKUrls::Channel_Extra_Url = server->Url("/svc/channel_extra_url");
    game.got.clear();
    engine::Console::Reset();
    const auto again = Clock::now();
    KestSpace::KestSDK::GetInitExtraData();
    ASSERT_TRUE(RunUntil([&] { return !game.got.empty(); }));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - again).count(), 1.6);
    Frames(3);
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].code, 2202);
    EXPECT_EQ(game.got[0].errMsg, "GET_DATA_ERROR");
    EXPECT_EQ(Lines("Timeout was reached"), 1);
    server->redirectHops = 0;
    server->delayMs = 0;
}

}  // namespace
