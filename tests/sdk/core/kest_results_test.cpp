// SDK results, the failure list, the reply envelope, the login state and the records.
#include <gtest/gtest.h>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_result.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"

namespace {

using namespace KestSpace;

// Shared fixture for tests that work mostly on static state: the session cache, the engine console
// and the log switch outlive a test body. Everything is therefore reset both before and after each
// test, so no test may count on values left behind by another.
class KestResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSDKCache::Reset();
        // Logging is on only while a test of this fixture runs; TearDown switches it off again
        // because the flag is static and would carry over into other suites in the same process.
        Log::enable = true;
    }
    void TearDown() override {
        KestSDKCache::Reset();
        Log::enable = false;
        engine::Console::Reset();
    }
};

TEST_F(KestResultsTest, TextFormsAndUpdateKeepWhatIsNotGiven) {
    KestResult r(1702, std::string("boom"), Error(5000, std::string("GET_DATA_ERROR")));
    EXPECT_EQ(r.errRes.ToString(), "(errCode: 5000, errMsg: \"GET_DATA_ERROR\")");
    EXPECT_EQ(r.ToString(), "code: 1702, data: boom, errRes: (errCode: 5000, errMsg: \"GET_DATA_ERROR\")");
    // Update changes the object itself and also returns the result. Only the code is passed here,
    // so the data "boom" and the inner error 5000 must survive in the returned value.
    KestResult copy = r.Update(1701);
    EXPECT_EQ(copy.code, 1701);
    EXPECT_EQ(r.code, 1701) << "updated in place";
    EXPECT_EQ(copy.data, std::optional<std::string>("boom"));
    EXPECT_EQ(copy.errRes.errCode, 5000);
    // A result built from a code alone has no data and no error message, while the error code
    // defaults to 0. The text form prints the missing values as empty text but keeps the quotes
    // around errMsg.
    KestResult plain(101);
    EXPECT_EQ(plain.errRes.errCode, 0);
    EXPECT_FALSE(plain.errRes.errMsg.has_value());
    EXPECT_FALSE(plain.data.has_value());
    EXPECT_EQ(plain.ToString(), "code: 101, data: , errRes: (errCode: 0, errMsg: \"\")");
}

TEST_F(KestResultsTest, FailureListHoldsTheMarkedCodesInDeclarationOrder) {
    // The list is static and may already be filled by another test in the process, so it is
    // emptied first to make the exact comparison below hold.
    KestSDKCode::Fail_Code_List.clear();
    KestSDKCode::CollectFailCode();
    KestSDKInnerCode::CollectFailCode();
    // The comparison is sensitive to order, and the order is not numeric: 1202 follows 2602, and
    // 1504 comes last after 50402. A newly marked code has to be added here at its place in the
    // declarations.
    const std::vector<int> expected{102,  112,  122,  132,  142,  152,  162,  172,  1002,  1003,  1103,  2302,  2402,
                                    2602, 1202, 2002, 2502, 1302, 1402, 1502, 1602, 1702,  1802,  1903,  2103,  2202,
                                    2702, 2803, 2902, 50101, 50102, 50103, 50104, 50301, 50302, 50401, 50402, 1504};
    EXPECT_EQ(KestSDKCode::Fail_Code_List, expected);
    // The last digit does not tell a failure: 1803 and 2703 are not in the list, although 1003,
    // 1103 and 2803 are. Only membership counts.
    EXPECT_FALSE(KestSDKCode::IsFailCode(1803));
    EXPECT_FALSE(KestSDKCode::IsFailCode(2703));
    EXPECT_TRUE(KestSDKCode::IsFailCode(1003));
    // These two lines pin the table's size and its last entry, so adding a code means raising 72,
    // and 9999 has to stay at the end.
    EXPECT_EQ(KestSDKCode::Table().size(), 72u);
    EXPECT_EQ(KestSDKCode::Table().back().code, 9999);
}

TEST_F(KestResultsTest, EnvelopeForms) {
    struct Case {
        const char* what;
        const char* text;
        int status;
        const char* msg;
        bool hasData;  // an object (possibly empty)
        bool error;    // the parse failure was logged
    };
    // A missing key and an unusable value differ. With "data": null or an array the envelope still
    // parses, keeps its status and just has no data. Without the data key the whole parse fails,
    // giving status 0, the fixed message and an empty object. A status of "1" counts as 1, whereas
    // 1.5 and "x1" fail.
    const Case cases[] = {
        {"plain success", R"({"status": 1, "msg": "ok", "data": {"a": 2}})", 1, "ok", true, false},
        {"status as text", R"({"status": "1", "msg": "ok", "data": {}})", 1, "ok", true, false},
        {"data an array", R"({"status": 1, "msg": "ok", "data": [1, 2]})", 1, "ok", false, false},
        {"data null", R"({"status": 3, "msg": "no", "data": null})", 3, "no", false, false},
        {"no data", R"({"status": 1, "msg": "ok"})", 0, "数据解析错误", true, true},
        {"no status", R"({"msg": "ok", "data": {}})", 0, "数据解析错误", true, true},
        {"status not whole", R"({"status": 1.5, "msg": "ok", "data": {}})", 0, "数据解析错误", true, true},
        {"status text not a number", R"({"status": "x1", "msg": "ok", "data": {}})", 0, "数据解析错误", true, true},
        {"not JSON", "<html>", 0, "数据解析错误", true, true},
        {"not an object", "[1]", 0, "数据解析错误", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each row, so that an error logged by an earlier row is not counted for this
        // one.
        engine::Console::Clear();
        KestNetworkBean b = KestNetworkBean::Parse(c.text);
        EXPECT_EQ(b.GetStatus(), c.status);
        // Success depends on status 1 alone. The array row succeeds without having data, so
        // callers must test GetData for a value even after a success.
        EXPECT_EQ(b.IsSuccess(), c.status == 1);
        EXPECT_EQ(b.GetMsg(), c.msg);
        EXPECT_EQ(b.GetData().has_value(), c.hasData);
        if (c.error) {
            EXPECT_TRUE(b.GetData()->empty());
        }
        bool logged = false;
        for (const auto& e : engine::Console::Entries()) logged |= e.type == engine::LogType::Error;
        EXPECT_EQ(logged, c.error);
    }
}

TEST_F(KestResultsTest, LoginStateAndServerIds) {
    // kest_uid is filled in throughout, so the channel user alone decides the two answers.
    KestSDKCache::channel_uid = "  ";
    KestSDKCache::kest_uid = "u1";
    EXPECT_FALSE(KestSDKCache::IsChannelLogin()) << "white space only is no user";
    KestSDKCache::channel_uid = "c1";
    EXPECT_TRUE(KestSDKCache::IsChannelLogin());

    engine::Console::Clear();
    EXPECT_EQ(KestSDKCache::GetGameServerId("7"), "");
    bool logged = false;
    // The line must start with the SDK tag and end with the message including its \r\n; whatever
    // stands between them is left open.
    for (const auto& e : engine::Console::Entries())
        logged |= e.type == engine::LogType::Error && e.text.rfind(Log::KEST_SDK_TAG, 0) == 0 &&
                  e.text.ends_with("] 解析game_server_id时出错\r\n");
    EXPECT_TRUE(logged) << "no list loaded yet: an SDK error line";
    // Ids may be numbers or text on either side: the text "7" finds the number 7, and the number
    // 70 comes back as the text "70".
    KestSDKCache::server_list = R"({"server_list": [{"server_id": 7, "game_server_id": 70}, {"server_id": "8", "game_server_id": "g8"}]})";
    EXPECT_EQ(KestSDKCache::GetGameServerId("7"), "70");
    EXPECT_EQ(KestSDKCache::GetGameServerId("8"), "g8");
    // An unknown id gives the same empty text as a list that was not loaded, so the return value
    // alone does not tell the two apart.
    EXPECT_EQ(KestSDKCache::GetGameServerId("9"), "");

    KestSDKCache::kest_token = "t";
    KestSDKCache::server_list = "kept";
    KestSDKCache::channel_id = "100";
    // Clearing the user empties kest_uid and kest_token but leaves the server list and the channel
    // id, which do not belong to one user's login.
    KestSDKCache::ClearUserInfoCache();
    EXPECT_EQ(KestSDKCache::kest_uid, "");
    EXPECT_EQ(KestSDKCache::kest_token, "");
    EXPECT_EQ(KestSDKCache::server_list, "kept");
    EXPECT_EQ(KestSDKCache::channel_id, "100");

    KestSDKCache::CacheData("n", 3);
    // An empty std::any stands for a stored null: the key exists, and reading it as a pointer
    // gives nullptr instead of throwing.
    KestSDKCache::CacheData("p", std::any());
    EXPECT_EQ(KestSDKCache::GetData<int>("n"), 3);
    EXPECT_EQ(KestSDKCache::GetData<const char*>("p"), nullptr);
    // The two failures have their own exception types: a stored value of another type is an
    // invalid cast, a key that was not cached is an invalid operation.
    EXPECT_THROW(KestSDKCache::GetData<std::string>("n"), core::InvalidCastException);
    EXPECT_THROW(KestSDKCache::GetData<int>("never"), core::InvalidOperationException);
}

TEST_F(KestResultsTest, CurrencyAndRecordsText) {
    // With true as second argument the case must match, so "usd" fails and "USD" passes. With
    // false "usd" is accepted, but an absent code is still refused.
    EXPECT_TRUE(KestCurrencyCode::IsValid(std::string("usd"), false));
    EXPECT_FALSE(KestCurrencyCode::IsValid(std::string("usd"), true));
    EXPECT_TRUE(KestCurrencyCode::IsValid(std::string("USD"), true));
    EXPECT_FALSE(KestCurrencyCode::IsValid(std::nullopt, false));
    EXPECT_EQ(KestCurrencyCode::GetCurrencyCodeMap().at(110), "IDR");

    KestPayInfo pay;
    pay.ProductId = "p1";
    pay.Price = 6;
    // An extension map without entries prints as null, just like a field that was not set.
    pay.Extension = std::map<std::string, core::Value>{};
    const std::string text = pay.ToString();
    EXPECT_NE(text.find("Extension: null\n"), std::string::npos);
    EXPECT_NE(text.find("CpOrderId: null\n"), std::string::npos);
    EXPECT_NE(text.find("Price: 6\n"), std::string::npos);
    EXPECT_NE(text.find("RoleInfo: null\n"), std::string::npos);
    // ToString copes with a missing RoleInfo, but ToDict needs one and throws, so the role has to
    // be set before the conversion.
    EXPECT_THROW(pay.ToDict(), core::NullReferenceException);
    pay.RoleInfo = std::make_shared<KestRoleInfo>();
    auto d = pay.ToDict();
    EXPECT_EQ(d["RoleInfo"]["VipLevel"], "0");
    EXPECT_TRUE(d["RoleInfo"]["RoleId"].is_null());
    EXPECT_EQ(d["Price"], 6);
    // "RoleId: null\n" is 13 characters long, so this checks that RoleId is the first line of the
    // text.
    EXPECT_EQ(KestRoleInfo().ToString().substr(0, 13), "RoleId: null\n");
}

}  // namespace
