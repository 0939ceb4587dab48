// GameUtility's general helpers, AnimatorExtends/AnimationExtends and TweenEx.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/failures.h"
#include "core/log.h"
#include "graphics/camera/graphic_draw_obstruction.h"
#include "platform/engine/animation.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/game_object.h"
#include "script_helpers/animator_extends.h"
#include "script_helpers/game_utility.h"
#include "script_helpers/tween_ex.h"

using engine::Vector3;

namespace {

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Reset(); }
    void TearDown() override { engine::Engine::Reset(); }
};

// Takes plain ints so that expected bytes can be written as numbers. Each one is cut to its low
// eight bits, so keep them within 0 to 255.
std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

}  // namespace

// A value below 256 is written as tag 1 and one byte, a larger one as tag 4 and four bytes, lowest
// first: 300 = 1 * 256 + 44 becomes 4, 44, 1, 0, 0. The second argument, 99 here, leaves no trace
// in the output.
TEST_F(UtilitiesTest, PackedIntegersBothWays) {
    EXPECT_EQ(GameUtility::IntToBytes({5, 300}, 99), Bytes({1, 5, 4, 44, 1, 0, 0}));
    // The result has one slot for every two bytes of the whole array, and slots that no value
    // fills stay 0. Seven bytes give three slots for two values, so callers must expect trailing
    // zeros.
    EXPECT_EQ(GameUtility::BytesToInt(Bytes({1, 5, 4, 44, 1, 0, 0}), 0), (std::vector<int32_t>{5, 300, 0}));
    // The size test is signed, so every negative number takes the short form and loses all but its
    // low byte: -1 is written as 255 and read back as 255, not -1.
    EXPECT_EQ(GameUtility::IntToBytes({-1}, 0), Bytes({1, 255}));
    EXPECT_EQ(GameUtility::BytesToInt(Bytes({1, 255}), 0), std::vector<int32_t>{255});
    EXPECT_EQ(GameUtility::IntToBytes({255, 256, INT32_MIN}, 0), Bytes({1, 255, 4, 0, 1, 0, 0, 1, 0}));  // INT32_MIN < 256
    EXPECT_EQ(GameUtility::IntToBytes({INT32_MAX}, 0), Bytes({4, 255, 255, 255, 127}));
    // The long form does keep the sign: four bytes of 255 are read as -1.
    EXPECT_EQ(GameUtility::BytesToInt(Bytes({4, 255, 255, 255, 255, 1, 7}), 0), (std::vector<int32_t>{-1, 7, 0}));
    EXPECT_EQ(GameUtility::BytesToInt(Bytes({2, 9, 3, 7}), 0), (std::vector<int32_t>{9, 7}));   // tags below 4 are short
    EXPECT_EQ(GameUtility::BytesToInt(Bytes({0, 0, 1, 6}), 2), (std::vector<int32_t>{6, 0}));  // from the offset on
    EXPECT_TRUE(GameUtility::BytesToInt({}, 0).empty());
    EXPECT_THROW(GameUtility::BytesToInt(Bytes({4, 1, 2}), 0), core::ArgumentOutOfRangeException);  // cut short
    EXPECT_THROW(GameUtility::BytesToInt(Bytes({1, 2, 1}), 0), core::ArgumentOutOfRangeException);
    // An offset equal to the length is refused, although the empty array above is accepted with
    // offset 0.
    EXPECT_THROW(GameUtility::BytesToInt(Bytes({1, 2}), 2), core::ArgumentOutOfRangeException);
    EXPECT_THROW(GameUtility::BytesToInt(Bytes({1, 2}), -1), core::ArgumentOutOfRangeException);
}

// SetListSize only grows a list, filling with default values; a smaller or negative size leaves it
// as it is.
TEST_F(UtilitiesTest, ListsCurvesVectorsAndColours) {
    EXPECT_EQ(GameUtility::SetListSize(std::vector<int>{1, 2, 3}, 5), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_EQ(GameUtility::SetListSize(std::vector<int>{1, 2, 3}, 2), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(GameUtility::SetListSize(std::vector<std::string>{}, -1), std::vector<std::string>{});

    const Vector3 s{0, 0, 0}, c{4, 8, 0}, e{8, 0, 4};
    // The count is the number of segments, so 2 gives three points, at 0, 0.5 and 1. The middle
    // one is 0.5 * (4, 8, 0) + 0.25 * (8, 0, 4) = (4, 4, 1).
    const auto list = GameUtility::GetBeizerList(s, c, e, 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], s);
    EXPECT_EQ(list[1], (Vector3{4, 4, 1}));  // a quarter of start, half of control, a quarter of end
    EXPECT_EQ(list[2], e);
    // Zero segments give the start point alone, without a division by the count.
    EXPECT_EQ(GameUtility::GetBeizerList(s, c, e, 0), std::vector<Vector3>{s});
    EXPECT_THROW(GameUtility::GetBeizerList(s, c, e, -1), core::ArgumentOutOfRangeException);
    EXPECT_EQ(GameUtility::CalculateCubicBezierPoint(0, s, c, e), s);

    struct Clamp {
        Vector3 v, lo, hi, out;
    };
    // When the limits are crossed, the lower one is tested first. In the last row x is 1.5 with
    // limits 2 and 1: it is below 2 and becomes 2, although it is also above 1.
    const Clamp clamps[] = {
        {{5, -5, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}},
        {{-1, 3, 0.5f}, {2, 0, 0}, {1, 1, 1}, {2, 1, 0.5f}},  // min above max: the min wins below it
        {{1.5f, 1.5f, 1.5f}, {2, 0, 0}, {1, 1, 1}, {2, 1, 1}},
    };
    for (const Clamp& k : clamps) {
        // VectorClamp changes its argument in place, and the rows are const, so each one is copied
        // first.
        Vector3 v = k.v;
        GameUtility::VectorClamp(v, k.lo, k.hi);
        EXPECT_EQ(v, k.out);
    }

    // The second argument is a power of two applied to all four channels: 0.5 * 2 = 1, and alpha
    // goes from 1 to 2 as well. With -1 the factor is 0.5.
    const engine::Vector4 hdr = GameUtility::ToHdrColor({0.5f, 0.5f, 0.5f, 1}, 1);
    EXPECT_EQ(hdr.x, 1);
    EXPECT_EQ(hdr.y, 1);
    EXPECT_EQ(hdr.z, 1);
    EXPECT_EQ(hdr.w, 2);
    EXPECT_EQ(GameUtility::ToHdrColor({1, 0.5f, 0, 1}, -1).x, 0.5f);
    EXPECT_EQ(GameUtility::m_strFace_ReplaceText, "<quad name=emoji ({0}) size=32 />");
}

TEST_F(UtilitiesTest, TextCutByPixelWidth) {
    // Keeps the warnings and drops the other levels, so the test can count what the cut reports.
    struct Lines : LoggerUtility {
        std::vector<std::string> warnings;
        void Debug(const std::string&) override {}
        void Info(const std::string&) override {}
        void Warning(const std::string& m) override { warnings.push_back(m); }
        void Error(const std::string&) override {}
    };
    auto lines = std::make_shared<Lines>();
    // The level has to let warnings through, and the logger has to be installed before the first
    // cut, or nothing is collected.
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    QuarnCore::Log::Init(lines);
    // At size 20: a 11, b 11, 中 20, the emoji 10 + 10.
    const std::string msg = "ab中\xF0\x9F\x98\x80";
    struct Row {
        float maxLen;
        const char* out;
    };
    // The whole text is 11 + 11 + 20 + 20 = 62 wide. Characters are dropped from the end until the
    // rest fits, and an emoji goes as a whole, so that no lone half is left behind.
    const Row rows[] = {
        {62, "ab中\xF0\x9F\x98\x80"},  // the full width: unchanged, no suffix
        {61, "ab中..."},                // one pixel less: the last character (both halves) goes
        {52, "ab中..."},                // room for half the emoji is no room for it
        {42, "ab中..."},                // exactly the width of what stays
        {41.5f, "ab..."},
        {0, "..."},
    };
    // The suffix is not counted in the width: at 42 the kept "ab中" already fills the limit, and
    // "..." is added on top.
    for (const Row& r : rows) EXPECT_EQ(GameUtility::FilterTextByPixelWidth(msg, nullptr, 20, r.maxLen, "..."), r.out) << r.maxLen;
    // An empty text is 0 wide and fits into 0, so it comes back without a suffix.
    EXPECT_EQ(GameUtility::FilterTextByPixelWidth("", nullptr, 20, 0, "..."), "");
    // The logger is removed before the assertions, because a failing ASSERT leaves the test at
    // once and would keep it installed for later tests. The collected lines stay alive through the
    // shared pointer.
    QuarnCore::Log::Init(nullptr);
    ASSERT_GE(lines->warnings.size(), 4u);
    EXPECT_EQ(lines->warnings[0].rfind("Waining:处理参数", 0), 0u) << lines->warnings[0];
    // Six rows and the empty text make seven calls, each with four warnings.
    EXPECT_EQ(lines->warnings.size(), 4u * 7);
}

TEST_F(UtilitiesTest, ClipLengthsAndPlayingStates) {
    auto clip = [](const char* name, float length) {
        auto c = std::make_shared<engine::AnimationClip>();
        c->SetName(name);
        c->length = length;
        return c;
    };
    auto* animator = engine::GameObject::Create("Role")->AddComponent<engine::Animator>();
    EXPECT_EQ(GameUtility::GetAnimationClipLength(animator, "idle"), 0);  // no controller
    auto ctrl = std::make_shared<engine::RuntimeAnimatorController>();
    // The null entry stands before "idle", so the search has to step over it, and the second
    // "idle" of length 9 must never be reached.
    ctrl->animationClips = {clip("run", 0.5f), nullptr, clip("idle", 1.25f), clip("idle", 9)};
    animator->runtimeAnimatorController = ctrl;
    EXPECT_EQ(GameUtility::GetAnimationClipLength(animator, "idle"), 1.25f);  // the first of the name
    EXPECT_EQ(AnimatorExtends::GetAnimationClipLength(animator, "run"), 0.5f);
    EXPECT_EQ(AnimatorExtends::GetAnimationClipLength(animator, "Idle"), 0);  // case matters
    EXPECT_EQ(AnimatorExtends::GetAnimationClipLength(animator, ""), 0);
    EXPECT_EQ(AnimatorExtends::GetAnimationClipLength(animator, std::nullopt), 0);
    // Every case without a match gives 0, so callers cannot tell a missing clip from one of length
    // 0.
    EXPECT_EQ(AnimatorExtends::GetAnimationClipLength(nullptr, "idle"), 0);

    auto* anim = engine::GameObject::Create("Legacy")->AddComponent<engine::Animation>();
    anim->AddClip("walk");
    anim->AddClip("jump");
    // Clips that are added but not played give no current state.
    EXPECT_EQ(AnimationExtends::GetCurrentState(anim), nullptr);
    anim->Play("jump");
    ASSERT_NE(AnimationExtends::GetCurrentState(anim), nullptr);
    EXPECT_EQ(AnimationExtends::GetCurrentState(anim)->Name(), "jump");
    EXPECT_EQ(AnimationExtends::GetCurrentState(nullptr), nullptr);
}

TEST_F(UtilitiesTest, ObstructionTriggersAndBattleTexts) {
    engine::GameObject* go = engine::GameObject::Create("Cover");
    GameUtility::AddObstruction(go);
    GameUtility::AddObstruction(go);
    GameUtility::AddObstruction(nullptr);
    int count = 0;
    // AddObstruction was called twice on this object; walking its components shows that the second
    // call added nothing.
    for (int i = 0; i < go->ComponentCount(); ++i)
        if (dynamic_cast<FrameWork::Graphic::GraphicDrawObstruction*>(go->ComponentAt(i))) ++count;
    EXPECT_EQ(count, 1);

    auto* trigger = go->AddComponent<engine::EventTrigger>();
    trigger->triggers->push_back({});
    // Holds on to the list that the trigger has now. NewEventTriggers must give the trigger a new
    // list and not clear this one, so whoever still uses the old list keeps its entry.
    auto old = trigger->triggers;
    GameUtility::NewEventTriggers(trigger);
    EXPECT_TRUE(trigger->triggers->empty());
    EXPECT_EQ(old->size(), 1u);

    ASSERT_TRUE(GameUtility::Hooks().battleText);  // installed by the launch floor
    EXPECT_EQ(GameUtility::GetLanguageString(123456), "");  // no such row
    // The hooks are shared by all tests, so the installed one is saved and put back at the end.
    // Only EXPECT checks stand in between; they do not leave the test, so the restore is reached
    // even when one fails.
    auto saved = GameUtility::Hooks().battleText;
    GameUtility::Hooks().battleText = [](int id) -> std::optional<std::string> {
        if (id == 7) return std::string("暴击");
        if (id == 8) return std::nullopt;  // a row with an empty CN column
        return std::nullopt;
    };
    EXPECT_EQ(GameUtility::GetLanguageString(7), "暴击");
    EXPECT_EQ(GameUtility::GetLanguageString(8), "");
    GameUtility::Hooks().battleText = saved;
}

TEST_F(UtilitiesTest, ColourTweenThroughGetterAndSetter) {
    float r = 0, g = 0, b = 0, a = 0;
    std::vector<std::array<float, 4>> seen;
    // The getter hands out four channels: red as its return value, the other three through
    // references.
    TweenEx::To_Color(TweenEx::ColorValueGetter([&](float& og, float& ob, float& oa) {
                          og = g;
                          ob = b;
                          oa = a;
                          return r;
                      }),
                      TweenEx::ColorValueSetter([&](float nr, float ng, float nb, float na) {
                          // The setter only records and does not write back to r, g, b and a, so
                          // the start color remains 0.
                          seen.push_back({nr, ng, nb, na});
                      }),
                      engine::Color{1, 1, 1, 1}, 1.0f);
    // A tween of one second takes four frames of 0.25. The six frames after that check that a
    // finished tween no longer calls the setter.
    for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(0.25f);
    ASSERT_EQ(seen.size(), 4u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The tween is linear: the recorded values are 0.25, 0.5, 0.75 and 1, and the other
        // channels move in step since all run from 0 to 1.
        EXPECT_FLOAT_EQ(seen[i][0], 0.25f * static_cast<float>(i + 1));
        EXPECT_EQ(seen[i][0], seen[i][1]);
        EXPECT_EQ(seen[i][0], seen[i][2]);
        EXPECT_EQ(seen[i][0], seen[i][3]);
    }
}
