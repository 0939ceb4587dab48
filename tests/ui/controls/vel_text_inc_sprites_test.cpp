// VelTextIncSprites on the engine's generator: quad tags turned into sprite quads on the companion
// with UVs from the sheet, links with their vertex ranges, boxes and clicks, the text setter's
// rules, measuring, the companion's life and the font tracker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf16.h"
#include "platform/engine/canvas.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/engine_fixture.h"
#include "ui/binding/ui_node_singleton.h"
#include "ui/controls/font_update_tracker.h"
#include "ui/controls/sprite_graphic.h"
#include "ui/controls/vel_text_inc_sprites.h"
#include "tests/platform/engine/ui_scene_fixture.h"

using namespace engine;

namespace {

// Model advances at size 20: "a" 11, "m" 17, space 6, a CJK unit 20; lines 24 high.
constexpr float kA = 11, kLine = 24;

class VelTextIncSpritesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = CreateEventSystemAndCanvas();
        font = std::make_shared<Font>();
        font->SetName("Test");
        sheet = std::make_shared<SpriteAsset>();
        sheet->texSource = std::make_shared<Texture2D>();
        sheet->texSource->width = 128;
        sheet->texSource->height = 256;
        sheet->listSpriteInfo.push_back({1, "star", {0.5f, 0.5f}, {32, 64, 32, 32}, nullptr});
        sheet->listSpriteInfo.push_back({2, "moon", {0.5f, 0.5f}, {0, 0, 64, 128}, nullptr});
    }
    // A text whose local (0, 0), its upper-left corner, is at screen point (100, 600), with the
    // companion and the sheet.
    VelTextIncSprites* Make(const std::u16string& text, Vector2 size = {400, 200}, Vector2 pivot = {0, 1}) {
        GameObject* go = GameObject::Create("Text");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot(pivot);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({100, 600});
        auto* t = go->AddComponent<VelTextIncSprites>();
        t->SetFont(font);
        t->SetFontSize(20);
        t->SetSpriteGraphic_SpriteAsset(sheet);
        t->SetSupportSpriteGraphic(true);
        t->SetText(text);
        return t;
    }
    static const std::vector<UIVertex>& Mesh(Graphic* g) { return g->canvasRenderer()->Vertices(); }
    GameObject* canvas = nullptr;
    std::shared_ptr<Font> font;
    std::shared_ptr<SpriteAsset> sheet;
};

}  // namespace

// A link and a quad tag in one text: the drawn text, the tag record with its vertex range, the
// link record, the sprite quad in the reserved square with the UVs of its rect on the sheet.
TEST_F(VelTextIncSpritesTest, ALinkAndAQuadTagInOneText) {
    VelTextIncSprites* t = Make(u"aaa<quad name=star size=20 />a<a href=go>link</a>");
    Frames(1);
    EXPECT_EQ(t->textUnits(), u"aaa<quad name=star size=20 />alink");
    ASSERT_EQ(t->tagInfos().size(), 1u);
    const TextPlusDataSpriteInfo& tag = t->tagInfos()[0];
    EXPECT_EQ(tag.index, 3);
    EXPECT_EQ(tag.length, 26);
    EXPECT_EQ(tag.name, "star");
    EXPECT_EQ(tag.size, 20);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_EQ(t->hrefInfos()[0].startIndex, 4 * 30);
    EXPECT_EQ(t->hrefInfos()[0].endIndex, 4 * 34 - 1);
    EXPECT_EQ(t->hrefInfos()[0].name, "go");
    // The tag's glyph quads (vertices 12 to 115) lose their first UV; the rest keep theirs.
    const auto& mesh = Mesh(t);
    ASSERT_EQ(mesh.size(), 4u * 34);
    for (int k = 12; k < 116; ++k) EXPECT_EQ(mesh[static_cast<std::size_t>(k)].uv0, (Vector4{0, 0, 0, 0})) << k;
    EXPECT_EQ(mesh[116].uv0, (Vector4{0, 1, 0, 0}));
    // The companion draws one quad in the square after "aaa", with the rect's UVs on 128 × 256.
    SpriteGraphic* g = t->spriteGraphic();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetGameObject()->Name(), "spriteGraphic#");
    EXPECT_TRUE(g->GetGameObject()->ActiveSelf());
    const auto& sprite = Mesh(g);
    ASSERT_EQ(sprite.size(), 4u);
    const Vector4 uv[4] = {{0.25f, 0.375f, 0, 0}, {0.5f, 0.375f, 0, 0}, {0.5f, 0.25f, 0, 0}, {0.25f, 0.25f, 0, 0}};
    const Vector3 at[4] = {{3 * kA, 0, 0}, {3 * kA + 20, 0, 0}, {3 * kA + 20, -kLine, 0}, {3 * kA, -kLine, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sprite[static_cast<std::size_t>(k)].uv0, uv[k]) << k;
        EXPECT_EQ(sprite[static_cast<std::size_t>(k)].position, at[k]) << k;
    }
    // The link's box covers "link" (6 + 6 + 11 + 11) after the square and the "a".
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
    EXPECT_EQ(t->hrefInfos()[0].boxes[0], (Rect{4 * kA + 20, -kLine, 34, kLine}));
}

// Drawn text, quad tags and links of marked-up texts (the tags' and links' positions are UTF-16
// units of the drawn text).
TEST_F(VelTextIncSpritesTest, MarkUpTable) {
    struct Tag {
        int index, length;
        std::string name;
        int size;
        bool operator==(const Tag&) const = default;
    };
    struct Link {
        int start, end;
        std::string name;
        bool operator==(const Link&) const = default;
    };
    struct Row {
        std::u16string text;
        std::u16string drawn;
        std::vector<Tag> tags;
        std::vector<Link> links;
    };
    const Row rows[] = {
        // Upper-case link tags lose their tags but give no link.
        {u"x<A HREF=go>up</A>", u"xup", {}, {}},
        // Tags that only start with "<a" stay (the removal looks for "<a", white space, "href=").
        {u"<alpha=#FF>a</alpha><align=left>b<a href=k>c</a>", u"<alpha=#FF>a</alpha><align=left>bc", {},
         {{4 * 33, 4 * 34 - 1, "k"}}},
        // Two quad tags and a link across a line break, in tag order.
        {u"<quad name=star size=20 />中\n<a href=w>\U0001F600</a><quad name=moon size=30 />",
         u"<quad name=star size=20 />中\n\U0001F600<quad name=moon size=30 />",
         {{0, 26, "star", 20}, {30, 26, "moon", 30}}, {{4 * 28, 4 * 30 - 1, "w"}}},
        // A decimal or percent size is read as a number and truncated.
        {u"<quad name=a size=24.5 /><quad name=b size=50% />", u"<quad name=a size=24.5 /><quad name=b size=50% />",
         {{0, 25, "a", 24}, {25, 24, "b", 50}}, {}},
        // A missing or non-numeric size is no quad tag.
        {u"<quad name=a /><quad name=b size=x />", u"<quad name=a /><quad name=b size=x />", {}, {}},
        // A link with quotes keeps them in its value; a value with a blank is no link.
        {u"<a href=\"q\">Q</a><a href=a b>R</a>", u"QR", {}, {{0, 3, "\"q\""}}},
    };
    for (const Row& row : rows) {
        VelTextIncSprites* t = Make(row.text);
        Frames(1);
        const std::string label = core::ToUtf8(row.text);
        EXPECT_EQ(t->textUnits(), row.drawn) << label;
        std::vector<Tag> tags;
        for (const auto& g : t->tagInfos()) tags.push_back({g.index, g.length, g.name, g.size});
        EXPECT_EQ(tags, row.tags) << label;
        std::vector<Link> links;
        for (const auto& l : t->hrefInfos()) links.push_back({l.startIndex, l.endIndex, l.name});
        EXPECT_EQ(links, row.links) << label;
        // One sprite quad per tag whose square was generated; the companion is active exactly
        // while there is a tag.
        EXPECT_EQ(t->spriteGraphic()->GetGameObject()->ActiveSelf(), !row.tags.empty()) << label;
        if (!row.tags.empty()) {
            EXPECT_EQ(Mesh(t->spriteGraphic()).size(), 4 * row.tags.size()) << label;
        }
        DestroyImmediate(t->GetGameObject());
    }
}

// The second link of the table above spans a line break: one box per line.
TEST_F(VelTextIncSpritesTest, WrappedLinkGetsABoxPerLineAndClicksReachIt) {
    VelTextIncSprites* t = Make(u"aa <a href=go>mmmm mmmm</a> <a href=two>x</a>", {100, 200});
    std::vector<std::string> clicks;
    t->onHrefClick().AddListener([&](const std::string& href) { clicks.push_back(href); });
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 2u);
    const std::vector<Rect>& boxes = t->hrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].y, -kLine);
    EXPECT_EQ(boxes[1].y, -2 * kLine);
    EXPECT_EQ(boxes[1].x, 0);
    const auto click = [&](Vector2 local) {
        PointerEventData e(EventSystem::Current());
        e.position = {100 + local.x, 600 + local.y};
        t->OnPointerClick(e);
    };
    click({boxes[0].x + 1, -12});
    click({boxes[1].x + 1, -36});
    click({boxes[0].x - 1, -12});  // on "aa " before the link
    EXPECT_EQ(clicks, (std::vector<std::string>{"go", "go"}));
    // A click through the event system.
    ScriptedInput input;
    const Rect second = t->hrefInfos()[1].boxes.at(0);
    input.Press({100 + second.x + 1, 600 + second.y + 1});
    input.Release();
    Frames(3);
    EXPECT_EQ(clicks, (std::vector<std::string>{"go", "go", "two"}));
}

// The setter: the same text again regenerates nothing but counts as replaced; empty over empty
// changes nothing, so the language key still applies on wake.
TEST_F(VelTextIncSpritesTest, TextSetterAndLanguageKey) {
    VelTextIncSprites* t = Make(u"a<a href=x>b</a>");
    Frames(2);
    const int updates = t->canvasRenderer()->meshUpdateCount;
    t->m_bHasReplace = false;
    t->SetText(u"a<a href=x>b</a>");
    EXPECT_TRUE(t->m_bHasReplace);
    Frames(1);
    EXPECT_EQ(t->canvasRenderer()->meshUpdateCount, updates);
    t->SetText(u"");
    EXPECT_EQ(t->textUnits(), u"");
    EXPECT_EQ(t->originalTextUnits(), u"");

    std::vector<int64_t> asked;
    VelTextIncSprites::OnAwake = [&](int64_t key, VelTextIncSprites* c) {
        asked.push_back(key);
        c->SetText(std::string("from key"));
    };
    GameObject* go = GameObject::Create("Keyed");
    go->SetActive(false);
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    go->AddComponent<RectTransform>();
    auto* keyed = go->AddComponent<VelTextIncSprites>();
    keyed->languageKey = 42;
    keyed->SetText(u"");
    EXPECT_FALSE(keyed->m_bHasReplace);
    go->SetActive(true);
    EXPECT_EQ(asked, (std::vector<int64_t>{42}));
    EXPECT_EQ(keyed->text(), "from key");
    VelTextIncSprites::OnAwake = nullptr;
}

// Rich text off: sprites and links are not processed; what the last rich generation left stays.
TEST_F(VelTextIncSpritesTest, RichTextOffKeepsTheLastSpritesAndLinks) {
    VelTextIncSprites* t = Make(u"<quad name=star size=20 /><a href=x>b</a>");
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    std::vector<Vector4> sprite;
    for (const UIVertex& v : Mesh(t->spriteGraphic())) sprite.push_back(v.uv0);
    t->SetSupportRichText(false);
    t->SetText(u"<quad name=moon size=20 /><a href=y>c</a><a href=z>d</a>");
    Frames(1);
    EXPECT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_EQ(t->hrefInfos()[0].name, "x");
    std::vector<Vector4> after;
    for (const UIVertex& v : Mesh(t->spriteGraphic())) after.push_back(v.uv0);
    EXPECT_EQ(after, sprite);
    // The tag's glyphs are drawn as text then: their UVs stay.
    EXPECT_EQ(Mesh(t)[1].uv0, (Vector4{1, 1, 0, 0}));
}

// Sprite data that changes redraws the companion in the same frame; a missing name or sheet gives
// zero UVs; a tag cut off by the overflow settings gets no sprite.
TEST_F(VelTextIncSpritesTest, CompanionFollowsTheSpriteData) {
    VelTextIncSprites* t = Make(u"<quad name=star size=20 />");
    Frames(1);
    EXPECT_EQ(Mesh(t->spriteGraphic())[0].uv0, (Vector4{0.25f, 0.375f, 0, 0}));
    t->SetText(u"<quad name=moon size=20 />");
    Frames(1);
    EXPECT_EQ(Mesh(t->spriteGraphic())[0].uv0, (Vector4{0, 0.5f, 0, 0}));
    t->SetText(u"<quad name=sun size=20 />");
    Frames(1);
    for (const UIVertex& v : Mesh(t->spriteGraphic())) EXPECT_EQ(v.uv0, (Vector4{0, 0, 0, 0}));
    // Two lines fit 50 units: a tag on the third is not generated, the list keeps the last quads.
    t->GetGameObject()->GetComponent<RectTransform>()->SetSizeDelta({400, 50});
    t->SetText(u"a\nb\n<quad name=star size=20 />");
    Frames(1);
    EXPECT_EQ(t->tagInfos().size(), 1u);
    EXPECT_EQ(Mesh(t->spriteGraphic()).size(), 4u);
    EXPECT_EQ(Mesh(t->spriteGraphic())[0].uv0, (Vector4{0, 0, 0, 0}));
}

// The companion's quads land on the square also when the text's pivot is not its upper left.
TEST_F(VelTextIncSpritesTest, CompanionSpaceFollowsThePivot) {
    VelTextIncSprites* t = Make(u"a<quad name=star size=20 />", {400, 200}, {0.5f, 0.5f});
    Frames(1);
    const auto& text = Mesh(t);
    const auto& sprite = Mesh(t->spriteGraphic());
    ASSERT_EQ(sprite.size(), 4u);
    // The square in the text's space, then in the companion's (origin at the text's upper left).
    EXPECT_EQ(text[4].position, (Vector3{-200 + kA, 100, 0}));
    EXPECT_EQ(sprite[0].position, (Vector3{kA, 0, 0}));
    EXPECT_EQ(sprite[2].position, (Vector3{kA + 20, -kLine, 0}));
}

// Switching the companion off disposes it; on again while enabled makes a new one without sheet,
// material or colour until the control is enabled again.
TEST_F(VelTextIncSpritesTest, SwitchingTheCompanion) {
    VelTextIncSprites* t = Make(u"<quad name=star size=20 />");
    auto material = std::make_shared<Material>();
    t->SetSpriteGraphic_Material(material);
    Frames(1);
    Ref<GameObject> first(t->spriteGraphic()->GetGameObject());
    t->SetSupportSpriteGraphic(false);
    Frames(1);
    EXPECT_TRUE(first.IsMissing());
    EXPECT_EQ(t->spriteGraphic(), nullptr);
    t->SetSupportSpriteGraphic(true);
    ASSERT_NE(t->spriteGraphic(), nullptr);
    EXPECT_EQ(t->spriteGraphic()->m_spriteAsset, nullptr);
    t->SetEnabled(false);
    t->SetEnabled(true);
    EXPECT_EQ(t->spriteGraphic()->m_spriteAsset, sheet);
    EXPECT_EQ(t->spriteGraphic()->material(), material);
    EXPECT_EQ(t->spriteGraphic()->mainTexture(), sheet->texSource.get());
}

// Measuring reduces links to their text and break tags to line breaks, and leaves the clickable
// links alone.
TEST_F(VelTextIncSpritesTest, PreferredSizeKeepsTheLinks) {
    VelTextIncSprites* t = Make(u"aa<br>a<a href=x>aaaa</a>");
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_EQ(t->PreferredWidth(), 5 * kA);
    EXPECT_EQ(t->PreferredHeight(), 2 * kLine);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    EXPECT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
    EXPECT_EQ(VelTextIncSprites::DeleteRichText_Color("<color=red>r</COLOR><color=#fff>g</color>"), "rg");
}

// A font texture rebuild regenerates through the font tracker; a destroyed control leaves it.
TEST_F(VelTextIncSpritesTest, FontRebuildRegenerates) {
    VelTextIncSprites* t = Make(u"abc");
    Frames(2);
    EXPECT_EQ(VelFontUpdateTracker::TrackedCount(font.get()), 1);
    const int updates = t->canvasRenderer()->meshUpdateCount;
    font->RebuildTexture();
    Frames(1);
    EXPECT_GT(t->canvasRenderer()->meshUpdateCount, updates);
    DestroyImmediate(t->GetGameObject());
    EXPECT_EQ(VelFontUpdateTracker::TrackedCount(font.get()), 0);
    font->RebuildTexture();
}

// The node type key "velTexetIS" (capital T) selects the control on a marked node.
TEST_F(VelTextIncSpritesTest, TypeKeySelectsTheControl) {
    VelTextIncSprites* t = Make(u"x");
    Transform* node = t->GetTransform();
    EXPECT_EQ(UINodeSingleton::instance().GetUINodeType(node, "velTexetIS_chat"), t);
    EXPECT_EQ(UINodeSingleton::instance().GetUINodeType(node, "veltexetis_chat"), nullptr);
}
