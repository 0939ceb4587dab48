/*
 * Checks EngineThreadLogger, which takes log lines from several threads to the console and, if
 * asked, to a file. A line from the main thread reaches the console at once, a line from a worker
 * waits for the next engine frame, and file entries wait for a frame in both cases. Most tests
 * therefore log, run a frame and then read the file or the console. Writer and handler are reached
 * through static functions, so the fixture resets them for each test and gives it a folder of its
 * own.
 */
#include "core/halm_log/engine_thread_logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/halm_log/log.h"
#include "core/halm_log/update_driver.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"

using namespace Halm::Log;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// leaves line ends as they were written.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final line break adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// The text after the console stamp "[HH:mm:ss fff] [frame] ".
std::string AfterStamp(const std::string& line) {
    static const std::regex stamp(R"(^\[\d\d:\d\d:\d\d \d{3}\] \[\d+\] )");
    std::smatch m;
    // Without a stamp the text comes back marked, which makes the caller's comparison fail and
    // show the line.
    return std::regex_search(line, m, stamp) ? m.suffix().str() : "<no stamp>" + line;
}

// Groups 1 to 3 are the date, 4 to 7 the time down to milliseconds and 8 the text. The pattern is
// meant for one line at a time, since its dot does not match a line break.
const std::regex kEntry(R"(^\[(\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d) (\d{3})\] (.*)$)");

class ThreadLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run side by side out of each other's folders.
        folder_ = fs::temp_directory_path() /
                  ("thread_logger_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // The path has to be set before a logger is made, as the writer puts its LogWriter folder
        // under it.
        engine::Application::SetPersistentDataPath(folder_.string());
        Log::LEVEL = Log::LogLevel::All;
        Log::IS_TRACE = false;
        Log::Init(nullptr);
        EngineThreadLogger::Reset();
    }
    void TearDown() override {
        // The logger is detached and the writer dropped before their folder is removed.
        Log::Init(nullptr);
        EngineThreadLogger::Reset();
        engine::Console::Reset();
        fs::remove_all(folder_);
    }
    std::vector<std::string> ConsoleTexts() const {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries()) out.push_back(e.text);
        return out;
    }
    fs::path folder_;
};

}  // namespace

TEST_F(ThreadLoggerTest, WithoutFileNothingIsCreated) {
    auto logger = EngineThreadLogger::NewInstacne(false);
    EXPECT_EQ(EngineThreadLogger::logWriter(), nullptr);
    EXPECT_FALSE(fs::exists(folder_ / "LogWriter"));
    const auto texts = ConsoleTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(AfterStamp(texts[0]), "<color=#5FA1E3>EngineThreadLogger inited</color>");
}

TEST_F(ThreadLoggerTest, MainThreadLinesShowAtOnceAndReachTheFileNextFrame) {
    const auto before = std::chrono::system_clock::now();
    auto logger = EngineThreadLogger::NewInstacne(true);
    Log::Init(logger);
    Log::Info("hello", 1);
    auto writer = EngineThreadLogger::logWriter();
    ASSERT_NE(writer, nullptr);

    // the console has both lines at once, the file nothing yet
    auto texts = ConsoleTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(AfterStamp(texts[0]), "<color=#5FA1E3>EngineThreadLogger inited, " + writer->savePath() + "</color>");
    EXPECT_EQ(AfterStamp(texts[1]), "<color=#5FA1E3>Info:hello,1</color>");
    const fs::path file = writer->savePath();
    EXPECT_EQ(file.parent_path(), folder_ / "LogWriter");
    EXPECT_EQ(ReadFile(file), "");

    // the name is the creation time on the 12-hour clock
    const std::regex name(R"(^Log_(\d{4})-(\d\d)-(\d\d)_(\d\d)-(\d\d)-(\d\d)\.log$)");
    std::smatch m;
    const std::string fileName = file.filename().string();
    ASSERT_TRUE(std::regex_match(fileName, m, name)) << fileName;
    // The hour runs from 1 to 12 in the name, while the entries inside the file use 0 to 23.
    EXPECT_GE(std::stoi(m[4]), 1);
    EXPECT_LE(std::stoi(m[4]), 12);
    const std::time_t t = std::chrono::system_clock::to_time_t(before);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(std::stoi(m[1]), local.tm_year + 1900);

    // owner-only
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask removes the file type bits, which st_mode holds next to the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    engine::Engine::RunFrame(0.016f);
    const auto lines = SplitLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(std::regex_match(lines[0], m, kEntry)) << lines[0];
    EXPECT_EQ(m[8], "EngineThreadLogger inited, " + writer->savePath());
    ASSERT_TRUE(std::regex_match(lines[1], m, kEntry)) << lines[1];
    EXPECT_EQ(m[8], "Info:hello,1");
    EXPECT_EQ(std::stoi(m[1]), local.tm_year + 1900);
    EXPECT_LT(std::stoi(m[4]), 24);

    // a frame with nothing queued leaves the file alone
    const auto size = fs::file_size(file);
    // Size alone would miss a rewrite of the same length, so the time of the last write is
    // compared too.
    const auto mtime = fs::last_write_time(file);
    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(fs::file_size(file), size);
    EXPECT_EQ(fs::last_write_time(file), mtime);

    // several lines, one frame: appended in order; multi-line texts unchanged
    Log::Warning("w");
    Log::Error("e1\ne2");
    writer->Append("raw");
    EXPECT_EQ(ConsoleTexts().size(), 4u);  // Append does not reach the console
    engine::Engine::RunFrame(0.016f);
    const auto all = SplitLines(ReadFile(file));
    // Two lines from before, one warning, two for the multi-line error and one raw line make six.
    // The error is stamped once, so its second line stands bare.
    ASSERT_EQ(all.size(), 6u);
    ASSERT_TRUE(std::regex_match(all[2], m, kEntry));
    EXPECT_EQ(m[8], "Waining:w");
    ASSERT_TRUE(std::regex_match(all[3], m, kEntry));
    EXPECT_EQ(m[8], "Error:e1");
    EXPECT_EQ(all[4], "e2");
    ASSERT_TRUE(std::regex_match(all[5], m, kEntry));
    EXPECT_EQ(m[8], "raw");
}

TEST_F(ThreadLoggerTest, WorkerLinesArriveNextFrameInOrderWithTheirStack) {
    auto logger = EngineThreadLogger::NewInstacne(true);
    Log::Init(logger);
    engine::Console::Clear();
    // Works out the line of the Log::Error call, three lines below this one. A line added or
    // removed between here and that call breaks the stack check further down unless the offset
    // changes with it.
    const int lastLine = __LINE__ + 3;
    std::thread worker([] {
        for (int i = 0; i < 50; ++i) Log::Warning("worker", i);
        Log::Error("last");
    });
    // After the join all 51 lines have been logged, yet the console is empty: they wait for a
    // frame on the main thread.
    worker.join();
    EXPECT_TRUE(engine::Console::Entries().empty());

    engine::Engine::RunFrame(0.016f);
    const auto entries = engine::Console::Entries();
    ASSERT_EQ(entries.size(), 51u);
    // A stack line is an optional "at" part with a dotted name, then "( in file:number)", so
    // frames without a name pass as well.
    const std::regex traceLine(R"(^(at .+\..+)?\( in .*:\d+\)$)");
    for (int i = 0; i < 51; ++i) {
        const auto& e = entries[static_cast<size_t>(i)];
        EXPECT_EQ(e.type, i < 50 ? engine::LogType::Warning : engine::LogType::Error);
        const auto lines = SplitLines(e.text);
        ASSERT_GE(lines.size(), 2u) << e.text;  // the line, then its stack
        EXPECT_EQ(AfterStamp(lines[0]), i < 50 ? "<color=#D8C10B>Waining:worker," + std::to_string(i) + "</color>"
                                               : std::string("<color=#E53D3D>Error:last</color>"));
        for (size_t k = 1; k < lines.size(); ++k) EXPECT_TRUE(std::regex_match(lines[k], traceLine)) << lines[k];
    }
    // The worker's stack names this file at the line of its call.
    EXPECT_NE(entries[50].text.find("( in " + std::string(__FILE__) + ":" + std::to_string(lastLine) + ")\n"),
              std::string::npos)
        << entries[50].text;
    // the file holds the raw texts in the same order, without stacks
    const auto fileLines = SplitLines(ReadFile(EngineThreadLogger::logWriter()->savePath()));
    ASSERT_EQ(fileLines.size(), 52u);  // creation line + 51
    std::smatch m;
    ASSERT_TRUE(std::regex_match(fileLines[1], m, kEntry));
    EXPECT_EQ(m[8], "Waining:worker,0");
    ASSERT_TRUE(std::regex_match(fileLines[51], m, kEntry));
    EXPECT_EQ(m[8], "Error:last");

    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(engine::Console::Entries().size(), 51u);  // replayed once only
}

TEST_F(ThreadLoggerTest, ConcurrentWritersLoseNothing) {
    auto logger = EngineThreadLogger::NewInstacne(true);
    Log::Init(logger);
    constexpr int kThreads = 4, kLines = 200;
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads are running. kLines needs
    // no capture, being a compile-time constant.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Info(t, i);
        });
    for (int f = 0; f < 5; ++f) engine::Engine::RunFrame(0.001f);  // frames while they write
    for (auto& th : threads) th.join();
    // The earlier frames overlap with the writers, so this one picks up what was still queued. The
    // file then holds 4 * 200 lines plus the creation line, 801 in all.
    engine::Engine::RunFrame(0.001f);
    const auto fileLines = SplitLines(ReadFile(EngineThreadLogger::logWriter()->savePath()));
    ASSERT_EQ(fileLines.size(), 1u + kThreads * kLines);
    // each thread's lines keep their order
    std::vector<int> next(kThreads, 0);
    std::smatch m;
    for (size_t k = 1; k < fileLines.size(); ++k) {
        ASSERT_TRUE(std::regex_match(fileLines[k], m, kEntry));
        const std::string text = m[8];
        // The thread's digit follows the five characters of "Info:", as in "Info:2,17". Reading
        // one character is enough for up to ten threads. Threads may interleave freely, so each
        // has its own counter.
        const int t = text[5] - '0';
        EXPECT_EQ(text, "Info:" + std::to_string(t) + "," + std::to_string(next[t]));
        ++next[t];
    }
}

TEST_F(ThreadLoggerTest, NamesFollowTheTwelveHourClock) {
    std::tm afternoon{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
    afternoon.tm_year = 2026 - 1900;
    afternoon.tm_mon = 2;
    afternoon.tm_mday = 5;
    afternoon.tm_hour = 14;
    afternoon.tm_min = 7;
    afternoon.tm_sec = 9;
    EXPECT_EQ(detail::LogFileName("/x/LogWriter", afternoon), "/x/LogWriter/Log_2026-03-05_02-07-09.log");
    std::tm night = afternoon;
    night.tm_hour = 0;
    night.tm_min = 30;
    night.tm_sec = 0;
    // Hours 0 and 12 both print as 12, so half past midnight and half past noon give the same
    // name; 23 becomes 11.
    EXPECT_EQ(detail::LogFileName("f", night), "f/Log_2026-03-05_12-30-00.log");
    night.tm_hour = 12;
    EXPECT_EQ(detail::LogFileName("f", night), "f/Log_2026-03-05_12-30-00.log");
    night.tm_hour = 23;
    EXPECT_EQ(detail::LogFileName("f", night), "f/Log_2026-03-05_11-30-00.log");
}

TEST_F(ThreadLoggerTest, EntryStampIsLocalTimeWithMilliseconds) {
    const auto now = std::chrono::system_clock::now();
    // Cutting the time to whole seconds and adding 7 ms makes the fraction known; 007 shows that
    // it is padded to three digits.
    const auto stamp = detail::LogEntryStamp(std::chrono::time_point_cast<std::chrono::seconds>(now) +
                                             std::chrono::milliseconds(7));
    std::smatch m;
    const std::regex form(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d 007\] $)");
    EXPECT_TRUE(std::regex_match(stamp, m, form)) << stamp;
}

TEST_F(ThreadLoggerTest, ASecondRunInTheSameSecondGetsItsOwnFile) {
    // Pre-create the names of this second and the next two, as another run would have.
    const fs::path dir = folder_ / "LogWriter";
    fs::create_directories(dir);
    std::vector<std::string> taken;
    const auto now = std::chrono::system_clock::now();
    // Three seconds are covered because the clock may move on between reading it here and the
    // writer choosing its name.
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(s));
        std::tm local{};
        localtime_r(&t, &local);
        taken.push_back(detail::LogFileName(dir.string(), local));
        std::ofstream(taken.back()) << "other run\n";
    }
    // Made directly, without a logger or driver, so the test calls Step itself instead of running
    // a frame.
    EngineThreadLogger::LogWriter writer(folder_.string());
    const std::string path = writer.savePath();
    EXPECT_TRUE(path.ends_with("_1.log")) << path;
    writer.Append("mine");
    writer.Step();
    for (const auto& t : taken) EXPECT_EQ(ReadFile(t), "other run\n");
    EXPECT_NE(ReadFile(path).find("] mine\n"), std::string::npos);
}

TEST_F(ThreadLoggerTest, AWriterNeedsAWritableFolder) {
    EXPECT_THROW(EngineThreadLogger::LogWriter(""), std::invalid_argument);
    // The root is an ordinary file, so no folder can be created beneath it, whatever rights the
    // process has.
    const fs::path blocker = folder_ / "file";
    std::ofstream(blocker) << "x";
    EXPECT_THROW(EngineThreadLogger::LogWriter(blocker.string()), fs::filesystem_error);
}

TEST_F(ThreadLoggerTest, AFailedWriteKeepsItsLines) {
    EngineThreadLogger::LogWriter writer(folder_.string());
    const fs::path file = writer.savePath();
    writer.Append("one");
    std::vector<std::string> two{"two", "three"};
    writer.Append(two);
    writer.Append(static_cast<const char*>(nullptr));  // ignored
    // Make the file unwritable whatever our privileges: a folder in its place.
    fs::remove(file);
    fs::create_directory(file);
    // Both steps fail, and one error is reported for the two. The entries stay queued, so the step
    // after the folder is gone writes them ahead of "four", in the order they were appended.
    writer.Step();
    writer.Step();
    const auto errors = engine::Console::Entries();
    ASSERT_EQ(errors.size(), 1u);  // reported once, not every frame
    EXPECT_EQ(errors[0].type, engine::LogType::Error);
    EXPECT_NE(errors[0].text.find(file.string()), std::string::npos);

    fs::remove(file);
    std::ostringstream builder;
    builder << "four";
    writer.Append(builder);
    writer.Step();
    const auto lines = SplitLines(ReadFile(file));
    ASSERT_EQ(lines.size(), 4u);
    const char* expected[] = {"one", "two", "three", "four"};
    std::smatch m;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::regex_match(lines[static_cast<size_t>(i)], m, kEntry));
        EXPECT_EQ(m[8], expected[i]);
    }
}

TEST_F(ThreadLoggerTest, ANewLoggerSubscribesOnceAndReplacesTheHandler) {
    auto first = EngineThreadLogger::NewInstacne(true);
    auto writer = EngineThreadLogger::logWriter();
    auto handler = EngineThreadLogger::logHandler();
    auto second = EngineThreadLogger::NewInstacne(false);
    EXPECT_EQ(EngineThreadLogger::logWriter(), writer);  // kept without saveToFile
    EXPECT_NE(EngineThreadLogger::logHandler(), handler);
    // The count fits one writer and one handler; a subscription left behind by the first handler
    // would raise it.
    EXPECT_EQ(UpdateDriver::Instance()->update.Count(), 2);
    Log::Init(second);
    Log::Info("once");
    engine::Engine::RunFrame(0.016f);
    const auto lines = SplitLines(ReadFile(writer->savePath()));
    ASSERT_EQ(lines.size(), 3u);  // two creation lines and one info line, no duplicates
    // The second logger names the path although it was made with false, since the first one's
    // writer is still in use.
    EXPECT_NE(lines[1].find("] EngineThreadLogger inited, " + writer->savePath()), std::string::npos);
}
