/*
 * Checks CommonWebRequest against a local HTTP server while the test itself runs the engine's
 * frames. The fixture registers the routes, starts the server, adds the component to a game object
 * and points the static script callbacks at two vectors, posts_ and gets_. A request makes
 * progress as Frames() runs, so a test either pumps until an answer is recorded or runs a fixed
 * number of frames to show that none comes. Server handlers run apart from the frames, which is
 * why /slow is let go through an atomic flag.
 */
#include "net/common_web_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "tests/net/web/local_http_server.h"

namespace {

// One call of a script callback: the address requested and the reply text.
struct Answer {
    std::string url, text;
};

// A local HTTP peer: /echo answers with what it was sent, /created with 201, /slow only when let go,
// /full with a reply of the largest size taken, /huge with one byte more.
class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Puts what the server received into one line, method|body|content type|token, so a single
        // comparison covers it. A missing token header reads "no token", which differs from an
        // empty one.
        auto describe = [](const HttpRequest& r) {
            return r.method + "|" + r.body + "|" + r.Header("content-type") + "|" +
                   (r.Has("auth-token") ? r.Header("auth-token") : std::string("no token"));
        };
        // The handlers copy describe, since they run after SetUp has returned and its locals are
        // gone.
        server_.On("POST", "/echo", [=](const HttpRequest& r, HttpResponse& res) { res.body = describe(r); });
        server_.On("GET", "/echo", [=](const HttpRequest& r, HttpResponse& res) { res.body = describe(r); });
        server_.On("GET", "/created", [](const HttpRequest&, HttpResponse& res) {
            res.status = 201;
            res.body = "made";
        });
        // Holds the reply back until release_ is set; a test that uses this route decides when the
        // server answers.
        server_.On("GET", "/slow", [this](const HttpRequest&, HttpResponse& res) {
            while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.body = "late";
        });
        server_.On("GET", "/full", [](const HttpRequest&, HttpResponse& res) {
            res.body.assign(CommonWebRequest::MaxReplyBytes, 'a');
        });
        server_.On("GET", "/huge", [](const HttpRequest&, HttpResponse& res) {
            res.body.assign(CommonWebRequest::MaxReplyBytes + 1, 'a');
        });
        server_.On("POST", "/huge", [](const HttpRequest&, HttpResponse& res) {
            res.body.assign(CommonWebRequest::MaxReplyBytes + 1, 'a');
        });
        port_ = server_.Port();
        server_.Start();
        web_ = engine::GameObject::Create("CommonWebRequest")->AddComponent<CommonWebRequest>();
        // The callbacks are static but capture this fixture, so TearDown has to clear them before
        // it is destroyed.
        CommonWebRequest::CallLuaPost = [this](const std::string& url, const std::string& text) {
            posts_.push_back({url, text});
        };
        CommonWebRequest::CallLuaGet = [this](const std::string& url, const std::string& text) {
            gets_.push_back({url, text});
        };
    }
    void TearDown() override {
        // Comes first so that a /slow handler still looping can finish before the server is
        // stopped.
        release_ = true;
        CommonWebRequest::CallLuaPost = nullptr;
        CommonWebRequest::CallLuaGet = nullptr;
        engine::Engine::Reset();
        server_.Stop();
        engine::Console::Reset();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Runs frames of real length `delta` (with a short real pause) until done() or `frames` ran.
    static bool Frames(const std::function<bool()>& done, int frames = 3000, float delta = 0.001f) {
        // done() is tested before each frame and once more at the end, so a result of the last
        // frame counts. Passing a condition that is always false runs the full number of frames.
        for (int i = 0; i < frames && !done(); ++i) {
            engine::Engine::RunFrame(delta);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    LocalHttpServer server_;
    int port_ = 0;
    // Set by the test and read by the server's handler, hence atomic.
    std::atomic<bool> release_{false};
    CommonWebRequest* web_ = nullptr;
    std::vector<Answer> posts_, gets_;
};

}  // namespace

TEST_F(WebRequestTest, PostSendsJsonWithAndWithoutToken) {
    EXPECT_EQ(CommonWebRequest::Inst, web_);
    web_->CommonWebRequestPost(Url("/echo"), std::string("{\"a\":\"数\"}"), std::string("tok-1"));
    web_->CommonWebRequestPost(Url("/echo"), std::string("{}"), std::nullopt);
    ASSERT_TRUE(Frames([&] { return posts_.size() == 2; }));
    // The two requests may finish in either order, so they are sorted by text. Both begin with
    // "POST|{", then a quote sorts before a closing brace, which puts the post with the token
    // first.
    std::sort(posts_.begin(), posts_.end(), [](const Answer& a, const Answer& b) { return a.text < b.text; });
    EXPECT_EQ(posts_[0].url, Url("/echo"));
    EXPECT_EQ(posts_[0].text, "POST|{\"a\":\"数\"}|application/json|tok-1");
    EXPECT_EQ(posts_[1].text, "POST|{}|application/json|no token");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "200"));
}

TEST_F(WebRequestTest, PostWithoutJsonIsRefusedAndStartsNothing) {
    // The exception reaches the caller at once rather than during a later frame; the 50 frames
    // then show that no request was started before it.
    EXPECT_THROW(web_->CommonWebRequestPost(Url("/echo"), std::nullopt, std::string("t")), core::ArgumentNullException);
    Frames([] { return false; }, 50);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(WebRequestTest, GetWithTokenAndWithout) {
    web_->CommonWebRequestGet(Url("/echo"), std::string("tok-2"));
    ASSERT_TRUE(Frames([&] { return gets_.size() == 1; }));
    // The empty part between the first two bars is the body, which a GET does not have.
    EXPECT_EQ(gets_[0].text, "GET||application/json|tok-2");
    web_->CommonWebRequestGet(Url("/echo"), std::nullopt);
    ASSERT_TRUE(Frames([&] { return gets_.size() == 2; }));
    EXPECT_EQ(gets_[1].text, "GET||application/json|no token");
}

TEST_F(WebRequestTest, StatusOtherThan200DoesNotCallTheScript) {
    // 201 is a success in HTTP, yet only 200 reaches the script. /missing has no route on the
    // server.
    web_->CommonWebRequestGet(Url("/created"), std::nullopt);
    web_->CommonWebRequestPost(Url("/missing"), std::string("{}"), std::nullopt);
    // An unreachable server is a failure too, never a callback.
    web_->CommonWebRequestGet("http://127.0.0.1:1/", std::nullopt);
    Frames([] { return false; }, 300);
    EXPECT_TRUE(gets_.empty());
    EXPECT_TRUE(posts_.empty());
}

TEST_F(WebRequestTest, AReplyLongerThanTheLimitIsDroppedWholeAndOneAtTheLimitArrives) {
    web_->CommonWebRequestGet(Url("/huge"), std::nullopt);
    web_->CommonWebRequestPost(Url("/huge"), std::string("{}"), std::nullopt);
    web_->CommonWebRequestGet(Url("/full"), std::nullopt);
    ASSERT_TRUE(Frames([&] { return gets_.size() == 1; }));
    // The reply at the limit may arrive before the longer ones are finished, so 200 more frames
    // give those the chance to call back wrongly.
    Frames([] { return false; }, 200);
    ASSERT_EQ(gets_.size(), 1u);
    EXPECT_EQ(gets_[0].url, Url("/full"));
    // The exact size shows that a reply at the limit is not cut; the one a byte longer is dropped
    // instead of arriving shortened.
    EXPECT_EQ(gets_[0].text.size(), CommonWebRequest::MaxReplyBytes);
    EXPECT_TRUE(posts_.empty());
}

TEST_F(WebRequestTest, NonHttpUrlsAreNotFetched) {
    web_->CommonWebRequestGet("file:///etc/hostname", std::nullopt);
    Frames([] { return false; }, 100);
    EXPECT_TRUE(gets_.empty());
}

// The limit is real seconds: frames of half a second with the game clock stopped reach it in about
// 20 frames, where counting waits of scaled time would never get there.
TEST_F(WebRequestTest, GetTimesOutAfterTenRealSecondsAndNeverCallsBack) {
    // Stops scaled time, so the request can reach its limit only by counting real frame time.
    engine::Time::SetTimeScale(0);
    web_->CommonWebRequestGet(Url("/slow"), std::nullopt);
    int frames = 0;
    // The cap of 100 frames, 50 seconds of frame time, ends the loop if the timeout never comes,
    // and the upper bound below then fails.
    while (frames < 100) {
        bool timedOut = false;
        for (const auto& e : engine::Console::Entries())
            if (e.text.rfind("GetRequest time out", 0) == 0) timedOut = true;
        if (timedOut) break;
        engine::Engine::RunFrame(0.5f);
        ++frames;
    }
    // Ten seconds at 0.5 s a frame are 20 frames; the upper bound leaves two more for starting the
    // request and noticing the limit.
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 22);
    // The server now sends its late answer, and the frames after it show that a request that timed
    // out does not call the script any more.
    release_ = true;
    Frames([] { return false; }, 200);
    EXPECT_TRUE(gets_.empty());
}
