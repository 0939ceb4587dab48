// The real-name form against the scripted real-name service, inside a login that asks for it.
#include "tests/sdk/login/login_fixture.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace {

using namespace kest_test;
using KestSpace::KestRealName;

// With the real-name switch on, a login stops at the form and gives the game neither 111 nor 112
// until the form passes or is closed. The tests drive the form through its own fields and buttons.
class KestRealNameTest : public KestLoginTest {
protected:
    void SetUp() override {
        KestLoginTest::SetUp();
        server->login.realNameSwitch = 1;
    }
    // Logs in until the form is up (50201 stays inside the SDK).
    KestRealName* OpenForm() {
        // Login() is no use here: it waits for a final result, which does not come while the form
        // is open.
        KestSpace::KestSDK::LoginChannel();
        RunUntil([] { return KestRealName::Live() != nullptr; });
        return KestRealName::Live();
    }
    static int Gets() {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.text.find("DoGet request url:") != std::string::npos;
        return n;
    }
    // Frames of a quarter second; the countdown value at each GET the form sends.
    std::vector<int> RunSeconds(double seconds, KestRealName*& form) {
        std::vector<int> at;
        int gets = Gets();
        // Game time moves a quarter second per frame, so 40 seconds are 160 frames. The short real
        // sleep gives the peer's thread time to answer between them.
        for (int i = 0; i < static_cast<int>(seconds * 4); ++i) {
            engine::Engine::RunFrame(0.25f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            // The form can be removed during any frame, so the pointer is read again each time and
            // handed back through the reference; it is null once the form is gone.
            form = KestRealName::Live();
            // The value noted is the form's counter after the frame plus one: a counter of 25 is
            // recorded as 26.
            if (Gets() > gets && form) at.push_back(form->totalTime + 1);
            gets = Gets();
            if (!form) break;
        }
        return at;
    }
};

TEST_F(KestRealNameTest, TheCardNumbersFinalLetterMustBeAnUpperCaseX) {
    kest_test::BuiltinResources res(false);
    res.Write(kest_test::BuiltinResources::ViewTemplates());
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Count(50201), 0) << "the form's start is no result for the game";
    f->nameInput->SetText("Li Lei");
    f->cardInput->SetText("11010119900307123x");
    // A tip left from earlier would satisfy the check for a showing tip below, so it is removed
    // before the button is pressed.
    if (KestSpace::KestTips* t = KestSpace::KestTips::Existing()) t->DestroySelf();
    const int before = server->login.verifies.load();
    f->confirmBtn->Press();
    Frames(5);
    // The lower-case number is refused inside the form: the service's count has not moved. The
    // same digits with an upper-case X then raise it by exactly one.
    EXPECT_EQ(server->login.verifies.load(), before);
    EXPECT_TRUE(LogHas("请输入正确的身份证号码！"));
    EXPECT_FALSE(KestSpace::KestTips::Showing().empty());
    f->cardInput->SetText("11010119900307123X");
    f->confirmBtn->Press();
    RunUntil([&] { return Final() != nullptr; });
    EXPECT_EQ(server->login.verifies.load(), before + 1);
    ASSERT_NE(Final(), nullptr);
    EXPECT_EQ(Final()->code, 111) << "passed at once: the login goes on";
    EXPECT_EQ(KestRealName::Live(), nullptr) << "removed after success";
}

TEST_F(KestRealNameTest, NameAndNumberGoOnlyOverHttps) {
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    // The address is changed only after the form is open, so the login itself still runs over
    // https and just the submission meets plain http.
    KestSpace::KestSDKUrls::Real_Name_URL = "http://127.0.0.1:" + std::to_string(server->Port()) + "/realname/verify";
    std::vector<std::string> failures;
    // Calling show() again puts a recording failure callback in place, and f is still the form
    // that gets the input.
    KestRealName::show(nullptr, [&](const std::string& m) { failures.push_back(m); }, nullptr);
    f->cardInput->SetText("110101199003071234");
    const std::size_t before = server->Count();
    f->confirmBtn->Press();
    Frames(5);
    EXPECT_EQ(server->Count(), before);
    EXPECT_EQ(failures, std::vector<std::string>{"NET_ERROR"});
}

TEST_F(KestRealNameTest, ANameWithSpacesTravelsEncodedAndIsSignedPlainAndNoLogShowsIt) {
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    f->nameInput->SetText("Zhang San");
    f->cardInput->SetText("110101199003071234");
    f->confirmBtn->Press();
    RunUntil([&] { return Final() != nullptr; });
    Received verify;
    // The login's own requests are in the list too, so the loop picks by path and keeps the last
    // match.
    for (const Received& r : server->Requests())
        if (r.path == "/realname/verify") verify = r;
    ASSERT_EQ(verify.path, "/realname/verify");
    EXPECT_NE(verify.query.find("name=Zhang%20San"), std::string::npos) << verify.query;
    // The comparison ends at "time=", because the values after it change from run to run. Up to
    // there it pins the order of the parameters and the encoding of the space.
    EXPECT_EQ(verify.query.rfind("card_id=110101199003071234&name=Zhang%20San&gid=g7&pid=100&open_id=channel-user-1&time=", 0), 0u)
        << verify.query;
    EXPECT_EQ(verify.Param("name"), "Zhang San");
    EXPECT_EQ(server->login.verifies.load(), 1) << "the service accepted the sign over the plain values";
    ASSERT_NE(Final(), nullptr);
    EXPECT_EQ(Final()->code, 111);
    for (const auto& e : engine::Console::Entries()) {
        EXPECT_EQ(e.text.find("Zhang"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("110101199003071234"), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find(kRealNameKey), std::string::npos) << e.text;
        EXPECT_EQ(e.text.find("/realname/"), std::string::npos) << e.text;
    }
}

TEST_F(KestRealNameTest, APendingAnswerPollsThreeTimesAtTheCountdownsValues) {
    // Two queries are answered as pending and the third passes, so the form has to use all three
    // of its polls.
    server->login.pendingPolls = 2;  // the third status query passes
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    f->nameInput->SetText("Han Meimei");
    f->cardInput->SetText("110101199003071234");
    f->confirmBtn->Press();
    RunUntil([&] { return f->isQueryStatus; });
    EXPECT_FALSE(f->confirmBtn->Interactable()) << "disabled while polling";
    const std::vector<int> at = RunSeconds(40, f);
    // The polls come at fixed points of the countdown, first 10 and then 15 seconds apart, the
    // last one with a single second left.
    EXPECT_EQ(at, (std::vector<int>{26, 16, 1}));
    EXPECT_EQ(server->login.statusQueries.load(), 3);
    const Got* g = Outcome();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 111) << "the channel login ran again and passed";
    EXPECT_EQ(KestRealName::Live(), nullptr);
    // The first login asked for the form and the second ran after it had passed.
    EXPECT_EQ(server->login.logins.load(), 2);
}

TEST_F(KestRealNameTest, PollingThatEndsUndecidedEnablesTheSubmitButtonAgain) {
    // Far more pending answers than the form has polls, so the countdown runs out with no
    // decision.
    server->login.pendingPolls = 100;
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    f->cardInput->SetText("110101199003071234");
    f->confirmBtn->Press();
    RunUntil([&] { return f->isQueryStatus; });
    RunSeconds(35, f);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isQueryStatus);
    EXPECT_TRUE(f->confirmBtn->Interactable()) << "the player can submit once more";
    EXPECT_EQ(Final(), nullptr) << "the login keeps waiting";
}

TEST_F(KestRealNameTest, ClosingDuringPollingEndsTheLoginWithRealNameFail) {
    server->login.pendingPolls = 100;
    KestRealName* f = OpenForm();
    ASSERT_NE(f, nullptr);
    f->cardInput->SetText("110101199003071234");
    f->confirmBtn->Press();
    RunUntil([&] { return f->isQueryStatus; });
    // Six seconds leave the countdown well short of its end, so the form is closed while it is
    // still polling. The query count is taken just before that, for the comparison at the end.
    RunSeconds(6, f);
    ASSERT_NE(f, nullptr);
    const int queries = server->login.statusQueries.load();
    f->closeBtn->Press();
    // No frame runs between the press and this check: closing removes the form at once, and f must
    // not be used afterwards.
    EXPECT_EQ(KestRealName::Live(), nullptr);
    const Got* g = Outcome();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code, 112);
    EXPECT_EQ(g->errMsg, "REAL_NAME_FAIL");
    Frames(60);
    EXPECT_EQ(server->login.statusQueries.load(), queries) << "no query after the form is gone";
}

}  // namespace
