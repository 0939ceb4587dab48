// The text generator's layout: quads per unit, lines, wrapping, alignment, truncation, best fit and
// the rich-text tags it parses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf16.h"
#include "platform/engine/font.h"
#include "platform/engine/text_generator.h"

using namespace engine;

namespace {

TextGenerationSettings Settings(Vector2 extents, TextAnchor anchor = TextAnchor::UpperLeft) {
    TextGenerationSettings s;
    s.fontSize = 20;
    s.generationExtents = extents;
    s.pivot = {0, 1};  // the rectangle spans x 0 to width, y -height to 0
    s.textAnchor = anchor;
    s.richText = true;
    return s;
}

// Left x of every quad (the trailing one included), and the top of each.
std::vector<float> Lefts(const TextGenerator& g) {
    std::vector<float> xs;
    for (int i = 0; i < g.vertexCount(); i += 4) xs.push_back(g.GetVertex(i).position.x);
    return xs;
}
std::vector<float> Tops(const TextGenerator& g) {
    std::vector<float> ys;
    for (int i = 0; i < g.vertexCount(); i += 4) ys.push_back(g.GetVertex(i).position.y);
    return ys;
}

}  // namespace

TEST(TextGeneratorTest, OneQuadPerUnitAndATrailingOne) {
    struct Row {
        std::u16string text;
        std::vector<float> lefts, tops;
        std::vector<int> lineStarts;
    };
    const Row rows[] = {
        // a 11, b 11, the line feed opens line 2 at its start, 中 20, trailing pen.
        {u"ab\n中", {0, 11, 0, 0, 20}, {0, 0, -24, -24, -24}, {0, 3}},
        // An emoji: two units of 10.
        {u"\U0001F600x", {0, 10, 20, 31}, {0, 0, 0, 0}, {0}},
        // A matched bold tag advances 0 and widens what it holds (11 → 12).
        {u"<b>a</b>", {0, 0, 0, 0, 12, 12, 12, 12, 12}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0}},
        // An unclosed tag is text: < 11, b 11, > 11, a 11.
        {u"<b>a", {0, 11, 22, 33, 44}, {0, 0, 0, 0, 0}, {0}},
        // An unclosed tag before a matched one: < 11, i 6, > 11, a 11, then bold b 12.
        {u"<i>a<b>b</b>", {0, 11, 17, 28, 39, 39, 39, 39, 51, 51, 51, 51, 51}, std::vector<float>(13, 0), {0}},
        {u"", {0}, {0}, {0}},
    };
    for (const Row& r : rows) {
        TextGenerator g;
        ASSERT_TRUE(g.Populate(std::u16string_view(r.text), Settings({400, 200})));
        EXPECT_EQ(g.vertexCount(), static_cast<int>(r.text.size() + 1) * 4) << core::ToUtf8(r.text);
        EXPECT_EQ(Lefts(g), r.lefts) << core::ToUtf8(r.text);
        EXPECT_EQ(Tops(g), r.tops) << core::ToUtf8(r.text);
        std::vector<int> starts;
        for (const UILineInfo& l : g.lines()) starts.push_back(l.startCharIdx);
        EXPECT_EQ(starts, r.lineStarts) << core::ToUtf8(r.text);
        EXPECT_EQ(g.characterCount(), static_cast<int>(r.text.size()) + 1);
    }
}

TEST(TextGeneratorTest, WrapsAtTheLastBlankElsePerCharacterAndAligns) {
    struct Row {
        std::u16string text;
        float width;
        TextAnchor anchor;
        std::vector<float> lefts;
        int lines;
    };
    const Row rows[] = {
        // a b blank (28), c would pass 30: the blank opens line 2, advancing 0.
        {u"ab cd", 30, TextAnchor::UpperLeft, {0, 11, 0, 0, 11, 22}, 2},
        // No blank: 中中 fit 45, the third breaks before itself.
        {u"中中中", 45, TextAnchor::UpperLeft, {0, 20, 0, 20}, 2},
        // An emoji pair is never split: 中 20 + emoji 20 > 30.
        {u"中\U0001F600", 30, TextAnchor::UpperLeft, {0, 0, 10, 20}, 2},
        // Centred and right-aligned lines of 22 in 100.
        {u"ab", 100, TextAnchor::UpperCenter, {39, 50, 61}, 1},
        {u"ab", 100, TextAnchor::UpperRight, {78, 89, 100}, 1},
    };
    for (const Row& r : rows) {
        TextGenerator g;
        g.Populate(std::u16string_view(r.text), Settings({r.width, 200}, r.anchor));
        EXPECT_EQ(Lefts(g), r.lefts) << core::ToUtf8(r.text);
        EXPECT_EQ(g.lineCount(), r.lines) << core::ToUtf8(r.text);
    }
}

TEST(TextGeneratorTest, TruncationBestFitAndTags) {
    TextGenerator g;
    // Three lines of 24 in 50: two kept, so the third line's units have no quads.
    g.Populate(std::u16string_view(u"a\nb\nc"), Settings({100, 50}));
    EXPECT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.vertexCount(), 3 * 4 + 4);  // a, then the line feed and b
    EXPECT_EQ(g.characterCountVisible(), 3);
    // Vertically centred: two lines of 24 in 100 start 26 below the top.
    g.Populate(std::u16string_view(u"a\nb"), Settings({100, 100}, TextAnchor::MiddleLeft));
    EXPECT_EQ(g.GetVertex(0).position.y, -26);
    // Best fit: five Chinese units in 100 × 24 fit at 20 (at 21 they wrap into two lines).
    TextGenerationSettings fit = Settings({100, 24});
    fit.resizeTextForBestFit = true;
    fit.resizeTextMinSize = 10;
    fit.resizeTextMaxSize = 40;
    g.Populate(std::u16string_view(u"中中中中中"), fit);
    EXPECT_EQ(g.fontSizeUsedForBestFit(), 20);
    EXPECT_EQ(g.GetVertex(4).position.x, 20);
    // Colour and size tags; a size tag sets its line's height.
    g.Populate(std::u16string_view(u"<color=red>x</color><size=40>中</size>"), Settings({400, 200}));
    EXPECT_EQ(g.GetVertex(11 * 4).color, Color32(255, 0, 0, 255));
    EXPECT_EQ(g.GetVertex(29 * 4 + 1).position.x - g.GetVertex(29 * 4).position.x, 40);
    EXPECT_EQ(g.lines()[0].height, 48);
    // Without rich text the tags are text.
    TextGenerationSettings plain = Settings({400, 200});
    plain.richText = false;
    g.Populate(std::u16string_view(u"<b>a</b>"), plain);
    EXPECT_EQ(g.GetVertex(4).position.x, 11);
    // A font that lacks a unit draws it with no width; one that is not dynamic refuses a size.
    Font font;
    font.missingCharacters = u"b";
    TextGenerationSettings withFont = Settings({400, 200});
    withFont.font = &font;
    g.Populate(std::u16string_view(u"abc"), withFont);
    EXPECT_EQ(Lefts(g), (std::vector<float>{0, 11, 11, 22}));
    font.dynamic = false;
    g.Invalidate();  // the font changed, the settings did not
    EXPECT_FALSE(g.Populate(std::u16string_view(u"abc"), withFont));
    EXPECT_EQ(g.vertexCount(), 0);
}

TEST(TextGeneratorTest, ScaleFactorWorksInPixels) {
    TextGenerator g;
    TextGenerationSettings s = Settings({100, 100});
    s.scaleFactor = 2;  // size 40 pixels in 200 × 200 pixels
    g.Populate(std::u16string_view(u"a\nb"), s);
    EXPECT_EQ(g.GetVertex(1).position.x, 22);
    EXPECT_EQ(g.GetVertex(8).position.y, -48);
    EXPECT_EQ(g.GetPreferredWidth(std::u16string_view(u"ab"), s), 44);
}
