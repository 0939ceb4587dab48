// The default channel against the phone-account service on the loopback peer: its login through
// the account screens as a game listener hears it, its payments confirmed on the panel and in the
// dialog, the panel login, the suggestion dialogs, the confirmation text, the local answers of
// logout, exit, switching and extension calls, and the view built from a template that lacks a node.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/failures.h"
#include "platform/engine/application.h"
#include "platform/engine/input_field.h"
#include "platform/engine/messages.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/default_sdk_imp.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_pay_info.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/kest_sdk_cache.h"
#include "tests/sdk/account/account_fixture.h"
#include "tests/sdk/kest_result_recorder.h"
#include "tests/sdk/kest_views_probe.h"

namespace qn_test {
namespace {

using KestSpace::DefaultSDKImp;
using KestSpace::KestSDKDefault;
using Dict = KestSpace::IChannel::Dict;

const std::string kAccountLogin = "QNCanvas(Clone)/QNLoginView(Clone)/bg/";
const std::string kDefaultView = "KestUICanvas/DefaultChannel(Clone)/";
const std::string kDefaultDialog = "KestUICanvas/KestDialogView(Clone)/DialogPanel/";
const std::string kDefaultConfirm = "KestUICanvas/KestSecondConfirmView(Clone)/bg/";

std::string DefaultTemplate() {
    std::ifstream in(std::string(QN_SOURCE_DIR) + "/demo/Resources/KestSDK/Prefabs/DefaultChannel.prefab", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void TypeInto(const std::string& path, const std::string& text) {
    engine::GameObject* go = engine::GameObject::Find(path);
    engine::InputField* f = go ? go->GetComponent<engine::InputField>() : nullptr;
    ASSERT_NE(f, nullptr) << path;
    f->SetText("");
    f->Type(text);
}

KestSpace::KestPayInfo Payment() {
    KestSpace::KestPayInfo p;
    p.CpOrderId = "cp-1";
    p.OrderId = "order-9";
    p.Price = 600;
    p.ProductId = "gem_6";
    p.ProductName = "gem";
    p.RoleInfo = std::make_shared<KestSpace::KestRoleInfo>();
    p.RoleInfo->RoleId = "r1";
    p.RoleInfo->RoleName = "指挥官";
    p.RoleInfo->MoneyNum = 42;
    return p;
}

Dict Product(Dict price, const char* name = "gem") { return Dict{{"price", std::move(price)}, {"name", name}}; }

class DefaultChannelTest : public AccountTest {
protected:
    // The SDK as the game has it: its core and handlers on the result channel, the default
    // channel of a test channel id whose init server is the loopback peer.
    void SetUp() override {
        AccountTest::SetUp();
        Write(DefaultTemplate());
        auto& settings = *::KestConfigManager::Instance().ConfigScriptable;
        settings.domain = server.Base();
        settings.channelId = "7";
        KestSpace::KestListenerHandler::Instance().Clear();
        KestSpace::KestSDKBridge::GetInstance();
        KestSpace::KestSDK::PreInit();
        channel = std::make_shared<KestSDKDefault>(false);
        KestSpace::KestSDK::SetKestSDK(channel);
        KestSpace::KestListenerHandler::Instance().SetListener(&game);
        KestSpace::KestSDK::IsDebug = false;
    }
    // The SDK's init through the channel: the URL table from the peer, then 101 for the game.
    void InitSdk() {
        KestSpace::KestSDK::Init(false, "");
        ASSERT_TRUE(Until([&] { return CountOf(101) == 1; }));
        ASSERT_EQ(KestSpace::KestSDKUrls::SY_Login_Url, server.Url("/svc/sy_login_url"));
        game.got.clear();
    }
    void TearDown() override {
        KestSpace::KestSDK::IsDebug = false;
        KestSpace::KestListenerHandler::Instance().Clear();
        AccountTest::TearDown();
    }
    // The built-in resources: the account screens, the SDK's views and this view's template.
    void Write(const std::string& defaultTemplate) {
        auto assets = QnTemplates();
        for (auto& a : kest_test::BuiltinResources::ViewTemplates()) assets.push_back(std::move(a));
        assets.push_back(engine::PackAsset::Json("GameObject", DefaultSDKImp::kResPath.Path, defaultTemplate));
        res.Write(assets);
    }
    std::vector<int> Codes() const {
        std::vector<int> out;
        for (const auto& g : game.got) out.push_back(g.code);
        return out;
    }
    int CountOf(int code) const {
        int n = 0;
        for (const auto& g : game.got) n += g.code == code;
        return n;
    }
    void Click(const std::string& path) { ASSERT_TRUE(engine::ClickNode(path)) << path; }

    kest_test::RecordingListener game;
    std::shared_ptr<KestSDKDefault> channel;
};

// The SDK's init through the default channel, and its login through the account screens: the
// channel's 111 {"username", "uid", "token"} becomes the SDK's own login at the peer, and the game
// hears 111 with the account data, no token in it. The request runs over frames: nothing waits.
TEST_F(DefaultChannelTest, ALoginThroughTheAccountScreensReachesTheGameAsTheLoginCode) {
    account.AddAccount("13800000000", QNEncrypts::md5("abc123"));
    KestSpace::KestSDK::Init(false, "");
    ASSERT_TRUE(Until([&] { return CountOf(101) == 1; }));
    EXPECT_EQ(server.Requests().at(0).path, "/api/p7/init/o_system/android");
    // The account system answers its first init only: the channel answers a second one itself.
    channel->InitSDK();
    ASSERT_TRUE(Until([&] { return CountOf(101) == 2; }));
    game.got.clear();
    // Cancelled on the login view: the game hears the login failure.
    channel->Login();
    Frames(1);
    ASSERT_NE(QNLoginView::Existing(), nullptr) << "the account screens are open";
    EXPECT_EQ(QNConstants::BaseUrl(), server.Url("/svc/sy_login_url"));
    Click(kAccountLogin + "QN_Cancel");
    ASSERT_TRUE(Until([&] { return !game.got.empty(); }));
    EXPECT_EQ(game.got.back().code, 112);
    EXPECT_EQ(game.got.back().errMsg, "登录取消");
    game.got.clear();

    channel->Login();
    Frames(1);
    TypeInto(kAccountLogin + "QN_Login_AccountItem/Input", "13800000000");
    TypeInto(kAccountLogin + "QN_Login_PwdItem/Input", "abc123");
    server.delayMs = 200;
    Click(kAccountLogin + "QN_Login_LoginBt");
    int framesWhileWaiting = 0;
    ASSERT_TRUE(Until([&] {
        if (CountOf(111) == 0) ++framesWhileWaiting;
        return CountOf(111) == 1;
    }));
    server.delayMs = 0;
    EXPECT_GT(framesWhileWaiting, 2);
    EXPECT_EQ(account.Of("login").back().path, "/svc/sy_login_url/login");
    EXPECT_FALSE(QNUser::token.empty());
    // The channel's login data, as the SDK's login received it.
    kest_test::Received three;
    for (const auto& r : server.Requests())
        if (r.path == "/svc/login_three_url") three = r;
    EXPECT_EQ(three.Field("username"), "13800000000");
    EXPECT_EQ(three.Field("uid"), QNUser::uid);
    EXPECT_EQ(three.Field("token"), QNUser::token);
    const std::string data = game.got.back().data;
    EXPECT_NE(data.find("\"kest_uid\""), std::string::npos) << data;
    EXPECT_EQ(data.find("token"), std::string::npos) << data;
    EXPECT_EQ(QNLoginView::Existing(), nullptr);
}

// A payment confirmed on the panel (the SDK's debug mode) and one confirmed in the dialog: each
// posts 121 once, before the pay callback's reply, which carries the order and the price.
TEST_F(DefaultChannelTest, APaymentConfirmedOnThePanelOrInTheDialogPosts121Once) {
    InitSdk();
    server.delayMs = 300;
    for (bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "panel" : "dialog");
        game.got.clear();
        server.ClearRequests();
        KestSpace::KestSDK::IsDebug = panel;
        channel->Pay(Payment(), Product(600));
        Frames(1);
        if (panel) {
            ASSERT_NE(DefaultSDKImp::Existing(), nullptr);
            const std::string text = kest_test::TextOf(DefaultSDKImp::Existing()->productInfo);
            EXPECT_TRUE(text.starts_with("您正在进行购买操作，购买商品信息如下：\nCpOrderId=cp-1\nCpExtra=\nBuyNum=0\n")) << text;
            EXPECT_NE(text.find("Price=600\nProductId=gem_6\nProductName=gem\nProductDesc=\n\n角色信息如下：\nRoleId=r1\n"),
                      std::string::npos) << text;
            EXPECT_TRUE(text.ends_with("RoleName=指挥官\nServerId=\nServerName=\nVipLevel=0\nPower=0\nCreateRoleTime=\nExtra=\nMoneyNum=42\n"))
                << text;
            EXPECT_EQ(DefaultSDKImp::Existing()->payBt.Get()->ListenerCount(), 1);
            Click(kDefaultView + "PayPanel/PayConfirm");
        } else {
            EXPECT_EQ(DefaultSDKImp::Existing(), nullptr) << "the view closed; the dialog stays";
            ASSERT_NE(KestSpace::KestConfirmDialog::Existing(), nullptr);
            EXPECT_EQ(kest_test::TextOf(KestSpace::KestConfirmDialog::Existing()->tips), "确定花费6元购买gem？");
            Click(kDefaultConfirm + "ConfirmBt");
            EXPECT_EQ(KestSpace::KestTips::Showing(), "PAY_SUC");
        }
        Frames(1);
        EXPECT_EQ(Codes(), (std::vector<int>{121}));
        EXPECT_EQ(game.got[0].data, "PAY_SUC");
        EXPECT_TRUE(KestSpace::KestLoading::IsShowing()) << "posted while the pay callback's reply is still out";
        ASSERT_TRUE(Until([&] { return !server.Requests().empty() && !KestSpace::KestLoading::IsShowing(); }));
        const kest_test::Received pay = server.Requests().back();
        EXPECT_EQ(pay.path, "/svc/payback_url");
        EXPECT_EQ(pay.Field("order_id"), "order-9");
        EXPECT_EQ(pay.Field("money"), "600");
        EXPECT_TRUE(pay.HasField("k_sign")) << "with the common parameters";
        Frames(2);
        EXPECT_EQ(CountOf(121), 1) << "the reply posts nothing more";
        EXPECT_EQ(DefaultSDKImp::Existing(), nullptr);
    }
    server.delayMs = 0;
    // Cancelled on the panel and in the dialog: 122 each.
    for (bool panel : {true, false}) {
        SCOPED_TRACE(panel ? "cancel on the panel" : "cancel in the dialog");
        game.got.clear();
        KestSpace::KestSDK::IsDebug = panel;
        channel->Pay(Payment(), Product(600));
        Frames(1);
        Click(panel ? kDefaultView + "PayPanel/CancelBt" : kDefaultConfirm + "CancelBt");
        Frames(1);
        ASSERT_EQ(Codes(), (std::vector<int>{122}));
        EXPECT_EQ(game.got[0].errMsg, "PAY_CANCEL");
        if (!panel) {
            EXPECT_EQ(KestSpace::KestTips::Showing(), "PAY_CANCEL");
        }
    }
}

// The panel login: an empty password shows the empty-input dialog and posts nothing; a full one
// keeps the phone (never the password) and posts 111 with the two digests.
TEST_F(DefaultChannelTest, ThePanelLoginRefusesAnEmptyPassword) {
    InitSdk();
    DefaultSDKImp& view = DefaultSDKImp::Instance();
    view.loginPanel.Get()->SetActive(true);
    Frames(1);
    for (const char* pwd : {"", "   "}) {
        SCOPED_TRACE(std::string("password \"") + pwd + "\"");
        TypeInto(kDefaultView + "LoginPanel/PhoneLine/PhoneInput", "13800000000");
        TypeInto(kDefaultView + "LoginPanel/PwdLine/PwdInput", pwd);
        Click(kDefaultView + "LoginPanel/Button");
        KestSpace::KestDialog* d = kest_test::ShownDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(kest_test::TextOf(d->titleText), "提示");
        EXPECT_EQ(kest_test::TextOf(d->messageText), "账号或密码不能为空！");
        EXPECT_EQ(kest_test::LabelOf(d->leftBtn), "取消");
        EXPECT_EQ(kest_test::LabelOf(d->rightBtn), "确定");
        d->DestroySelf();
        Frames(1);
        EXPECT_TRUE(game.got.empty());
        EXPECT_FALSE(KestSpace::KestPrefsAccess::Has(DefaultSDKImp::kPhoneKey));
    }
    TypeInto(kDefaultView + "LoginPanel/PwdLine/PwdInput", "abc123");
    Click(kDefaultView + "LoginPanel/Button");
    ASSERT_TRUE(Until([&] { return CountOf(111) == 1; }));
    // The channel's 111 as the SDK's login sent it on.
    kest_test::Received three;
    for (const auto& r : server.Requests())
        if (r.path == "/svc/login_three_url") three = r;
    EXPECT_EQ(three.Field("uid"), KestSpace::KestUtils::MD5("13800000000"));
    EXPECT_EQ(three.Field("token"), KestSpace::KestUtils::MD5("abc123"));
    EXPECT_FALSE(three.HasField("username"));
    EXPECT_EQ(KestSpace::KestPrefsAccess::Get(DefaultSDKImp::kPhoneKey), "13800000000");
    EXPECT_EQ(DefaultSDKImp::Existing(), nullptr) << "hidden and gone";
}

// An init failure with the suggestion dialogs on shows "提示" with the error message and one
// middle button; off, nothing shows.
TEST_F(DefaultChannelTest, AnInitFailureShowsTheSuggestionDialogOnlyWhenTheyAreOn) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        game.got.clear();
        {
            KestSDKDefault suggesting(on);
            KestSpace::KestSDKBridge::GetInstance()->OnFailPCResult(102, KestSpace::Error(5000, std::string("INIT_FAIL")),
                                                                    std::string("INIT_FAIL"));
            Frames(1);
            KestSpace::KestDialog* d = kest_test::ShownDialog();
            if (!on) {
                EXPECT_EQ(d, nullptr);
            } else {
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(kest_test::TextOf(d->titleText), "提示");
                EXPECT_EQ(kest_test::TextOf(d->messageText), "INIT_FAIL");
                EXPECT_EQ(kest_test::LabelOf(d->middleBtn), "确定");
                EXPECT_TRUE(d->middleBtn.Get()->GetGameObject()->ActiveSelf());
                EXPECT_FALSE(d->leftBtn.Get()->GetGameObject()->ActiveSelf());
                EXPECT_FALSE(d->rightBtn.Get()->GetGameObject()->ActiveSelf());
                d->DestroySelf();
            }
        }
        ASSERT_EQ(Codes(), (std::vector<int>{102})) << "the game hears the failure either way";
    }
}

TEST_F(DefaultChannelTest, TheConfirmationTextOfPriceAndName) {
    struct Row {
        Dict price;
        const char* text;
    } rows[] = {
        {600, "确定花费6元购买gem？"},      {1, "确定花费0.01元购买gem？"},   {1234, "确定花费12.34元购买gem？"},
        {"1999", "确定花费19.99元购买gem？"}, {5, "确定花费0.05元购买gem？"},  {0, "确定花费0元购买gem？"},
        {-250, "确定花费-2.5元购买gem？"},   {100000000, "确定花费1000000元购买gem？"},
    };
    for (const Row& row : rows) EXPECT_EQ(DefaultSDKImp::PayConfirmText(Product(row.price)), row.text) << row.price.dump();
    EXPECT_EQ(DefaultSDKImp::FormatGeneral(1234567.0f), "1234567");
    EXPECT_EQ(DefaultSDKImp::FormatGeneral(1e7f), "1E+07");
    EXPECT_EQ(DefaultSDKImp::FormatGeneral(0.0001f), "0.0001");
    EXPECT_EQ(DefaultSDKImp::FormatGeneral(0.00001f), "1E-05");
    EXPECT_THROW(DefaultSDKImp::PayConfirmText(Product("6.5")), core::FormatException);
    EXPECT_THROW(DefaultSDKImp::PayConfirmText(Dict{{"name", "gem"}}), core::ArgumentException);
    EXPECT_THROW(DefaultSDKImp::PayConfirmText(Dict{{"price", 600}}), core::ArgumentException);
    // Refused before anything shows: one error line, nothing posted.
    channel->Pay(Payment(), Product("x"));
    Frames(1);
    EXPECT_EQ(KestSpace::KestConfirmDialog::Existing(), nullptr);
    EXPECT_TRUE(game.got.empty());
    EXPECT_EQ(LinesWith("the payment can't start"), 1);
}

// Switching is the caller's; logout and exit always answer true and show their dialogs.
TEST_F(DefaultChannelTest, SwitchLogoutAndExitAreAnsweredLocally) {
    EXPECT_FALSE(channel->SwitchLogin());
    KestSpace::KestPrefsAccess::Set(QNLoginView::kAutoLoginKey, "1");
    EXPECT_TRUE(channel->Logout());
    KestSpace::KestDialog* d = kest_test::ShownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kest_test::TextOf(d->messageText), "确定要登出当前账号吗？");
    EXPECT_EQ(kest_test::LabelOf(d->leftBtn), "去意已决");
    EXPECT_EQ(kest_test::LabelOf(d->rightBtn), "留下看看");
    Frames(1);
    Click(kDefaultDialog + "RightBtn");
    Frames(1);
    EXPECT_TRUE(game.got.empty()) << "staying posts nothing";
    EXPECT_TRUE(KestSpace::KestPrefsAccess::Has(QNLoginView::kAutoLoginKey));
    EXPECT_TRUE(channel->Logout());
    Frames(1);
    Click(kDefaultDialog + "LeftBtn");
    Frames(1);
    ASSERT_EQ(Codes(), (std::vector<int>{161}));
    EXPECT_EQ(game.got[0].data, "LOGOUT_SUC");
    EXPECT_FALSE(KestSpace::KestPrefsAccess::Has(QNLoginView::kAutoLoginKey));

    EXPECT_TRUE(channel->Exit());
    d = kest_test::ShownDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(kest_test::TextOf(d->titleText), "退出");
    EXPECT_EQ(kest_test::TextOf(d->messageText), "游戏很好玩，为什么要走呢？");
    Frames(1);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    Click(kDefaultDialog + "LeftBtn");
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}

TEST_F(DefaultChannelTest, ExtensionCallsAndTheLocalAnswers) {
    EXPECT_EQ(channel->ExtendFunc(KestSpace::KestSDKDefaultExtend::kSampleName, {}), std::nullopt);
    EXPECT_EQ(channel->ExtendFunc("share", {{"b", "2"}, {"a", "中"}}), std::nullopt);
    Frames(1);
    ASSERT_EQ(Codes(), (std::vector<int>{151, 151}));
    EXPECT_EQ(game.got[0].data, "此处是该扩展方法的模拟返回值");
    EXPECT_EQ(game.got[1].data, R"(调用扩展方法【share】成功，参数列表：{"a":"中","b":"2"})");

    game.got.clear();
    KestSpace::KestRoleInfo role;
    role.RoleId = "r1";
    role.RoleLevel = "9";
    role.MoneyNum = 3;
    channel->ReportRoleInfoToChannel(role);
    Frames(1);
    ASSERT_EQ(Codes(), (std::vector<int>{1601}));
    EXPECT_EQ(game.got[0].data, "提交游戏数据成功！");
    EXPECT_EQ(LinesWith("您正在进行数据提交，数据内容：RoleId=r1 RoleLevel=9 RoleName= ServerId= ServerName= VipLevel=0 "
                        "Power=0 CreateRoleTime= Extra= MoneyNum=3 "),
              1);

    // The identifiers and parameters come from the SDK settings.
    auto& settings = *::KestConfigManager::Instance().ConfigScriptable;
    settings.domain = "https://sdk.example";
    settings.channelId = "7";
    settings.channelArgs = {{"Kest_App_Key", "K9"}, {"isAutoLogin", "1"}};
    EXPECT_EQ(channel->GetInitUrl(), "https://sdk.example/api/p7/init/o_system/" + KestSpace::KestGlobal::GetSysTemTag());
    EXPECT_EQ(channel->GetChannelId(), "7");
    EXPECT_EQ(channel->GetSubChannelId(), "SubChannelId");
    EXPECT_EQ(channel->GetKestSDKParam("Kest_App_Key"), "K9");
    EXPECT_EQ(channel->GetKestSDKParam("isAutoLogin"), "1");
    EXPECT_EQ(channel->GetKestSDKParam("other"), "");
    EXPECT_EQ(channel->GetSDKExtension(), Dict::object());
    EXPECT_TRUE(channel->CheckChannelNative());
    EXPECT_THROW(channel->GetKestCenterDomain(), core::NotSupportedException);
    EXPECT_THROW(channel->GetKestRoleDomain(), core::NotSupportedException);
    EXPECT_EQ(LinesWith("请在正确的环境下运行。GetKestCenterDomain"), 1);
    EXPECT_EQ(LinesWith("请在正确的环境下运行。GetKestRoleDomain"), 1);
}

// A web build's bridge: the page's coded messages reach the game on the result channel.
TEST_F(DefaultChannelTest, TheWebBridgeHandsThePagesCodedMessagesToTheResultChannel) {
    KestSpace::KestJsBridgeCore::Clear();
    KestSDKDefault::InstallWebBridge();
    ASSERT_TRUE(engine::Messages::Send(KestSpace::KestJsBridgeCore::kObjectName, "OnJsMessage",
                                       R"({"code":121,"data":"PAY_SUC"})"));
    ASSERT_TRUE(engine::Messages::Send(KestSpace::KestJsBridgeCore::kObjectName, "OnJsMessage",
                                       R"({"code":112,"data":"F","error":{"errCode":5000,"errMsg":"no"}})"));
    Frames(1);
    EXPECT_EQ(game.got, (std::vector<kest_test::Got>{{121, "PAY_SUC", 0, ""}, {112, "F", 5000, "no"}}));
    KestSpace::KestJsBridgeCore::Clear();
}

// A template without a button's node: one error line at creation names it; the other buttons work
// and a click where the node is missing finds nothing to click.
TEST_F(DefaultChannelTest, ATemplateWithoutAButtonNodeLogsOneErrorAtCreation) {
    nlohmann::ordered_json t = nlohmann::ordered_json::parse(DefaultTemplate());
    for (auto& panel : t["children"]) {
        if (panel["name"] != "PayPanel") continue;
        auto& kids = panel["children"];
        for (auto it = kids.begin(); it != kids.end(); ++it)
            if ((*it)["name"] == "PayConfirm") {
                kids.erase(it);
                break;
            }
    }
    Write(t.dump());
    InitSdk();
    KestSpace::KestSDK::IsDebug = true;
    channel->Pay(Payment(), Product(600));
    EXPECT_EQ(LinesWith("has no node PayPanel/PayConfirm"), 1) << "at creation, before any click";
    Frames(1);
    EXPECT_FALSE(engine::ClickNode(kDefaultView + "PayPanel/PayConfirm"));
    Click(kDefaultView + "PayPanel/CancelBt");
    Frames(1);
    EXPECT_EQ(Codes(), (std::vector<int>{122}));
    EXPECT_EQ(LinesWith("has no node"), 1);
    // The whole template: no such line.
    Write(DefaultTemplate());
    engine::Console::Reset();
    DefaultSDKImp::Instance().Hide();
    EXPECT_EQ(LinesWith("has no node"), 0);
}

}  // namespace
}  // namespace qn_test
