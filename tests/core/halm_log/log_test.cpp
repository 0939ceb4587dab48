/*
 * Drives the static Log facade and checks the exact text that reaches its output. The fixture
 * installs a Recorder, a test sets the level or flags and logs, and the recorded letter and string
 * are compared in full, so prefix, separators, order and count are all pinned. Level, trace flag,
 * assert flag and output are static and outlive a test, which is why the fixture sets them on both
 * sides of each one. The test that runs without a recorder reads the engine console instead.
 */
#include "core/halm_log/log.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/halm_log/engine_logger.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

using Halm::Log::ApplicationException;
using Halm::Log::EngineLogger;
using Halm::Log::ILogger;
using Halm::Log::Log;
using Level = Halm::Log::Log::LogLevel;

namespace {

// One call as the output received it. The letter tells which ILogger method was used, so text sent
// through the wrong method still fails the comparison.
struct Line {
    char level;
    std::string text;
    bool operator==(const Line&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Line& l) { return os << l.level << ":" << l.text; }

class Recorder : public ILogger {
public:
    std::vector<Line> lines;
    void Debug(const std::string& m) override { lines.push_back({'D', m}); }
    void Info(const std::string& m) override { lines.push_back({'I', m}); }
    void Warning(const std::string& m) override { lines.push_back({'W', m}); }
    void Error(const std::string& m) override { lines.push_back({'E', m}); }
};
// Adds only a distinct dynamic type, which Init needs to see before it replaces an output.
class OtherRecorder : public Recorder {};

// A part that counts how often it is formatted.
struct Counted {
    int* count;
};
// Streaming is the only thing that raises the counter, so a count of 0 proves that a gated call
// never built its text. The pointer lets a const part, or a copy of it, update the test's own
// variable.
std::ostream& operator<<(std::ostream& os, const Counted& c) {
    ++*c.count;
    return os << "counted";
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::LEVEL = Level::All;
        Log::IS_TRACE = false;
        Log::IS_ASSERT_EXCEPTION = false;
        // Clearing first matters: Init keeps an output of the same class, so a Recorder left
        // installed would stay and this test's recorder would get nothing.
        Log::Init(nullptr);
        Log::Init(recorder);
    }
    void TearDown() override {
        Log::Init(nullptr);
        Log::LEVEL = Level::All;
        Log::IS_TRACE = false;
        Log::IS_ASSERT_EXCEPTION = false;
        engine::Console::Reset();
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

}  // namespace

TEST_F(LogTest, LevelGatesEachOperationWithoutFormatting) {
    Log::LEVEL = Level::Info;
    int formatted = 0;
    Log::Debug(Counted{&formatted});
    EXPECT_EQ(formatted, 0);
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    EXPECT_EQ(recorder->lines, (std::vector<Line>{{'I', "Info:i"}, {'W', "Waining:w"}, {'E', "Error:e"}}));

    recorder->lines.clear();
    Log::LEVEL = Level::Off;
    Log::Error(Counted{&formatted});
    // The form that takes an exception obeys the same gate, and its extra parts stay unformatted
    // too.
    Log::Error(std::runtime_error("x"), Counted{&formatted});
    EXPECT_TRUE(recorder->lines.empty());
    EXPECT_EQ(formatted, 0);
    EXPECT_FALSE(Log::IsError());

    Log::LEVEL = Level::Debug;
    Log::Debug(Counted{&formatted});
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(recorder->lines, (std::vector<Line>{{'D', "Debug:counted"}}));
}

TEST_F(LogTest, LevelQueries) {
    struct Row { Level level; bool d, i, w, e; };
    // The last row is the raw value 1, which passes debug and nothing else, although every named
    // level that passes debug also passes the other three. A plain ordering of levels could not
    // give that result, so each query must look at its own part of the value.
    const Row rows[] = {
        {Level::Off, false, false, false, false},  {Level::Error, false, false, false, true},
        {Level::Warning, false, false, true, true}, {Level::Info, false, true, true, true},
        {Level::Debug, true, true, true, true},    {Level::All, true, true, true, true},
        {static_cast<Level>(1), true, false, false, false},
    };
    for (const Row& r : rows) {
        Log::LEVEL = r.level;
        const auto v = static_cast<uint32_t>(r.level);
        EXPECT_EQ(Log::IsDebug(), r.d) << v;
        EXPECT_EQ(Log::IsInfo(), r.i) << v;
        EXPECT_EQ(Log::IsWarning(), r.w) << v;
        EXPECT_EQ(Log::IsError(), r.e) << v;
        // The argument is a second level that has to pass as well. Error rejects a warning even
        // when LEVEL is All, while All as the argument adds no limit and leaves the row's own
        // result.
        EXPECT_FALSE(Log::IsWarning(Level::Error)) << v;
        EXPECT_EQ(Log::IsError(Level::All), r.e) << v;
        EXPECT_EQ(Log::IsInfo(Level::Warning), false) << v;
        EXPECT_EQ(Log::IsDebug(Level::All), r.d) << v;
    }
    EXPECT_EQ(static_cast<uint32_t>(Level::All), 4294967295u);
}

TEST_F(LogTest, PartsAreJoinedWithCommas) {
    const std::optional<int> none;
    const char* missing = nullptr;
    Log::Error();
    Log::Info("a", nullptr, "b");
    Log::Warning("a", 5);
    // Null pointers, empty optionals and empty strings print as nothing but keep their separators.
    // The text therefore ends in "o,,": one comma before the null pointer and one before the empty
    // string.
    Log::Debug(std::string("s"), 1.5, true, -7, 'c', none, std::optional<std::string>("o"), missing, "");
    // A single null part has no neighbour to be separated from, so it gives the bare prefix, just
    // like a call without parts.
    Log::Info(nullptr);
    EXPECT_EQ(recorder->lines, (std::vector<Line>{{'E', "Error:"},
                                                  {'I', "Info:a,,b"},
                                                  {'W', "Waining:a,5"},
                                                  {'D', "Debug:s,1.5,True,-7,c,,o,,"},
                                                  {'I', "Info:"}}));
}

TEST_F(LogTest, InitKeepsAnOutputOfTheSameClass) {
    auto second = std::make_shared<Recorder>();
    Log::Init(second);
    EXPECT_EQ(Log::LOGGER(), recorder);
    auto other = std::make_shared<OtherRecorder>();  // a different class replaces it
    // OtherRecorder derives from Recorder and still takes over, so Init compares exact classes and
    // not inheritance.
    Log::Init(other);
    EXPECT_EQ(Log::LOGGER(), other);
    Log::Info("x");
    EXPECT_EQ(other->lines.size(), 1u);
    EXPECT_TRUE(recorder->lines.empty());
}

TEST_F(LogTest, WithoutOutputTheFirstPassingMessageInstallsEngineLogger) {
    Log::Init(nullptr);
    EXPECT_EQ(Log::LOGGER(), nullptr);
    Log::LEVEL = Level::Error;
    // A message stopped by the level must not install an output as a side effect.
    Log::Info("dropped");
    EXPECT_EQ(Log::LOGGER(), nullptr);
    Log::Error("shown");
    // Holding this pointer keeps the first logger alive, so the later inequality check cannot be
    // confused by a new object at a reused address.
    auto installed = Log::LOGGER();
    ASSERT_NE(std::dynamic_pointer_cast<EngineLogger>(installed), nullptr);
    Log::Init(std::make_shared<EngineLogger>());  // same class: the first stays
    EXPECT_EQ(Log::LOGGER(), installed);
    const auto entries = engine::Console::Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, engine::LogType::Error);
    EXPECT_NE(entries[0].text.find("<color=#E53D3D>Error:shown</color>"), std::string::npos);

    Log::Init(nullptr);
    Log::Error("again");
    auto fresh = Log::LOGGER();
    ASSERT_NE(std::dynamic_pointer_cast<EngineLogger>(fresh), nullptr);
    EXPECT_NE(fresh, installed);
}

TEST_F(LogTest, AssertLogsOrThrows) {
    Log::Assert(true, "never");
    Log::Assert(false);
    Log::Assert(false, "broken");
    Log::Assert(false, 42);
    EXPECT_EQ(recorder->lines, (std::vector<Line>{{'E', "Error:"}, {'E', "Error:broken"}, {'E', "Error:42"}}));

    Log::LEVEL = Level::Off;
    // In logging mode a failed assertion is an ordinary error message, so Off drops it and the
    // count stays at 3.
    Log::Assert(false, "below the level");
    EXPECT_EQ(recorder->lines.size(), 3u);

    // LEVEL is still Off here, which shows that throwing does not depend on the level.
    Log::IS_ASSERT_EXCEPTION = true;
    try {
        Log::Assert(false);
        FAIL() << "no exception";
    } catch (const ApplicationException& e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_THROW(Log::Assert(false, "x"), ApplicationException);
    EXPECT_NO_THROW(Log::Assert(true, "x"));
}

TEST_F(LogTest, ExceptionTextsFollowTheNestedChain) {
    std::exception_ptr caught;
    try {
        // std::throw_with_nested captures the exception being handled at that moment, so each
        // wrapper has to be thrown inside the catch block of its cause.
        try {
            try {
                throw std::runtime_error("innermost");
            } catch (...) {
                std::throw_with_nested(std::logic_error("middle"));
            }
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        caught = std::current_exception();
    }
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& ex) {
        Log::Error(ex, "ctx", 1);
        Log::Error("only", ex);
        Log::Warning(ex);
    }
    // Causes run from the outside in, and their blocks follow one another instead of nesting: the
    // block for "middle" is closed before the one for "innermost" opens.
    const std::string chain =
        "outer\n\n"
        "\n--- be caused by inner exception ---\nmiddle\n\n--- End of inner exception stack trace ---\n"
        "\n--- be caused by inner exception ---\ninnermost\n\n--- End of inner exception stack trace ---\n";
    ASSERT_EQ(recorder->lines.size(), 3u);
    EXPECT_EQ(recorder->lines[0], (Line{'E', "Error:ctx,1\n" + chain}));
    EXPECT_EQ(recorder->lines[1], (Line{'E', "Error:only\n" + chain}));
    EXPECT_EQ(recorder->lines[2], (Line{'W', "Waining:\n" + chain}));

    recorder->lines.clear();
    Log::Warning(std::out_of_range("plain"), "p");
    EXPECT_EQ(recorder->lines, (std::vector<Line>{{'W', "Waining:p\nplain\n\n"}}));
}

TEST_F(LogTest, TraceAddsALineBreakAndOnlyFramesWithLines) {
    Log::IS_TRACE = true;
    // The logging call has to stay on the very next line, or the expected line number is wrong.
    const int callLine = __LINE__ + 1;
    Log::Info("a", "b");
    ASSERT_EQ(recorder->lines.size(), 1u);
    const std::string& text = recorder->lines[0].text;
    // rfind with position 0 can match only at the start, so this is a prefix test. The prefix is 9
    // characters long with its line break, which is where the trace text is cut off below.
    ASSERT_EQ(text.rfind("Info:a,b\n", 0), 0u);
    // The facade's own frames drop out: the first trace line is this test at the line of the call,
    // and every line names a frame with a line number.
    const std::string rest = text.substr(9);
    EXPECT_EQ(rest.rfind("at LogTest_TraceAddsALineBreakAndOnlyFramesWithLines_Test.TestBody( in " + std::string(__FILE__) +
                             ":" + std::to_string(callLine) + ")\n",
                         0),
              0u)
        << rest;
    // The leading "at" part may be absent, but a line number that does not begin with 0 is
    // required.
    const std::regex frameLine(R"((at .+\..+)?\( in .+:[1-9]\d*\))");
    for (size_t at = 0, end; (end = rest.find('\n', at)) != std::string::npos; at = end + 1)
        EXPECT_TRUE(std::regex_match(rest.substr(at, end - at), frameLine)) << rest.substr(at, end - at);
    // The exception form never takes the caller's stack.
    recorder->lines.clear();
    Log::Error(std::runtime_error("x"));
    EXPECT_EQ(recorder->lines[0].text, "Error:\nx\n\n");
}
