/*
 * Checks the text EngineLogger puts on the console, the console log type each Log level uses, and
 * the UpdateDriver that supplies the frame number. GetColorLog builds a line from time, frame,
 * colour and message. The driver ticks when the engine runs a frame, raises its count and then
 * calls its subscribers. The fixture resets engine, console and log settings first, because they
 * are global.
 */
#include "core/halm_log/engine_logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/halm_log/log.h"
#include "core/halm_log/update_driver.h"
#include "core/halm_log/utility.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

using namespace Halm::Log;

namespace {

class EngineLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        Log::LEVEL = Log::LogLevel::All;
        Log::IS_TRACE = false;
        Log::Init(nullptr);
    }
    void TearDown() override {
        Log::Init(nullptr);
        engine::Console::Reset();
    }
};

// Groups 1 to 4 are hours, minutes, seconds and milliseconds, 5 is the frame and 6 the colour. The
// match ends right after the opening tag, so the suffix is the message and whatever follows it.
const std::regex kStamp(R"(^\[(\d\d):(\d\d):(\d\d) (\d{3})\] \[(\d+)\] <color=#([0-9A-F]{6})>)");

}  // namespace

TEST_F(EngineLoggerTest, ConsoleLineHasTimeFrameAndColour) {
    // Kept in a named string because the match holds iterators into it.
    const std::string line = EngineLogger::GetColorLog("Waining:a,5", 2);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, kStamp)) << line;
    EXPECT_LT(std::stoi(m[1]), 24);
    EXPECT_LT(std::stoi(m[2]), 60);
    EXPECT_EQ(m[5], "0");  // no frame ticked yet
    EXPECT_EQ(m[6], "D8C10B");
    EXPECT_EQ(m.suffix().str(), "Waining:a,5</color>");

    const char* colours[] = {"949494", "5FA1E3", "D8C10B", "E53D3D"};
    for (int level = 0; level < 4; ++level) {
        const std::string l = EngineLogger::GetColorLog("x", level);
        ASSERT_TRUE(std::regex_search(l, m, kStamp)) << l;
        EXPECT_EQ(m[6], colours[level]);
    }
    // Levels 0 to 3 have a colour each, and the values on either side of that range throw.
    EXPECT_THROW(EngineLogger::GetColorLog("x", 4), std::out_of_range);
    EXPECT_THROW(EngineLogger::GetColorLog("x", -1), std::out_of_range);
}

TEST_F(EngineLoggerTest, OnlyTheFirstLineIsColoured) {
    const std::string line = EngineLogger::GetColorLog("first\nsecond\nthird", 3);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(line, m, kStamp)) << line;
    // The closing tag goes before the first line break and the later lines follow unchanged. With
    // a trailing break, just that break is left after the tag.
    EXPECT_EQ(m.suffix().str(), "first</color>\nsecond\nthird");
    const std::string trailing = EngineLogger::GetColorLog("only\n", 1);
    ASSERT_TRUE(std::regex_search(trailing, m, kStamp));
    EXPECT_EQ(m.suffix().str(), "only</color>\n");
}

TEST_F(EngineLoggerTest, FrameNumberFollowsTheDriver) {
    UpdateDriver* driver = UpdateDriver::Instance();
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(driver->frameCount(), 3);
    std::smatch m;
    const std::string line = EngineLogger::GetColorLog("x", 0);
    ASSERT_TRUE(std::regex_search(line, m, kStamp));
    EXPECT_EQ(m[5], "3");
}

TEST_F(EngineLoggerTest, LevelsGoToTheirConsoleLogs) {
    Log::Debug("d");
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    const auto entries = engine::Console::Entries();
    ASSERT_EQ(entries.size(), 4u);
    // Debug and Info share the plain log type, so prefix and colour are what tells them apart on
    // the console.
    const engine::LogType types[] = {engine::LogType::Log, engine::LogType::Log, engine::LogType::Warning,
                                     engine::LogType::Error};
    const char* texts[] = {"<color=#949494>Debug:d</color>", "<color=#5FA1E3>Info:i</color>",
                           "<color=#D8C10B>Waining:w</color>", "<color=#E53D3D>Error:e</color>"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i].type, types[i]);
        // A search instead of a comparison, since the stamp in front changes with the time.
        EXPECT_NE(entries[i].text.find(texts[i]), std::string::npos) << entries[i].text;
    }
}

TEST_F(EngineLoggerTest, DriverCountsBeforeItsSubscribersRun) {
    UpdateDriver* driver = UpdateDriver::Instance();
    EXPECT_EQ(UpdateDriver::Instance(), driver);
    EXPECT_EQ(Utility::MainThreadId(), Utility::CurrentThreadId());
    EXPECT_TRUE(Utility::IsMainThread());
    engine::GameObject* go = engine::GameObject::Find("UpdateDriver");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<UpdateDriver>(), driver);
    EXPECT_TRUE(go->KeptAcrossLoads());

    std::vector<std::string> calls;
    // The addresses matter here, not the values: they are the keys by which Remove finds a
    // subscriber.
    int a = 0, b = 0;
    driver->update.Add(&a, [&] { calls.push_back("a" + std::to_string(driver->frameCount())); });
    driver->update.Add(&b, [&] { calls.push_back("b" + std::to_string(driver->frameCount())); });
    engine::Engine::RunFrame(0.016f);
    driver->update.Remove(&a);
    engine::Engine::RunFrame(0.016f);
    // The first frame already shows 1, so the count rises before the callbacks, which run in the
    // order they were added. In the second frame a has gone and b sees 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));

    // the driver survives a scene load
    engine::LoadScene("Other");
    engine::Engine::RunFrame(0.016f);
    EXPECT_EQ(UpdateDriver::Instance(), driver);
    EXPECT_EQ(driver->frameCount(), 3);

    // a further driver is not the instance, and records its caller as the main thread again
    Utility::SetMainThreadId(1);
    UpdateDriver* extra = UpdateDriver::NewInstance();
    EXPECT_NE(extra, driver);
    EXPECT_EQ(UpdateDriver::Instance(), driver);
    EXPECT_TRUE(Utility::IsMainThread());
}

TEST_F(EngineLoggerTest, FormatIndexedFillsNumberedHoles) {
    // The letters show where each argument lands: the frame is passed last but printed second.
    EXPECT_EQ(detail::FormatIndexed(EngineLogger::LOG_COLOR_KEY, {"t", "c", "m", "f"}), "[t] [f] <color=#c>m</color>");
    EXPECT_EQ(detail::FormatIndexed(EngineLogger::LOG_COLOR_KEY_HEAD, {"t", "c", "f"}), "[t] [f] <color=#c>");
    // a message that looks like a hole is not filled again
    EXPECT_EQ(detail::FormatIndexed("{0}", {"{0}"}), "{0}");
}
