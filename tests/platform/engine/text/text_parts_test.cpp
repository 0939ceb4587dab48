// The font model and text generator, the input field's unit-by-unit typing, colour tweens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/text_units.h"
#include "platform/tween/tweener.h"

using namespace engine;

TEST(FontModelTest, AdvancesFollowTheTable) {
    struct Row {
        char16_t unit;
        int size;
        FontStyle style;
        int advance;
    };
    // At size 20 a Chinese character is as wide as the size and each half of an emoji pair takes
    // 10, so the pair takes 20 as well. Bold adds one pixel to the a, and a line feed or size 0
    // gives no width.
    const Row rows[] = {
        {u'a', 20, FontStyle::Normal, 11}, {u'i', 20, FontStyle::Normal, 6},  {u'W', 20, FontStyle::Normal, 17},
        {u' ', 20, FontStyle::Normal, 6},  {u'中', 20, FontStyle::Normal, 20}, {u'中', 15, FontStyle::Normal, 15},
        {0xD83D, 20, FontStyle::Normal, 10}, {0xDE00, 20, FontStyle::Normal, 10}, {u'\n', 20, FontStyle::Normal, 0},
        {u'é', 20, FontStyle::Normal, 12}, {u'a', 20, FontStyle::Bold, 12},     {u'a', 0, FontStyle::Normal, 0},
    };
    for (const Row& r : rows) {
        CharacterInfo info;
        // The call succeeds with a null font, and for the rows without width too.
        EXPECT_TRUE(GetCharacterInfo(nullptr, r.unit, info, r.size, r.style));
        EXPECT_EQ(info.advance, r.advance) << static_cast<int>(r.unit) << " at " << r.size;
    }
}

TEST(FontModelTest, PreferredSizesOfChineseEmojiAndLatin) {
    TextGenerator gen;
    TextGenerationSettings s;
    s.fontSize = 20;
    struct Row {
        const char* text;
        float width;
        float lines;
    };
    const Row rows[] = {
        {"Hello", 45, 1},          // 11 + 11 + 6 + 6 + 11
        {"中文字", 60, 1},
        {"\xF0\x9F\x98\x80", 20, 1},  // one emoji, two units of 10
        {"ab\n中文字", 60, 2},
        {"", 0, 1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(gen.GetPreferredWidth(r.text, s), r.width) << r.text;
        // A line is 24 high at size 20, and empty text still counts as one line.
        EXPECT_EQ(gen.GetPreferredHeight(r.text, s), r.lines * 24) << r.text;
    }
    // Wrapping within the extent's width: 60 pixels of Chinese in a 45-pixel line make two lines.
    s.generationExtents = {45, 100};
    // Two characters reach 40 and a third would reach 60, past 45, so it wraps: 2 × 24 = 48.
    EXPECT_EQ(gen.GetPreferredHeight("中文字", s), 48);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(gen.GetPreferredHeight("中文字", s), 24);
    // The spacing applies even to a single line: 24 × 1.5 = 36.
    s.lineSpacing = 1.5f;
    EXPECT_EQ(gen.GetPreferredHeight("中文字", s), 36);
}

class InputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        field = GameObject::Create("Input")->AddComponent<InputField>();
    }
    void TearDown() override { Engine::Reset(); }
    InputField* field = nullptr;
};

TEST_F(InputFieldTest, UnitsArriveOneByOneAndPairsStayWhole) {
    std::vector<char16_t> seen;
    std::vector<int> positions;
    // Called for each UTF-16 unit with the text so far and the position in units, not bytes.
    // Returning 0 refuses the unit.
    field->onValidateInput = [&](const std::string& text, int at, char16_t c) -> char16_t {
        seen.push_back(c);
        positions.push_back(at);
        EXPECT_EQ(static_cast<std::size_t>(at), text_units::ToUnits(text).size());
        return c == 0xDE00 ? 0 : c;  // refuses the low half of U+1F600
    };
    // Four units are offered and two kept, so the result counts what was accepted. The literal is
    // split because a b right after \x80 would be read as another hex digit.
    EXPECT_EQ(field->Type("a\xF0\x9F\x98\x80" "b"), 2);
    EXPECT_EQ(seen, (std::vector<char16_t>{u'a', 0xD83D, 0xDE00, u'b'}));
    EXPECT_EQ(field->GetText(), "ab");  // the refused half took its other half with it
    EXPECT_EQ(field->Type("\xF0\x9F\x98\x81"), 2);  // U+1F601 passes
    EXPECT_EQ(field->Units().size(), 4u);
}

TEST_F(InputFieldTest, TheLimitCountsUnitsAndNeverSplitsAPair) {
    field->SetCharacterLimit(3);
    std::vector<std::string> changes;
    field->onValueChanged.push_back([&](const std::string& t) { changes.push_back(t); });
    // The emoji is skipped whole and typing goes on, so c still takes the last place.
    EXPECT_EQ(field->Type("ab\xF0\x9F\x98\x80" "c"), 3);  // the emoji needs two units, only one is left
    EXPECT_EQ(field->GetText(), "abc");
    // Each accepted character reports one change; the skipped pair reports none.
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));
    field->SetText("x\xF0\x9F\x98\x80yz");  // cut to the limit, not inside the pair
    EXPECT_EQ(field->GetText(), "x\xF0\x9F\x98\x80");
    // Lowering the limit cuts the present text at once. Two units would end inside the pair, so
    // the whole pair goes and only x stays.
    field->SetCharacterLimit(2);
    EXPECT_EQ(field->GetText(), "x");
}

TEST(TweenTest, AColourTweenMovesEveryChannelTogether) {
    Engine::Reset();
    Color c{0, 0, 0, 0};
    std::vector<Color> seen;
    auto t = tween::ToColor([&] { return c; }, [&](Color v) { c = v; seen.push_back(v); }, Color{1, 1, 1, 1}, 1.0f);
    // The tween needs 8 frames of 0.125 s; the others are spare and show that it stays finished.
    for (int i = 0; i < 12; ++i) Engine::RunFrame(0.125f);
    ASSERT_GE(seen.size(), 8u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].r, seen[i].g);
        EXPECT_EQ(seen[i].r, seen[i].b);
        EXPECT_EQ(seen[i].r, seen[i].a);
        if (i > 0) {
            // Strict growth also means the final 1.0 is set once and not repeated in the spare
            // frames.
            EXPECT_GT(seen[i].r, seen[i - 1].r);
        }
    }
    EXPECT_EQ(seen.back().r, 1.0f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(tween::ActiveCount(), 0);

    // A killed tween calls nothing more; a reset of the engine kills what runs.
    seen.clear();
    // This setter does not write c, so the getter keeps returning the end colour of the first
    // tween.
    auto k = tween::ToColor([&] { return c; }, [&](Color v) { seen.push_back(v); }, Color{0, 0, 0, 0}, 1.0f);
    Engine::RunFrame(0.125f);
    Engine::RunFrame(0.125f);
    k->Kill();
    // Counted after Kill, so the comparison covers just the frame that follows.
    const std::size_t n = seen.size();
    Engine::RunFrame(0.125f);
    EXPECT_EQ(seen.size(), n);
    auto r = tween::ToColor([&] { return c; }, [&](Color v) { seen.push_back(v); }, Color{0, 0, 0, 0}, 1.0f);
    Engine::Reset();
    EXPECT_FALSE(r->IsActive());
}
