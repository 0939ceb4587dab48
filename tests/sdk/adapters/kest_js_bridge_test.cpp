// The web bridge: page messages as a table (the message, the callback or console line it gives), the
// ids it hands out, and a page script on the stand-in that answers the calls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/messages.h"
#include "platform/js_host/js_host.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/kest_log.h"

namespace {

using namespace KestSpace;
using js_host::JsHost;
using engine::LogType;

// One callback run: which id's callback, with what.
struct Delivery {
    int id;
    std::optional<Error> error;
    core::NullableString args;
    bool operator==(const Delivery&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Delivery& r) {
    os << "{" << r.id << ", ";
    if (r.error) os << r.error->ToString();
    else os << "no error";
    return os << ", " << r.args.value_or("(null)") << "}";
}

class KestJsBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::enable = true;
        KestJsBridgeCore::Clear();
        JsHost::Reset();
        KestJsBridge::Init();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestJsBridgeCore::Clear();
        JsHost::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // Three calls waiting for their answers: ids 1, 2 and 3, each recording into `runs`.
    void ThreeCalls() {
        for (int want = 1; want <= 3; ++want) {
            const int id = KestJsBridgeCore::SetCallback(
                [this, want](const std::optional<Error>& e, const core::NullableString& a) { runs.push_back({want, e, a}); });
            ASSERT_EQ(id, want);
        }
    }
    static void Page(const char* method, const std::string& msg) {
        ASSERT_TRUE(engine::Messages::Send(KestJsBridgeCore::kObjectName, method, msg));
    }
    static bool Logged(LogType type, const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<Delivery> runs;
};

const char* kCastErr = "Unable to cast the member \"err\" (object) to text.";
const char* kCastArgs = "Unable to cast the member \"args\" (number) to text.";
const char* kAnswerError = "KestSDK--OnJsCallbackMessage, error: ";

TEST_F(KestJsBridgeTest, EachAnswerReachesItsCallbackOnceOrEndsInAConsoleLine) {
    struct Row {
        const char* name;
        std::vector<std::string> messages;  // sent in order
        std::vector<Delivery> expected;
        LogType lineType;
        std::string line;  // a console line holding this ("" : only the message's own info line)
    };
    const std::vector<Row> rows{
        {"id 1 with args ok", {R"({"id":1,"args":"ok"})"}, {{1, std::nullopt, "ok"}}, LogType::Log,
         "KestSDK--OnJsCallbackToEngine, message: {\"id\":1,\"args\":\"ok\"}"},
        {"the same answer again does nothing", {R"({"id":1,"args":"ok"})", R"({"id":1,"args":"ok"})"},
         {{1, std::nullopt, "ok"}}, LogType::Log, ""},
        {"err holding an error object", {R"({"id":2,"err":"{\"errCode\":\"7\",\"errMsg\":\"bad\"}"})"},
         {{2, Error(7, std::string("bad")), std::nullopt}}, LogType::Log, ""},
        {"err as plain text", {R"({"id":2,"err":"timeout"})"}, {{2, Error(0, std::string("timeout")), std::nullopt}},
         LogType::Log, ""},
        {"an errCode that is no integer reads as 0", {R"({"id":2,"err":"{\"errCode\":\"x\",\"errMsg\":\"bad\"}"})"},
         {{2, Error(0, std::string("bad")), std::nullopt}}, LogType::Log, ""},
        {"err holding an object without errMsg is its text", {R"({"id":2,"err":"{\"errCode\":7}"})"},
         {{2, Error(0, std::string("{\"errCode\":7}")), std::nullopt}}, LogType::Log, ""},
        {"err a nested object: the cast fails", {R"({"id":3,"err":{"errCode":"7","errMsg":"bad"}})"},
         {{3, Error(9999, std::string(kCastErr)), "Parameter parsing failed"}}, LogType::Warning, kCastErr},
        {"args a number: the cast fails", {R"({"id":1,"args":5})"},
         {{1, Error(9999, std::string(kCastArgs)), "Parameter parsing failed"}}, LogType::Warning, kCastArgs},
        {"err and args null", {R"({"id":1,"err":null,"args":null})"}, {{1, std::nullopt, std::nullopt}}, LogType::Log, ""},
        {"no id", {R"({"args":"ok"})"}, {}, LogType::Error,
         std::string(kAnswerError) + "Exception: The given key 'id' was not present in the message."},
        {"a JSON array", {"[1,2]"}, {}, LogType::Error, std::string(kAnswerError) + "InvalidCastException: The message is not a JSON object."},
        {"an id that is text", {R"({"id":"1","args":"ok"})"}, {}, LogType::Error, "The member \"id\" is not a JSON integer."},
        {"an id that is a real number", {R"({"id":1.0,"args":"ok"})"}, {}, LogType::Error, "The member \"id\" is not a JSON integer."},
        {"no JSON at all", {R"({"id":1,"args":)"}, {}, LogType::Error, kAnswerError},
        {"an id never handed out", {R"({"id":9,"args":"ok"})", R"({"id":0})", R"({"id":-1})"}, {}, LogType::Log, ""},
        {"an id beyond 32 bits keeps its low 32 bits", {R"({"id":4294967298,"args":"ok"})"}, {{2, std::nullopt, "ok"}},
         LogType::Log, ""},
        {"a token in the answer reaches the callback, not the console", {R"({"id":1,"args":"{\"kest_token\":\"tk-1\"}"})"},
         {{1, std::nullopt, R"({"kest_token":"tk-1"})"}}, LogType::Log, "OnJsCallbackToEngine, message: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KestJsBridgeCore::Clear();
        engine::Console::Clear();
        runs.clear();
        ThreeCalls();
        for (const std::string& m : row.messages) Page("OnJsCallbackMessage", m);
        EXPECT_EQ(runs, row.expected);
        EXPECT_EQ(KestJsBridgeCore::PendingCallbacks(), 3 - row.expected.size());
        if (!row.line.empty()) {
            EXPECT_TRUE(Logged(row.lineType, row.line)) << row.line;
        }
        if (row.expected.empty() && row.lineType == LogType::Log) {
            EXPECT_FALSE(Logged(LogType::Error, kAnswerError));
        }
        for (const auto& e : engine::Console::Entries()) EXPECT_EQ(e.text.find("tk-1"), std::string::npos) << e.text;
    }
}

TEST_F(KestJsBridgeTest, EachCodedMessageReachesTheCodedCallbackOrEndsInAConsoleLine) {
    struct Row {
        const char* name;
        std::string message;
        std::optional<KestResult> expected;
        std::string line;  // an error line holding this ("" for none)
    };
    const std::string invalid = "Invalid Messages are returned from JS, ";
    const std::string failed = "KestSDK--OnJsMessage, error: ";
    const std::vector<Row> rows{
        {"code text and data", R"({"code":"101","data":"INIT_SUC"})", KestResult(101, std::string("INIT_SUC"), Error(0, std::nullopt)), ""},
        {"code number and data null", R"({"code":102,"data":null})", KestResult(102, std::nullopt, Error(0, std::nullopt)), ""},
        {"a nested error", R"({"code":102,"data":"F","error":{"errCode":"5000","errMsg":"fail"}})",
         KestResult(102, std::string("F"), Error(5000, std::string("fail"))), ""},
        {"errCode no integer, errMsg a number", R"({"code":102,"data":"F","error":{"errCode":"x","errMsg":7}})",
         KestResult(102, std::string("F"), Error(0, std::string("7"))), ""},
        {"an error that is no object is no error", R"({"code":102,"data":"F","error":"bad"})",
         KestResult(102, std::string("F"), Error(0, std::nullopt)), ""},
        {"no data", R"({"code":"101"})", std::nullopt, invalid + R"({"code":"101"})"},
        {"a JSON array", "[1]", std::nullopt, invalid + "[1]"},
        {"a code of 1.5", R"({"code":1.5,"data":"x"})", std::nullopt, failed + "FormatException: The code of the message is not an integer: 1.5"},
        {"data that is no text", R"({"code":101,"data":5})", std::nullopt, failed + "InvalidCastException: Unable to cast the member \"data\" (number) to text."},
        {"an error without errCode", R"({"code":102,"data":"F","error":{"errMsg":"m"}})", std::nullopt,
         failed + "Exception: The given key 'errCode' was not present in \"error\"."},
        {"no JSON at all", "code=101", std::nullopt, failed},
    };
    std::vector<KestResult> got;
    KestJsBridge::SetWithCodesMsgCallback([&](const KestResult& r) { got.push_back(r); });
    ThreeCalls();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Console::Clear();
        got.clear();
        Page("OnJsMessage", row.message);
        EXPECT_EQ(got, row.expected ? std::vector<KestResult>{*row.expected} : std::vector<KestResult>{});
        EXPECT_TRUE(Logged(LogType::Log, "KestSDK--OnJsMessage, message: ")) << "the SDK log's line";
        if (row.line.empty()) {
            EXPECT_FALSE(Logged(LogType::Error, ""));
        } else {
            EXPECT_TRUE(Logged(LogType::Error, row.line)) << row.line;
        }
    }
    EXPECT_TRUE(runs.empty()) << "a coded message reaches no answer's callback";
    // A throwing coded callback ends as the failure line; without a callback nothing runs.
    KestJsBridgeCore::SetWithCodesMsgCallback([](const KestResult&) { throw std::runtime_error("game side broke"); });
    Page("OnJsMessage", R"({"code":101,"data":"x"})");
    EXPECT_TRUE(Logged(LogType::Error, failed));
    KestJsBridgeCore::SetWithCodesMsgCallback(nullptr);
    engine::Console::Clear();
    Page("OnJsMessage", R"({"code":101,"data":"x"})");
    EXPECT_FALSE(Logged(LogType::Error, ""));
}

TEST_F(KestJsBridgeTest, WithoutAPageScriptACallOnlyWritesItsWarning) {
    EXPECT_EQ(KestJsBridge::Call("_track", "{\"e\":1}"), std::nullopt);
    EXPECT_TRUE(engine::Console::Contains(LogType::Log, "QNSDK_CS\t\tready to calling js function: _track, args: {\"e\":1}"));
    EXPECT_TRUE(engine::Console::Contains(LogType::Warning, "KestSDK Calling JS: _track, {\"e\":1}, 0"));
    int ran = 0;
    EXPECT_EQ(KestJsBridge::Call("_getInitExtraData", "", [&](const std::optional<Error>&, const core::NullableString&) { ++ran; }),
              std::nullopt);
    EXPECT_TRUE(engine::Console::Contains(LogType::Warning, "KestSDK Calling JS: _getInitExtraData, , 1"));
    EXPECT_EQ(KestJsBridgeCore::SetCallback(nullptr), 2) << "ids go on from the last one";
    EXPECT_EQ(KestJsBridgeCore::PendingCallbacks(), 2u) << "an unanswered call keeps its holder";
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(JsHost::Calls().empty());
}

TEST_F(KestJsBridgeTest, APageScriptAnswersItsCallsThroughTheMainObject) {
    // The page: "_getInitExtraData" answers its callback id a frame later; "_echo" returns its args.
    JsHost::SetPage([](const js_host::PageCall& call) -> std::optional<std::string> {
        if (call.name == "_echo") return call.args;
        if (call.callbackId > 0) {
            nlohmann::json answer{{"id", call.callbackId}, {"args", R"({"isTiShen":false})"}};
            JsHost::Send(KestJsBridgeCore::kObjectName, "OnJsCallbackMessage", answer.dump());
        }
        JsHost::Send(KestJsBridgeCore::kObjectName, "OnJsMessage", R"({"code":101,"data":"INIT_SUC"})");
        return std::nullopt;
    });
    std::vector<KestResult> coded;
    KestJsBridge::SetWithCodesMsgCallback([&](const KestResult& r) { coded.push_back(r); });
    std::vector<Delivery> got;
    KestJsBridge::Call("_getInitExtraData", "{}", [&](const std::optional<Error>& e, const core::NullableString& a) {
        got.push_back({1, e, a});
    });
    EXPECT_EQ(KestJsBridge::QNSDK_Call_JS("_echo", "hello", 0), "hello");
    EXPECT_TRUE(got.empty()) << "the answer comes with the page's message";
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(got, (std::vector<Delivery>{{1, std::nullopt, R"({"isTiShen":false})"}}));
    EXPECT_EQ(coded, (std::vector<KestResult>{KestResult(101, std::string("INIT_SUC"), Error(0, std::nullopt))}));
    ASSERT_EQ(JsHost::Calls().size(), 2u);
    EXPECT_EQ(JsHost::Calls()[0].name, "_getInitExtraData");
    EXPECT_EQ(JsHost::Calls()[0].args, "{}");
    EXPECT_EQ(JsHost::Calls()[0].callbackId, 1);
    EXPECT_FALSE(engine::Console::Contains(LogType::Warning, "KestSDK Calling JS: _getInitExtraData, {}, 1"));
}

TEST_F(KestJsBridgeTest, AThrowingCallbackIsContained) {
    KestJsBridgeCore::SetCallback([](const std::optional<Error>&, const core::NullableString&) {
        throw std::runtime_error("the callback broke");
    });
    int second = 0;
    KestJsBridgeCore::SetCallback([&](const std::optional<Error>&, const core::NullableString&) { ++second; });
    Page("OnJsCallbackMessage", R"({"id":1,"args":"x"})");
    EXPECT_TRUE(Logged(LogType::Warning, "the callback broke"));
    EXPECT_FALSE(Logged(LogType::Error, kAnswerError)) << "a failing callback is no failing message";
    Page("OnJsCallbackMessage", R"({"id":1,"args":"x"})");
    Page("OnJsCallbackMessage", R"({"id":2,"args":"x"})");
    EXPECT_EQ(second, 1);
    EXPECT_EQ(KestJsBridgeCore::PendingCallbacks(), 0u);
    // The object survives a scene load.
    engine::LoadScene("Other");
    engine::Engine::RunFrame(0.1f);
    ASSERT_NE(engine::GameObject::Find(KestJsBridgeCore::kObjectName), nullptr);
    KestJsBridgeCore::SetCallback([&](const std::optional<Error>&, const core::NullableString&) { ++second; });
    Page("OnJsCallbackMessage", R"({"id":3})");
    EXPECT_EQ(second, 2);
}

}  // namespace
