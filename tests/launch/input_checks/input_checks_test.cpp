// The input field checks, typing into a real input field unit by unit.
#include "launch/input_field_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace {

// Text is fed through InputField::Type, which returns how many UTF-16 units were accepted, or set
// whole with SetText for the check that cuts afterwards.
class InputChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // An inactive object with a field and the check T set up on it, then woken.
    template <class T>
    T* Make(engine::InputField*& field) {
        // The object stays inactive until the field is assigned, so the check does not wake up
        // without its input.
        engine::GameObject* go = engine::GameObject::Create("Name");
        go->SetActive(false);
        field = go->AddComponent<engine::InputField>();
        T* check = go->AddComponent<T>();
        // CharNumTransf is not handed the field; it sits on the same object. The compile-time
        // branch leaves the assignment out for it.
        if constexpr (!std::is_same_v<T, CharNumTransf>) check->input = field;
        go->SetActive(true);
        engine::Engine::RunFrame(0.02f);  // Start
        return check;
    }
};

}  // namespace

TEST_F(InputChecksTest, CheckInputRefusesEmojiAsTwoUnits) {
    engine::InputField* field = nullptr;
    Make<CheckInput>(field);
    // Two Chinese characters and four ASCII ones are one unit each, 6 in all.
    EXPECT_EQ(field->Type("名字ab12"), 6);
    EXPECT_EQ(field->Type("\xF0\x9F\x98\x80"), 0);  // each half matches \p{Cs}
    EXPECT_EQ(field->Type("\xE2\x9C\x82"), 0);      // U+2702
    EXPECT_EQ(field->GetText(), "名字ab12");
    // A refusal is also logged, which shows that the check turned the units away.
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "输入emoji，验证不通过"));
}

TEST_F(InputChecksTest, CheckInputWithoutPatternsTakesEverything) {
    engine::InputField* field = nullptr;
    CheckInput* check = Make<CheckInput>(field);
    // The pattern list is static and shared by the tests, so it is saved here and put back once
    // the typing is done.
    const auto saved = CheckInput::patten;
    CheckInput::patten.clear();
    EXPECT_FALSE(check->FilterEmoji(u"\U0001F600"));
    // The emoji is one character but two units, and without patterns both halves are accepted.
    EXPECT_EQ(field->Type("\xF0\x9F\x98\x80"), 2);
    CheckInput::patten = saved;
    check->SetLength(12);
    check->SetLimit(3);
    EXPECT_EQ(check->length, 12);
    EXPECT_EQ(check->limit, 3);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "设置新长度12"));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "设置限制3"));
}

TEST_F(InputChecksTest, CharNumTransfWeighsUnits) {
    struct Row {
        const char* typed;
        const char* kept;
    };
    // The limit is a weight of 16, with 1 for an ASCII unit and 2 for another. After 14 letters
    // the emoji's first half would just fit (16) but the second would not (18), and no lone half
    // may remain. After 15 letters a Chinese character would make 17.
    const Row rows[] = {
        {"一二三四五六七八九", "一二三四五六七八"},           // 8 Chinese characters weigh 16
        {"abcdefghijklmnopq", "abcdefghijklmnop"},            // 16 letters
        {"abcdefghijklmn\xF0\x9F\x98\x80", "abcdefghijklmn"},  // the limit falls inside the emoji
        {"abcdefghijkl\xF0\x9F\x98\x80x", "abcdefghijkl\xF0\x9F\x98\x80"},  // 12 + 2 + 2
        {"abcdefghijklmno中", "abcdefghijklmno"},
    };
    for (const Row& r : rows) {
        // A new field for each row, so that no text is carried over.
        engine::InputField* field = nullptr;
        Make<CharNumTransf>(field);
        field->Type(r.typed);
        EXPECT_EQ(field->GetText(), r.kept) << r.typed;
    }
    EXPECT_EQ(CharNumTransf::SingleCharTrans(u'a'), 1);
    EXPECT_EQ(CharNumTransf::SingleCharTrans(u'\u00E9'), 2);
    EXPECT_EQ(CharNumTransf::SingleCharTrans(0xD83D), 2);
    // 1 for the letter, 2 for the Chinese character and 2 for each half of the emoji.
    EXPECT_EQ(CharNumTransf::GetTransCharNum(u"a中\U0001F600"), 7);
}

TEST_F(InputChecksTest, CheckNameLengthCutsToWeightTen) {
    using T = CheckNameLength::SplitType;
    struct Row {
        T type;
        const char* text;
        const char* cut;
    };
    const Row rows[] = {
        {T::ASCII, "abcdefghij", "abcdefghij"},
        {T::ASCII, "abcdefghijk", "abcdefghij"},
        {T::ASCII, "一二三四五六", "一二三四五"},
        {T::ASCII, "abcdefghi中", "abcdefghi"},
        {T::ASCII, "??????????", "?????"},                  // a question mark weighs 2
        {T::ASCII, "ab中cd\xF0\x9F\x98\x80" "e", "ab中cd\xF0\x9F\x98\x80"},  // 1+1+2+1+1+4 = 10
        {T::ASCII, "abcdefgh\xF0\x9F\x98\x80", "abcdefgh"},  // the pair would pass 10: not half of it
        {T::GB, "a?中\u00E9bcdef", "a?中\u00E9bcde"},        // ASCII 1 (also "?"), others 2
        {T::Unicode, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
        {T::UTF8, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", "\u00E9\u00E9\u00E9\u00E9\u00E9"},
        {T::UTF8, "abc", "abc"},
    };
    for (const Row& r : rows) {
        engine::InputField* field = nullptr;
        CheckNameLength* check = Make<CheckNameLength>(field);
        // Set before Check, which reads the field, cuts by this type and writes the result back
        // into the same field.
        check->m_SplitType = r.type;
        field->SetText(r.text);
        check->Check();
        EXPECT_EQ(field->GetText(), r.cut) << r.text << " by " << static_cast<int>(r.type);
    }
    engine::InputField* field = nullptr;
    CheckNameLength* check = Make<CheckNameLength>(field);
    field->SetText("abc");
    // The argument 5 gives an empty result although the field holds text.
    EXPECT_EQ(check->GetSplitName(5), "");
    // Empties the log so that the searches below find just what the next call writes.
    engine::Console::Clear();
    EXPECT_EQ(CheckNameLength::SplitNameByUTF8("a\u00E9"), "a\u00E9");
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "[a\u00E9]1100001  "));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "[a\u00E9]11000011  10101001  "));
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Log, "字节数=2"));
}
