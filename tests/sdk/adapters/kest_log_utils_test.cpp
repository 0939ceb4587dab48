// The SDK log and the general utilities: their edge cases as one table of (call, result, console
// lines), on a fixed local time and without the device's system log (as off Android), and the
// system log copy once the native stand-in offers its class.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/transform.h"
#include "platform/native_sdk/native_sdk.h"
#include "platform/native_sdk/system_log.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_listener_handler.h"
#include "tests/sdk/kest_builtin_resources.h"

namespace kest_log_utils_test {

using KestSpace::KestUtils;
using KestSpace::Log;
using native_sdk::SystemLog;
using LT = engine::LogType;
using Dict = KestUtils::Dict;
namespace fs = std::filesystem;

// One console entry reduced to what the tests compare, its severity and its text, so that whole
// lists can be checked with a single EXPECT_EQ.
struct Line {
    LT type;
    std::string text;
    bool operator==(const Line& o) const { return type == o.type && text == o.text; }
};

// GoogleTest finds this operator through the namespace of Line and uses it when a comparison
// fails. PrintToString quotes and escapes the text, so the closing "\r\n" of an SDK line can be
// seen in the message.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "(" << static_cast<int>(l.type) << ") " << testing::PrintToString(l.text);
}

// An interceptor that delivers everything, and an event listener recording what arrives.
struct Results : KestSpace::KestListenerHandler::IEvent {
    std::vector<std::string> got;
    // Joins code and text, as in "1302 GetGameNotices ...", so that one comparison covers both.
    void OnEvent(const KestSpace::KestResult& r) override { got.push_back(std::to_string(r.code) + " " + r.DataText()); }
    KestSpace::KestListenerHandler::Interception Pass(const KestSpace::KestResult& r) { return {true, r}; }
};

// Fails inside the delivery of a result, to show that the caller who reported it still gets its
// answer.
struct ThrowingEvent : KestSpace::KestListenerHandler::IEvent {
    void OnEvent(const KestSpace::KestResult&) override { throw std::runtime_error("listener fault"); }
};

class KestLogUtilsTest : public ::testing::Test {
protected:
    fs::path dir;
    // The log switch, the clock, the console and the handler are shared by the whole process, so
    // each is set to a known state here. After NativeSdk::Reset() the system log is absent, which
    // the two-line form of TextLine() relies on; a test that wants it calls
    // SystemLog::SetPresent(true).
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        native_sdk::NativeSdk::Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
        // The clock stands still at 07:08:09 and 250 milliseconds. Every line therefore carries
        // the same time, and the expected texts can be constants.
        engine::LocalTime::SetClock(std::make_shared<engine::ManualLocalClock>(engine::LocalDateTime{2024, 3, 5, 7, 8, 9, 250}));
        Log::EnableLog(true);
        // The process id is part of the folder name, so test processes running at the same time do
        // not share or delete each other's files.
        dir = fs::temp_directory_path() / ("qn_kest_log_utils_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Several rows turn the switch off and on again themselves; this restores it even if one
        // of them throws in between.
        Log::EnableLog(true);
        engine::LocalTime::Reset();
        native_sdk::NativeSdk::Reset();
        KestSpace::KestListenerHandler::Instance().Clear();
        engine::Engine::Reset();
        engine::Console::Reset();
        // With an error code remove_all() reports a failure there and does not throw, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::vector<Line> ConsoleLines() {
        std::vector<Line> out;
        for (const auto& e : engine::Console::Entries()) out.push_back({e.type, e.text});
        return out;
    }
};

// The fixed clock as the log writes it: month, day and hour are padded to two digits, the 250
// milliseconds are left out, and one blank follows the bracket.
constexpr const char* kTime = "[2024-03-05 07:08:09] ";
// The two console lines of one SDK text line where the system log is missing.
std::vector<Line> TextLine(LT type, const std::string& message) {
    // The notice comes first and has the severity Log whatever the severity of the message; only
    // the second line carries the given type. The tag is part of the console text, and "\r\n" ends
    // it.
    return {{LT::Log, SystemLog::kNotAvailable}, {type, std::string("KestSDKLog:") + kTime + message + "\r\n"}};
}

TEST_F(KestLogUtilsTest, EdgeCases) {
    // The SDK's texts, so that the results these rows report are localised without a line of their own.
    kest_test::BuiltinResources res;
    kest_test::MemoryPrefs prefs;
    res.Write({kest_test::BuiltinResources::Table(kest_test::DemoLocalizationTable())});
    // Drops texts an earlier test may have loaded, so that the next call reads the table just
    // written. The lines that loading writes do no harm, because the console is cleared before
    // each row.
    KestSpace::KestLocalizationManager::ClearTables();
    KestSpace::KestLocalizationManager::GetInstance();  // loads the table
    // A form of three fields for the focus rows.
    engine::GameObject* form = engine::GameObject::Create("form");
    // The focus rows need an event system to hold the selected field, so one is added before the
    // fields are made.
    form->AddComponent<engine::EventSystem>();
    std::vector<engine::InputField*> fields;
    for (const char* name : {"account", "password", "code"}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(form->GetTransform(), false);
        fields.push_back(go->AddComponent<engine::InputField>());
    }
    // Asks through GetFocusInput() and turns a null answer into "none", which lets the focus rows
    // compare names.
    auto focused = [&] {
        engine::InputField* f = KestUtils::GetFocusInput(fields);
        return f ? f->GetGameObject()->Name() : std::string("none");
    };
    // Shared by several rows through references. The first IsInvalid row expects no result in it
    // yet, so it has to stay ahead of the row that reports code 1302.
    Results results;
    auto& handler = KestSpace::KestListenerHandler::Instance();
    const std::string small = (dir / "abc.txt").string();
    std::ofstream(small, std::ios::binary) << "abc";
    const std::string hidden = (dir / ".part").string();
    // The same three bytes as abc.txt, so the digest must be the same too and a leading dot in the
    // name must make no difference.
    std::ofstream(hidden, std::ios::binary) << "abc";
    const std::string missing = (dir / "missing.bin").string();
    const std::string big = (dir / "big.bin").string();
    std::ofstream(big, std::ios::binary) << std::string(200001, 'z');  // past one read buffer

    // One call with its expected answer and the full list of console lines it may write. An empty
    // list is a check as well: the call must stay silent.
    struct Row {
        const char* what;
        std::function<std::string()> run;
        // Some rows pack several answers into one text. In "TFF" for isIn(), "B" is found in the
        // list, "A" does not match "a", and the empty text is not in an empty list.
        std::string result;
        std::vector<Line> console;
    };
    // Turns a failure into text, its kind and then its message, so that a call expected to throw
    // fits the same table. A call that returns gives "no failure", which no row expecting an
    // exception can match.
    auto throws = [](const std::function<void()>& f) -> std::string {
        try {
            f();
            return "no failure";
        } catch (const core::ArgumentNullException& e) {
            return std::string("ArgumentNullException: ") + e.what();
        } catch (const std::exception& e) {
            return core::KindNameOf(e) + ": " + e.what();
        }
    };
    // The rows run in this order, and some build on the one before: the focus goes from none to
    // "account" to "password". The Join rows show one trailing slash taken off the base and one
    // put before each part: "a/" with b and c gives "a/b/c", "a//" with b keeps a slash and gives
    // "a//b", and "a" with "/b" gives "a//b" because the part is not trimmed.
    const std::vector<Row> rows{
        // The log.
        {"a text line: the failed system-log call, then the tagged line", [] { Log::i("hello"); return ""; }, "",
         TextLine(LT::Log, "hello")},
        {"trace at the information severity", [] { Log::t("tr"); return ""; }, "", TextLine(LT::Log, "tr")},
        {"warn as a warning", [] { Log::w("careful"); return ""; }, "", TextLine(LT::Warning, "careful")},
        {"fatal as an error", [] { Log::f("end"); return ""; }, "", TextLine(LT::Error, "end")},
        {"a secret is hidden in the line", [] { Log::i("url?a=1&kest_token=T0K"); return ""; }, "",
         TextLine(LT::Log, "url?a=1&kest_token=***")},
        {"a level outside 0..4 reaches no console", [] { Log::Write("odd", static_cast<Log::LogType>(7)); return ""; }, "",
         {{LT::Log, SystemLog::kNotAvailable}}},
        {"Log.e with the switch off still writes", [] { Log::EnableLog(false); Log::e("boom"); Log::EnableLog(true); return ""; }, "",
         TextLine(LT::Error, "boom")},
        {"Log.i, Log.t, Log.w and Log.f with the switch off write nothing",
         [] {
             // Log::e is absent from this row because errors are written even with the switch off,
             // as the row before shows. The switch goes back on before returning, since the next
             // row needs it.
             Log::EnableLog(false);
             Log::i("a"), Log::t("b"), Log::w("c"), Log::f("d");
             // The overload for exceptions follows the switch for Log::f as well.
             Log::f(std::runtime_error("e"));
             Log::EnableLog(true);
             return "";
         },
         "", {}},
        {"an exception given to Log.w: unchanged at the information severity, no tag or time",
         [] { Log::w(std::runtime_error("bad token=abc")); return ""; }, "", {{LT::Log, "std::runtime_error: bad token=***"}}},
        {"an exception given to Log.e with the switch off", [] { Log::EnableLog(false); Log::e(std::runtime_error("x")); Log::EnableLog(true); return ""; },
         "", {{LT::Log, "std::runtime_error: x"}}},
        // Paths.
        {"join a/ with b and c", [] { return KestUtils::Join("a/", {"b", "c"}); }, "a/b/c", {}},
        {"join a// with b", [] { return KestUtils::Join("a//", {"b"}); }, "a//b", {}},
        {"join a with /b", [] { return KestUtils::Join("a", {"/b"}); }, "a//b", {}},
        {"join with no parts", [] { return KestUtils::Join("a/", {}); }, "a", {}},
        {"ToUrl", [] { return KestUtils::ToUrl("C:\\a\\b/c"); }, "C:/a/b/c", {}},
        {"ToLocalPath", [] { return KestUtils::ToLocalPath("\\\\x"); }, "//x", {}},
        {"isIn compares exactly", [] { return std::string(KestUtils::isIn({"a", "B"}, "B") ? "T" : "F") + (KestUtils::isIn({"a"}, "A") ? "T" : "F") + (KestUtils::isIn({}, "") ? "T" : "F"); },
         "TFF", {}},
        // The identity card.
        {"seventeen digits then a lower-case x", [] { return std::string(KestUtils::checkIdCard("11010519491231002x") ? "T" : "F"); }, "F", {}},
        {"seventeen digits then an upper-case X", [] { return std::string(KestUtils::checkIdCard("11010519491231002X") ? "T" : "F"); }, "T", {}},
        // Base64.
        {"Base64 of YWJj", [] { return KestUtils::Base64Decode("YWJj"); }, "abc", {}},
        {"Base64 of YWI padded to four", [] { return KestUtils::Base64Decode("YWI"); }, "ab", {}},
        {"Base64 with a minus", [] { return KestUtils::Base64Decode("YW-j"); }, "", {{LT::Error, "Base64Decode: the input is not valid Base64"}}},
        {"Base64 with an underscore", [] { return KestUtils::Base64Decode("YW_j"); }, "", {{LT::Error, "Base64Decode: the input is not valid Base64"}}},
        // Parameter checks.
        {"IsInvalid of an empty text with code 0: the message, true, no result",
         [&] { return std::to_string(KestUtils::IsInvalid("Pay", 0, "id", std::string(""))) + " " + std::to_string(results.got.size()); },
         "1 0", {{LT::Error, "Pay 传入了无效的 id 值，id=    。"}}},
        {"IsInvalid of none: no full stop", [] { return std::to_string(KestUtils::IsInvalid("Pay", 0, "id", std::nullopt)); }, "1",
         {{LT::Error, "Pay 传入了无效的 id 值，id=null"}}},
        {"IsInvalid of a and an empty text",
         [] {
             // One empty element makes the whole list invalid, and the message then shows the good
             // value "a" along with it.
             std::vector<core::NullableString> v{std::string("a"), std::string("")};
             return std::to_string(KestUtils::IsInvalid("GetServer", 0, "ids", &v));
         },
         "1", {{LT::Error, "GetServer 传入了无效的 ids 值，ids=values - a，，    。"}}},
        {"IsInvalid of an empty list is valid",
         [] {
             // A list without elements has no empty one among them, so it passes, although an
             // empty text given by itself does not.
             std::vector<core::NullableString> v;
             return std::to_string(KestUtils::IsInvalid("GetServer", 0, "ids", &v));
         },
         "0", {}},
        {"IsInvalid with a code reports the message as that result",
         [&] {
             // A result reaches the listener only with an interceptor that lets it through and a
             // registration for its code, so both are set for 1302 before the call.
             handler.SetInterceptor(KestSpace::KestListenerHandler::Interceptor::Bind(&results, &Results::Pass));
             handler.SetEventListener(&results, {1302});
             const bool invalid = KestUtils::IsInvalid("GetGameNotices", 1302, "langCode", std::nullopt);
             // The handler keeps pointers to objects of this test. Clearing it here also stops
             // later rows from adding to results.
             handler.Clear();
             return std::to_string(invalid) + " " + (results.got.empty() ? "" : results.got.back());
         },
         "1 1302 GetGameNotices 传入了无效的 langCode 值，langCode=null",
         {{LT::Error, "GetGameNotices 传入了无效的 langCode 值，langCode=null"}}},
        {"IsInvalid whose report fails still answers true",
         [&] {
             // Lives only inside this lambda, so handler.Clear() has to run before the return.
             ThrowingEvent thrower;
             handler.SetInterceptor(KestSpace::KestListenerHandler::Interceptor::Bind(&results, &Results::Pass));
             handler.SetEventListener(&thrower, {1302});
             // The expected lines show the order: the message is written first, then the
             // listener's failure is caught and written as an error, and the answer is still 1.
             const bool invalid = KestUtils::IsInvalid("GetGameNotices", 1302, "langCode", std::string(""));
             handler.Clear();
             return std::to_string(invalid);
         },
         "1", {{LT::Error, "GetGameNotices 传入了无效的 langCode 值，langCode=    。"}, {LT::Error, "listener fault"}}},
        {"checkNotNullParameter with a name", [&] { return throws([] { KestUtils::checkNotNullParameter(nullptr, "payInfo"); }); },
         "ArgumentNullException: Value cannot be null. (Parameter 'payInfo')", {}},
        {"checkNotNullParameter without a name", [&] { return throws([] { KestUtils::checkNotNullParameter(nullptr); }); },
         "ArgumentNullException: Value cannot be null.", {}},
        {"checkNotNullParameter of a value", [&] { int v = 0; return throws([&] { KestUtils::checkNotNullParameter(&v); }); }, "no failure", {}},
        // Dictionaries.
        {"SafetyGetDictValue with no dictionary", [] { return KestUtils::SafetyGetDictValue(nullptr, "k").dump(); }, "\"\"", {}},
        {"GetValueFromDic of a missing key writes an SDK error", [] { return KestUtils::GetValueFromDic(Dict{{"a", 1}}, "k"); }, "",
         TextLine(LT::Error, "k不存在！请注意！")},
        {"GetValueFromDic of a missing key with the switch off", [] { Log::EnableLog(false); auto v = KestUtils::GetValueFromDic(Dict::object(), "k"); Log::EnableLog(true); return v; },
         "", TextLine(LT::Error, "k不存在！请注意！")},
        // Input fields.
        {"no field focused", focused, "none", {}},
        {"SwitchFocus with none focused activates the first", [&] { KestUtils::SwitchFocus(fields); return focused(); }, "account", {}},
        {"SwitchFocus moves to the next", [&] { KestUtils::SwitchFocus(fields); return focused(); }, "password", {}},
        {"SwitchFocus with the last focused wraps to the first", [&] { fields[2]->ActivateInputField(); KestUtils::SwitchFocus(fields); return focused(); }, "account", {}},
        {"ClearInputFeilds empties every field",
         [&] {
             // Puts text in all three fields first, so that empty fields afterwards are the work
             // of ClearInputFeilds(). The closing "|" stays as the only character of the joined
             // result.
             for (auto* f : fields) f->SetText("typed");
             KestUtils::ClearInputFeilds(fields);
             return fields[0]->GetText() + fields[1]->GetText() + fields[2]->GetText() + "|";
         },
         "|", {}},
        // File digests.
        {"MD5 of a file", [&] { return KestUtils::GetMD5HashFromFile(small, false); }, "900150983cd24fb0d6963f7d28e17f72", {}},
        {"MD5 of a file, upper-case", [&] { return KestUtils::GetMD5HashFromFile(small, true); }, "900150983CD24FB0D6963F7D28E17F72", {}},
        {"MD5 of a file whose name begins with a dot", [&] { return KestUtils::GetMD5HashFromFile(hidden); }, "900150983cd24fb0d6963f7d28e17f72", {}},
        {"MD5 of a file read to its end", [&] { return KestUtils::GetMD5HashFromFile(big) == KestUtils::MD5(std::string(200001, 'z')) ? "same" : "differs"; },
         "same", {}},
        {"MD5 of a missing file", [&] { return throws([&] { KestUtils::GetMD5HashFromFile(missing); }); },
         "Exception: GetMD5HashFromFile() fail,error:cannot open " + missing + ": No such file or directory", {}},
        {"MD5 of a folder", [&] { return throws([&] { KestUtils::GetMD5HashFromFile(dir.string()); }); },
         "Exception: GetMD5HashFromFile() fail,error:cannot read " + dir.string() + ": Is a directory", {}},
        {"SHA-1 of a file", [&] { return KestUtils::GetSHA1(small); }, "a9993e364706816aba3e25717850c26c9cd0d89d", {}},
        {"SHA-1 of a missing file", [&] { return KestUtils::GetSHA1(missing); }, "",
         {{LT::Log, "GetSHA1: cannot open " + missing + ": No such file or directory"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Removes what the set-up and the row before have written, so each row is compared with
        // its own lines alone.
        engine::Console::Clear();
        EXPECT_EQ(row.run(), row.result);
        // Compares number, order, severity and text at once. As an EXPECT it lets the remaining
        // rows run after a mismatch, and SCOPED_TRACE names the row that failed.
        EXPECT_EQ(ConsoleLines(), row.console);
    }
}

// With the device's system log present a text line goes there only; once the class is gone the
// next line fails over to the console, and the line after finds the class again.
TEST_F(KestLogUtilsTest, TheSystemLogTakesTextLinesWhileItIsThere) {
    // Has to come before the first line is logged, because SetUp() leaves the system log absent.
    SystemLog::SetPresent(true);
    Log::i("one");
    Log::t("two");
    Log::w("three password=pw");
    Log::e("four");
    Log::f("five");
    // While the system log takes a line, the console gets neither the line nor the notice.
    EXPECT_TRUE(ConsoleLines().empty());
    const auto lines = SystemLog::Lines();
    // Stops here on any other count, because the loop below indexes both arrays of five by
    // position.
    ASSERT_EQ(lines.size(), 5u);
    // The log's five calls use four methods of the system log's class: Log::t goes to "d", and
    // Log::f shares "e" with Log::e.
    const char* methods[] = {"i", "d", "w", "e", "e"};
    const char* texts[] = {"one", "two", "three password=***", "four", "five"};
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].method, methods[k]);
        // The tag is passed separately here, so the text starts with the time; on the console both
        // stand in one line.
        EXPECT_EQ(lines[k].tag, "KestSDKLog:");
        EXPECT_EQ(lines[k].text, kTime + std::string(texts[k]) + "\r\n");
    }
    // Exceptions take another path, to the console at the severity Log, without tag or time, even
    // while the system log is there.
    Log::w(std::runtime_error("not a text"));
    EXPECT_EQ(SystemLog::Lines().size(), 5u) << "no copy of an exception";
    EXPECT_EQ(ConsoleLines(), (std::vector<Line>{{LT::Log, "std::runtime_error: not a text"}}));

    engine::Console::Clear();
    // Takes the class away between two lines. "gone" then falls back to the console with the
    // notice ahead of it, and nothing is added to the system log for it.
    SystemLog::SetPresent(false);
    Log::i("gone");
    SystemLog::SetPresent(true);
    // The class is looked for again after a failure: "back" reaches the system log, and the
    // console still holds just the two lines of "gone".
    Log::i("back");
    EXPECT_EQ(ConsoleLines(), TextLine(LT::Log, "gone"));
    EXPECT_EQ(SystemLog::Lines().back().text, kTime + std::string("back\r\n"));
    // A level without a method of its own still returns true and is written through "i".
    EXPECT_TRUE(KestUtils::PrintLogOnNative(99, "T", "any other level"));
    EXPECT_EQ(SystemLog::Lines().back().method, "i");
}

// Lines from several threads: each text line's two console lines stay together.
TEST_F(KestLogUtilsTest, LinesFromSeveralThreadsStayWhole) {
    // Four threads with 200 lines each make 800 calls. SetUp() left the system log absent, so each
    // call writes two console lines, 1600 in all.
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The thread number t is captured by value, since the loop outside goes on changing
            // its own variable while the threads run.
            for (int n = 0; n < kLines; ++n) Log::i("thread " + std::to_string(t) + " line " + std::to_string(n));
        });
    // All writers must have finished before the console is read, or the count below would depend
    // on timing.
    for (auto& th : threads) th.join();
    const auto lines = ConsoleLines();
    // Ends the test on a wrong count. An even number of lines also keeps the k + 1 in the loop
    // within range.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * kThreads * kLines));
    // Steps through the list in pairs, the notice and then its text line. A line of another thread
    // between the two would put a text where a notice belongs, or the reverse.
    for (std::size_t k = 0; k < lines.size(); k += 2) {
        EXPECT_EQ(lines[k].text, SystemLog::kNotAvailable);
        // rfind() with position 0 finds the prefix only at the very start of the line. The rest is
        // left open, because the order among the threads is not fixed.
        EXPECT_EQ(lines[k + 1].text.rfind(std::string("KestSDKLog:") + kTime + "thread ", 0), 0u) << lines[k + 1].text;
    }
}

}  // namespace kest_log_utils_test
