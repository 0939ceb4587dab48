/*
 * Runs frames of known length and compares game time, real time and frame count, then checks which
 * console lines are kept. Time and Console are read through static calls, so settings made early
 * in a test shape its later checks.
 */
#include "engine_fixture.h"
#include "platform/engine/time.h"

using namespace engine;

TEST_F(EngineTest, TimeScaleSlowsGameTimeButNotRealTime) {
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.5f);
    Time::SetTimeScale(0.5f);
    Frames(2, 0.25f);
    // 0.5 s at full scale plus 2 × 0.25 × 0.5 s.
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.75f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(Time::UnscaledTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 1.0f);  // the manual clock follows the frames
    EXPECT_EQ(Time::FrameCount(), 4);
    // A negative scale is refused and the earlier one stays.
    Time::SetTimeScale(-1);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(EngineTest, RealTimeComesFromTheInjectedClock) {
    // This clock does not follow the frames: real time stays 0 until Advance, while game time
    // still grows.
    auto clock = std::make_shared<ManualClock>(false);
    Engine::Reset(clock);
    Frames(3);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.0f);
    clock->Advance(2.5);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 2.5f);
    EXPECT_FLOAT_EQ(Time::GameTime(), 0.375f);
    Time::SetTargetFrameRate(30);
    EXPECT_EQ(Time::TargetFrameRate(), 30);
    Engine::Reset();
    EXPECT_EQ(Time::TargetFrameRate(), -1);
    EXPECT_EQ(Time::FrameCount(), 0);
}

TEST_F(EngineTest, ConsoleFiltersSwitchesOffAndKeepsLines) {
    Console::Log("a");
    Console::LogWarning("b");
    Console::SetFilter(LogType::Warning);
    Console::Log("dropped");
    Console::LogError("c");
    Console::SetEnabled(false);
    Console::LogError("off");
    Console::SetEnabled(true);
    // "a" stays because the filter judges lines as they are logged, not those already kept.
    auto lines = Console::Entries();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].type, LogType::Log);
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[2].type, LogType::Error);
    EXPECT_FALSE(Console::Contains(LogType::Log, "dropped"));
    for (std::size_t i = 0; i < Console::kMaxKept + 5; ++i) Console::LogError("x");
    EXPECT_EQ(Console::Entries().size(), Console::kMaxKept);
}
