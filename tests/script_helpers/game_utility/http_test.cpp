// GameUtility's HTTP routine against a local HTTP server that the test starts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/routine_host_base.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web_request.h"
#include "script_helpers/game_utility.h"
#include "tests/net/web/local_http_server.h"

namespace {

// Keeps the info and error lines for the tests to search and drops the other two levels.
struct Lines : LoggerUtility {
    std::vector<std::string> info, error;
    void Debug(const std::string&) override {}
    void Info(const std::string& m) override { info.push_back(m); }
    void Warning(const std::string&) override {}
    void Error(const std::string& m) override { error.push_back(m); }
    bool Has(const std::vector<std::string>& lines, const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

struct Result {
    // On success data is the reply's body, on failure the reason as text.
    bool ok;
    std::string data;
};

// The server answers on its own thread while the test thread drives the engine frame by frame.
// Replies come in real time, but the request's time limit follows the manual clock, so the tests
// have to advance both.
class HttpRoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        server_.On("GET", "/hello", [](const HttpRequest&, HttpResponse& res) { res.body = "hello 世界"; });
        server_.On("GET", "/empty", [](const HttpRequest&, HttpResponse&) {});
        server_.On("GET", "/big", [](const HttpRequest&, HttpResponse& res) { res.body.assign(2000, 'b'); });
        // Holds the reply back until release_ is set, polling every 2 ms. The flag is atomic
        // because the test thread writes it while the handler reads it.
        server_.On("GET", "/stall", [this](const HttpRequest&, HttpResponse& res) {
            while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.body = "late";
        });
        port_ = server_.Port();
        server_.Start();
        host_ = engine::GameObject::Create("Launcher")->AddComponent<RoutineHostBase>();
        saved_ = GameUtility::Hooks().launcherHost;
        GameUtility::Hooks().launcherHost = [this]() -> engine::Behaviour* { return host_; };
        lines_ = std::make_shared<Lines>();
        // Without the full level the info lines that the tests look for could be filtered out
        // before they reach lines_.
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        QuarnCore::Log::Init(lines_);
        // WaitResults advances the manual clock by at most 3000 * 0.001 = 3 s, so this limit
        // cannot end a request that is only slow.
        GameUtility::Settings().httpTimeLimit = 10;
    }
    void TearDown() override {
        // A stalled handler has to leave its loop before the server is stopped.
        release_ = true;
        server_.Stop();
        GameUtility::Hooks().launcherHost = saved_;
        // Assigning fresh settings undoes whatever limits a test has changed, since these are
        // global.
        GameUtility::Settings() = GameUtilitySettings{};
        engine::WebRequest::Settings() = engine::WebRequestSettings{};
        QuarnCore::Log::Init(nullptr);
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    GameUtility::HttpRequestCallBack Collect() {
        // Results are appended, never overwritten, so a second report of the same request becomes
        // visible as a larger count.
        return GameUtility::HttpRequestCallBack([this](bool ok, std::string data) { results_.push_back({ok, std::move(data)}); });
    }
    // Frames of `delta` real seconds (the manual clock follows them) with a short real pause.
    void Frames(int n, float delta = 0.001f, const std::function<bool()>& until = nullptr) {
        // The condition is tested before each frame, so nothing runs if it already holds; an empty
        // function means run all n frames.
        for (int i = 0; i < n && !(until && until()); ++i) {
            engine::Engine::RunFrame(delta);
            // The manual clock does not wait for the network, so this pause gives the server
            // thread real time to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool WaitResults(std::size_t n) {
        Frames(3000, 0.001f, [&] { return results_.size() >= n; });
        // At least n results will do here; tests that care about duplicates check the exact size
        // themselves.
        return results_.size() >= n;
    }

    LocalHttpServer server_;
    int port_ = 0;
    std::atomic<bool> release_{false};
    RoutineHostBase* host_ = nullptr;
    std::function<engine::Behaviour*()> saved_;
    std::shared_ptr<Lines> lines_;
    std::vector<Result> results_;
};

}  // namespace

TEST_F(HttpRoutineTest, AnswersAreReportedOnce) {
    struct Row {
        const char* path;
        bool ok;
        const char* data;
    };
    // An empty body is still a success. A 404 is a failure whose data is the status line, not the
    // body.
    const Row rows[] = {
        {"/hello", true, "hello 世界"},
        {"/empty", true, ""},
        {"/missing", false, "HTTP/1.1 404 Not Found"},
    };
    for (const Row& r : rows) {
        results_.clear();
        GameUtility::HttpRequest(Url(r.path), Collect());
        ASSERT_TRUE(WaitResults(1)) << r.path;
        // Further frames after the first result give a second callback the chance to show up.
        Frames(20);
        ASSERT_EQ(results_.size(), 1u) << r.path;
        EXPECT_EQ(results_[0].ok, r.ok) << r.path;
        EXPECT_EQ(results_[0].data, r.data) << r.path;
        EXPECT_TRUE(lines_->Has(lines_->info, "HttpRequest : " + Url(r.path))) << r.path;
    }
    EXPECT_TRUE(lines_->Has(lines_->error, "COHttpRequest error | rul : " + Url("/missing") + " error : HTTP/1.1 404 Not Found"));
}

// The request fails on purpose, so that both the info line at the start and the error line at the
// end are written. Each must stop before the question mark, and the session value may appear in
// neither.
TEST_F(HttpRoutineTest, UrlsAreLoggedWithoutTheirQuery) {
    GameUtility::HttpRequest(Url("/missing?session=s3cret&x=1"), Collect());
    ASSERT_TRUE(WaitResults(1));
    EXPECT_FALSE(results_[0].ok);
    EXPECT_TRUE(lines_->Has(lines_->info, "HttpRequest : " + Url("/missing")));
    EXPECT_TRUE(lines_->Has(lines_->error, "rul : " + Url("/missing") + " error"));
    EXPECT_FALSE(lines_->Has(lines_->info, "s3cret"));
    EXPECT_FALSE(lines_->Has(lines_->error, "s3cret"));
}

TEST_F(HttpRoutineTest, AReplyPastTheEnginesSizeLimitIsAFailure) {
    // The /big route sends 2000 bytes, twice this limit, and the callback and the log must carry
    // the same reason.
    engine::WebRequest::Settings().maxTextReply = 1000;
    GameUtility::HttpRequest(Url("/big"), Collect());
    ASSERT_TRUE(WaitResults(1));
    const std::string reason = "Reply too large: " + Url("/big") + " passes the limit of 1000 bytes";
    EXPECT_FALSE(results_[0].ok);
    EXPECT_EQ(results_[0].data, reason);
    EXPECT_TRUE(lines_->Has(lines_->error, "COHttpRequest error | rul : " + Url("/big") + " error : " + reason));
}

TEST_F(HttpRoutineTest, AFailureWithoutCallbackLogsNothing) {
    // The routine is started directly on the host with an empty callback, once for an HTTP error
    // status and once for a port where no reply is expected. Neither failure may be logged.
    host_->StartRoutine(GameUtility::COHttpRequest(Url("/missing"), GameUtility::HttpRequestCallBack()));
    host_->StartRoutine(GameUtility::COHttpRequest("http://127.0.0.1:1/", GameUtility::HttpRequestCallBack()));
    Frames(300);
    EXPECT_TRUE(lines_->error.empty());
}

TEST_F(HttpRoutineTest, AStalledAnswerEndsAtTheTimeLimitOnce) {
    GameUtility::Settings().httpTimeLimit = 0.5f;
    GameUtility::HttpRequest(Url("/stall"), Collect());
    Frames(4, 0.1f);  // 0.4 s of the manual clock: still waiting
    EXPECT_TRUE(results_.empty());
    // Three more steps bring the clock to 0.7 s, past the limit of 0.5 s.
    Frames(3, 0.1f);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_FALSE(results_[0].ok);
    EXPECT_EQ(results_[0].data, GameUtility::kHttpTimeout);
    EXPECT_TRUE(lines_->Has(lines_->error, "error : Request timeout"));
    // The server now answers a request that has already been reported as timed out; the late reply
    // must not cause a second callback.
    release_ = true;
    Frames(100);
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(HttpRoutineTest, TheRequestEndsWithItsHost) {
    GameUtility::HttpRequest(Url("/stall"), Collect());
    // The host goes at the end of the next frame, while the handler is still held, so the reply
    // released afterwards has no routine left to report it.
    engine::Destroy(host_->GetGameObject());
    Frames(5);
    release_ = true;
    Frames(100);
    EXPECT_TRUE(results_.empty());
}
