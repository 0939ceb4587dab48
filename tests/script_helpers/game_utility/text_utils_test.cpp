// TextUtils: sizes of strings in a text component, the similar-text check, the emoji test.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_generator.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "script_helpers/text_utils.h"

using engine::Vector2;

namespace {

class TextUtilsTest : public ::testing::Test {
protected:
    // The engine keeps its objects in shared state, so it is reset before each test as well as
    // after, and no label from one test can reach the next.
    void SetUp() override {
        engine::Engine::Reset();
        engine::GameObject* go = engine::GameObject::Create("Label");
        rect = go->AddComponent<engine::RectTransform>();
        // The rectangle is 45 wide on purpose: at font size 20 two Chinese characters take 40 and
        // fit, while the third would need 60 and goes to a second line.
        rect->SetSizeDelta({45, 30});
        text = go->AddComponent<engine::Text>();
        text->fontSize = 20;
    }
    void TearDown() override { engine::Engine::Reset(); }
    engine::RectTransform* rect = nullptr;
    engine::Text* text = nullptr;
};

using Texts = std::vector<std::optional<std::string>>;

}  // namespace

// The width of the result is that of the text on one line, while the height depends on wrapping in
// the rectangle. A line is 24 high at this font size, so "中文字" gives 60 by 48: 3 * 20 wide, and
// two lines high because only two characters fit into 45.
TEST_F(TextUtilsTest, PreferredSizeWrapsInTheCurrentRectangle) {
    EXPECT_EQ(TextUtils::GetTextStringPreferSize("Hello", text), (Vector2{45, 24}));
    EXPECT_EQ(TextUtils::GetTextStringPreferSize("中文字", text), (Vector2{60, 48}));  // wraps at 45
    // With overflow the rectangle's width no longer breaks the line, so only the height changes,
    // from 48 to 24.
    text->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    EXPECT_EQ(TextUtils::GetTextStringPreferSize("中文字", text), (Vector2{60, 24}));
    EXPECT_EQ(TextUtils::GetTextStringPreferSize("x", nullptr), (Vector2{0, 0}));

    // The rectangle spans its anchors over the parent's rectangle.
    engine::GameObject* parent = engine::GameObject::Create("Panel");
    parent->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
    rect->GetGameObject()->GetTransform()->SetParent(parent->GetTransform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // With anchors stretched from 0 to 1 the size delta is added to the parent's size: 200 - 20 =
    // 180 wide and 100 + 0 = 100 high. The label has no fitter here, so the text "abc" has no
    // influence.
    rect->SetSizeDelta({-20, 0});
    EXPECT_EQ(TextUtils::GetTextStringRealSize("abc", text), (Vector2{180, 100}));
}

// Each axis is decided on its own: without a fit mode it keeps the rectangle's size, and with one
// it takes the preferred or minimum size, where a layout element's value goes ahead of the text's
// own. The steps build on each other, so their order matters.
TEST_F(TextUtilsTest, RealSizeFollowsTheFitterAndTheLayoutElement) {
    EXPECT_EQ(TextUtils::GetTextStringRealSize("anything at all", text), (Vector2{45, 30}));  // no fitter
    auto* fitter = rect->GetGameObject()->AddComponent<engine::ContentSizeFitter>();
    using Fit = engine::ContentSizeFitter::FitMode;
    // Only the width is fitted, so the height stays at 30 until verticalFit is set further down.
    fitter->horizontalFit = Fit::PreferredSize;
    // "Hello" prefers exactly 45, the rectangle's own width; the next text, which prefers 60,
    // shows that the fitter is followed.
    EXPECT_EQ(TextUtils::GetTextStringRealSize("Hello", text), (Vector2{45, 30}));
    EXPECT_EQ(TextUtils::GetTextStringRealSize("中文字", text), (Vector2{60, 30}));
    auto* layout = rect->GetGameObject()->AddComponent<engine::LayoutElement>();
    layout->preferredWidth = 200;
    EXPECT_EQ(TextUtils::GetTextStringRealSize("中文字", text), (Vector2{200, 30}));
    // The layout element's width holds even for an empty text.
    EXPECT_EQ(TextUtils::GetTextStringRealSize("", text), (Vector2{200, 30}));
    // A negative value means that the layout element has no say, so the width falls back to the
    // text's own 60.
    layout->preferredWidth = -1;
    fitter->verticalFit = Fit::PreferredSize;
    // The preferred height is still measured by wrapping in the 45 wide rectangle, not in the
    // resulting 60, hence two lines and 48.
    EXPECT_EQ(TextUtils::GetTextStringRealSize("中文字", text), (Vector2{60, 48}));
    fitter->horizontalFit = Fit::MinSize;
    fitter->verticalFit = Fit::MinSize;
    EXPECT_EQ(TextUtils::GetTextStringRealSize("中文字", text), (Vector2{0, 0}));  // a text's own minimum
    layout->minWidth = 50;
    layout->minHeight = 12;
    EXPECT_EQ(TextUtils::GetTextStringRealSize("中文字", text), (Vector2{50, 12}));
}

// The last text is compared with the ones before it, and the list counts as similar once three
// earlier texts resemble it. Three equal texts have only two earlier ones and pass; the fourth
// tips the result.
TEST(CheckedSimilarStrTest, CountsEarlierTextsAboveTheLimit) {
    struct Row {
        const char* name;
        // The outer optional is a missing list, the inner one in Texts a missing text within a
        // list; neither may fail.
        std::optional<Texts> texts;
        bool similar;
    };
    // The "abcd" row shows that the order of characters is ignored, and "helo" against "hello!"
    // that texts need not be equal. An empty last text resembles nothing, not even other empty
    // texts.
    const Row rows[] = {
        {"missing list", std::nullopt, false},
        {"empty list", Texts{}, false},
        {"one missing text", Texts{std::nullopt}, false},
        {"three equal: two earlier", Texts{"刷屏了", "刷屏了", "刷屏了"}, false},
        {"four equal", Texts{"刷屏了", "刷屏了", "刷屏了", "刷屏了"}, true},
        {"same characters in another order", Texts{"abcd", "dcba", "badc", "abcd"}, true},
        {"disjoint earlier texts", Texts{"xyz", "uvw", "qrs", "abc"}, false},
        {"two similar among others", Texts{"hello", "zzz", "hello", "hello!"}, false},
        {"three similar among others", Texts{"hello", "zzz", "hello", "helo", "hello!"}, true},
        {"missing earlier texts count as empty", Texts{std::nullopt, std::nullopt, std::nullopt, "a"}, false},
        {"empty last text", Texts{"", "", "", ""}, false},
        {"emoji halves are characters", Texts{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, true},
    };
    for (const Row& r : rows) EXPECT_EQ(TextUtils::CheckedSimilarStr(r.texts), r.similar) << r.name;
}

TEST(FilterEmojiTest, RefusedCharacters) {
    struct Row {
        std::u16string text;
        bool refused;
    };
    const Row rows[] = {
        {u"abc", false},
        {u"中文123", false},
        {u"\U0001F600", true},           // a pair: both halves are Cs
        {std::u16string(1, 0xD83D), true},  // a lone half
        {std::u16string(1, 0xDE00), true},
        {u"\u2702", true},               // scissors, the start of the range
        {u"\u27B0", true},
        {u"\u27B1", false},
        {u"\uE000", true},               // private use
        {u"\u0378", true},               // unassigned
        {u"", false},
        {u"ok\u2705", true},
    };
    // A failure prints the length of the text, since a lone half has no printable form.
    for (const Row& r : rows) EXPECT_EQ(TextUtils::FilterEmoji(std::u16string_view(r.text)), r.refused) << r.text.size();
    // The narrow overload reads UTF-8: these four bytes are U+1F600, the same character as the
    // pair in the table.
    EXPECT_TRUE(TextUtils::FilterEmoji(std::string_view("\xF0\x9F\x98\x80")));
    EXPECT_FALSE(TextUtils::FilterEmoji(std::string_view("plain")));
    EXPECT_EQ(TextUtils::patten, (std::vector<std::string>{"\\p{Cs}", "\\p{Co}", "\\p{Cn}", "[\\u2702-\\u27B0]"}));
}
