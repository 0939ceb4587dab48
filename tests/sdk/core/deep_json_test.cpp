// Hostile nesting at every SDK site that reads a JSON text from outside: the reply envelope, the
// log's redaction, the native result bridge and the game-side relay refuse 100,000 nested arrays
// (and objects) with one short line and go on; values within the bound still read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/messages.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_bridge.h"
#include "sdk/core/sdk_manager.h"

namespace {

using namespace KestSpace;

constexpr int kHostileLevels = 100000;

std::string NestedArrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
std::string NestedObjects(int levels) {
    std::string out;
    for (int i = 0; i < levels; ++i) out += "{\"a\":";
    return out + "0" + std::string(levels, '}');
}
std::string DeepEnvelope(const std::string& data) { return R"({"status": 1, "msg": "ok", "data": {"x": )" + data + "}}"; }

// The hostile texts: bare, as a reply's data, and as a native message's code.
struct HostileText {
    const char* what;
    std::string text;
};
std::vector<HostileText> HostileTexts() {
    return {{"arrays", NestedArrays(kHostileLevels)},
            {"objects", NestedObjects(kHostileLevels)},
            {"arrays in a reply's data", DeepEnvelope(NestedArrays(kHostileLevels))},
            {"arrays as a native message's code", R"({"code": )" + NestedArrays(kHostileLevels) + R"(, "msg": "m"})"}};
}

struct LineRecorder : LoggerUtility {
    std::vector<std::string> lines;
    void Debug(const std::string& m) override { lines.push_back(m); }
    void Info(const std::string& m) override { lines.push_back(m); }
    void Warning(const std::string& m) override { lines.push_back(m); }
    void Error(const std::string& m) override { lines.push_back(m); }
};

struct ResultCounter : KestSDKListener {
    int results = 0;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestResult&) override { ++results; }
};

class DeepJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        native_sdk::NativeSdk::Reset();
        KestListenerHandler::Instance().Clear();
        Log::enable = true;
    }
    void TearDown() override {
        QuarnCore::Log::Init(nullptr);
        engine::Engine::Reset();
        native_sdk::NativeSdk::Reset();
        KestListenerHandler::Instance().Clear();
        Log::enable = false;
        engine::Console::Reset();
    }
    // The console's error lines; each of them short (none carries the hostile text).
    static std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        return out;
    }
};

TEST_F(DeepJsonTest, TheEnvelopeRefusesDeepRepliesWithOneLineNamingTheRequest) {
    for (const HostileText& d : HostileTexts()) {
        SCOPED_TRACE(d.what);
        engine::Console::Clear();
        KestNetworkBean bean;
        {
            const KestNetworkBean::ReplyScope scope("POST https://sdk.test/svc/login_three_url");
            bean = KestNetworkBean::Parse(d.text);
        }
        EXPECT_EQ(bean.GetStatus(), 0);
        EXPECT_FALSE(bean.IsSuccess());
        EXPECT_EQ(bean.GetMsg(), "数据解析错误");
        ASSERT_TRUE(bean.GetData().has_value());
        EXPECT_TRUE(bean.GetData()->empty());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("KestNetworkBean: the reply of POST https://sdk.test/svc/login_three_url can't be read: "
                                  "nested deeper than 256 levels at byte ", 0),
                  0u)
            << errors[0];
        EXPECT_LT(errors[0].size(), 200u);
    }
    // Within the bound a reply reads: 254 levels below "data" and "x" make 256.
    engine::Console::Clear();
    const KestNetworkBean ok = KestNetworkBean::Parse(DeepEnvelope(NestedArrays(254)));
    EXPECT_TRUE(ok.IsSuccess());
    ASSERT_TRUE(ok.GetData().has_value());
    EXPECT_TRUE(ok.GetData()->at("x").is_array());
    EXPECT_TRUE(Errors().empty());
    // Outside every scope the line says "a reply".
    (void)KestNetworkBean::Parse(DeepEnvelope(NestedArrays(255)));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("KestNetworkBean: a reply can't be read: nested deeper than 256 levels at byte 295", 0), 0u)
        << Errors()[0];
}

TEST_F(DeepJsonTest, RedactionTakesDeepTextsAsFreeTextAndStillHidesSecrets) {
    for (const HostileText& d : HostileTexts()) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(Log::Redact(d.text).size(), d.text.size()) << "nothing to hide: the text as it was";
    }
    const std::string deepWithSecret = R"({"kest_token": "s3cr3t-value", "x": )" + NestedArrays(kHostileLevels) + "}";
    const std::string out = Log::Redact(deepWithSecret);
    EXPECT_EQ(out.find("s3cr3t-value"), std::string::npos);
    EXPECT_NE(out.find(R"("kest_token": "***")"), std::string::npos);
    // A JSON text nested in a string value gets only the levels left below the string: a deep one
    // inside is free text, and the secrets next to it are hidden still.
    const nlohmann::ordered_json inner = {{"ticket", "t1ck3t"}, {"d", nlohmann::ordered_json::array()}};
    std::string nested = inner.dump();
    nested.insert(nested.size() - 2, NestedArrays(kHostileLevels));  // [] becomes [[[...]]] with the deep arrays
    const std::string outer = nlohmann::ordered_json{{"payload", nested}, {"password", "pw"}}.dump();
    const std::string redacted = Log::Redact(outer);
    EXPECT_EQ(redacted.find("t1ck3t"), std::string::npos);
    EXPECT_EQ(redacted.find("\"pw\""), std::string::npos);
    // Within the bound, still as a value.
    EXPECT_EQ(Log::Redact(R"({"a": [[{"sign": "x"}]]})"), R"({"a":[[{"sign":"***"}]]})");
}

TEST_F(DeepJsonTest, TheBridgeDropsADeepNativeResultWithOneShortLine) {
    ResultCounter l;
    KestListenerHandler::Instance().SetInterceptor(
        KestListenerHandler::Interceptor([](const KestResult& r) { return KestListenerHandler::Interception{true, r}; }));
    KestListenerHandler::Instance().SetListener(&l);
    KestSDKBridge::GetInstance();
    for (const HostileText& d : HostileTexts()) {
        SCOPED_TRACE(d.what);
        engine::Console::Clear();
        engine::Messages::Send(KestSDKBridge::kObjectName, "OnAndroidResult", d.text);
        engine::Engine::RunFrame(0.02f);
        engine::Engine::RunFrame(0.02f);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("KestSDKBridge: native result dropped (nested deeper than 256 levels at byte ", 0), 0u)
            << errors[0];
        EXPECT_LT(errors[0].size(), 200u);
    }
    EXPECT_EQ(l.results, 0);
    // A message of 250 levels under its code is JSON, only its code is no integer.
    engine::Console::Clear();
    engine::Messages::Send(KestSDKBridge::kObjectName, "OnAndroidResult", R"({"code": )" + NestedArrays(250) + R"(, "msg": "m"})");
    engine::Engine::RunFrame(0.02f);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("the code is not an integer"), std::string::npos) << Errors()[0];
    KestListenerHandler::Instance().RemoveListener(&l);
}

TEST_F(DeepJsonTest, TheRelayWarnsOfADeepResultWithoutPrintingIt) {
    auto logger = std::make_shared<LineRecorder>();
    const auto level = QuarnCore::Log::Level.load();
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    QuarnCore::Log::Init(logger);
    auto* m = engine::GameObject::Create("AndroidSDKManager")->AddComponent<SDKManager>();
    for (const HostileText& d : HostileTexts()) {
        SCOPED_TRACE(d.what);
        logger->lines.clear();
        m->OnGetMessage(4242, d.text);  // a code without a handler: the warning shows the data
        m->ParseExtendData(true, d.text);
        ASSERT_EQ(logger->lines.size(), 2u);
        EXPECT_NE(logger->lines[0].find("sdk【4242】未注册，返回信息：(JSON nested deeper than 256 levels at byte "), std::string::npos)
            << logger->lines[0];
        EXPECT_NE(logger->lines[1].find("sdk扩展方法解析失败，返回信息：(JSON nested deeper than 256 levels at byte "), std::string::npos)
            << logger->lines[1];
        for (const std::string& line : logger->lines) EXPECT_LT(line.size(), 2000u) << "the 200 KB text is not in it (a stack is)";
    }
    // Within the bound the text is shown, its tokens emptied.
    EXPECT_EQ(SDKManager::ForLog(R"({"login_token": "t", "a": [[1]]})"), R"({"login_token":"","a":[[1]]})");
    QuarnCore::Log::Level = level;
}

}  // namespace
