// ServerInfoHandler against the loopback center and role services.
#include "tests/sdk/services/kest_services_fixture.h"

namespace {

using namespace kest_test;
using KestSpace::KestSDKCache;
using Json = nlohmann::ordered_json;

// Adds nothing to the frame but a suite name. Logging in is left to each test, because the last
// one needs a session without a user.
class ServerInfoTest : public KestServicesTest {};

// In the header form "server_header" names the columns and each server is a bare array of values;
// the handler pairs them up by position. With false as argument no roles are asked for, and both
// role fields are still present as empty objects.
TEST_F(ServerInfoTest, TheHeaderFormBecomesObjectsAndPlainListsPassThrough) {
    Login();
    Servers().GetServerList(false);
    Got got = Only(1201);
    Json j = Parse(got.data);
    EXPECT_EQ(j.dump(), R"({"server_list":[{"server_id":"1","name":"A","game_server_id":"g1"},)"
                        R"({"server_id":"2","name":"B","game_server_id":"g2"}],"rnd_num":7,)"
                        R"("role_info_list":{},"recent_login_server_list":{}})");
    EXPECT_EQ(KestSDKCache::server_list, got.data);  // left there for the game-service flows
    EXPECT_EQ(services->Of("server_list").at(0).Field("version"), "1.2.3");

    // Without a header the rows are already objects and go through untouched: the id 5 stays a
    // number, and rnd_num may be a string.
    game.got.clear();
    services->Set("server_list", KestCenterServices::Ok({{"server_list", Json::array({Json{{"server_id", 5}, {"x", 1}}})},
                                                         {"rnd_num", "r"}}));
    Servers().GetServerList(false);
    EXPECT_EQ(Parse(Only(1201).data)["server_list"].dump(), R"([{"server_id":5,"x":1}])");
}

TEST_F(ServerInfoTest, AServerListThatCannotBeReadFailsOnceAndIsLoggedWithoutSecrets) {
    Login();
    // Each case breaks one rule of the reply: a row has exactly as many values as the header has
    // names, the list is an array, rows under a header are arrays, and rnd_num is present. One bad
    // row fails the whole list; no partial list is delivered.
    const std::vector<std::pair<const char*, Json>> cases{
        {"short row", {{"server_header", {"server_id", "name"}}, {"server_list", Json::array({Json::array({"1"})})}, {"rnd_num", 1}}},
        {"long row", {{"server_header", {"server_id"}}, {"server_list", Json::array({Json::array({"1", "A"})})}, {"rnd_num", 1}}},
        {"no array", {{"server_list", {{"server_id", "1"}}}, {"rnd_num", 1}}},
        {"row no array", {{"server_header", {"server_id"}}, {"server_list", Json::array({"1"})}, {"rnd_num", 1}}},
        {"no rnd_num", {{"server_list", Json::array()}}},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        game.got.clear();
        engine::Console::Reset();
        Json body = KestCenterServices::Ok(data);
        // A token planted in the reply. The failure logs that reply, so the log check below proves
        // the value is masked while the line itself is still written.
        body["data"]["kest_token"] = "leaked-secret";
        services->Set("server_list", body);
        Servers().GetServerList(false);
        Got got = Only(1202);
        EXPECT_EQ(got.errCode, 5000);
        EXPECT_EQ(got.errMsg, "GET_SERVERLIST_FAIL");
        EXPECT_EQ(got.data, "GET_SERVERLIST_FAIL");
        EXPECT_EQ(game.got.size(), 1u);  // the inner 50401 stays inside
        EXPECT_TRUE(LogHas("server list reply:"));
        EXPECT_FALSE(LogHas("leaked-secret"));
    }
}

// errMsg stays the fixed name of the failure, while data carries the cause: the service's own text
// for a refusal, or a text with the HTTP status for a failed request.
TEST_F(ServerInfoTest, FailuresOfTheServerListCarryTheirText) {
    Login();
    services->Set("server_list", KestCenterServices::Refused("维护中"));
    Servers().GetServerList(false);
    EXPECT_EQ(Only(1202).data, "维护中");
    game.got.clear();
    services->Fault("server_list", 500);
    Servers().GetServerList(false);
    Got got = Only(1202);
    EXPECT_EQ(got.errMsg, "GET_SERVERLIST_FAIL");
    EXPECT_NE(got.data.find("500"), std::string::npos) << got.data;
}

// The first, successful call does two jobs: it shows the roles of a normal reply and fills cache
// B, without which the failing rounds below would have nothing to fall back on.
TEST_F(ServerInfoTest, RolesComeFromUserInfoAndFromCacheBWhenItFails) {
    Login();
    Servers().GetServerList(true);
    Json j = Parse(Only(1201).data);
    EXPECT_EQ(j["role_info_list"].size(), 2u);
    EXPECT_EQ(j["recent_login_server_list"].dump(), R"(["1","2"])");
    EXPECT_EQ(KestSDKCache::first_server_id, "1");
    EXPECT_EQ(services->Of("role/info").at(0).Field("kest_uid"), "u-1");

    // the service fails: the reply stored in cache B serves
    for (bool transport : {false, true}) {
        SCOPED_TRACE(transport ? "request failed" : "refused");
        game.got.clear();
        // A refusal is a well-formed reply that says no, a fault is a failed request. They take
        // different ways through the handler and both have to end in the cached roles.
        if (transport) services->Fault("role/info", 500);
        else services->Set("role/info", KestCenterServices::Refused("busy"));
        Servers().GetServerList(true);
        Json cached = Parse(Only(1201).data);
        EXPECT_EQ(cached["role_info_list"], j["role_info_list"]);
        EXPECT_EQ(game.got.size(), 1u);  // 50402 never reaches the game
    }

    // without cache B: 1202 once
    Servers().DeleteRoleInfoCache();
    // role/info is still failing from the loop, so with the stored reply gone the whole call
    // fails, although the server list itself could be fetched.
    game.got.clear();
    Servers().GetServerList(true);
    Got got = Only(1202);
    EXPECT_EQ(got.errMsg, "GET_SERVERLIST_FAIL");
    EXPECT_EQ(game.got.size(), 1u);
}

TEST_F(ServerInfoTest, OverlappingServerListCallsEachGetTheirOwnReply) {
    Login();
    // Atomic because the replies are made on the server's worker threads, where both calls can be
    // in progress at once.
    std::atomic<int> n{0};
    services->Set("server_list", [&n](const Received&) {
        const int call = ++n;
        // Holding back the first reply lets the second overtake it. If the two calls shared their
        // state in the handler, the late reply would be joined with the other call's data.
        if (call == 1) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return KestCenterServices::Ok({{"server_list", Json::array({Json{{"server_id", std::to_string(call)}}})}, {"rnd_num", call}});
    });
    Servers().GetServerList(false);
    Servers().GetServerList(true);
    Await({1201}, 2);
    ASSERT_EQ(Of(1201).size(), 2u);
    // Results are looked up by rnd_num, which carries the call number, because their order of
    // arrival is not the order of the calls.
    std::map<int, Json> byRnd;
    for (const Got& g : Of(1201)) byRnd[Parse(g.data)["rnd_num"].get<int>()] = Parse(g.data);
    ASSERT_EQ(byRnd.size(), 2u);
    for (auto& [rnd, j] : byRnd) {
        EXPECT_EQ(j["server_list"].size(), 1u);
        EXPECT_EQ(j["server_list"][0]["server_id"], std::to_string(rnd));
    }
    // the call that asked for roles got them, the other empty objects
    EXPECT_NE(byRnd[1]["role_info_list"].is_object(), byRnd[2]["role_info_list"].is_object());
}

// Two requests in a row: role/lately gives the roles and recent ids, then the ids are sent to
// "server" in reverse, so 1, 2, 3 becomes "3,2,1". Its reply decides what is kept: it knows 3 and
// 1, so recent id 2 and the role on server 9 are dropped, and the rest keep their original order.
TEST_F(ServerInfoTest, RecentServersAreAskedForLastFirstAndFilteredByTheReply) {
    Login();
    services->Set("role/lately", KestCenterServices::Ok(
                                     {{"first_server_id", 3},
                                      {"role_info_list", Json::array({Json{{"server_id", "1"}}, Json{{"server_id", "3"}}, Json{{"server_id", 9}}})},
                                      {"recent_login_server_list", Json::array({"1", "2", "3"})}}));
    // The ids mix numbers and strings on purpose: server 1 as a number has to match role and
    // recent id "1", and first_server_id 3 is cached as "3".
    services->Set("server", KestCenterServices::Ok({{"server_list", Json::array({Json{{"server_id", "3"}}, Json{{"server_id", 1}}})}}));
    Servers().GetRecentServerAndRole();
    Json j = Parse(Only(2301).data);
    const Received lately = services->Of("role/lately").at(0);
    EXPECT_EQ(lately.Field("kest_token"), "tok-secret-1");
    EXPECT_EQ(lately.Field("channel_id"), "100");
    EXPECT_EQ(services->Of("server").at(0).Field("server_id"), "3,2,1");
    EXPECT_EQ(j.dump(), R"({"server_list":[{"server_id":"3"},{"server_id":1}],)"
                        R"("role_info_list":[{"server_id":"1"},{"server_id":"3"}],"recent_login_server_list":["1","3"]})");
    EXPECT_EQ(KestSDKCache::first_server_id, "3");
    EXPECT_EQ(KestSDKCache::server_list, Only(2301).data);
}

// With no ids there is nothing to ask the second service, so the result is built at once. The
// empty fields are arrays here, unlike the empty objects of GetServerList.
TEST_F(ServerInfoTest, NoRecentServersGiveThreeEmptyListsWithoutAServerRequest) {
    Login();
    services->Set("role/lately", KestCenterServices::Ok({{"role_info_list", Json::array()}, {"recent_login_server_list", Json::array()}}));
    Servers().GetRecentServerAndRole();
    EXPECT_EQ(Only(2301).data, R"({"server_list":[],"role_info_list":[],"recent_login_server_list":[]})");
    EXPECT_EQ(services->CountOf("server"), 0u);
}

TEST_F(ServerInfoTest, RecentRolesFallBackToCacheA) {
    Login();
    Servers().GetRecentServerAndRole();  // fills cache A
    const std::string fresh = Only(2301).data;
    game.got.clear();
    services->Fault("role/lately", 503);
    Servers().GetRecentServerAndRole();
    EXPECT_EQ(Only(2301).data, fresh);
    EXPECT_EQ(game.got.size(), 1u);  // 50301 stays inside

    // The same call that removes cache B also empties cache A, so the next failure has to reach
    // the game.
    Servers().DeleteRoleInfoCache();
    game.got.clear();
    services->Set("role/lately", KestCenterServices::Refused("no"));
    services->Fault("role/lately", 200);
    Servers().GetRecentServerAndRole();
    Got got = Only(2302);
    EXPECT_EQ(got.errMsg, "GET_RECENT_SERVER_AND_ROLE_FAIL");
    EXPECT_EQ(game.got.size(), 1u);

    // a failing server-states step reaches the game as 2302 (from 50302)
    services->Set("role/lately", KestCenterServices::Ok({{"role_info_list", Json::array()}, {"recent_login_server_list", Json::array({"1"})}}));
    // The one recent id set above matters: with an empty list this request would be skipped and
    // its failure never met.
    services->Fault("server", 500);
    game.got.clear();
    Servers().GetRecentServerAndRole();
    EXPECT_EQ(Only(2302).errMsg, "GET_RECENT_SERVER_AND_ROLE_FAIL");
}

// The first argument counts towards the five: "a" plus "b" to "e" are asked for, "f" and "g" are
// dropped with a log line, and the call still succeeds.
TEST_F(ServerInfoTest, SingleServersAreCappedAtFiveIds) {
    Login();
    std::vector<core::NullableString> others{"b", "c", "d", "e", "f", "g"};
    Servers().GetServer("a", others);
    Json j = Parse(Only(2001).data);
    EXPECT_EQ(services->Of("server").at(0).Field("server_id"), "a,b,c,d,e");
    EXPECT_EQ(j["server_list"].size(), 5u);
    EXPECT_TRUE(LogHas("查询服务器数量过多"));

    // an unknown server: the service answers without "server_list"
    game.got.clear();
    services->Set("server", KestCenterServices::Ok(Json::object()));
    Servers().GetServer("404", {});
    Got got = Only(2002);
    EXPECT_EQ(got.errMsg, "GET_SERVERLIST_FAIL");
    EXPECT_TRUE(LogHas("Response Msg error, 'server_list' is null."));
}

// The answer is kept together with the ids it was asked for, compared in order after nulls and
// blanks are removed. So {null, "1", "", "2"} matches {"1", "2"}, but {"2", "1"} does not. The age
// limit is exclusive: 59,999 ms still hits, 60,000 ms asks again.
TEST_F(ServerInfoTest, RoleCountsAreCachedSixtySecondsForTheSameIds) {
    Login();
    struct Case {
        const char* name;
        std::vector<core::NullableString> second;
        int64_t later;
        std::size_t requests;
    };
    const std::vector<Case> cases{
        {"same ids within 60 s", {"1", "2"}, 59'999, 1},
        {"same ids, nulls and blanks dropped", {std::nullopt, "1", "", "2"}, 1'000, 1},
        {"after 60 s", {"1", "2"}, 60'000, 2},
        {"other ids", {"2", "1"}, 1'000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearRequests();
        game.got.clear();
        // Moves the test's clock on by 1000 s, far past the 60 s limit.
        nowMs += 1'000'000;  // no cache left from the case before
        Servers().GetServerCharNum({"1", "2"});
        // The first answer has to be in before the second call, or there would be no cached one to
        // serve.
        Await({2501});
        nowMs += c.later;
        Servers().GetServerCharNum(c.second);
        Await({2501}, 2);
        ASSERT_EQ(Of(2501).size(), 2u);
        EXPECT_EQ(services->CountOf("server_user_num"), c.requests);
        EXPECT_EQ(Parse(Of(2501)[0].data)["1"]["num"], 1);
        // A cached answer still reaches the game as a second 2501, with the same text.
        if (c.requests == 1) {
            EXPECT_EQ(Of(2501)[1].data, Of(2501)[0].data);
        }
    }
    // The requests were cleared at the start of the last case, so entry 0 is that case's first
    // call and not its reversed one.
    EXPECT_EQ(services->Of("server_user_num").at(0).Field("game_server_ids"), "1,2");
}

TEST_F(ServerInfoTest, RoleCountFailures) {
    Login();
    services->Set("server_user_num", KestCenterServices::Refused("x"));
    Servers().GetServerCharNum({"1"});
    EXPECT_EQ(Only(2502).errMsg, "GET_CHARNUM_OF_SERVER_FAIL");
    game.got.clear();
    // A count that cannot be read fails the call as a whole, with the fixed name in data as well.
    services->Set("server_user_num", KestCenterServices::Ok({{"1", "not json"}}));
    Servers().GetServerCharNum({"1"});
    EXPECT_EQ(Only(2502).data, "GET_CHARNUM_OF_SERVER_FAIL");
}

// There is no Login() here. The list and recent calls answer with their own failure codes, while
// the group, tag and role queries share 152.
TEST_F(ServerInfoTest, EveryQuestionNeedsALogin) {
    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
    };
    const std::vector<Case> cases{
        {"recent", [] { Servers().GetRecentServerAndRole(); }, 2302},
        {"list", [] { Servers().GetServerList(true); }, 1202},
        {"group", [] { KestSpace::KestSDK::GetGroupForServerList(1); }, 152},
        {"new tag", [] { KestSpace::KestSDK::GetServerListWithNewTag(); }, 152},
        {"by name", [] { KestSpace::KestSDK::GetGroupServerListByName("east"); }, 152},
        {"group names", [] { KestSpace::KestSDK::GetGroupNameListOfServer(); }, 152},
        {"roles", [] { KestSpace::KestSDK::GetAllServersOfRole(); }, 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.got.clear();
        c.call();
        Got got = Only(c.code);
        EXPECT_EQ(got.errCode, 5000);
        EXPECT_EQ(got.errMsg, "NEED_LOGIN");
        // Results with code 152 wrap their text in a JSON object, so it is taken out of "data"
        // before the comparison.
        const std::string data = c.code == 152 ? Parse(got.data)["data"].get<std::string>() : got.data;
        EXPECT_EQ(data, "NEED_LOGIN");
    }
    // Never cleared between the cases, so this covers them all: the check for a login comes before
    // any request.
    EXPECT_EQ(server->Count(), 0u);
}

}  // namespace
