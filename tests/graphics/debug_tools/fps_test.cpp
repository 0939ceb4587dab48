// FpsInfo's intervals and its refused settings; FPSCheckShow's run: samples, averages and
// screenshots only while the rate is below 20, at most one every 0.5 s.
#include <cmath>

#include "core/failures.h"
#include "debug_fixture.h"
#include "graphics/debug_tools/fps_info.h"
#include "platform/engine/game_object.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/ui.h"

TEST(FpsInfoTest, FirstUpdateGivesARateThenOncePerInterval) {
    FpsInfo info(0.5f);
    info.Update(99, 0.1f);  // only the real seconds count
    EXPECT_FLOAT_EQ(info.CurrentFps(), 10);
    for (int i = 0; i < 4; ++i) info.Update(0, 0.02f);
    EXPECT_FLOAT_EQ(info.CurrentFps(), 10);  // the interval (0.4 s left) is not over
    for (int i = 0; i < 16; ++i) info.Update(0, 0.02f);
    EXPECT_NEAR(info.CurrentFps(), 50, 0.01);
    info.Update(0, 0);  // a frame of no time, at the interval's end: 0 with no time counted
    info.Reset();
    info.Update(0, 0);
    EXPECT_EQ(info.CurrentFps(), 0);
}

TEST(FpsInfoTest, IntervalOfZeroOrLessIsRefusedAndChangesNothing) {
    for (float bad : {0.0f, -1.0f, NAN}) {
        EXPECT_THROW(FpsInfo{bad}, core::ArgumentOutOfRangeException);
        FpsInfo info(1.0f);
        info.Update(0, 0.25f);  // rate 4, 0.75 s left
        info.Update(0, 0.25f);
        try {
            info.SetUpdateInterval(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const core::ArgumentOutOfRangeException& e) {
            EXPECT_STREQ(e.what(), "Update interval is invalid.");
        }
        EXPECT_EQ(info.UpdateInterval(), 1.0f);
        info.Update(0, 0.5f);  // the counters kept: 0.75 s left ends here, 2 frames in 0.75 s
        EXPECT_FLOAT_EQ(info.CurrentFps(), 2 / 0.75f);
    }
    FpsInfo info(1.0f);
    info.Update(0, 0.25f);
    info.SetUpdateInterval(2.0f);  // a good value zeroes the counters
    EXPECT_EQ(info.CurrentFps(), 0);
    EXPECT_EQ(info.UpdateInterval(), 2.0f);
}

namespace {

class FpsCheckShowTest : public DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        engine::LocalTime::SetClock(std::make_shared<engine::ManualLocalClock>(engine::LocalDateTime{2026, 12, 30, 21, 5, 9, 0}));
        auto* go = engine::GameObject::Create("Fps");
        auto* camera = go->AddComponent<engine::Camera>();
        util = go->AddComponent<TextureUtil>();
        util->MainCamera = engine::Ref<engine::Camera>(camera);
        show = go->AddComponent<FPSCheckShow>();
        Frame();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        const fs::path pictures = root / "app/Pictures/Test";
        if (fs::exists(pictures))
            for (auto& e : fs::directory_iterator(pictures)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TextureUtil* util = nullptr;
    FPSCheckShow* show = nullptr;
};

}  // namespace

TEST_F(FpsCheckShowTest, RunAveragesSamplesAndShootsOnlyBelowTwenty) {
    EXPECT_EQ(show->stringFpsInfo, "FPS:10.00");  // the first frame already gives a rate
    EXPECT_EQ(show->state, "测试关闭");
    engine::GUI::Click("开始测试fps");
    Frame(0.02f);  // the click lands in this frame's GUI pass
    EXPECT_TRUE(show->isStart);
    EXPECT_EQ(show->state, "测试开启中");
    show->openAllFps.clear();
    // 2 s at 50 fps, then 1 s at 10 fps (frames of 0.1 s), then 1 s at 50 fps again.
    for (int i = 0; i < 100; ++i) Frame(0.02f);
    EXPECT_TRUE(Files().empty());
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    for (int i = 0; i < 50; ++i) Frame(0.02f);
    // The low rate shows from the first 0.5 s interval of slow frames on; one shot per 0.5 s.
    const auto files = Files();
    ASSERT_GE(files.size(), 1u);
    ASSERT_LE(files.size(), 3u);
    for (const auto& f : files) EXPECT_EQ(f.rfind("FPS-", 0), 0u) << f;
    EXPECT_NE(std::find(files.begin(), files.end(), "FPS-10--Time-2026-12-30_21-05-09.jpg"), files.end());
    const std::size_t samples = show->openAllFps.size();
    EXPECT_EQ(samples, 160u);  // one per frame of the run
    double sum = 0;
    for (float f : show->openAllFps) sum += f;
    engine::GUI::Click("结束测试fps");
    Frame(0.02f);
    EXPECT_FALSE(show->isStart);
    EXPECT_EQ(show->state, "测试关闭");
    ASSERT_EQ(show->pjFps.rfind("平均帧率：", 0), 0u);
    const float average = std::stof(show->pjFps.substr(std::string("平均帧率：").size()));
    EXPECT_NEAR(average, (sum + 50) / (samples + 1), 0.01);  // the stop frame's sample counts too
    EXPECT_TRUE(show->openAllFps.empty());
    // After the run: slow frames take no pictures.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_EQ(Files().size(), files.size());
    // The labels of the GUI pass.
    const engine::GUIControl* label = engine::GUI::FindRecorded(show->stringFpsInfo);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->style.fontSize, 40);
    EXPECT_EQ(label->style.textColor, engine::Color(1, 0, 0, 1));
    const engine::GUIControl* start = engine::GUI::FindRecorded("开始测试fps");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->rect.width, 200);
    EXPECT_EQ(start->rect.height, 80);
    EXPECT_EQ(start->rect.y, 180);
    EXPECT_EQ(start->style.fontSize, 30);
}

TEST_F(FpsCheckShowTest, StopWithoutSamplesShowsZero) {
    show->StartTest();
    show->StopTest();
    EXPECT_EQ(show->pjFps, "平均帧率：0");
}
