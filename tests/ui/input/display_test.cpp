// VelInputField's display: children found by name and the caret child, the sprite label with and
// without the converter, password asterisks, the placeholder, scrolling a single line, caret and
// selection quads, pointer positions (clicks and drags, past the drawn start), line moves, the
// composition, the caret blink, and the caret child going with the field.
#include <gtest/gtest.h>

#include "platform/engine/canvas_group.h"
#include "platform/engine/layout.h"
#include "platform/engine/text_generator.h"
#include "tests/ui/input/input_fixture.h"

using engine::KeyCode;
using Field = VelInputField;

namespace {

std::shared_ptr<engine::Sprite> Emoji(const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->SetName(name);
    return s;
}

struct Quad {
    float left, bottom, right, top;
    bool operator==(const Quad&) const = default;
};
std::vector<Quad> Quads(const engine::CanvasRenderer* r) {
    std::vector<Quad> out;
    const auto& v = r->Vertices();
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        out.push_back({v[i].position.x, v[i].position.y, v[i + 2].position.x, v[i + 2].position.y});
    return out;
}

}  // namespace

TEST_F(InputFieldTest, ChildrenFoundByNameAndCaretChild) {
    Made m = MakeField();
    EXPECT_EQ(m.field->textComponent(), m.label);
    EXPECT_EQ(m.field->VelTextInc(), m.sprites);
    EXPECT_EQ(m.field->placeholder(), m.placeholder);
    engine::Transform* self = m.field->GetGameObject()->GetTransform();
    engine::Transform* caret = self->Find("Field Input Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(self->GetChild(3), caret);  // drawn above the labels
    EXPECT_EQ(m.field->caretRenderer(), caret->GetGameObject()->GetComponent<engine::CanvasRenderer>());
    ASSERT_NE(caret->GetGameObject()->GetComponent<engine::LayoutElement>(), nullptr);
    EXPECT_TRUE(caret->GetGameObject()->GetComponent<engine::LayoutElement>()->ignoreLayout);
    EXPECT_EQ(m.field->caretRectTrans()->AnchorMax(), m.label->rectTransform()->AnchorMax());
    EXPECT_EQ(m.field->caretRectTrans()->Pivot(), m.label->rectTransform()->Pivot());
    // Without the converter the sprite label is hidden and the measuring label stays as it is.
    EXPECT_FALSE(m.sprites->GetGameObject()->ActiveSelf());
    EXPECT_EQ(m.label->GetComponent<engine::CanvasGroup>(), nullptr);

    // A measuring label set before start: the sprite label is not looked for.
    engine::GameObject* go = engine::GameObject::Create("Set");
    go->AddComponent<engine::RectTransform>();
    go->GetTransform()->SetParent(canvas->GetTransform(), false);
    engine::GameObject* t = engine::GameObject::Create("Text");
    t->AddComponent<engine::RectTransform>();
    t->GetTransform()->SetParent(go->GetTransform(), false);
    auto* label = t->AddComponent<engine::Text>();
    engine::GameObject* v = engine::GameObject::Create("VelText");
    v->AddComponent<engine::RectTransform>();
    v->GetTransform()->SetParent(go->GetTransform(), false);
    v->AddComponent<VelTextIncSprites>();
    auto* f = go->AddComponent<Field>();
    f->SetTextComponent(label);
    Frames(1);
    EXPECT_EQ(f->VelTextInc(), nullptr);
    EXPECT_TRUE(v->ActiveSelf());
}

// With the converter the measuring label turns invisible and lets pointers through, and the sprite
// label shows emoji as quad tags; a password shows asterisks in both labels, without tags.
TEST_F(InputFieldTest, SpriteLabelAndPassword) {
    VelEmojiHandler::Initialization({Emoji("1f600"), Emoji("1f1e8-1f1f3")});
    Made m = MakeField();
    engine::CanvasGroup* group = m.label->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(group->BlocksRaycasts());
    EXPECT_TRUE(m.sprites->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(m.placeholder->Enabled());

    m.field->SetText(u"中😀🇨🇳");
    EXPECT_EQ(m.label->GetText(), "中😀🇨🇳");
    EXPECT_EQ(m.sprites->text(), "中<quad name=1f600 size=16 /><quad name=1f1e8-1f1f3 size=16 />");
    EXPECT_EQ(m.field->TryGetTextWithEmoji(), u"中<quad name=1f600 size=16 /><quad name=1f1e8-1f1f3 size=16 />");
    EXPECT_FALSE(m.placeholder->Enabled());

    m.field->ShieldEmoji = false;
    m.field->SetContentType(Field::ContentType::Password);
    m.field->SetText(u"ab😀");
    EXPECT_EQ(m.label->GetText(), "****");
    EXPECT_EQ(m.sprites->text(), "****");
    m.field->SetAsteriskChar(u'●');
    EXPECT_EQ(m.label->GetText(), "●●●●");
}

// A single line wider than the label: the drawn range keeps the caret in view and moves one
// character at a time past either edge (Latin letters 11 pixels, Chinese 20, label 100 wide).
TEST_F(InputFieldTest, SingleLineScrollsToTheCaret) {
    struct Step {
        KeyCode key;
        int times;
        int caret, start, end;
    };
    struct Row {
        std::u16string text;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {u"0123456789012345",
         {{engine::Keys::Home, 1, 0, 0, 9},
          {KeyCode::RightArrow, 9, 9, 0, 9},
          {KeyCode::RightArrow, 1, 10, 1, 10},
          {KeyCode::RightArrow, 1, 11, 2, 11},
          {KeyCode::LeftArrow, 6, 5, 2, 11},
          {KeyCode::LeftArrow, 4, 1, 1, 10},
          {engine::Keys::End, 1, 16, 7, 16}}},
        {u"中文中文中文中文", {{engine::Keys::End, 1, 8, 3, 8}, {engine::Keys::Home, 1, 0, 0, 5}, {KeyCode::RightArrow, 6, 6, 1, 6}}},
    };
    for (const Row& r : rows) {
        Made m = MakeField({100, 30});
        m.field->SetText(r.text);
        Focus(m.field);
        for (const Step& s : r.steps) {
            for (int i = 0; i < s.times; ++i) Key(s.key);
            SCOPED_TRACE(core::ToUtf8(r.text) + " caret " + std::to_string(s.caret));
            EXPECT_EQ(m.field->caretPosition(), s.caret);
            EXPECT_EQ(m.field->drawStart(), s.start);
            EXPECT_EQ(m.field->drawEnd(), s.end);
            EXPECT_EQ(m.label->GetText(), core::ToUtf8(r.text.substr(static_cast<std::size_t>(s.start), static_cast<std::size_t>(s.end - s.start))));
        }
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// The caret is a 1-wide quad of the font size at the caret's pen; a selection over two lines of a
// wrapped field is two quads of the line height, the first ending at its line's last character.
TEST_F(InputFieldTest, CaretAndSelectionQuads) {
    Made m = MakeField();
    m.field->SetText(u"ab中");
    Focus(m.field);
    Key(engine::Keys::End);
    EXPECT_EQ(Quads(m.field->caretRenderer()), (std::vector<Quad>{{42, -20, 43, 0}}));
    EXPECT_EQ(m.field->caretRenderer()->Vertices()[0].color, engine::Color32(255, 255, 255, 255));

    Made w = MakeField({100, 100}, true, "Wrapped");
    w.field->SetText(u"012345678901");  // lines [0, 9) and [9, 12)
    Focus(w.field);
    w.field->SetSelectionAnchorPosition(2);
    w.field->SetSelectionFocusPosition(11);
    w.field->ForceLabelUpdate();
    Frames(1);
    const float h = static_cast<float>(engine::FontModel::LineHeight(20));
    EXPECT_EQ(Quads(w.field->caretRenderer()), (std::vector<Quad>{{22, -h, 99, 0}, {0, -2 * h, 22, -h}}));
    EXPECT_EQ(w.field->caretRenderer()->Vertices()[0].color, engine::Color32(168, 206, 255, 192));
    // Unfocused: nothing is drawn.
    w.field->DeactivateInputField();
    Frames(1);
    EXPECT_TRUE(w.field->caretRenderer()->Vertices().empty());
}

// Pointer positions: the index under a local point (left half of a character: that character),
// line by line in a multi-line field; a click on a scrolled field adds the drawn start; a drag
// selects, and one past the right edge scrolls on by itself.
TEST_F(InputFieldTest, PointerPositions) {
    struct Row {
        bool multi;
        engine::Vector2 at;
        int index;
    };
    const Row rows[] = {
        {false, {0, -10}, 0},  {false, {5, -10}, 0},   {false, {6, -10}, 1},   {false, {37, -10}, 3},
        {false, {40, -10}, 4}, {false, {300, -10}, 12}, {true, {5, 5}, 0},     {true, {37, -10}, 3},
        {true, {16, -30}, 10}, {true, {5, -60}, 12},
    };
    Made single = MakeField({400, 30});
    Made multi = MakeField({100, 100}, true, "Multi");
    single.field->SetText(u"012345678901");
    multi.field->SetText(u"012345678901");
    Frames(1);
    for (const Row& r : rows) {
        Field* f = r.multi ? multi.field : single.field;
        EXPECT_EQ(f->GetCharacterIndexFromPosition(r.at), r.index) << r.at.x << "," << r.at.y << (r.multi ? " multi" : "");
    }
    engine::Destroy(single.field->GetGameObject());
    engine::Destroy(multi.field->GetGameObject());
    Frames(1);

    Made m = MakeField({100, 30});
    m.field->SetText(u"0123456789012345");
    Focus(m.field);
    Key(engine::Keys::End);
    ASSERT_EQ(m.field->drawStart(), 7);
    engine::ScriptedInput input;
    input.Press({116, 590});  // the second visible character
    input.Release();
    Frames(2);
    EXPECT_EQ(m.field->caretPosition(), 8);
    EXPECT_EQ(m.field->selectionAnchorPosition(), 8);

    // A drag from the first character: the selection follows, and past the right edge it grows on.
    Key(engine::Keys::Home);
    input.Press({105, 590});
    input.MoveTo({140, 590}, 2);
    Frames(3);
    EXPECT_EQ(m.field->selectionAnchorPosition(), 0);
    EXPECT_EQ(m.field->selectionFocusPosition(), 4);
    input.MoveTo({250, 590}, 1);
    input.Hold(8);
    Frames(9);
    EXPECT_EQ(m.field->selectionAnchorPosition(), 0);
    EXPECT_GT(m.field->selectionFocusPosition(), 9);
    EXPECT_GT(m.field->drawStart(), 0);
    input.Release();
    Frames(1);
    const int afterRelease = m.field->selectionFocusPosition();
    Frames(3);
    EXPECT_EQ(m.field->selectionFocusPosition(), afterRelease);  // the scroll stopped with the drag
}

// Up and down in a wrapped field: the first character of the line above or below at or right of
// the caret's x; past the first or last line, the text's start or end.
TEST_F(InputFieldTest, LineUpAndDown) {
    struct Row {
        int from;
        KeyCode key;
        bool shift;
        int anchor, focus;
    };
    const Row rows[] = {
        {12, KeyCode::UpArrow, false, 3, 3},     {12, KeyCode::DownArrow, false, 21, 21},
        {20, KeyCode::DownArrow, false, 23, 23}, {2, KeyCode::UpArrow, false, 0, 0},
        {5, KeyCode::DownArrow, false, 14, 14},  {12, KeyCode::DownArrow, true, 12, 21},
    };
    Made m = MakeField({100, 100}, true);
    m.field->SetText(u"01234567890123456789012");  // lines [0, 9), [9, 18), [18, 23)
    Focus(m.field);
    for (const Row& r : rows) {
        m.field->SetCaretPosition(r.from);
        Key(r.key, r.shift ? engine::EventModifiers::Shift : engine::EventModifiers::None);
        EXPECT_EQ(m.field->selectionAnchorPosition(), r.anchor) << r.from;
        EXPECT_EQ(m.field->selectionFocusPosition(), r.focus) << r.from;
    }
    // A single-line field goes to the start and the end.
    Made s = MakeField({400, 30}, false, "Single");
    s.field->SetText(u"中文abc");
    Focus(s.field);
    s.field->SetCaretPosition(2);
    Key(KeyCode::DownArrow);
    EXPECT_EQ(s.field->caretPosition(), 5);
    Key(KeyCode::UpArrow);
    EXPECT_EQ(s.field->caretPosition(), 0);
}

// The input method's composition shows after the anchor and moves the internal positions.
TEST_F(InputFieldTest, CompositionShownAtTheCaret) {
    Made m = MakeField();
    m.field->SetText(u"ab");
    Focus(m.field);
    m.field->SetCaretPosition(1);
    engine::Ime::SetCompositionString(u"ni好");
    m.field->ForceLabelUpdate();
    EXPECT_EQ(m.label->GetText(), "ani好b");
    EXPECT_EQ(m.field->caretPosition(), 4);
    m.field->SetCaretPosition(0);  // ignored while composing
    EXPECT_EQ(m.field->caretPosition(), 4);
    engine::Ime::SetCompositionString(u"");
    m.field->ForceLabelUpdate();
    EXPECT_EQ(m.label->GetText(), "ab");
    EXPECT_EQ(m.field->caretPosition(), 1);
}

// The caret blinks on unscaled time (the caret mesh follows at once); a rate of 0 keeps it on.
TEST_F(InputFieldTest, CaretBlink) {
    for (float rate : {1.7f, 0.0f}) {
        Made m = MakeField();
        m.field->SetCaretBlinkRate(rate);
        m.field->SetText(u"x");
        Focus(m.field);
        Key(engine::Keys::End);
        engine::Time::SetTimeScale(0);  // the blink does not depend on scaled time
        int shown = 0, hidden = 0;
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            const bool visible = m.field->caretVisible();
            (visible ? shown : hidden) += 1;
            EXPECT_EQ(m.field->caretRenderer()->Vertices().size(), visible ? 4u : 0u) << i;
        }
        engine::Time::SetTimeScale(1);
        EXPECT_GT(shown, 0);
        if (rate > 0) {
            EXPECT_GT(hidden, 0);
        } else {
            EXPECT_EQ(hidden, 0);
        }
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// Removing the field component removes the caret child it made, whatever the field is called.
TEST_F(InputFieldTest, CaretChildGoesWithTheField) {
    Made m = MakeField({200, 30}, false, "Name");
    engine::Transform* self = m.field->GetGameObject()->GetTransform();
    engine::Ref<engine::Transform> caret(self->Find("Name Input Caret"));
    ASSERT_TRUE(caret);
    engine::Destroy(m.field);
    Frames(1);
    EXPECT_FALSE(caret);
    EXPECT_NE(self->Find("Text"), nullptr);
}

// Once the press has been shown, every later state shows as highlighted until the edit ends.
TEST_F(InputFieldTest, PressedThenHighlightedUntilDeactivated) {
    using S = Field::SelectionState;
    Made m = MakeField();
    engine::ScriptedInput input;
    input.Press({110, 590});
    Frames(1);
    EXPECT_EQ(m.field->shownState(), S::Pressed);
    input.Release();
    Frames(1);
    EXPECT_TRUE(m.field->isFocused());
    EXPECT_EQ(m.field->currentSelectionState(), S::Selected);
    EXPECT_EQ(m.field->shownState(), S::Highlighted);
    m.field->DeactivateInputField();
    m.field->SetInteractable(false);
    EXPECT_EQ(m.field->shownState(), S::Disabled);
}

// A multi-line field shows whole lines around the caret: moving past the last shown line brings
// the lines above it into view, going above the first brings its line back on top (two lines of
// 24 pixels fit in 50).
TEST_F(InputFieldTest, MultiLineScrollsByLines) {
    Made m = MakeField({100, 50}, true);
    const std::u16string text = u"012345678901234567890123456789012345";  // lines [0, 9), [9, 18), [18, 27), [27, 36)
    m.field->SetText(text);
    Focus(m.field);
    struct Row {
        int caret, start, end;
    };
    EXPECT_EQ(m.field->drawStart(), 0);
    EXPECT_EQ(m.field->drawEnd(), 18);
    Key(engine::Keys::End);
    const Row rows[] = {{36, 18, 36}, {20, 18, 36}, {10, 9, 27}, {0, 0, 18}};
    for (const Row& r : rows) {
        if (r.caret != 36) {
            m.field->SetCaretPosition(r.caret);
            m.field->ForceLabelUpdate();
        }
        EXPECT_EQ(m.field->drawStart(), r.start) << r.caret;
        EXPECT_EQ(m.field->drawEnd(), r.end) << r.caret;
        EXPECT_EQ(m.label->GetText(), core::ToUtf8(text.substr(static_cast<std::size_t>(r.start), static_cast<std::size_t>(r.end - r.start))));
    }
}
