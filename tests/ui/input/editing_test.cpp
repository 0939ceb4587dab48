// VelInputField's editing model on a desktop: the width limit typed and pasted, validation per
// content type, word moves, emoji shielding with its warnings, deleting whole surrogate pairs,
// the end of an edit, content and line types, and pastes of any size and content.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/input/input_fixture.h"

using engine::EventModifiers;
using engine::KeyCode;
using Field = VelInputField;

// The limit counts display width after the insertion: a unit above U+00FF counts 2, a surrogate
// pair 4 (and goes in whole or not at all). The same through a paste.
TEST_F(InputFieldTest, WidthLimitTypedAndPasted) {
    struct Row {
        int limit;
        bool shield;
        std::u16string typed;
        std::u16string expected;
    };
    const Row rows[] = {
        {10, true, u"abcdefgh中x", u"abcdefgh中"},    // 8 + 2 = 10, then nothing more
        {10, true, u"abcdefghi中", u"abcdefghi"},     // 9 + 2 would pass the limit: refused
        {10, true, u"abcdefghi中x", u"abcdefghix"},   // a narrower one still fits after it
        {10, false, u"abcdef😀x", u"abcdef😀"},        // 6 + 4
        {10, false, u"abcdefg😀", u"abcdefg"},         // 7 + 4: the pair stays out, no half of it
        {0, true, u"中文abc", u"中文abc"},
    };
    for (bool paste : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(core::ToUtf8(r.typed) + (paste ? " pasted" : " typed"));
            Made m = MakeField();
            m.field->SetCharacterLimit(r.limit);
            m.field->ShieldEmoji = r.shield;
            Focus(m.field);
            if (paste) {
                Field::SetClipboard(r.typed);
                Key(KeyCode::V, EventModifiers::Control);
            } else {
                Type(r.typed);
            }
            EXPECT_EQ(m.field->text(), r.expected);
            EXPECT_EQ(m.field->caretPosition(), static_cast<int>(r.expected.size()));
            engine::Destroy(m.field->GetGameObject());
            Frames(1);
        }
    }
}

// Validate's character rules; "previous" and "next" are the characters at pos and pos + 1.
TEST_F(InputFieldTest, ValidationRules) {
    using C = Field::ContentType;
    struct Row {
        C type;
        std::u16string text;
        int pos;
        char16_t ch;
        char16_t expected;
    };
    const Row rows[] = {
        {C::Name, u"", 0, u'j', u'J'},
        {C::Name, u"Jo", 2, u'H', u'h'},
        {C::Name, u"Jo ", 3, u'a', u'A'},
        {C::Name, u"a b", 1, u'c', u'C'},  // the character at pos is the blank
        {C::Name, u"O'", 2, u'N', u'N'},   // after an apostrophe an upper case letter stays
        {C::Name, u"O'Neil", 6, u'\'', 0},  // a second apostrophe
        {C::Name, u"Jo ", 3, u' ', 0},
        {C::Name, u"ab", 0, u' ', u' '},
        {C::Name, u"张", 1, u'三', u'三'},   // no case: passes
        {C::Name, u"Jo", 2, u'7', 0},
        {C::Name, u"Jo", 2, u'\xD83D', 0},
        {C::DecimalNumber, u"", 0, u'-', u'-'},
        {C::DecimalNumber, u"12", 2, u'-', 0},
        {C::DecimalNumber, u"-1", 0, u'5', 0},  // nothing in front of a leading minus
        {C::DecimalNumber, u"-1", 2, u'5', u'5'},
        {C::DecimalNumber, u"1.5", 3, u'.', 0},
        {C::DecimalNumber, u"12", 2, u'.', u'.'},
        {C::DecimalNumber, u"12", 2, u'中', 0},
        {C::IntegerNumber, u"12", 2, u'.', 0},
        {C::EmailAddress, u"a@b", 3, u'@', 0},
        {C::EmailAddress, u"a", 1, u'@', u'@'},
        {C::EmailAddress, u"a.", 2, u'.', 0},
        {C::EmailAddress, u"ab", 2, u'.', u'.'},
        {C::EmailAddress, u"a", 1, u'~', u'~'},
        {C::EmailAddress, u"a", 1, u'中', 0},
        {C::Alphanumeric, u"", 0, u'Z', u'Z'},
        {C::Alphanumeric, u"", 0, u'_', 0},
        {C::Standard, u"", 0, u'\xD83D', u'\xD83D'},
    };
    Made m = MakeField();
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.text) + " + " + core::ToUtf8(std::u16string(1, r.ch)));
        m.field->SetContentType(r.type);
        EXPECT_EQ(static_cast<int>(m.field->Validate(r.text, r.pos, r.ch)), static_cast<int>(r.expected));
    }
}

// Typed through the keys: the validated characters go in, the refused ones are dropped.
TEST_F(InputFieldTest, TypedNameAndDecimal) {
    using C = Field::ContentType;
    struct Row {
        C type;
        std::u16string typed;
        std::u16string expected;
    };
    const Row rows[] = {
        {C::Name, u"张 三 john o'neil''", u"张 三 John O'neil"},
        {C::DecimalNumber, u"-12.5.3中", u"-12.53"},
        {C::IntegerNumber, u"1-2.3", u"123"},
    };
    for (const Row& r : rows) {
        Made m = MakeField();
        m.field->SetContentType(r.type);
        Focus(m.field);
        Type(r.typed);
        EXPECT_EQ(m.field->text(), r.expected) << core::ToUtf8(r.typed);
        // Nothing enters in front of a leading minus.
        if (r.type == C::DecimalNumber) {
            Key(engine::Keys::Home);
            Type(u"7");
            EXPECT_EQ(m.field->text(), r.expected);
        }
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// Word moves jump to one past the next or previous blank, point or comma; ctrl is the command key
// on Apple desktops; with shift the anchor stays.
TEST_F(InputFieldTest, WordMoves) {
    const std::u16string text = u"ab cd.ef 中😀,gh";  // 15 units
    struct Row {
        engine::RuntimePlatform platform;
        std::uint8_t mods;
        KeyCode key;
        int from;
        int to;
    };
    using P = engine::RuntimePlatform;
    const std::uint8_t ctrl = EventModifiers::Control, cmd = EventModifiers::Command;
    const Row rows[] = {
        {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 0, 3},   {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 2, 6},
        {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 3, 6},   {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 6, 9},
        {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 9, 13},  {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 13, 15},
        {P::LinuxPlayer, ctrl, KeyCode::RightArrow, 14, 15}, {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 15, 13},
        {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 13, 9},   {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 9, 6},
        {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 6, 3},    {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 3, 0},
        {P::LinuxPlayer, ctrl, KeyCode::LeftArrow, 1, 0},    {P::OSXPlayer, cmd, KeyCode::RightArrow, 6, 9},
        {P::OSXPlayer, ctrl, KeyCode::RightArrow, 6, 7},     {P::LinuxPlayer, cmd, KeyCode::LeftArrow, 9, 8},
        {P::LinuxPlayer, 0, KeyCode::RightArrow, 9, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + " -> " + std::to_string(r.to));
        engine::Application::SetPlatform(r.platform);
        Made m = MakeField({400, 30});
        m.field->SetText(text);
        Focus(m.field);
        m.field->SetCaretPosition(r.from);
        Key(r.key, r.mods);
        EXPECT_EQ(m.field->caretPosition(), r.to);
        EXPECT_EQ(m.field->selectionAnchorPosition(), r.to);
        // With shift the anchor stays where it was and the moved-over text is selected.
        m.field->SetCaretPosition(r.from);
        Key(r.key, static_cast<std::uint8_t>(r.mods | EventModifiers::Shift));
        EXPECT_EQ(m.field->selectionAnchorPosition(), r.from);
        EXPECT_EQ(m.field->selectionFocusPosition(), r.to);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// Shielding removes emoji units from what enters, one warning per removed unit with its index in
// the text it was removed from; a text that a script left an emoji in is shielded at the next
// keystroke, and that change is reported.
TEST_F(InputFieldTest, ShieldingOnPasteAndTyping) {
    struct Row {
        bool paste;
        std::u16string before;
        int caret;
        std::u16string input;
        std::u16string after;
        std::vector<std::string> warnings;
        int changes;  // onValueChange calls
    };
    const Row rows[] = {
        {true, u"", 0, u"a😀b中☀c", u"ab中c", {"Has EmojiCode  1", "Has EmojiCode  2", "Has EmojiCode  5"}, 4},
        {true, u"xy", 1, u"1😀2", u"x12y", {"Has EmojiCode  1", "Has EmojiCode  2"}, 2},
        {false, u"ab中", 3, u"😀", u"ab中", {"Has EmojiCode  3", "Has EmojiCode  3"}, 0},
        {false, u"ab", 2, u"\u2028c", u"abc", {"Has EmojiCode  2"}, 1},
        {false, u"x😀", 3, u"a", u"xa", {"Has EmojiCode  1", "Has EmojiCode  2"}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.input));
        Made m = MakeField();
        m.field->SetText(r.before);
        Focus(m.field);
        m.field->SetCaretPosition(r.caret);
        std::vector<std::u16string> changes;
        m.field->onValueChange().Add([&](const std::u16string& t) { changes.push_back(t); });
        engine::Console::Clear();
        if (r.paste) {
            Field::SetClipboard(r.input);
            Key(KeyCode::V, EventModifiers::Control);
        } else {
            Type(r.input);
        }
        EXPECT_EQ(m.field->text(), r.after);
        EXPECT_EQ(Warnings(), r.warnings);
        ASSERT_EQ(static_cast<int>(changes.size()), r.changes);
        if (!changes.empty()) {
            EXPECT_EQ(changes.back(), r.after);
        }
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// With shielding off an emoji stays; Backspace, Delete and a cut remove whole surrogate pairs.
TEST_F(InputFieldTest, DeletingRemovesWholePairs) {
    struct Row {
        std::u16string text;
        int anchor, focus;
        KeyCode key;
        std::uint8_t mods;
        std::u16string after;
        int caret;
        std::u16string clipboard;
    };
    const Row rows[] = {
        {u"a😀b", 3, 3, KeyCode::Backspace, 0, u"ab", 1, u""},
        {u"a😀b", 1, 1, engine::Keys::Delete, 0, u"ab", 1, u""},
        {u"a中b", 2, 2, KeyCode::Backspace, 0, u"ab", 1, u""},
        {u"a😀b", 2, 4, KeyCode::X, EventModifiers::Control, u"a", 1, u"😀b"},  // the cut starts inside the pair
        {u"a😀b", 1, 2, engine::Keys::Delete, 0, u"ab", 1, u""},                 // the selection ends inside it
        {u"😀", 0, 0, KeyCode::Backspace, 0, u"😀", 0, u""},
        {u"中😀文", 0, 4, KeyCode::C, EventModifiers::Control, u"中😀文", 4, u"中😀文"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.text));
        Made m = MakeField();
        m.field->ShieldEmoji = false;
        m.field->SetText(r.text);
        Focus(m.field);
        Field::SetClipboard(u"");
        m.field->SetSelectionAnchorPosition(r.anchor);
        m.field->SetSelectionFocusPosition(r.focus);
        Key(r.key, r.mods);
        EXPECT_EQ(m.field->text(), r.after);
        EXPECT_EQ(m.field->caretPosition(), r.caret);
        EXPECT_EQ(Field::clipboard(), r.clipboard);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// A new text keeps both ends of the selection inside it: an anchor past the end puts both at the
// end; a focus past it alone comes back to the end; positions inside it stay.
TEST_F(InputFieldTest, SettingTheTextKeepsTheSelectionInsideIt) {
    struct Row {
        std::u16string before;
        int anchor, focus;
        std::u16string after;
        int anchorAfter, focusAfter;
        std::u16string selected;
    };
    const Row rows[] = {
        {u"AB", 0, 2, u"C", 0, 1, u"C"},
        {u"AB", 1, 2, u"C", 1, 1, u""},
        {u"AB", 2, 0, u"C", 1, 1, u""},
        {u"AB", 2, 1, u"C", 1, 1, u""},
        {u"AB", 0, 2, u"", 0, 0, u""},
        {u"中文😀", 1, 4, u"中😀", 1, 3, u"😀"},
        {u"abc", 1, 2, u"xyz", 1, 2, u"y"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.before) + " " + std::to_string(r.anchor) + ".." + std::to_string(r.focus) +
                     " -> " + core::ToUtf8(r.after));
        Made m = MakeField();
        m.field->SetText(r.before);
        m.field->SetSelectionAnchorPosition(r.anchor);
        m.field->SetSelectionFocusPosition(r.focus);
        m.field->SetText(r.after);
        EXPECT_EQ(m.field->selectionAnchorPosition(), r.anchorAfter);
        EXPECT_EQ(m.field->selectionFocusPosition(), r.focusAfter);
        EXPECT_EQ(m.field->GetSelectedString(), r.selected);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }

    // Typed: select to the end of "AB", a script sets "C"; one shift+Left then leaves no selection.
    Made m = MakeField();
    m.field->SetText(u"AB");
    Focus(m.field);
    Key(engine::Keys::Home);
    Key(engine::Keys::End, EventModifiers::Shift);
    ASSERT_EQ(m.field->GetSelectedString(), u"AB");
    m.field->SetText(u"C");
    Key(KeyCode::LeftArrow, EventModifiers::Shift);
    EXPECT_EQ(m.field->selectionAnchorPosition(), 0);
    EXPECT_EQ(m.field->caretPosition(), 0);
    EXPECT_EQ(m.field->GetSelectedString(), u"");
}

// A password never reaches the clipboard.
TEST_F(InputFieldTest, PasswordIsNotCopied) {
    Made m = MakeField();
    m.field->SetContentType(Field::ContentType::Password);
    m.field->SetText(u"secret中");
    Focus(m.field);  // selects all
    Field::SetClipboard(u"before");
    Key(KeyCode::C, EventModifiers::Control);
    EXPECT_EQ(Field::clipboard(), u"");
    Field::SetClipboard(u"before");
    Key(KeyCode::X, EventModifiers::Control);
    EXPECT_EQ(Field::clipboard(), u"");
    EXPECT_EQ(m.field->text(), u"");
}

// Ending an edit: Return in a single-line field, Escape restoring the text of the activation; an
// empty text ends as the one character U+0000. In a MultiLineNewline field Return is a line feed.
TEST_F(InputFieldTest, EndOfEdit) {
    struct Row {
        bool multi;
        std::u16string initial;
        std::u16string typed;
        KeyCode key;
        std::u16string text;
        std::vector<std::u16string> ends;
        bool focused;
    };
    const Row rows[] = {
        {false, u"", u"", KeyCode::Return, u"", {std::u16string(1, u'\0')}, false},
        {false, u"abc", u"x", KeyCode::Escape, u"abc", {u"abc"}, false},
        {false, u"中文", u"好😀", engine::Keys::KeypadEnter, u"好", {u"好"}, false},
        {true, u"", u"ab", KeyCode::Return, u"ab\n", {}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(core::ToUtf8(r.initial + r.typed));
        Made m = MakeField({200, 100}, r.multi);
        m.field->SetText(r.initial);
        std::vector<std::u16string> ends;
        m.field->onEndEdit().Add([&](const std::u16string& t) { ends.push_back(t); });
        Focus(m.field);
        Type(r.typed);
        engine::KeyEvents::Press(r.key, 0, r.key == KeyCode::Return ? u'\r' : 0);
        Frames(1);
        EXPECT_EQ(m.field->text(), r.text);
        EXPECT_EQ(ends, r.ends);
        EXPECT_EQ(m.field->isFocused(), r.focused);
        EXPECT_EQ(m.field->wasCanceled(), r.key == KeyCode::Escape);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}

// Content types preset four settings; changing one of them afterwards makes the type Custom
// (the line type only for types other than Standard and Autocorrected).
TEST_F(InputFieldTest, ContentAndLineTypes) {
    using C = Field::ContentType;
    using L = Field::LineType;
    using I = Field::InputType;
    using V = Field::CharacterValidation;
    using K = engine::TouchScreenKeyboardType;
    struct Row {
        C type;
        L line;
        I input;
        K keyboard;
        V validation;
    };
    const Row rows[] = {
        {C::Standard, L::MultiLineNewline, I::Standard, K::Default, V::None},
        {C::Autocorrected, L::MultiLineNewline, I::AutoCorrect, K::Default, V::None},
        {C::IntegerNumber, L::SingleLine, I::Standard, K::NumberPad, V::Integer},
        {C::DecimalNumber, L::SingleLine, I::Standard, K::NumbersAndPunctuation, V::Decimal},
        {C::Alphanumeric, L::SingleLine, I::Standard, K::ASCIICapable, V::Alphanumeric},
        {C::Name, L::SingleLine, I::Standard, K::Default, V::Name},
        {C::EmailAddress, L::SingleLine, I::Standard, K::EmailAddress, V::EmailAddress},
        {C::Password, L::SingleLine, I::Password, K::Default, V::None},
        {C::Pin, L::SingleLine, I::Password, K::NumberPad, V::Integer},
    };
    for (const Row& r : rows) {
        Made m = MakeField();
        m.field->SetContentType(C::Custom);
        m.field->SetLineType(L::MultiLineNewline);
        m.field->SetContentType(r.type);
        EXPECT_EQ(m.field->lineType(), r.line);
        EXPECT_EQ(m.field->inputType(), r.input);
        EXPECT_EQ(m.field->keyboardType(), r.keyboard);
        EXPECT_EQ(m.field->characterValidation(), r.validation);
        // A multi-line line type afterwards.
        m.field->SetLineType(L::MultiLineNewline);
        const bool keeps = r.type == C::Standard || r.type == C::Autocorrected;
        EXPECT_EQ(m.field->contentType(), keeps ? r.type : C::Custom) << static_cast<int>(r.type);
        EXPECT_EQ(m.field->keyboardType(), r.keyboard);
        EXPECT_EQ(m.field->characterValidation(), r.validation);
        EXPECT_EQ(m.field->inputType(), r.input);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
    Made m = MakeField();
    m.field->SetContentType(C::Name);
    m.field->SetCharacterValidation(V::None);
    EXPECT_EQ(m.field->contentType(), C::Custom);
}

// Pastes of a megabyte of mixed units (Chinese, controls, lone and paired surrogates) keep the
// limit and the validation; the text from a script is taken as it is.
TEST_F(InputFieldTest, HugePastesKeepLimitAndValidation) {
    engine::Console::SetEnabled(false);  // hundreds of thousands of shielding warnings
    struct Row {
        Field::ContentType type;
        int limit;
        bool shield;
        std::u16string unit;  // repeated to a megabyte of units
    };
    const Row rows[] = {
        {Field::ContentType::Standard, 100, true, u"a中\x01\xD800😀\xDFFF\t"},
        {Field::ContentType::DecimalNumber, 0, true, u"1.2-x中\xD800"},
        {Field::ContentType::Standard, 0, false, u"b\xDC00\x7F\n\xD800"},
    };
    for (const Row& r : rows) {
        std::u16string big;
        while (big.size() < (1u << 20)) big += r.unit;
        Made m = MakeField();
        m.field->SetContentType(r.type);
        m.field->SetCharacterLimit(r.limit);
        m.field->ShieldEmoji = r.shield;
        Focus(m.field);
        Field::SetClipboard(big);
        Key(KeyCode::V, EventModifiers::Control);
        const std::u16string& t = m.field->text();
        if (r.limit > 0) {
            // "a中" repeated to the limit's width: 33 pairs (99) and one more letter.
            EXPECT_EQ(t.size(), 67u);
            EXPECT_EQ(t.substr(0, 4), u"a中a中");
        }
        if (r.shield) {
            EXPECT_FALSE(Field::HasEmojiCharacter(t));
        }
        EXPECT_TRUE(std::none_of(t.begin(), t.end(), [](char16_t c) { return core::IsControl(c); })) << "no control character enters";
        if (r.type == Field::ContentType::DecimalNumber) {
            EXPECT_EQ(t.substr(0, 5), u"1.212");
            EXPECT_EQ(std::count(t.begin(), t.end(), u'.'), 1);
            EXPECT_EQ(t.size(), 3 + 2 * (big.size() / r.unit.size() - 1));
        }
        if (!r.shield) {
            EXPECT_EQ(t.size(), big.size() / r.unit.size() * 3);  // b and the lone halves; no DEL, no line feed
        }
        EXPECT_EQ(m.field->caretPosition(), static_cast<int>(t.size()));
        // A script's text is taken as it is.
        m.field->SetText(big);
        EXPECT_EQ(m.field->text(), big);
        engine::Destroy(m.field->GetGameObject());
        Frames(1);
    }
}
