// VelInputField on a phone: the shared touch keyboard opened on activation with the field's
// settings, the keyboard's text taken back through validation, shielding and the limit (cut by
// display width, never inside a pair), done and cancel, the emoji compatibility mode.
#include <gtest/gtest.h>

#include "tests/ui/input/input_fixture.h"

using Field = VelInputField;
using engine::TouchScreenKeyboard;

namespace {

class TouchKeyboardTest : public InputFieldTest {
protected:
    void SetUp() override {
        InputFieldTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }
    // Activates the field: the keyboard opens at the end of the frame.
    TouchScreenKeyboard* Open(Field* f) {
        f->ActivateInputField();
        Frames(1);
        return TouchScreenKeyboard::Current();
    }
};

}  // namespace

// The player's text comes back cut to the limit's width; the keyboard shows the cut text.
TEST_F(TouchKeyboardTest, LimitAndShieldingOnKeyboardText) {
    using C = Field::ContentType;
    struct Row {
        C type;
        int limit;
        bool shield;
        std::u16string typed;
        std::u16string expected;
    };
    const Row rows[] = {
        {C::Standard, 10, true, u"abcdefgh中国", u"abcdefgh中"},  // width 12 cut to 10
        {C::Standard, 9, true, u"abcdefgh中国", u"abcdefgh"},
        {C::Standard, 10, false, u"abcdefg😀", u"abcdefg"},         // never half a pair
        {C::Standard, 0, true, u"中文😀!", u"中文!"},
        {C::IntegerNumber, 0, true, u"12x3\r4", u"1234"},          // validated; \r is a line feed, refused
        {C::Name, 0, true, u"li lei", u"Li Lei"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.typed));
        Made m = MakeField();
        m.field->SetContentType(r.type);
        m.field->SetCharacterLimit(r.limit);
        m.field->ShieldEmoji = r.shield;
        std::vector<std::u16string> changes;
        m.field->onValueChange().Add([&](const std::u16string& t) { changes.push_back(t); });
        TouchScreenKeyboard* k = Open(m.field);
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(m.field->isFocused());
        k->UserEdits(r.typed);
        Frames(1);
        EXPECT_EQ(m.field->text(), r.expected);
        EXPECT_EQ(k->text(), r.expected);
        EXPECT_EQ(m.field->caretPosition(), static_cast<int>(r.expected.size()));
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back(), r.expected);
        k->UserDone();
        Frames(1);
        EXPECT_FALSE(m.field->isFocused());
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// Opening: onOpenTouchScreenKeyboard sees the text first; then shielding (reported as a change),
// or, without shielding and with the compatibility mode, an empty text; cancelling restores the
// text of the activation, which the compatibility mode has already emptied.
TEST_F(TouchKeyboardTest, OpeningShieldsOrEmptiesAndCancelRestores) {
    struct Row {
        bool shield;
        bool compatibility;
        std::u16string keyboardText;  // what the keyboard opens with
        std::vector<std::u16string> changes;
        std::u16string afterCancel;
        std::u16string ended;
    };
    const std::u16string start = u"a😀中";
    const Row rows[] = {
        {true, true, u"a中", {u"a中"}, u"a中", u"a中"},
        {false, true, u"", {}, u"", std::u16string(1, u'\0')},
        {false, false, u"a😀中", {}, u"a😀中", u"a😀中"},
    };
    for (const Row& r : rows) {
        Made m = MakeField();
        m.field->SetText(start);
        m.field->ShieldEmoji = r.shield;
        m.field->MobileEmojiCompatibility = r.compatibility;
        std::vector<std::u16string> opened, changes, ends;
        m.field->onOpenTouchScreenKeyboard().Add([&](const std::u16string& t) { opened.push_back(t); });
        m.field->onValueChange().Add([&](const std::u16string& t) { changes.push_back(t); });
        m.field->onEndEdit().Add([&](const std::u16string& t) { ends.push_back(t); });
        TouchScreenKeyboard* k = Open(m.field);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(opened, std::vector<std::u16string>{start});
        EXPECT_EQ(k->text(), r.keyboardText);
        EXPECT_EQ(m.field->text(), r.keyboardText);
        EXPECT_EQ(changes, r.changes);
        k->UserEdits(u"typed");
        k->UserCancels();
        Frames(1);
        EXPECT_TRUE(m.field->wasCanceled());
        EXPECT_FALSE(m.field->isFocused());
        EXPECT_EQ(m.field->text(), r.afterCancel);
        EXPECT_EQ(ends, std::vector<std::u16string>{r.ended});
        EXPECT_EQ(Field::sharedKeyboard(), nullptr);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// The keyboard opens with the field's settings, and on every touch platform only.
TEST_F(TouchKeyboardTest, KeyboardOptions) {
    using C = Field::ContentType;
    using K = engine::TouchScreenKeyboardType;
    struct Row {
        C type;
        bool multi;
        K keyboard;
        bool autocorrection, secure;
    };
    const Row rows[] = {
        {C::Standard, false, K::Default, false, false},
        {C::Autocorrected, true, K::Default, true, false},
        {C::Password, false, K::Default, false, true},
        {C::Pin, false, K::NumberPad, false, true},
        {C::EmailAddress, false, K::EmailAddress, false, false},
    };
    for (const Row& r : rows) {
        Made m = MakeField();
        m.field->SetContentType(r.type);
        if (r.multi) m.field->SetLineType(Field::LineType::MultiLineNewline);
        m.field->SetShouldHideMobileInput(true);
        TouchScreenKeyboard* k = Open(m.field);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->type, r.keyboard);
        EXPECT_EQ(k->autocorrection, r.autocorrection);
        EXPECT_EQ(k->secure, r.secure);
        EXPECT_EQ(k->multiline, r.multi);
        EXPECT_FALSE(k->alert);
        EXPECT_TRUE(TouchScreenKeyboard::hideInput());
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
    // A desktop edits in place: no keyboard, the input method switched on.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
    const int opens = TouchScreenKeyboard::OpenCount();
    Made m = MakeField();
    Open(m.field);
    EXPECT_TRUE(m.field->isFocused());
    EXPECT_EQ(TouchScreenKeyboard::OpenCount(), opens);
    EXPECT_EQ(engine::Ime::compositionMode(), engine::IMECompositionMode::On);
    EXPECT_TRUE(m.field->shouldHideMobileInput());
    m.field->DeactivateInputField();
    EXPECT_EQ(engine::Ime::compositionMode(), engine::IMECompositionMode::Auto);
}

// A line feed in a MultiLineSubmit field submits: the text up to it stays, the field leaves.
// A keyboard hidden by the player deselects the field without cancelling.
TEST_F(TouchKeyboardTest, SubmitLineAndHiddenKeyboard) {
    Made m = MakeField({200, 100}, true);
    m.field->SetLineType(Field::LineType::MultiLineSubmit);
    TouchScreenKeyboard* k = Open(m.field);
    ASSERT_NE(k, nullptr);
    k->UserEdits(u"第一\n第二");
    Frames(1);
    EXPECT_EQ(m.field->text(), u"第一");
    EXPECT_EQ(k->text(), u"第一");
    EXPECT_FALSE(m.field->isFocused());

    Made n = MakeField({200, 30}, false, "Other");
    k = Open(n.field);
    ASSERT_NE(k, nullptr);
    k->UserEdits(u"留下");
    Frames(1);
    k->UserHides();
    Frames(1);
    EXPECT_FALSE(n.field->isFocused());
    EXPECT_FALSE(n.field->wasCanceled());
    EXPECT_EQ(n.field->text(), u"留下");
}
