// ExtendText on the engine's generator: emoji references and links rewritten into the processed
// text, the emoji images placed over their squares and animated, link boxes, underlines and
// clicks, clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf16.h"
#include "platform/engine/canvas.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "tests/platform/engine/engine_fixture.h"
#include "ui/controls/emoj_image.h"
#include "ui/controls/extend_text.h"
#include "tests/platform/engine/ui_scene_fixture.h"

using namespace engine;

namespace {

constexpr float kA = 11, kLine = 24;  // model advance of "a" and line height at size 20

class ExtendTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = CreateEventSystemAndCanvas();
        db = std::make_shared<EmojDatabase>();
        for (const char* id : {"16", "007", "3"}) {
            Emoj e;
            e.id = id;
            const int frames = std::string(id) == "3" ? 3 : 1;
            for (int f = 0; f < frames; ++f) {
                auto s = std::make_shared<Sprite>();
                s->SetName(std::string(id) + "#" + std::to_string(f));
                e.spriteList.push_back(s);
            }
            db->emojs.push_back(e);
        }
        db->emojs.push_back({"5", {}});  // no frames
    }
    ExtendText* Make(const std::string& text, Vector2 size = {400, 200}) {
        GameObject* go = GameObject::Create("Text");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({100, 600});
        auto* t = go->AddComponent<ExtendText>();
        t->font = std::make_shared<Font>();
        t->fontSize = 20;
        t->emojDatabase = db;
        t->SetText(text);
        return t;
    }
    static std::vector<EmojImage*> Images(ExtendText* t) {
        std::vector<EmojImage*> out;
        Transform* tr = t->GetTransform();
        for (int i = 0; i < tr->ChildCount(); ++i)
            if (tr->GetChild(i)->GetGameObject()->ActiveSelf()) out.push_back(tr->GetChild(i)->GetGameObject()->GetComponent<EmojImage>());
        return out;
    }
    GameObject* canvas = nullptr;
    std::shared_ptr<EmojDatabase> db;
};

}  // namespace

// An emoji followed by a link: the rewritten text, the records, the emoji image over its square,
// the link's box and underline.
TEST_F(ExtendTextTest, AnEmojiFollowedByALink) {
    ExtendText* t = Make("a<16> <go here@shop1>");
    Frames(1);
    EXPECT_EQ(t->internalTextUnits(), u"a<quad size=40> <color=#0000ffff>go here</color>");
    ASSERT_EQ(t->emojTags().size(), 1u);
    EXPECT_EQ(t->emojTags()[0].charIndex, 1);
    EXPECT_EQ(t->emojTags()[0].emoj.id, "16");
    ASSERT_EQ(t->hrefTags().size(), 1u);
    const ExtendText::HrefTag& h = t->hrefTags()[0];
    // The description's position in the processed text: after "a", the quad tag, the blank and
    // the colour tag.
    EXPECT_EQ(h.beginCharIndex, 1 + 14 + 1 + 17);
    EXPECT_EQ(h.endCharIndex, h.beginCharIndex + 7);
    EXPECT_EQ(h.desc, "go here");
    EXPECT_EQ(h.link, "shop1");
    // The square is 40 wide after "a"; the image sits at its centre, the glyph is hidden.
    const auto images = Images(t);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->GetTransform()->LocalPosition(), (Vector3{kA + 20, -kLine / 2, 0}));
    EXPECT_EQ(images[0]->cachedImage()->sprite()->Name(), "16#0");
    EXPECT_FALSE(images[0]->cachedImage()->RaycastTarget());
    const auto& mesh = t->canvasRenderer()->Vertices();
    EXPECT_EQ(mesh[4].color, (Color32{0, 0, 0, 0}));
    EXPECT_EQ(mesh[5].uv0, (Vector4{0, 0, 0, 0}));
    // "go here" starts after the square and the blank (6) and is 68 wide (g o blank h e r e).
    ASSERT_EQ(h.boxes.size(), 1u);
    const float x = kA + 40 + 6, w = 11 + 11 + 6 + 11 + 11 + 7 + 11;
    EXPECT_EQ(h.boxes[0], (Rect{x, -kLine, w, kLine}));
    // The drawn text, then three underline quads (left cap, middle, right cap) one unit lower.
    const std::size_t drawn = 4 * t->internalTextUnits().size();
    ASSERT_EQ(mesh.size(), drawn + 12);
    const float half = 5.5f;  // half the "_" glyph's 11
    EXPECT_EQ(mesh[drawn + 0].position, (Vector3{x, -kLine - 1 + kLine, 0}));
    EXPECT_EQ(mesh[drawn + 2].position, (Vector3{x + half, -kLine - 1, 0}));
    EXPECT_EQ(mesh[drawn + 5].position, (Vector3{x + w - half, -kLine - 1 + kLine, 0}));
    EXPECT_EQ(mesh[drawn + 9].position, (Vector3{x + w, -kLine - 1 + kLine, 0}));
    EXPECT_EQ(mesh[drawn + 6].uv0, (Vector4{0.5f, 0, 0, 0}));  // the middle uses the centre column
    for (std::size_t k = drawn; k < mesh.size(); ++k) EXPECT_EQ(mesh[k].color, (Color32{0, 0, 255, 255}));
}

TEST_F(ExtendTextTest, MarkUpTable) {
    struct Row {
        std::string text;
        std::u16string internal;
        std::vector<std::string> emoji;                            // ids, in order
        std::vector<std::pair<std::string, std::string>> links;    // (desc, link)
    };
    const Row rows[] = {
        // Leading zeros stay part of the id; four digits are no reference; unknown ids stay text.
        {"<007><07><0007><99>", u"<quad size=40><07><0007><99>", {"007"}, {}},
        // Two separators: split at the first, the second stays in the value.
        {"<a@b@c>", u"<color=#0000ffff>a</color>", {}, {{"a", "b@c"}}},
        {"<x@y_1>", u"<color=#0000ffff>x</color>", {}, {{"x", "y_1"}}},
        // An emoji without frames reserves a square of 1.
        {"<5>", u"<quad size=1>", {"5"}, {}},
        // Chinese and emoji text around the mark-up.
        {"中\U0001F600<16><商店@s>", u"中\U0001F600<quad size=40><color=#0000ffff>商店</color>", {"16"}, {{"商店", "s"}}},
    };
    for (const Row& row : rows) {
        ExtendText* t = Make(row.text);
        Frames(1);
        EXPECT_EQ(t->internalTextUnits(), row.internal) << row.text;
        std::vector<std::string> ids;
        for (const auto& e : t->emojTags()) ids.push_back(e.emoj.id);
        EXPECT_EQ(ids, row.emoji) << row.text;
        std::vector<std::pair<std::string, std::string>> links;
        for (const auto& h : t->hrefTags()) links.emplace_back(h.desc, h.link);
        EXPECT_EQ(links, row.links) << row.text;
        EXPECT_EQ(Images(t).size(), row.emoji.size()) << row.text;
        DestroyImmediate(t->GetGameObject());
    }
    // Colour text of a colour: clamped, rounded half to even.
    EXPECT_EQ(ExtendText::ColorText({1, 0.5f, -1, 2}), u"<color=#ff8000ff>");
    EXPECT_EQ(ExtendText::ColorText({0.1f, 0.2f, 0.3f, 0.4f}), u"<color=#1a334c66>");  // 25.5 → 26, 76.5 → 76
}

// A wrapped link gets one box and one underline per line; clicks report (value, description).
TEST_F(ExtendTextTest, WrappedLinkBoxesUnderlinesAndClicks) {
    ExtendText* t = Make("aa <mmmm mmmm@go>", {100, 200});
    std::vector<std::string> clicks;
    t->OnHrefClick().AddListener([&](const std::string& link, const std::string& desc) { clicks.push_back(link + "|" + desc); });
    Frames(1);
    ASSERT_EQ(t->hrefTags().size(), 1u);
    const auto& boxes = t->hrefTags()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y, -kLine);
    EXPECT_EQ(boxes[1].y, -2 * kLine);
    EXPECT_EQ(t->canvasRenderer()->Vertices().size(), 4 * t->internalTextUnits().size() + 24);
    const auto click = [&](Vector2 local) {
        PointerEventData e(EventSystem::Current());
        e.position = {100 + local.x, 600 + local.y};
        t->OnPointerClick(e);
    };
    click({boxes[1].x + 1, boxes[1].y + 1});
    click({1, -1});  // on "aa"
    EXPECT_EQ(clicks, (std::vector<std::string>{"go|mmmm mmmm"}));
}

// Three frames: set between frames, frame 0 is shown again at the third frame end (so through
// frame five), then 1, 2, 0 … for three frames each; a single frame never animates.
TEST_F(ExtendTextTest, EmojiAnimateOnTheFrameClock) {
    ExtendText* t = Make("<3><16>");
    std::string shown, single;
    for (int f = 0; f < 18; ++f) {
        Frames(1);
        const auto images = Images(t);
        ASSERT_EQ(images.size(), 2u);
        shown += images[0]->cachedImage()->sprite()->Name().substr(2);
        single += images[1]->cachedImage()->sprite()->Name().substr(3);
    }
    EXPECT_EQ(shown, "000001112220001112");
    EXPECT_EQ(single, std::string(18, '0'));
}

// Clearing the text hides every image and drops every box and underline; without a table the
// text is drawn as it is.
TEST_F(ExtendTextTest, ClearingAndNoTable) {
    ExtendText* t = Make("<16><3><a@b>");
    Frames(1);
    ASSERT_EQ(Images(t).size(), 2u);
    t->SetText("");
    Frames(1);
    EXPECT_TRUE(Images(t).empty());
    EXPECT_TRUE(t->hrefTags().empty());
    EXPECT_TRUE(t->emojTags().empty());
    EXPECT_TRUE(t->canvasRenderer()->Vertices().empty());
    t->emojDatabase = nullptr;
    t->SetText("<16><a@b>");
    Frames(1);
    EXPECT_EQ(t->internalTextUnits(), u"<16><a@b>");
    EXPECT_EQ(t->preferredWidth(), 9 * kA);  // nine units of 11, no tag among them
}
