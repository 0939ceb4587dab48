// VelText2 on the engine's generator: links and their vertex ranges and boxes, break tags, the
// layout map, letter spacing, clicks through the event system; VelText's own steps; the two font
// trackers of BaseText_SC. Every table runs with a Latin and a Chinese-and-emoji variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/utf16.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_update_registry.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/engine_fixture.h"
#include "ui/controls/base_text_sc.h"
#include "ui/controls/font_update_tracker.h"
#include "ui/controls/vel_text.h"
#include "ui/controls/vel_text2.h"

using namespace engine;

namespace {

// Two spellings of three UTF-16 units: Latin, and a Chinese character with an emoji (two units).
const std::u16string kPrefixes[] = {u"abc", u"中\U0001F600"};

std::u16string Sub(std::u16string s, const std::u16string& prefix) {
    for (std::size_t at; (at = s.find(u"PPP")) != std::u16string::npos;) s.replace(at, 3, prefix);
    return s;
}

// The same links rewritten by the plain match loop, which scans from the start after each rewrite.
std::u16string RescanOutput(std::u16string text, HrefColor color, std::vector<HrefInfo>& infos) {
    text = VelText2::SupportBRTag(std::move(text));
    VelText2::RegexMatchLoop(VelText2::s_HrefRegex(), text, [&](const TextRegex::Match& m, std::u16string& t) {
        const std::u16string rep = u"<color=" + std::u16string(VelText2::HrefColorName(color)) + u">" + std::u16string(m.Group(t, 2)) + u"</color>";
        const std::string name = core::ToUtf8(m.Group(t, 1));
        const int p = m.start;
        t.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(m.Length()), rep);
        infos.push_back({4 * p, 4 * (p + static_cast<int>(rep.size())) - 1, name, {}});
    });
    return text;
}

// The display text as the plain match loop makes it: each match's text replaced everywhere by its
// content, scanning from the start after each rewrite.
std::u16string RescanDisplay(std::u16string text) {
    const std::pair<const TextRegex*, int> kinds[] = {{&VelText2::s_tag_b_Regex(), 1}, {&VelText2::s_tag_i_Regex(), 1},
                                                      {&VelText2::s_tag_size_Regex(), 2}, {&VelText2::s_tag_color_Regex(), 2}};
    for (const auto& [re, content] : kinds) {
        VelText2::RegexMatchLoop(*re, text, [content = content](const TextRegex::Match& m, std::u16string& t) {
            const std::u16string whole = t.substr(static_cast<std::size_t>(m.start), static_cast<std::size_t>(m.Length()));
            const std::u16string c(m.Group(t, content));
            std::u16string out;
            std::size_t at = 0;
            for (std::size_t hit; (hit = t.find(whole, at)) != std::u16string::npos; at = hit + whole.size()) out += t.substr(at, hit - at) + c;
            t = out + t.substr(at);
        });
    }
    return text;
}

class VelText2Test : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvasComponent = canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        font = std::make_shared<Font>();
        font->SetName("Test");
    }
    // A text whose local (0, 0), its upper-left corner, is at screen point (100, 600).
    template <class T = VelText2>
    T* Make(const std::u16string& text, Vector2 size = {400, 200}, TextAnchor anchor = TextAnchor::UpperLeft) {
        GameObject* go = GameObject::Create("Text");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({100, 600});
        T* t = go->AddComponent<T>();
        t->SetFont(font);
        t->SetFontSize(20);
        t->SetAlignment(anchor);
        t->SetText(text);
        return t;
    }
    static std::vector<float> Lefts(const Graphic* g) {
        std::vector<float> xs;
        const auto& v = const_cast<Graphic*>(g)->canvasRenderer()->Vertices();
        for (std::size_t i = 0; i < v.size(); i += 4) xs.push_back(v[i].position.x);
        return xs;
    }
    GameObject* canvas = nullptr;
    Canvas* canvasComponent = nullptr;
    std::shared_ptr<Font> font;
};

}  // namespace

TEST_F(VelText2Test, LinksBecomeColouredTextWithVertexRanges) {
    struct Row {
        std::u16string text;
        HrefColor color;
        std::u16string output;
        std::vector<std::pair<int, int>> ranges;
        std::vector<std::string> names;
    };
    const Row rows[] = {
        // Mark-up at position 3 in red: startIndex 12.
        {u"PPP<a href=x>link</a>", HrefColor::red, u"PPP<color=red>link</color>", {{12, 4 * 26 - 1}}, {"x"}},
        // Two adjacent links.
        {u"<a href=1>A</a><a href=2>B</a>", HrefColor::blue, u"<color=blue>A</color><color=blue>B</color>",
         {{0, 83}, {84, 167}}, {"1", "2"}},
        // Identical mark-up twice: two records with the same name.
        {u"<a href=x>PPP</a> <a href=x>PPP</a>", HrefColor::green, u"<color=green>PPP</color> <color=green>PPP</color>",
         {{0, 4 * 24 - 1}, {100, 4 * 49 - 1}}, {"x", "x"}},
        // An unclosed link, and a closing tag with no opening, stay as text.
        {u"PPP<a href=x>open", HrefColor::blue, u"PPP<a href=x>open", {}, {}},
        {u"PPP</a><a href=>x</a>", HrefColor::blue, u"PPP</a><a href=>x</a>", {}, {}},
        // Breaks before links shift them.
        {u"P<br/><a href=q>PPP</a>", HrefColor::blue, u"P\n<color=blue>PPP</color>", {{8, 4 * 25 - 1}}, {"q"}},
        // A link nested in another: the inner mark-up stays inside the outer's colour.
        {u"<a href=1><a href=2>x</a></a> <a href=3>PPP</a>", HrefColor::blue,
         u"<color=blue><color=blue>x</color></color> <color=blue>PPP</color>", {{0, -1}, {0, -1}, {0, -1}}, {"1", "2", "3"}},
        // An opening tag whose value runs into a rewritten link matches after the rewrite.
        {u"<a href=xx<a href=1>T</a> tail</a><a href=2>U</a>", HrefColor::blue, u"", {}, {}},
    };
    for (const std::u16string& prefix : kPrefixes) {
        for (const Row& row : rows) {
            const std::u16string text = Sub(row.text, prefix);
            VelText2* t = Make(text);
            t->SetHrefColor(row.color);
            const std::u16string out = t->GetOutputText();
            // The resumed loop gives what rescanning from the start gives.
            std::vector<HrefInfo> expected;
            EXPECT_EQ(core::ToUtf8(out), core::ToUtf8(RescanOutput(text, row.color, expected))) << core::ToUtf8(text);
            ASSERT_EQ(t->hrefInfos().size(), expected.size()) << core::ToUtf8(text);
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(t->hrefInfos()[i].startIndex, expected[i].startIndex);
                EXPECT_EQ(t->hrefInfos()[i].endIndex, expected[i].endIndex);
                EXPECT_EQ(t->hrefInfos()[i].name, expected[i].name);
            }
            if (row.output.empty()) continue;  // checked against the rescan only
            EXPECT_EQ(core::ToUtf8(out), core::ToUtf8(Sub(row.output, prefix)));
            ASSERT_EQ(t->hrefInfos().size(), row.names.size());
            for (std::size_t i = 0; i < row.names.size(); ++i) {
                EXPECT_EQ(t->hrefInfos()[i].name, row.names[i]);
                if (row.ranges[i].second >= 0) {
                    EXPECT_EQ(t->hrefInfos()[i].startIndex, row.ranges[i].first) << core::ToUtf8(text);
                    EXPECT_EQ(t->hrefInfos()[i].endIndex, row.ranges[i].second) << core::ToUtf8(text);
                }
            }
        }
    }
}

TEST_F(VelText2Test, DisplayTextDropsTagsAsTheRescanDoes) {
    struct Row {
        std::u16string text, display;  // display empty: checked against the rescan only
    };
    const Row rows[] = {
        {u"<b>PPP</b> <i>x</i><size=30>y</size><color=#ff0000>z</color>", u"PPP xyz"},
        {u"<color=red><b>PPP</b></color>", u"PPP"},
        // Nested tags of one kind: the first match's text goes everywhere, then the scan goes on.
        {u"<b><b>x</b> y</b> z <b>w</b>", u"x y z w"},
        {u"<b>x</b> <b>y<b>x</b>", u"x <b>yx"},
        // An opening completed by the content: "<b" then ">" after the rewrite.
        {u"<b<b>>PPP</b></b>", u""},
        {u"<i<i>>x</i> <i>>y</i></i>", u""},
        {u"<size=1<size=2>>PPP</size></size> <color=a<color=b>c</color>>d</color>", u""},
        // Unclosed tags stay.
        {u"<b>PPP <size=9>x", u"<b>PPP <size=9>x"},
    };
    for (const std::u16string& prefix : kPrefixes) {
        for (const Row& row : rows) {
            const std::u16string text = Sub(row.text, prefix);
            const std::u16string got = VelText2::GetDisplayText(text);
            EXPECT_EQ(core::ToUtf8(got), core::ToUtf8(RescanDisplay(text))) << core::ToUtf8(text);
            if (!row.display.empty()) {
                EXPECT_EQ(core::ToUtf8(got), core::ToUtf8(Sub(row.display, prefix)));
            }
        }
    }
}

// Random mark-up from tag pieces, Chinese and emoji: the resumed loops agree with the rescans.
TEST_F(VelText2Test, ResumedLoopsAgreeWithTheRescanOnRandomMarkUp) {
    const std::u16string pieces[] = {u"<b>", u"</b>", u"<i>", u"</i>", u"<size=1>", u"</size>", u"<color=red>", u"</color>",
                                     u"<a href=x>", u"<a href=", u"</a>", u"<b", u"<i", u"<", u">", u"x", u" ", u"\n", u"中",
                                     u"\U0001F600", u"=", u"<br>", u"a"};
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    VelText2* t = Make(u"");
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const std::uint32_t count = 1 + next(14);
        for (std::uint32_t i = 0; i < count; ++i) text += pieces[next(std::size(pieces))];
        t->SetText(text);
        std::vector<HrefInfo> expected;
        const std::u16string out = t->GetOutputText();
        ASSERT_EQ(core::ToUtf8(out), core::ToUtf8(RescanOutput(text, HrefColor::blue, expected))) << core::ToUtf8(text);
        ASSERT_EQ(t->hrefInfos().size(), expected.size()) << core::ToUtf8(text);
        for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(t->hrefInfos()[i].startIndex, expected[i].startIndex);
        ASSERT_EQ(core::ToUtf8(VelText2::GetDisplayText(text)), core::ToUtf8(RescanDisplay(text))) << core::ToUtf8(text);
    }
}

// Mostly well-formed mark-up (tags of other kinds nested, equal tags repeated, a loose "<" or ">",
// unpaired closings, an opening left open), which the display text strips in one pass, and now and
// then a piece that makes or breaks a token on a rewrite: the display text agrees with the rescan.
TEST_F(VelText2Test, DisplayTextAgreesWithTheRescanOnRandomFlatMarkUp) {
    const std::u16string opens[] = {u"<b>", u"<i>", u"<size=12>", u"<size=3>", u"<color=red>", u"<color=#00ff00>"};
    const std::u16string closes[] = {u"</b>", u"</i>", u"</size>", u"</size>", u"</color>", u"</color>"};
    // Blanks of every kind a tag's value stops at, and one it does not (no-break space).
    const std::u16string words[] = {u"x", u"中文", u"\U0001F600", u" ", u"\n", u"a<c>d", u"1 > 0", u"<>", u"=", u"|", u"b>", u">",
                                    u"\t", u"\v\f\r", u"\u00a0"};
    const std::u16string odd[] = {u"<", u"<b", u"</", u"<size=", u"<color=<b>", u"</b>", u"</color>", u"<i>", u"i>", u"b>x</b>", u"<i></i>", u"<size=1<i>",
                                  u"<size=\u00a0>", u"<color=\t>"};
    std::uint32_t seed = 777;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 4000; ++round) {
        std::u16string text;
        std::vector<std::size_t> open;  // kinds still open, innermost last
        const std::uint32_t count = 1 + next(24);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t r = next(20);
            if (r < 5) {
                const std::size_t kind = next(std::size(opens));
                text += opens[kind];
                open.push_back(kind);
            } else if (r < 9 && !open.empty()) {
                text += closes[open.back()];
                open.pop_back();
            } else if (r < 11 && round % 2 == 0) {
                text += odd[next(std::size(odd))];
            } else {
                text += words[next(std::size(words))];
            }
        }
        while (!open.empty() && next(3) != 0) {
            text += closes[open.back()];
            open.pop_back();
        }
        ASSERT_EQ(core::ToUtf8(VelText2::GetDisplayText(text)), core::ToUtf8(RescanDisplay(text))) << core::ToUtf8(text);
    }
}

// Mark-up as the layout map holds it: tags nested in tags of their own kind, equal tags
// repeated, line breaks anywhere (inside tags too), in short texts and in long ones with many
// rewrites: the display text agrees with the rescan.
TEST_F(VelText2Test, DisplayTextAgreesWithTheRescanWithLineBreaksInsideTags) {
    const std::u16string opens[] = {u"<b>", u"<i>", u"<size=12>", u"<size=3>", u"<color=red>", u"<color=#00ff00>"};
    const std::u16string closes[] = {u"</b>", u"</i>", u"</size>", u"</size>", u"</color>", u"</color>"};
    const std::u16string words[] = {u"x", u"中文", u"\U0001F600", u" ", u"<", u">", u"b>", u"=", u"|", u"yy"};
    std::uint32_t seed = 4242;
    const auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 2500; ++round) {
        const bool longText = round % 100 == 0;
        std::u16string text;
        std::vector<std::size_t> open;
        const std::uint32_t count = longText ? 2000 : 1 + next(40);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t r = next(10);
            if (r < 3) {
                // Mostly the kind already open, so that tags nest in their own kind.
                const std::size_t kind = !open.empty() && next(2) == 0 ? open.back() : next(std::size(opens));
                text += opens[kind];
                open.push_back(kind);
            } else if (r < 6 && !open.empty()) {
                text += closes[open.back()];
                open.pop_back();
            } else if (r == 6 && text.size() > 8) {
                // A piece copied from earlier: equal tags again.
                const std::size_t at = next(static_cast<std::uint32_t>(text.size() - 4));
                text += text.substr(at, 4 + next(24));
            } else {
                text += words[next(std::size(words))];
            }
        }
        while (!open.empty()) {
            text += closes[open.back()];
            open.pop_back();
        }
        // Line breaks anywhere, as wrapped lines put them.
        for (std::uint32_t b = next(1 + static_cast<std::uint32_t>(text.size()) / 6); b > 0; --b)
            text.insert(next(static_cast<std::uint32_t>(text.size()) + 1), 1, u'\n');
        ASSERT_EQ(core::ToUtf8(VelText2::GetDisplayText(text)), core::ToUtf8(RescanDisplay(text))) << core::ToUtf8(text);
    }
}

TEST_F(VelText2Test, BreakTagsAndTheLayoutMap) {
    struct Row {
        bool rich;
        std::vector<std::u16string> lines;
    };
    const Row rows[] = {
        {true, {u"PPP", u"b", u"c", u"d<Br>e<b>f</b>"}},
        {false, {u"PPP<BR/>b<br />c<br>d<Br>e<b>f</b>"}},
    };
    for (const std::u16string& prefix : kPrefixes) {
        for (const Row& row : rows) {
            VelText2* t = Make(Sub(u"PPP<BR/>b<br />c<br>d<Br>e<b>f</b>", prefix), {1000, 200});
            t->SetSupportRichText(row.rich);
            Frames(1);
            std::vector<std::string> got, want;
            for (const auto& l : t->textLayoutMap) got.push_back(core::ToUtf8(l));
            for (const auto& l : row.lines) want.push_back(core::ToUtf8(Sub(l, prefix)));
            EXPECT_EQ(got, want) << row.rich;
            // The mesh: every unit of the output text but the generator's trailing quad.
            const std::size_t units = row.rich ? Sub(u"PPP\nb\nc\nd<Br>e<b>f</b>", prefix).size() : t->textUnits().size();
            EXPECT_EQ(t->canvasRenderer()->Vertices().size(), 4 * units);
        }
    }
}

TEST_F(VelText2Test, LayoutMapOnAScaledCanvas) {
    canvasComponent->SetScaleFactor(2);
    for (const std::u16string& prefix : kPrefixes) {
        VelText2* t = Make(Sub(u"PPP\nxy", prefix));
        Frames(1);
        ASSERT_EQ(t->textLayoutMap.size(), 2u);
        EXPECT_EQ(core::ToUtf8(t->textLayoutMap[0]), core::ToUtf8(prefix));
        EXPECT_EQ(core::ToUtf8(t->textLayoutMap[1]), "xy");
        // Units: the generator's pixels halved (x: 22 pixels at size 40).
        EXPECT_EQ(Lefts(t)[5], 11);
        EXPECT_EQ(t->PreferredHeight(), 2 * 24);
    }
}

TEST_F(VelText2Test, LetterSpacingSkipsTagsAndFollowsAlignment) {
    struct Row {
        std::u16string text;
        TextAnchor anchor;
        std::vector<float> shifts;  // per quad drawn, against the same text without spacing
    };
    // spacing 10 × size 20 / 100 = 2 per character.
    const Row rows[] = {
        {u"PPP", TextAnchor::UpperCenter, {-2, 0, 2}},
        {u"PPP", TextAnchor::UpperRight, {-4, -2, 0}},
        // Bold text left-aligned: the tags stay, the characters spread.
        {u"<b>PP</b>P", TextAnchor::UpperLeft, {0, 0, 0, 0, 2, 0, 0, 0, 0, 4}},
        // Several tags of one kind: each is marked.
        {u"<b>P</b><b>P</b>", TextAnchor::UpperLeft, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}},
        // A typed "|" never moves.
        {u"P|P", TextAnchor::UpperLeft, {0, 0, 2}},
        // Two lines: each spreads on its own; the separator stays.
        {u"PP\nP", TextAnchor::UpperLeft, {0, 2, 0, 0}},
    };
    for (const char16_t unit : {u'a', u'中'}) {
        for (const Row& row : rows) {
            std::u16string single = row.text;  // P stands for one unit
            for (char16_t& c : single)
                if (c == u'P') c = unit;
            VelText2* plain = Make(single, {400, 200}, row.anchor);
            VelText2* spaced = Make(single, {400, 200}, row.anchor);
            spaced->SetSpacing(10);
            Frames(1);
            const std::vector<float> a = Lefts(plain), b = Lefts(spaced);
            ASSERT_EQ(a.size(), row.shifts.size()) << core::ToUtf8(single);
            ASSERT_EQ(b.size(), row.shifts.size());
            for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i] - a[i], row.shifts[i]) << core::ToUtf8(single) << " quad " << i;
        }
    }
}

TEST_F(VelText2Test, ClicksHitTheBoxesOfWrappedLinks) {
    for (const std::u16string& prefix : kPrefixes) {
        // "PPP " then a link whose second word wraps to line 2 in a 120-wide rectangle.
        VelText2* t = Make(Sub(u"PPP <a href=go>wwww mmmm</a> <a href=two>x</a>", prefix), {120, 200});
        std::vector<std::string> clicks;
        t->onHrefClick().AddListener([&](const std::string& href) { clicks.push_back(href); });
        Frames(1);
        ASSERT_EQ(t->hrefInfos().size(), 2u);
        const std::vector<Rect>& boxes = t->hrefInfos()[0].boxes;
        ASSERT_EQ(boxes.size(), 2u) << core::ToUtf8(prefix);
        EXPECT_EQ(boxes[0].y, -24);
        EXPECT_EQ(boxes[0].height, 24);
        EXPECT_EQ(boxes[1].y, -48);
        EXPECT_EQ(boxes[1].x, 0);
        const auto click = [&](Vector2 local) {
            PointerEventData e(EventSystem::Current());
            e.position = {100 + local.x, 600 + local.y};
            t->OnPointerClick(e);
        };
        click({boxes[0].x + 1, -12});
        click({boxes[1].x + 1, -36});
        click({boxes[0].XMax() + 1, -12});  // right of the first line's part
        click({boxes[0].x - 1, -12});       // on the text before the link
        click({boxes[1].XMax() + 0.5f, -36});  // between the link's end and the next link
        EXPECT_EQ(clicks, (std::vector<std::string>{"go", "go"}));
    }
}

TEST_F(VelText2Test, AScriptedClickReachesOnHrefClick) {
    VelText2* t = Make(u"中\U0001F600 <a href=hello>link</a>");
    std::vector<std::string> clicks;
    t->onHrefClick().AddListener([&](const std::string& href) { clicks.push_back(href); });
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    const Rect box = t->hrefInfos()[0].boxes.at(0);
    ScriptedInput input;
    input.Press({100 + box.x + 2, 600 + box.y + 2});
    input.Release();
    Frames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"hello"}));
}

TEST_F(VelText2Test, ALinkOutsideTheMeshGetsNoBox) {
    // Two lines fit 50 units of height: the link on the third is not generated.
    VelText2* t = Make(u"a\n中\n<a href=x>\U0001F600</a>", {400, 50});
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_TRUE(t->hrefInfos()[0].boxes.empty());
    // Without a font nothing is generated or tracked.
    VelText2* none = Make(u"x");
    none->SetFont(nullptr);
    Frames(1);
    EXPECT_TRUE(none->canvasRenderer()->Vertices().empty());
}

TEST(VelTextTest, ChangeFormatAndPixfit) {
    Engine::Reset();
    auto* t = GameObject::Create("T")->AddComponent<VelText>();
    struct Format {
        std::string in, out;
    };
    const Format formats[] = {
        {"[ff0000]red[-][n]x", "<color=#ff0000>red</color>\nx"},
        {"a]b[c", "a>b<color=#c"},
        {"中[00ff00]\xF0\x9F\x98\x80[-]", "中<color=#00ff00>\xF0\x9F\x98\x80</color>"},
    };
    for (const Format& f : formats) {
        t->SetText(f.in);
        t->ChangeFormat();
        EXPECT_EQ(t->GetText(), f.out);
    }
    struct Fit {
        float in, out;
    };
    for (const Fit f : {Fit{1.001f, 1.01f}, Fit{-1.009f, -1.f}, Fit{2.f, 2.f}}) {
        t->GetTransform()->SetPosition({f.in, f.in, f.in});
        t->Pixfit();
        EXPECT_FLOAT_EQ(t->GetTransform()->Position().x, f.out);
        EXPECT_FLOAT_EQ(t->GetTransform()->Position().z, f.out);
    }
    Engine::Reset();
}

TEST_F(VelText2Test, AVelTextThatIsNoRaycastTargetLeavesItsCanvasRegistry) {
    const auto listed = [&](Graphic* g) {
        const auto& all = GraphicRegistry::GetGraphicsForCanvas(canvasComponent);
        return std::find(all.begin(), all.end(), g) != all.end();
    };
    for (const bool target : {true, false}) {
        GameObject* go = GameObject::Create("V");
        go->SetActive(false);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        go->AddComponent<RectTransform>();
        auto* v = go->AddComponent<VelText>();
        v->SetRaycastTarget(target);
        v->SetText("中\xF0\x9F\x98\x80");
        go->SetActive(true);
        EXPECT_EQ(listed(v), target);
        // A new parent: withdrawn again.
        GameObject* other = GameObject::Create("Panel");
        other->GetTransform()->SetParent(canvas->GetTransform(), false);
        other->AddComponent<RectTransform>();
        go->GetTransform()->SetParent(other->GetTransform(), false);
        EXPECT_EQ(listed(v), target);
        // Its mesh is the engine text's: one quad per unit.
        Frames(1);
        EXPECT_EQ(v->canvasRenderer()->Vertices().size(), 12u);
    }
}

TEST(VelTextTest, AScriptTextBeforeWakingKeepsIt) {
    Engine::Reset();
    int calls = 0;
    VelText::OnAwake = [&](int64_t, VelText* v) {
        ++calls;
        v->SetText("from table");
    };
    GameObject* go = GameObject::Create("T");
    go->SetActive(false);
    auto* scripted = go->AddComponent<VelText>();
    scripted->languageKey = 7;
    scripted->SetText("by script");
    auto* keyed = go->AddComponent<VelText>();
    keyed->languageKey = 8;
    go->SetActive(true);
    EXPECT_EQ(scripted->GetText(), "by script");
    EXPECT_EQ(keyed->GetText(), "from table");
    EXPECT_EQ(calls, 1);
    VelText::OnAwake = {};
    Engine::Reset();
}

// ---- BaseText_SC and its trackers ----

namespace {

// Fires its own font's rebuild while it generates (as glyph requests do), and counts its passes.
class Rebuilding final : public BaseText_SC {
public:
    void OnPopulateMeshDo(VertexHelper& vh) override {
        if (fireDuringGeneration) {
            m_DisableFontTextureRebuiltCallback = true;  // what the base hook sets before generating
            font()->RebuildTexture();
        }
        BaseText_SC::OnPopulateMeshDo(vh);
        ++generated;
    }
    bool fireDuringGeneration = false;
    int generated = 0;
};

// A control of VelFontUpdateTracker.
class Tracked final : public Behaviour, public IFontTrackedText {
public:
    Font* TrackedFont() const override { return font; }
    void FontTextureChanged() override {
        ++calls;
        if (onChange) onChange();
    }
    Object* TrackedObject() override { return this; }
    Font* font = nullptr;
    int calls = 0;
    std::function<void()> onChange;
};

}  // namespace

TEST_F(VelText2Test, BaseTextMarksOnlyWhatChanged) {
    auto* t = Make<Rebuilding>(u"");
    Frames(1);
    const int before = t->generated;
    t->SetText(u"");  // empty over empty: nothing
    EXPECT_FALSE(t->VerticesDirty());
    t->SetFontSize(20);  // equal
    EXPECT_FALSE(t->VerticesDirty());
    t->SetText(u"中\U0001F600");
    EXPECT_TRUE(t->VerticesDirty());
    Frames(1);
    EXPECT_EQ(t->generated, before + 1);
    EXPECT_EQ(t->canvasRenderer()->Vertices().size(), 12u);  // three units; the trailing quad is not drawn
    EXPECT_EQ(BaseText_SC::GetTextAnchorPivot(TextAnchor::LowerRight), (Vector2{1, 0}));
    EXPECT_EQ(BaseText_SC::GetTextAnchorPivot(static_cast<TextAnchor>(9)), (Vector2{0, 0}));
    EXPECT_EQ(t->PreferredWidth(), 40);
}

TEST_F(VelText2Test, FontTrackerSubscribesWhileItTracks) {
    EXPECT_FALSE(FontUpdateTracker_SC::IsSubscribed());
    auto* a = Make<Rebuilding>(u"a");
    auto* b = Make<Rebuilding>(u"bb");
    Frames(1);
    EXPECT_TRUE(FontUpdateTracker_SC::IsSubscribed());
    EXPECT_EQ(FontUpdateTracker_SC::TrackedCount(font.get()), 2);
    // A rebuild regenerates both, once.
    const int ga = a->generated, gb = b->generated;
    font->RebuildTexture();
    Frames(1);
    EXPECT_EQ(a->generated, ga + 1);
    EXPECT_EQ(b->generated, gb + 1);
    // A rebuild during generation does not touch the control that is generating.
    a->fireDuringGeneration = true;
    a->SetText(u"中");
    Frames(1);
    EXPECT_EQ(a->generated, ga + 2);
    EXPECT_FALSE(a->VerticesDirty());
    EXPECT_EQ(b->generated, gb + 2);  // the other control regenerated at once
    EXPECT_EQ(a->canvasRenderer()->Vertices().size(), 4u);  // and its mesh is its own
    EXPECT_EQ(b->canvasRenderer()->Vertices().size(), 8u);
    Frames(1);
    EXPECT_EQ(a->generated, ga + 2);  // no second pass for its own rebuild
    a->fireDuringGeneration = false;
    // The last control leaving unsubscribes; the next one subscribes again.
    a->SetEnabled(false);
    EXPECT_TRUE(FontUpdateTracker_SC::IsSubscribed());
    b->SetFont(nullptr);
    EXPECT_FALSE(FontUpdateTracker_SC::IsSubscribed());
    EXPECT_EQ(Font::TextureRebuiltListenerCount(), 0);
    a->SetEnabled(true);
    EXPECT_TRUE(FontUpdateTracker_SC::IsSubscribed());
    a->SetEnabled(false);
}

TEST_F(VelText2Test, VelFontTrackerKeepsItsCallbackAndSkipsTheDestroyed) {
    auto f = std::make_shared<Font>();
    auto* first = GameObject::Create("A")->AddComponent<Tracked>();
    auto* second = GameObject::Create("B")->AddComponent<Tracked>();
    first->font = second->font = f.get();
    VelFontUpdateTracker::TrackText(first);
    VelFontUpdateTracker::TrackText(second);
    VelFontUpdateTracker::TrackText(first);  // once only
    EXPECT_EQ(VelFontUpdateTracker::TrackedCount(f.get()), 2);
    EXPECT_EQ(f->TextureRebuildCallbackCount(), 1);
    // The first destroys the second during the pass: the second is not called.
    first->onChange = [&] {
        VelFontUpdateTracker::UntrackText(second);
        DestroyImmediate(second);
    };
    f->RebuildTexture();
    EXPECT_EQ(first->calls, 1);
    // The list may become empty; the entry and its callback stay and are reused.
    first->onChange = nullptr;
    VelFontUpdateTracker::UntrackText(first);
    EXPECT_EQ(VelFontUpdateTracker::TrackedCount(f.get()), 0);
    VelFontUpdateTracker::TrackText(first);
    EXPECT_EQ(f->TextureRebuildCallbackCount(), 1);
    f->RebuildTexture();
    EXPECT_EQ(first->calls, 2);
    VelFontUpdateTracker::UntrackText(first);
}
