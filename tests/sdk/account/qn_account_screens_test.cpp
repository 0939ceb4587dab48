// The in-house account screens, driven by clicks and typed text on node paths under the canvas,
// against the phone-account service on the loopback peer: init and login, registration through
// the agreement, reset, automatic login with a saved user, the Tab key.
#include <gtest/gtest.h>

#include "platform/engine/input_field.h"
#include "platform/engine/screen.h"
#include "platform/engine/toggle.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "tests/sdk/account/account_fixture.h"

namespace qn_test {
namespace {

const std::string kLogin = "QNCanvas(Clone)/QNLoginView(Clone)/bg/";
const std::string kRegist = "QNCanvas(Clone)/QNRegistView(Clone)/";
const std::string kReset = "QNCanvas(Clone)/QNResetView(Clone)/bg/";

engine::InputField* Field(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::InputField>() : nullptr;
}
engine::Toggle* ToggleAt(const std::string& path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    return go ? go->GetComponent<engine::Toggle>() : nullptr;
}
void Type(const std::string& path, const std::string& text) {
    engine::InputField* f = Field(path);
    ASSERT_NE(f, nullptr) << path;
    f->SetText("");
    f->Type(text);
}
std::string TextAt(const std::string& path) {
    engine::InputField* f = Field(path);
    return f ? f->GetText() : "<no field>";
}

class ScreensTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        rec = std::make_shared<Recorder>();
    }
    void Open() {
        QNSDKInterface::Instance().init("pid-1", "mark", rec);
        QNSDKInterface::Instance().login();
        Frames(1);  // the view starts
    }
    void Click(const std::string& path) { ASSERT_TRUE(engine::ClickNode(path)) << path; }
    void TipsGone() { ASSERT_TRUE(Until([] { return QNTips::Showing().empty(); })); }
    std::shared_ptr<Recorder> rec;
};

TEST_F(ScreensTest, InitOnceAndLoginOnlyAfterIt) {
    QNSDKInterface::Instance().login();
    EXPECT_EQ(LinesWith("Please call init first!"), 1);
    EXPECT_EQ(QNLoginView::Existing(), nullptr);
    QNSDKInterface::Instance().init("pid-1", "m", rec);
    QNSDKInterface::Instance().init("pid-2", "m", rec);
    EXPECT_EQ(rec->inits, 1) << "a second init calls onInitSuc no second time";
    EXPECT_EQ(LinesWith("QNSDK is inited"), 1);
    EXPECT_EQ(QNSDKInterface::Instance().getPid(), "pid-2");
    engine::GameObject* canvas = QNUI::Instance().getCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->Name(), "QNCanvas(Clone)");
    EXPECT_TRUE(canvas->KeptAcrossLoads());
    QNSDKInterface::Instance().login();
    ASSERT_NE(QNLoginView::Existing(), nullptr);
    EXPECT_EQ(QNLoginView::Existing()->GetTransform()->Parent(), canvas->GetTransform());
}

TEST_F(ScreensTest, APortraitGameGetsThePortraitCanvasAndPanelSize) {
    ::KestConfigManager::Instance().ConfigScriptable->isLandscape = false;
    Open();
    EXPECT_EQ(QNUI::Instance().getCanvas()->Name(), "QNPorCanvas(Clone)");
    Click("QNPorCanvas(Clone)/QNLoginView(Clone)/bg/QN_Login_RegistBt");
    Frames(1);
    Click("QNPorCanvas(Clone)/QNRegistView(Clone)/bg/QN_Regist_ProtocolCheck/Button");
    engine::GameObject* root = QNRegistView::Existing() ? QNRegistView::Existing()->protocolRoot.Get() : nullptr;
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->ActiveSelf());
    const engine::Vector2 size = root->GetComponent<engine::RectTransform>()->SizeDelta();
    EXPECT_EQ(size.x, 620);
    EXPECT_EQ(size.y, 580);
}

// Register, come back to a filled login view, log in; the views hand over one to the next.
TEST_F(ScreensTest, RegisterThenLogIn) {
    Open();
    Click(kLogin + "QN_Login_RegistBt");
    Frames(1);
    EXPECT_EQ(QNLoginView::Existing(), nullptr) << "the login view went";
    ASSERT_NE(QNRegistView::Existing(), nullptr);
    engine::GameObject* panel = QNRegistView::Existing()->protocolRoot.Get();  // inactive: Find misses it
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->ActiveSelf()) << "the agreement panel starts hidden";

    struct Check {
        const char* phone;
        const char* tip;
    } codeChecks[] = {{"1380000000", "手机号码非法"}, {"1380000000a", "手机号码非法"}};
    for (const Check& c : codeChecks) {
        Type(kRegist + "bg/QN_Regist_PhoneItem/Input", c.phone);
        Click(kRegist + "bg/QN_Regist_PhoneItem/CaptchaBT");
        EXPECT_EQ(QNTips::Showing(), c.tip) << c.phone;
        TipsGone();
    }
    EXPECT_TRUE(account.Of("code").empty());
    Type(kRegist + "bg/QN_Regist_PhoneItem/Input", "13800000000");
    Click(kRegist + "bg/QN_Regist_PhoneItem/CaptchaBT");
    ASSERT_TRUE(Answered("code"));
    EXPECT_EQ(QNTips::Showing(), "验证码发送成功");
    TipsGone();

    Type(kRegist + "bg/QN_Regist_PwdItem/Input", "abc123");
    Type(kRegist + "bg/QN_Regist_CaptchaItem/Input", "abc124");
    Click(kRegist + "bg/QN_Regist_RegistBt");
    EXPECT_EQ(QNTips::Showing(), "请勾选同意用户协议") << "the agreement comes first";
    TipsGone();
    // The panel's close button hides it and ticks nothing; its confirm button ticks the toggle.
    Click(kRegist + "bg/QN_Regist_ProtocolCheck/Button");
    EXPECT_TRUE(panel->ActiveSelf());
    Click(kRegist + "QN_Regist_ProtocolRoot/QN_Regist_Protocal_CloseBt");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(ToggleAt(kRegist + "bg/QN_Regist_ProtocolCheck")->IsOn());
    Click(kRegist + "bg/QN_Regist_ProtocolCheck/Button");
    Click(kRegist + "QN_Regist_ProtocolRoot/QN_Regist_Protocal_ConfirmBt");
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(ToggleAt(kRegist + "bg/QN_Regist_ProtocolCheck")->IsOn());
    Click(kRegist + "bg/QN_Regist_RegistBt");
    EXPECT_EQ(QNTips::Showing(), "两次密码不一致");
    TipsGone();
    EXPECT_TRUE(account.Of("regbyacc").empty()) << "nothing sent before the checks pass";

    Type(kRegist + "bg/QN_Regist_CaptchaItem/Input", "abc123");
    Click(kRegist + "bg/QN_Regist_RegistBt");
    ASSERT_TRUE(Answered("regbyacc"));
    EXPECT_EQ(QNTips::Showing(), "注册成功");
    EXPECT_NE(QNRegistView::Existing(), nullptr) << "the view waits for the tip";
    TipsGone();
    Frames(1);
    EXPECT_EQ(QNRegistView::Existing(), nullptr);
    ASSERT_NE(QNLoginView::Existing(), nullptr);
    EXPECT_EQ(TextAt(kLogin + "QN_Login_AccountItem/Input"), "13800000000") << "filled from the saved user";
    EXPECT_EQ(TextAt(kLogin + "QN_Login_PwdItem/Input"), "abc123");

    Click(kLogin + "QN_Login_LoginBt");
    ASSERT_TRUE(Answered("login"));
    ASSERT_EQ(rec->loginSuc.size(), 1u);
    EXPECT_EQ(rec->loginSuc[0][0], "13800000000");
    EXPECT_EQ(rec->loginSuc[0][1], QNUser::uid);
    EXPECT_EQ(rec->loginSuc[0][2], QNUser::token);
    EXPECT_FALSE(QNUser::token.empty());
    EXPECT_EQ(QNLoginView::Existing(), nullptr) << "removed after the login";
    EXPECT_EQ(LinesWith("QN Respond Suc: "), 3) << "the registration's code and reply, and the login";
}

TEST_F(ScreensTest, ResetChecksItsFieldsInOrderThenResets) {
    account.AddAccount("13900000000", QNEncrypts::md5("old_pw1"));
    Open();
    Click(kLogin + "QN_Login_ResetBt");
    Frames(1);
    ASSERT_NE(QNResetView::Existing(), nullptr);
    EXPECT_EQ(QNLoginView::Existing(), nullptr);
    struct Row {
        const char *phone, *code, *pwd, *tip;
    } rows[] = {
        {"139000000", "2468", "new_pw2", "手机号码非法"},
        {"13900000000", "246", "new_pw2", "验证码格式有误"},
        {"13900000000", "24a8", "new_pw2", "验证码格式有误"},
        {"13900000000", "2468", "new", "密码不符合要求，请使用6-12位数字或字母"},
        {"13900000000", "2468", "new pw2", "密码不符合要求，请使用6-12位数字或字母"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tip);
        Type(kReset + "QN_Reset_PhoneItem/Input", r.phone);
        Type(kReset + "QN_Reset_CaptchaItem/Input", r.code);
        Type(kReset + "QN_Reset_PwdItem/Input", r.pwd);
        Click(kReset + "QN_Reset_ResetBt");
        EXPECT_EQ(QNTips::Showing(), r.tip);
        TipsGone();
    }
    EXPECT_EQ(server.Count(), 0u) << "nothing sent";
    Type(kReset + "QN_Reset_PhoneItem/Input", "13900000000");
    Click(kReset + "QN_Reset_PhoneItem/CaptchaBT");
    ASSERT_TRUE(Answered("code"));
    EXPECT_EQ(account.Of("code").back().query, "type=pwdcode&phone=13900000000");
    TipsGone();
    Type(kReset + "QN_Reset_CaptchaItem/Input", "2468");
    Type(kReset + "QN_Reset_PwdItem/Input", "new_pw2");
    Click(kReset + "QN_Reset_ResetBt");
    ASSERT_TRUE(Answered("getpwdbyphone"));
    EXPECT_EQ(QNTips::Showing(), "重置密码成功");
    TipsGone();
    Frames(1);
    EXPECT_EQ(QNResetView::Existing(), nullptr);
    ASSERT_NE(QNLoginView::Existing(), nullptr);
    EXPECT_EQ(TextAt(kLogin + "QN_Login_AccountItem/Input"), "13900000000");
    EXPECT_EQ(TextAt(kLogin + "QN_Login_PwdItem/Input"), "new_pw2");
    EXPECT_EQ(account.AccountMd5("13900000000"), QNEncrypts::md5("new_pw2"));
    EXPECT_EQ(LinesWith("QN Respond"), 0) << "the reset view logs no reply";
}

TEST_F(ScreensTest, AutoLoginWithASavedUserSendsTheLoginWithoutAClick) {
    account.AddAccount("13800000000", QNEncrypts::md5("abc123"));
    Open();
    EXPECT_FALSE(KestSpace::KestPrefsAccess::Has(QNLoginView::kAutoLoginKey));
    engine::Toggle* tog = ToggleAt(kLogin + "QN_Login_AutoLoginTog");
    ASSERT_NE(tog, nullptr);
    ASSERT_TRUE(tog->Press());
    EXPECT_EQ(KestSpace::KestPrefsAccess::Get(QNLoginView::kAutoLoginKey), "1");
    ASSERT_TRUE(tog->Press());
    EXPECT_FALSE(KestSpace::KestPrefsAccess::Has(QNLoginView::kAutoLoginKey)) << "off deletes the entry";
    ASSERT_TRUE(tog->Press());
    Click(kLogin + "QN_Cancel");
    EXPECT_EQ(rec->loginFail, std::vector<std::string>{"登录取消"});
    EXPECT_EQ(QNLoginView::Existing(), nullptr);
    EXPECT_TRUE(account.Of("login").empty());

    QNUtils::saveUser("13800000000", "abc123");
    QNSDKInterface::Instance().login();
    Frames(1);
    EXPECT_TRUE(ToggleAt(kLogin + "QN_Login_AutoLoginTog")->IsOn());
    ASSERT_TRUE(Answered("login"));
    EXPECT_EQ(account.Of("login").back().Param("acc"), "13800000000");
    ASSERT_EQ(rec->loginSuc.size(), 1u);
    EXPECT_EQ(rec->loginSuc[0][0], "13800000000");
}

TEST_F(ScreensTest, ASavedUserWithoutACommaFillsNeitherField) {
    KestSpace::KestPrefsAccess::Set("UserInfo", QNEncrypts::DESEncrypt("13800000000abc123", "pwarhnto"));
    Open();
    EXPECT_EQ(TextAt(kLogin + "QN_Login_AccountItem/Input"), "");
    EXPECT_EQ(TextAt(kLogin + "QN_Login_PwdItem/Input"), "");
}

TEST_F(ScreensTest, AFailedLoginLeavesTheViewOpen) {
    account.AddAccount("13800000000", QNEncrypts::md5("abc123"));
    Open();
    Type(kLogin + "QN_Login_AccountItem/Input", "13800000000");
    Type(kLogin + "QN_Login_PwdItem/Input", "wrong_pw");
    Click(kLogin + "QN_Login_LoginBt");
    ASSERT_TRUE(Answered("login"));
    EXPECT_EQ(QNTips::Showing(), "账号或密码错误");
    EXPECT_NE(QNLoginView::Existing(), nullptr);
    EXPECT_TRUE(rec->loginSuc.empty());
    EXPECT_FALSE(KestSpace::KestPrefsAccess::Has("UserInfo"));
    server.status500 = true;
    Click(kLogin + "QN_Login_LoginBt");
    ASSERT_TRUE(Answered("login", 2));
    EXPECT_EQ(QNTips::Showing(), "网络请求出错！");
    EXPECT_EQ(LinesWith("QN Respond Err: "), 1);
    EXPECT_NE(QNLoginView::Existing(), nullptr);
    server.status500 = false;
}

TEST_F(ScreensTest, TabMovesTheFocusOverTheFieldsAndWraps) {
    Open();
    engine::InputField* acc = Field(kLogin + "QN_Login_AccountItem/Input");
    engine::InputField* pwd = Field(kLogin + "QN_Login_PwdItem/Input");
    ASSERT_TRUE(acc && pwd);
    std::vector<engine::InputField*> order;
    for (int i = 0; i < 3; ++i) {
        engine::InputFrame down, up;
        down.down = {engine::KeyCode::Tab};
        up.up = {engine::KeyCode::Tab};
        engine::Input::Play({down, up});
        Frames(2);
        order.push_back(QNUtils::GetFocusInput({acc, pwd}));
    }
    EXPECT_EQ(order, (std::vector<engine::InputField*>{acc, pwd, acc}));
}

}  // namespace
}  // namespace qn_test
