// GameServiceHandler, PaymentHandler, the grouped server lists and the device-tools relay against
// the loopback services and the native store stand-in.
#include "platform/native_sdk/native_sdk.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/tool_sdk_handler.h"
#include "tests/sdk/services/kest_services_fixture.h"

namespace {

using namespace kest_test;
using KestSpace::KestSDK;
using KestSpace::KestSDKCache;
using native_sdk::NativeSdk;
using Json = nlohmann::ordered_json;

class GameServiceTest : public KestServicesTest {
protected:
    // The login reply's data with the given address and parameters (none: no "game_login_params").
    void LoginReply(const std::string& url, std::optional<Json> params) {
        // "gate" has no part in building the address; it shows that other fields of the reply
        // survive.
        Json data{{"game_login_url", url}, {"gate", 1}};
        // No value leaves the key out, while an empty object still sends it as {}. The tests use
        // both forms.
        if (params) data["game_login_params"] = *params;
        services->Set("login", KestCenterServices::Ok(data));
    }
};

TEST_F(GameServiceTest, TheLoginAddressIsBuiltFromTheParameters) {
    struct Case {
        const char* name;
        std::string url;
        std::optional<Json> params;
        std::string extension;  // the native script's "extension"
        std::string expected;
    };
    // The joining character depends on the address: "?" when it has no query, "&" after "?v=2",
    // nothing after a trailing "?". Names and values are percent-encoded as UTF-8, so "n k"
    // becomes "n%20k". Of the channel's extension, "tgs_x" is appended and "ls_y" is not.
    const std::vector<Case> cases{
        {"one parameter", "tcp://h/login", Json{{"a", 1}}, "{}", "tcp://h/login?a=1"},
        {"encoded", "tcp://h/l", Json{{"n k", "a&b=中"}}, "{}", "tcp://h/l?n%20k=a%26b%3D%E4%B8%AD"},
        {"tgs_ value added", "tcp://h/l", Json{{"a", 1}}, R"({"tgs_x": "7", "ls_y": "8"})", "tcp://h/l?a=1&tgs_x=7"},
        {"tgs_ name already there", "tcp://h/l", Json{{"tgs_x", "server"}}, R"({"tgs_x": "channel"})", "tcp://h/l?tgs_x=server"},
        {"empty parameters", "tcp://h/l", Json::object(), "{}", "tcp://h/l"},
        {"address with a query", "tcp://h/l?v=2", Json{{"a", 1}}, "{}", "tcp://h/l?v=2&a=1"},
        {"address ending in ?", "tcp://h/l?", Json{{"a", 1}}, "{}", "tcp://h/l?a=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers and console are emptied per case, since the checks on the 1401 answer and on the
        // warning must not see an earlier case.
        game.got.clear();
        engine::Console::Reset();
        Json script = Json::parse("{}");
        script["extension"] = Json::parse(c.extension);
        // The lambda runs on the spot: it completes the script with the channel id and points both
        // domains at the loopback server before the text is handed over.
        Script([&] {
            script["params"]["channelId"] = "100";
            script["params"]["centerDomain"] = server->Base();
            script["params"]["roleDomain"] = server->Base();
            return script.dump();
        }());
        Login();
        LoginReply(c.url, c.params);
        Games().LoginServer("2");
        Json data = Parse(Only(1401).data);
        EXPECT_EQ(data["game_login_url"], c.expected);
        // The parameters are used up by the address, so they are taken out of what the game
        // receives.
        EXPECT_FALSE(data.contains("game_login_params"));
        EXPECT_EQ(data["gate"], 1);
        // Comparing two booleans checks both directions: the warning appears for the name clash,
        // where the server's value wins, and is absent in the other cases.
        EXPECT_EQ(LogHas("拼接到game_login_url中，但该key已存在！"), std::string(c.name) == "tgs_ name already there");
    }
}

TEST_F(GameServiceTest, TheLoginSendsItsParametersAndThenTheLoginReport) {
    // One entry per prefix kind: "ls_a" is the one that reaches the login's "sdk_extension" field
    // below.
    Script(R"({"extension": {"ls_a": "1", "tgs_b": "2", "c": "3"}, "params": {"channelId": "100"}})");
    Login();
    KestSDKCache::crc = "crc-9";
    // Without "game_login_params" the address is left alone, so even "tgs_b" is not appended.
    LoginReply("tcp://h/l", std::nullopt);
    Games().LoginServer("2");
    Json data = Parse(Only(1401).data);
    EXPECT_EQ(data.dump(), R"({"game_login_url":"tcp://h/l","gate":1})");  // passed through
    EXPECT_EQ(KestSDKCache::server_id, "2");
    // The 1401 answer does not prove that the report has gone out, so the report is waited for
    // separately.
    ASSERT_TRUE(RunUntil([&] { return services->CountOf("report/login") == 1; }));
    const Received login = services->Of("login").at(0);
    EXPECT_EQ(login.Field("server_id"), "2");
    EXPECT_EQ(login.Field("crc"), "crc-9");
    EXPECT_EQ(login.Field("fangchenmi_flag"), "4");
    EXPECT_EQ(login.Field("sdk_extension"), R"({"ls_a":"1"})");
    // The ordered JSON type keeps the keys as they were sent. The default type would sort them,
    // and the comparison of their order would mean nothing.
    Json bi = Json::parse(login.Field("bi_params"));
    std::vector<std::string> keys;
    for (const auto& [k, v] : bi.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"channel_id", "phone_device", "phone_name", "phone_memory", "phone_os_vsn", "phone_os",
                                              "phone_operator", "phone_network", "platform_user_id", "server_id", "channel_uid"}));
    EXPECT_EQ(bi["phone_os"], "Android");
    EXPECT_EQ(bi["server_id"], "2");
    const Received report = services->Of("report/login").at(0);
    EXPECT_EQ(report.Field("server_id"), "2");
    EXPECT_EQ(report.Field("kest_uid"), "u-1");
}

TEST_F(GameServiceTest, LoginFailures) {
    // before the SDK login: nothing sent, the server id kept
    KestSDKCache::server_id = "old";
    Games().LoginServer("2");
    Got got = Only(1402);
    EXPECT_EQ(got.errMsg, "NEED_LOGIN");
    EXPECT_EQ(KestSDKCache::server_id, "old");
    EXPECT_EQ(services->CountOf("login"), 0u);

    Login();
    game.got.clear();
    // The center's own words reach the game as the answer's data, with error code 0, whereas a
    // reply lacking the address gives the fixed LOGIN_FAIL in both places.
    services->Set("login", KestCenterServices::Refused("服务器维护"));
    Games().LoginServer("2");
    got = Only(1402);
    EXPECT_EQ(got.data, "服务器维护");
    EXPECT_EQ(got.errCode, 0);  // no error attached

    game.got.clear();
    services->Set("login", KestCenterServices::Ok({{"game_login_params", {{"a", 1}}}}));  // no address
    Games().LoginServer("2");
    got = Only(1402);
    EXPECT_EQ(got.errMsg, "LOGIN_FAIL");
    EXPECT_EQ(got.data, "LOGIN_FAIL");
    EXPECT_TRUE(RunUntil([&] { return services->CountOf("report/login") == 1; }));  // still reported
    // Requests are not cleared between the attempts, so a total of one also means that the refused
    // login sent no report.
    EXPECT_EQ(services->CountOf("report/login"), 1u);
}

TEST_F(GameServiceTest, RoleReportsGoOutOnlyForTheirTypes) {
    Login();
    KestSDKCache::server_id = "2";
    // Types 2, 3, 4 and 11 are sent; 0, 1 and 5 are dropped without an answer.
    const std::vector<std::pair<int, bool>> cases{{1, false}, {2, true}, {3, true}, {4, true}, {5, false}, {11, true}, {0, false}};
    for (const auto& [type, expected] : cases) {
        const bool sent = expected;  // a lambda may not capture a structured binding
        SCOPED_TRACE(type);
        server->ClearRequests();
        KestSpace::KestRoleInfo role;
        role.ReportType = type;
        role.RoleId = "r1";
        role.RoleLevel = "9";
        role.ServerId = "2";
        Games().ReportRoleInfo(role);
        // For a type that must not be sent the wait below ends at once, so these frames are what
        // gives an unwanted report time to appear.
        Frames(3);
        RunUntil([&] { return !sent || services->CountOf("report/role_info") == 1; });
        EXPECT_EQ(services->CountOf("report/role_info"), sent ? 1u : 0u);
        if (sent) {
            const Received r = services->Of("report/role_info").at(0);
            EXPECT_EQ(r.Field("role_level"), "9");
            EXPECT_EQ(r.Field("first_server_id"), "2");  // none known: the current server
        }
    }
    // The list was never cleared in the loop, so neither a sent nor a dropped report told the game
    // anything.
    EXPECT_TRUE(game.got.empty());
}

TEST_F(GameServiceTest, RecentServerReportChecksTheLastServerList) {
    Login();
    Games().ReportRecentLoginServer("1");
    EXPECT_EQ(Only(2902).errMsg, "PLEASE_GET_SERVER_LIST_FIRST");

    Servers().GetServerList(false);
    Await({1201});
    game.got.clear();
    // A list is known by now, but "404" is not in it; that gives the same error as having no list
    // at all.
    Games().ReportRecentLoginServer("404");
    Got got = Only(2902);
    EXPECT_EQ(got.errMsg, "PLEASE_GET_SERVER_LIST_FIRST");
    EXPECT_EQ(got.data, "Please get serverList first");
    // Covers both refusals above: the server id is checked before a request is made.
    EXPECT_EQ(services->CountOf("report/login"), 0u);

    game.got.clear();
    Games().ReportRecentLoginServer("2");
    got = Only(2901);
    // The data is a JSON string whose content is JSON again. The first parse takes off the
    // quoting, the second reads the reply.
    const std::string reply = Json::parse(got.data).get<std::string>();  // the reply, quoted
    EXPECT_EQ(Json::parse(reply)["status"], 1);
    EXPECT_EQ(services->Of("report/login").at(0).Field("server_id"), "2");
}

TEST_F(GameServiceTest, Notices) {
    Login();
    Games().GetGameNotices("zh-CN");
    EXPECT_EQ(Parse(Only(1301).data)["notice_list"][0]["title"], "维护公告");
    EXPECT_EQ(services->Of("notice_list").at(0).Field("lang_code"), "zh-CN");
    game.got.clear();
    // The service now fails with HTTP status 500, which the game sees as 1302 with a fixed error
    // text.
    services->Fault("notice_list", 500);
    Games().GetGameNotices("en");
    EXPECT_EQ(Only(1302).errMsg, "GET_GAME_NOTICE_FAILED");
}

class PaymentTest : public KestServicesTest {
protected:
    void StartStore(const std::string& store) {
        // The store's answers come from the caller's text. The extension holds an "ls_", a "tgs_"
        // and a plain entry, so a test can tell which of them a request carries.
        Json j{{"store", Json::parse(store)}, {"extension", {{"ls_a", "1"}, {"tgs_b", "2"}, {"o", "3"}}}};
        j["params"]["channelId"] = "100";
        Script(j.dump());
        Login();
        // Product queries refuse a blank server id with NEED_LOGIN, so one is set here in place of
        // a game login.
        KestSDKCache::server_id = "2";
    }
    // No value and an empty text are different currencies here: the first leaves the form field
    // out, the second sends it empty.
    Json Products(const core::NullableString& currency = std::nullopt) {
        Payment().GetProductList("zh-CN", currency);
        return Parse(Only(1501).data)["product_list"];
    }
    static KestSpace::KestPayInfo PayInfo(const std::string& id) {
        KestSpace::KestPayInfo p;
        p.Id = id;
        p.CpOrderId = "cp-1";
        // The empty extra and the role name of two spaces below are there to show that blank
        // values stay out of the order form.
        p.CpExtra = "";
        p.Price = 1;  // the game's word on the price counts for nothing
        p.RoleInfo = std::make_shared<KestSpace::KestRoleInfo>();
        p.RoleInfo->ServerId = "2";
        p.RoleInfo->ServerName = "B";
        p.RoleInfo->RoleId = "r1";
        p.RoleInfo->RoleName = "  ";
        return p;
    }
};

TEST_F(PaymentTest, TheStoreAnswerIsMergedPerProductFirstEntryWinning) {
    // Two entries share the id "store.p1" and a third has none. The ¥6.00 entry is merged under
    // "local" without its "productId"; the ¥9.00 one and the one without an id are ignored.
    StartStore(R"({"products": [{"n": 1, "price": "¥6.00", "productId": "store.p1"},
                                 {"productId": "store.p1", "price": "¥9.00"}, {"price": "no id"}]})");
    Json list = Products();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["local"].dump(), R"({"n":1,"price":"¥6.00"})");
    // The second product has no matching store entry and is still listed, just without "local".
    EXPECT_FALSE(list[1].contains("local"));
    EXPECT_EQ(game.got.size(), 1u);  // the store's 1505 stays inside
    const auto deal = NativeSdk::CallsOf("dealProductList");
    ASSERT_EQ(deal.size(), 1u);
    // The store is handed the center's whole list of two, not just the products it knows.
    EXPECT_EQ(Json::parse(deal[0].args.at(0))["product_list"].size(), 2u);
    // The cache keeps the center's rows as they came; the store's details go into the answer to
    // the game alone.
    EXPECT_FALSE(Json::parse(KestSDKCache::Product_List)[0].contains("local"));
}

TEST_F(PaymentTest, TheCurrencyIsSentOnlyWhenGiven) {
    StartStore("{}");
    const std::vector<std::pair<core::NullableString, bool>> cases{{std::nullopt, false}, {"", true}, {"USD", true}};
    for (const auto& [currency, sent] : cases) {
        server->ClearRequests();
        game.got.clear();
        Products(currency);
        const Received r = services->Of("goods_list").at(0);
        // A missing field also reads as "", so the presence check is what separates no currency
        // from an empty one.
        EXPECT_EQ(r.HasField("currency"), sent);
        EXPECT_EQ(r.Field("currency"), currency.value_or(""));
        EXPECT_EQ(r.Field("server_id"), "2");
        // The signature is computed again over the form as received, so a currency that was sent
        // is covered by it.
        EXPECT_EQ(r.Field("k_sign"), ExpectedSign(r.form, kAppKey));
    }
}

TEST_F(PaymentTest, ProductListFailures) {
    StartStore("{}");
    // White space counts as no server id. The SDK login done by StartStore does not help, and no
    // request goes out.
    KestSDKCache::server_id = " ";
    Payment().GetProductList("en", std::nullopt);
    EXPECT_EQ(Only(1502).errMsg, "NEED_LOGIN");
    EXPECT_EQ(services->CountOf("goods_list"), 0u);

    KestSDKCache::server_id = "2";
    // The first reply holds an object where an array is expected, the second is a refusal. Both
    // end in the same fixed error, so the text GOODS_OFF is not the error message.
    const std::vector<std::pair<const char*, Json>> bad{
        {"no list", KestCenterServices::Ok({{"product_list", {{"id", "p1"}}}})},
        {"refused", KestCenterServices::Refused("GOODS_OFF")},
    };
    for (const auto& [name, body] : bad) {
        SCOPED_TRACE(name);
        game.got.clear();
        services->Set("goods_list", body);
        Payment().GetProductList("en", std::nullopt);
        Got got = Only(1502);
        EXPECT_EQ(got.errMsg, "GET_PRODUCT_LIST_FAIL");
        EXPECT_EQ(game.got.size(), 1u);
    }
    // a store answer that is no list
    game.got.clear();
    // The center's good reply is put back first, so the failure that follows can only come from
    // the store's answer.
    services->Set("goods_list", KestCenterServices::DefaultReply("goods_list", {}));
    StartStore(R"({"products": {"productId": "store.p1"}})");
    Payment().GetProductList("en", std::nullopt);
    EXPECT_EQ(Only(1502).errMsg, "GET_PRODUCT_LIST_FAIL");
}

TEST_F(PaymentTest, APaymentCreatesTheOrderFromTheProductListAndHandsItToTheStore) {
    StartStore(R"({"payCode": 121, "payData": "store-receipt"})");
    // The order takes the product's name and price from the fetched list, so the list has to be
    // loaded before paying.
    Products();
    game.got.clear();
    Payment().Pay(PayInfo("p1"));
    Got got = Only(121);  // the store's word, passed on as it is
    EXPECT_EQ(got.data, "store-receipt");
    const Received order = services->Of("create_order").at(0);
    std::vector<std::string> names;
    // Leaves out the "k_" fields, the version and the token, so that the names left over can be
    // compared exactly and in order.
    for (const auto& [k, v] : order.form)
        if (k.rfind("k_", 0) != 0 && k != "version" && k != "kest_token") names.push_back(k);
    // Exactly the order's parameters in their order (a peer's signature check reads them): the
    // store's product id goes to the store with the purchase, not into the form.
    EXPECT_EQ(names, (std::vector<std::string>{"server_id", "server_name", "kest_uid", "channel_uid", "id",
                                               "product_name", "product_desc", "price", "currency", "cp_orderid",
                                               "role_id", "sdk_extension"}));
    EXPECT_EQ(order.Field("price"), "6");  // the product list's, not the game's 1
    EXPECT_EQ(order.Field("id"), "p1");
    EXPECT_EQ(order.Field("product_name"), "Gems");
    EXPECT_FALSE(order.HasField("cp_extra"));
    EXPECT_FALSE(order.HasField("role_name"));  // only white space
    Json ext = Json::parse(order.Field("sdk_extension"));
    // The reverse of the login's choice: "ls_a" and "tgs_b" are left out, "o" stays, and the
    // device id is added.
    EXPECT_EQ(ext.dump(), R"({"o":"3","kest_phone_device":")" + KestSpace::KestUtils::GetDeviceId() + "\"}");

    const auto pay = NativeSdk::CallsOf("pay");
    ASSERT_EQ(pay.size(), 1u);
    // In JNI notation this is a method taking one Java string and returning nothing.
    EXPECT_EQ(pay[0].descriptor, "(Ljava/lang/String;)V");
    ASSERT_EQ(pay[0].args.size(), 1u) << "the one pay JSON text";
    Json info = Json::parse(pay[0].args.at(0));
    // Fatal, because the order id is dereferenced right below.
    ASSERT_TRUE(Payment().kestPayInfo.OrderId.has_value());
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(Payment().kestPayInfo.OrderId->rfind("O-", 0), 0u);
    EXPECT_EQ(info["orderId"], *Payment().kestPayInfo.OrderId);
    // A number here, while the order form carried the same price as the text "6".
    EXPECT_EQ(info["price"], 6);
    EXPECT_EQ(info["productId"], "store.p1");
    EXPECT_EQ(Json::parse(info["productInfo"].get<std::string>())["id"], "p1") << "the product row as a text";
    EXPECT_EQ(Payment().kestPayInfo.Extension->at("pay_channel").AsString(), "store");
}

TEST_F(PaymentTest, PaymentFailures) {
    // Every purchase that gets as far as the store is answered with 122 and this text.
    StartStore(R"({"payCode": 122, "payData": "USER_CANCEL"})");
    Products();
    struct Case {
        const char* name;
        std::string id;
        std::string errMsg;
    };
    const std::vector<Case> cases{{"blank id", " ", "PRODUCT_INVALID"}, {"unknown id", "p9", "PRODUCT_INVALID"},
                                  {"store refuses", "p1", "USER_CANCEL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearRequests();
        game.got.clear();
        Payment().Pay(PayInfo(c.id));
        Got got = Only(122);
        EXPECT_EQ(got.errCode, 5000);
        EXPECT_EQ(got.errMsg, c.errMsg);
        // The two invalid ids stop before an order exists. The store's refusal comes after, so its
        // order has already been created.
        EXPECT_EQ(services->CountOf("create_order"), c.errMsg == "PRODUCT_INVALID" ? 0u : 1u);
    }
    // the center refuses the order; the request fails
    game.got.clear();
    // A refusal passes the center's text on as the error message; a request that fails has no such
    // text and gives CREATE_ORDER_FAIL.
    services->Set("create_order", KestCenterServices::Refused("ORDER_LIMIT"));
    Payment().Pay(PayInfo("p1"));
    EXPECT_EQ(Only(122).errMsg, "ORDER_LIMIT");
    game.got.clear();
    services->Fault("create_order", 500);
    Payment().Pay(PayInfo("p1"));
    EXPECT_EQ(Only(122).errMsg, "CREATE_ORDER_FAIL");
}

TEST_F(PaymentTest, ANumericOrderIdReachesTheStoreAsNone) {
    StartStore("{}");
    Products();
    services->Set("create_order", KestCenterServices::Ok({{"order_id", 12345}, {"extension", "text"}}));
    Payment().Pay(PayInfo("p2"));
    Await({121});
    const auto pay = NativeSdk::CallsOf("pay");
    // Neither the numeric order id nor the extension given as text stops the purchase: the store
    // is still called once.
    ASSERT_EQ(pay.size(), 1u);
    Json info = Json::parse(pay[0].args.at(0));
    EXPECT_TRUE(info["OrderId"].is_null());
    EXPECT_TRUE(info["Extension"].is_null());
}

TEST_F(PaymentTest, APriceThatIsNoNumberRefusesThePayment) {
    StartStore("{}");
    // The list itself is accepted with this price, as Products needs its 1501 answer. The price is
    // judged when paying, and before an order is created.
    services->Set("goods_list", KestCenterServices::Ok({{"product_list", Json::array({Json{{"id", "p1"}, {"product_id", "s"}, {"price", "six"}}})}}));
    Products();
    game.got.clear();
    Payment().Pay(PayInfo("p1"));
    EXPECT_EQ(Only(122).errMsg, "PRODUCT_INVALID");
    EXPECT_EQ(services->CountOf("create_order"), 0u);
}

TEST_F(PaymentTest, WithoutAChannelAPaymentFails) {
    StartStore("{}");
    Products();
    game.got.clear();
    // The handler asks this function for its channel. The cast makes the lambda return a typed
    // pointer instead of nullptr_t.
    KestSpace::PaymentHandler noChannel([] { return static_cast<KestSpace::IChannel*>(nullptr); });
    noChannel.Pay(PayInfo("p1"));
    Await({122});
    EXPECT_GE(Of(122).size(), 1u);  // both payment interceptors deliver it
    EXPECT_EQ(Of(122).front().errCode, 5000);
    EXPECT_EQ(services->CountOf("create_order"), 0u);
}

class GroupedListTest : public KestServicesTest {};

TEST_F(GroupedListTest, AGroupListIsReshapedCachedAndAnsweredInItsEnvelope) {
    Login();
    // The group number 3 travels as the text "3", both in the request and in the answer.
    KestSDK::GetGroupForServerList(3);
    Json envelope = Parse(Only(151).data);
    EXPECT_EQ(envelope["methodName"], "GetGroupForServerList");
    // The envelope carries its data as JSON text, not as a nested object, so it needs a parse of
    // its own.
    Json data = Json::parse(envelope["data"].get<std::string>());
    EXPECT_EQ(data.dump(), R"({"server_list":[{"server_id":"11","name":"East-1"},{"server_id":"12","name":"East-2"}],)"
                           R"("server_group":"3","role_info_list":{},"recent_login_server_list":{}})");
    // The cached text is the very text the game received, and the same text goes to the native
    // cache below.
    EXPECT_EQ(KestSDKCache::server_list, envelope["data"]);
    const Received r = services->Of("group_server_list").at(0);
    EXPECT_EQ(r.path, "/api/p100/group_server_list/o_system/android");
    EXPECT_EQ(r.Field("server_group"), "3");
    const auto cache = NativeSdk::CallsOf("setChannelCache");
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache[0].args, (std::vector<std::string>{"KestSDK_Server_List", KestSDKCache::server_list}));
}

TEST_F(GroupedListTest, TheOtherQueries) {
    Login();
    struct Case {
        const char* method;
        std::function<void()> call;
        const char* service;
    };
    const std::vector<Case> cases{
        {"GetServerListWithNewTag", [] { KestSDK::GetServerListWithNewTag(); }, "new_server_list"},
        {"GetGroupServerListByName", [] { KestSDK::GetGroupServerListByName("east"); }, "group_name_server_list"},
        {"GetGroupNameListOfServer", [] { KestSDK::GetGroupNameListOfServer(); }, "group_name_list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        game.got.clear();
        c.call();
        Json envelope = Parse(Only(151).data);
        EXPECT_EQ(envelope["methodName"], c.method);
        EXPECT_EQ(services->CountOf(c.service), 1u);
    }
    // Reads what the last case of the loop left behind, so the group name query has to stay at the
    // end of the table. Its data is a bare array.
    EXPECT_EQ(Parse(Of(151).at(0).data)["data"], R"(["east","west"])");
    EXPECT_EQ(services->Of("group_name_server_list").at(0).Field("group_name"), "east");

    // a reply that already holds one of the added keys, and a list without group names
    game.got.clear();
    // Reshaping adds "role_info_list" itself; finding it already there turns the reply into a
    // failure instead of overwriting it.
    services->Set("new_server_list", KestCenterServices::Ok({{"server_list", Json::array()}, {"role_info_list", Json::array()}}));
    KestSDK::GetServerListWithNewTag();
    Got got = Only(152);
    EXPECT_EQ(got.errMsg, "GET_SERVERLIST_FAIL");
    // Failures come in the same envelope, with the error text in place of the list.
    EXPECT_EQ(Parse(got.data)["data"], "GET_SERVERLIST_FAIL");
    game.got.clear();
    services->Set("group_name_list", KestCenterServices::Ok(Json::object()));
    KestSDK::GetGroupNameListOfServer();
    EXPECT_EQ(Parse(Only(152).data)["methodName"], "GetGroupNameListOfServer");
}

TEST_F(GroupedListTest, TheUrlsFollowTheChannelIdKnownAtTheCall) {
    Login();
    // Changed after the login and before the query: "p205" in the path shows that the address is
    // put together at the call.
    KestSDKCache::channel_id = "205";
    KestSDK::GetServerListWithNewTag();
    Await({151});
    EXPECT_EQ(services->Of("new_server_list").at(0).path, "/api/p205/new_server_list/o_system/android");
}

TEST_F(GroupedListTest, AllServersOfTheRoles) {
    Login();
    KestSDK::GetAllServersOfRole();
    Json data = Json::parse(Parse(Only(151).data)["data"].get<std::string>());
    // The roles' server ids are joined with commas and asked for in a single request.
    EXPECT_EQ(services->Of("server").at(0).Field("server_id"), "1,2");
    EXPECT_EQ(data["server_list"].size(), 2u);
    EXPECT_EQ(data["role_info_list"].size(), 2u);

    game.got.clear();
    server->ClearRequests();
    // Without roles there are no ids to ask about: the second request is skipped and the answer is
    // a success with an empty list.
    services->Set("role/info", KestCenterServices::Ok({{"role_info_list", Json::array()}}));
    KestSDK::GetAllServersOfRole();
    Json envelope = Parse(Only(151).data);
    EXPECT_EQ(envelope["methodName"], "GetAllServersOfRole");
    EXPECT_EQ(Json::parse(envelope["data"].get<std::string>())["server_list"], Json::array());
    EXPECT_EQ(services->CountOf("server"), 0u);
}

TEST_F(GroupedListTest, PreInitQueries) {
    // No login comes before these queries; they read the native side's parameters and metadata
    // directly.
    Script(R"({"params": {"KEST_CHANNELID": "100", "channelId": "100"}, "metaData": {"APP_KEY_X": "m"}})");
    EXPECT_EQ(KestSDK::GetChannelIdUnInit(), "100");
    EXPECT_EQ(KestSDK::GetMetaDataUnInit("APP_KEY_X"), "m");
    EXPECT_EQ(KestSDK::GetMetaDataUnInit("none"), "");
    EXPECT_TRUE(KestSDK::checkIsInitialize());
    // With the native side gone the same calls give "" and log an error. An unknown metadata name
    // gives "" as well, so the result alone does not tell the two apart.
    Script(R"({"native": false})");
    EXPECT_EQ(KestSDK::GetSDKParamUnInit("KEST_CHANNELID"), "");
    EXPECT_TRUE(LogHas("GetSDKParamUnInit error!"));
    EXPECT_EQ(KestSDK::GetMetaDataUnInit("APP_KEY_X"), "");
    EXPECT_TRUE(LogHas("GetMetaDataUnInit error!"));
}

class ToolsRelayTest : public KestServicesTest {};

TEST_F(ToolsRelayTest, ExactlyTheDeviceCodesPassUnchanged) {
    auto& tools = KestSpace::ToolSDKHandler::Instance();
    // The cases sit at the edges of the accepted codes: 506 passes and 507 does not, 904 passes,
    // 905 to 910 are held back, and 911 passes again.
    const std::vector<std::pair<int, bool>> cases{{500, true}, {506, true}, {507, false}, {600, true}, {702, true}, {703, false},
                                                  {804, true}, {904, true}, {905, false}, {906, false}, {907, false},
                                                  {908, false}, {909, false}, {910, false}, {911, true}, {916, true},
                                                  {111, false}, {5001, true}, {10001, true}, {1201, false}};
    for (const auto& [code, passed] : cases) {
        SCOPED_TRACE(code);
        // Data and error are both filled in, so a change to either would show when the results are
        // compared.
        KestSpace::KestResult r(code, std::string("{\"k\":1}"), KestSpace::Error(3, "e"));
        auto [deliver, out] = tools.Intercept(r);
        EXPECT_EQ(deliver, passed);
        // Holds for the codes that are held back too: refusing delivery leaves the result as it
        // was.
        EXPECT_EQ(out, r);
    }
    // through the dispatcher: 916 reaches the game unchanged, 905 not at all
    KestSpace::KestListenerHandler::Instance().OnResult(905, std::string("ad"));
    KestSpace::KestListenerHandler::Instance().OnResult(916, std::string(R"({"reward":1})"));
    Await({916});
    ASSERT_EQ(game.got.size(), 1u);
    EXPECT_EQ(game.got[0].data, R"({"reward":1})");
}

}  // namespace
