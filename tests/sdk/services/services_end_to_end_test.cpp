// A logged-in session driven from Lua through the facade: server list, single servers and role
// counts, the game-server login address, notices, products and a payment handed to the store.
#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "platform/native_sdk/native_sdk.h"
#include "tests/sdk/services/kest_services_fixture.h"

namespace {

using namespace kest_test;
using Json = nlohmann::ordered_json;

// Puts a Lua environment on top of the started SDK, so calls take the way a script's calls take:
// through the bindings into the facade.
class ServicesEndToEndTest : public KestServicesTest {
protected:
    std::unique_ptr<lua::LuaEnv> env;
    void SetUp() override {
        KestServicesTest::SetUp();
        RegisterFrameworkLua();
        env = std::make_unique<lua::LuaEnv>();
        lua::bind::Install(*env);
    }
    void TearDown() override {
        // The environment goes first, in reverse of SetUp, while the SDK and server behind its
        // bindings still exist.
        env.reset();
        KestServicesTest::TearDown();
    }
    void Lua(const std::string& code) { env->DoStringResults(code); }
};

TEST_F(ServicesEndToEndTest, ALoggedInSessionFromServerListToPayment) {
    Login();
    Lua("local S = KestSpace.KestSDK "
        "S.GetServerList(true) S.GetServer('1', {'2'}) S.GetServerCharNum({'1', '2'}) S.GetGameNotices('zh-CN')");
    // The four requests run at once and may finish in any order. The 4 is a sum over the codes, so
    // the checks below still look at each code.
    Await({1201, 2001, 2501, 1301}, 4);
    ASSERT_EQ(Of(1201).size(), 1u);
    EXPECT_EQ(Parse(Of(1201)[0].data)["server_list"][1]["name"], "B");
    EXPECT_EQ(services->Of("server").at(0).Field("server_id"), "1,2");
    EXPECT_EQ(Parse(Of(2501).at(0).data)["2"]["num"], 2);
    EXPECT_EQ(Of(1301).size(), 1u);

    Lua("KestSpace.KestSDK.LoginServer('2')");
    Await({1401});
    EXPECT_EQ(Parse(Of(1401).at(0).data)["game_login_url"], "tcp://127.0.0.1:9000/login?token=gs-token");

    Lua("KestSpace.KestSDK.GetProductList('zh-CN', 'CNY')");
    Await({1501});
    EXPECT_EQ(services->Of("goods_list").at(0).Field("currency"), "CNY");
    EXPECT_EQ(Parse(Of(1501).at(0).data)["product_list"].size(), 2u);

    // RoleInfo is JSON text inside JSON, hence the escaped quotes; the Lua long brackets pass the
    // backslashes on unchanged.
    Lua(R"(KestSpace.KestSDK.Pay([[{"Id": "p2", "CoinNum": 300, "CpExtra": "x", "CpOrderId": "cp-7",)"
        R"( "RoleInfo": "{\"RoleId\": \"r2\", \"RoleName\": \"Ann\", \"RoleLevel\": \"3\", \"ServerId\": \"2\",)"
        R"( \"ServerName\": \"B\", \"VipLevel\": \"0\", \"Power\": \"0\", \"CreateRoleTime\": \"1\", \"Extra\": \"\",)"
        R"( \"MoneyNum\": 0}"}]]))");
    Await({121});
    const Received order = services->Of("create_order").at(0);
    // The Pay text names the product only by its Id, so price and currency are filled in on the
    // way to the order. USD shows that the CNY of the list request is not carried over.
    EXPECT_EQ(order.Field("price"), "30");
    EXPECT_EQ(order.Field("currency"), "USD");
    EXPECT_EQ(order.Field("cp_extra"), "x");
    EXPECT_EQ(order.Field("role_name"), "Ann");
    ASSERT_EQ(native_sdk::NativeSdk::CallCount("pay"), 1);
    // game.got is not cleared in this test, so the loop covers the whole session.
    for (const Got& g : game.got) EXPECT_NE(g.code, 1505) << "the store's answer stays inside";
}

}  // namespace
