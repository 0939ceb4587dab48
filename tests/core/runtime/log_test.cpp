#include "core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/engine_logger_utility.h"
#include "core/failures.h"
#include "platform/engine/console.h"

namespace {

using QuarnCore::Log;

struct Capture : LoggerUtility {
  std::vector<std::string> lines;
  void Debug(const std::string& m) override { lines.push_back("D|" + m); }
  void Info(const std::string& m) override { lines.push_back("I|" + m); }
  void Warning(const std::string& m) override { lines.push_back("W|" + m); }
  void Error(const std::string& m) override { lines.push_back("E|" + m); }
};

struct Throwing : LoggerUtility {
  void Debug(const std::string&) override {}
  void Info(const std::string&) override {}
  void Warning(const std::string&) override {}
  void Error(const std::string&) override { throw std::runtime_error("output broke"); }
};

class CoreLog : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Init(nullptr);
    Log::Level = Log::LogLevel::Off;
    capture = std::make_shared<Capture>();
  }
  void TearDown() override {
    Log::Init(nullptr);
    Log::Level = Log::LogLevel::Off;
  }
  std::shared_ptr<Capture> capture;
};

// A caller whose method name is not in the skip list, so that its frame is written.
struct Reporter {
  int line = 0;
  void Report() {
    line = __LINE__ + 1;
    Log::Debug("a", "b");
  }
  void Shout(const std::string& text) { Log::Error(text); }
};

TEST_F(CoreLog, NothingIsSentBeforeInitOrWhileOff) {
  EXPECT_NO_THROW(Log::Error("dropped"));
  Log::Level = Log::LogLevel::All;
  EXPECT_NO_THROW(Log::Error("still no output"));
  Log::Init(capture);
  Log::Level = Log::LogLevel::Off;
  Log::Error("off");
  EXPECT_TRUE(capture->lines.empty());
}

TEST_F(CoreLog, LevelMaskGatesEachOperation) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::Warning;  // 12: warning and error bits
  Log::Debug("d");
  Log::Info("i");
  Log::Warning("w");
  Log::Error("e");
  ASSERT_EQ(capture->lines.size(), 2u);
  EXPECT_EQ(capture->lines[0].rfind("W|Waining:w\n", 0), 0u);
  EXPECT_EQ(capture->lines[1].rfind("E|Error:e\n", 0), 0u);
  EXPECT_FALSE(Log::IsDebug());
  EXPECT_FALSE(Log::IsInfo());
  Log::Level = Log::LogLevel::Info;
  EXPECT_TRUE(Log::IsInfo());
  EXPECT_FALSE(Log::IsDebug());
  EXPECT_EQ(static_cast<std::uint32_t>(Log::LogLevel::All), 65535u);
  EXPECT_EQ(static_cast<std::uint32_t>(Log::LogLevel::Debug), 15u);
}

// The trace walks the whole call stack: the caller, then its caller (this test), and on outward.
TEST_F(CoreLog, DebugJoinsPartsAndAppendsTheCallersStack) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::Debug;
  Reporter r;
  const int callLine = __LINE__ + 1;
  r.Report();
  ASSERT_EQ(capture->lines.size(), 1u);
  const std::string file = __FILE__;
  const std::string expected = "D|Debug:ab\nat Reporter.Report( in " + file + ":" + std::to_string(r.line) +
                               ")\nat CoreLog_DebugJoinsPartsAndAppendsTheCallersStack_Test.TestBody( in " + file +
                               ":" + std::to_string(callLine) + ")\n";
  EXPECT_EQ(capture->lines[0].rfind(expected, 0), 0u) << capture->lines[0];
  // Every further line is a frame with its line.
  std::string rest = capture->lines[0].substr(expected.size());
  for (size_t at = 0; at < rest.size();) {
    const size_t end = rest.find('\n', at);
    ASSERT_NE(end, std::string::npos) << rest;
    const std::string frame = rest.substr(at, end - at);
    EXPECT_EQ(frame.rfind("at ", 0), 0u) << frame;
    EXPECT_NE(frame.find("( in "), std::string::npos) << frame;
    EXPECT_EQ(frame.find(":0)"), std::string::npos) << frame;
    at = end + 1;
  }
}

TEST_F(CoreLog, ALoggedErrorNamesThisFileAndTheLineOfTheCall) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::Error;
  const int callLine = __LINE__ + 1;
  Log::Error("failed: ", 42);
  const std::string& line = capture->lines.at(0);
  EXPECT_EQ(line.rfind("E|Error:failed: 42\nat CoreLog_ALoggedErrorNamesThisFileAndTheLineOfTheCall_Test.TestBody( in " +
                           std::string(__FILE__) + ":" + std::to_string(callLine) + ")\n",
                       0),
            0u)
      << line;
}

TEST_F(CoreLog, CallersNamedLikeTheFacadeAreSkipped) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::All;
  struct Local {
    static void Error(const std::string& t) { Log::Error(t); }  // "Error" is in the skip list
  };
  const int callLine = __LINE__ + 1;
  Local::Error("x");
  EXPECT_EQ(capture->lines.at(0).rfind("E|Error:x\nat CoreLog_CallersNamedLikeTheFacadeAreSkipped_Test.TestBody( in " +
                                           std::string(__FILE__) + ":" + std::to_string(callLine) + ")\n",
                                       0),
            0u)
      << capture->lines.at(0);
}

TEST_F(CoreLog, InfoTurnsPartsOfAnyKindIntoText) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::All;
  const core::NullableString missing;
  Log::Info("n=", 3, " f=", 0.5, " ok=", true, " v=", core::Value(7L), " none=", missing);
  const std::string& line = capture->lines.at(0);
  EXPECT_EQ(line.substr(0, line.find('\n')), "I|Info:n=3 f=0.5 ok=True v=7 none=");
}

TEST_F(CoreLog, FailureFormWritesOnlyTheOuterMessageAndTrace) {
  Log::Init(capture);
  Log::Level = Log::LogLevel::All;
  core::IOException inner("inner text");
  core::InvalidOperationException outer("outer text", std::make_exception_ptr(inner));
  Log::Warning(outer, "while ", "loading");
  const std::string& line = capture->lines.at(0);
  EXPECT_EQ(line, "W|Waining:while loading\nouter text\n" + outer.StackTrace() + "\n");
  EXPECT_EQ(line.find("inner text"), std::string::npos);
  std::runtime_error plain("plain");
  Log::Error(plain);
  EXPECT_EQ(capture->lines.at(1), "E|Error:\nplain\n\n");
}

TEST_F(CoreLog, OutputFailuresReachTheCallerAndAssertDoesNothing) {
  Log::Init(std::make_shared<Throwing>());
  Log::Level = Log::LogLevel::All;
  EXPECT_THROW(Log::Error("x"), std::runtime_error);
  EXPECT_NO_THROW(Log::Assert(false, "anything"));
  Reporter r;
  EXPECT_THROW(r.Shout("y"), std::runtime_error);
}

TEST_F(CoreLog, EngineLoggerFiltersAllButErrors) {
  engine::Console::Reset();
  engine::Console::SetEcho(false);
  Log::Init(std::make_shared<FrameWork::EngineLoggerUtility>("Net"));
  Log::Level = Log::LogLevel::All;
  Log::Warning("disk full");
  Log::Warning("Net down");
  Log::Info("Net info");
  Log::Error("no filter for errors");
  auto entries = engine::Console::Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].type, engine::LogType::Warning);
  EXPECT_EQ(entries[0].text.rfind("Waining:Net down\n", 0), 0u);
  EXPECT_EQ(entries[1].type, engine::LogType::Log);
  EXPECT_EQ(entries[2].type, engine::LogType::Error);
  EXPECT_EQ(entries[2].text.rfind("Error:no filter for errors\n", 0), 0u);
  engine::Console::Reset();
}

}  // namespace
