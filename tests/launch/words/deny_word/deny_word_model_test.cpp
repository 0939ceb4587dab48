/*
 * Checks how a DenyWordModel loads a comma-separated word list and then finds, reports and masks
 * those words in UTF-8 text. Init has to come first, because the searches and replacements read
 * the list it leaves behind. The plain calls search the lower-cased text as it stands, while the
 * "IgnoreSpecialCharacter" calls also search it with spaces, punctuation and symbols taken out,
 * and put those back when they build a masked text. The later tests cover the character helpers,
 * which work without a list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/failures.h"
#include "core/utf16.h"
#include "launch/deny_word_model.h"

namespace {

// Gives each test its own model, so lists set in one test do not reach another. The shared
// instance outlives a test, which is why TearDown empties its list as well.
class DenyWordModelTest : public ::testing::Test {
protected:
    void SetUp() override { model.Init(std::string()); }
    void TearDown() override { DenyWordModel::Instance().Init(std::string()); }

    // Starts with an empty list from SetUp; tests that need words call Init again, which replaces
    // the list.
    DenyWordModel model;
};

// Returns the list as UTF-8 in its stored order, so a comparison also checks the order and any
// kept white space.
std::vector<std::string> Words(const DenyWordModel& m) {
    std::vector<std::string> out;
    for (const auto& w : m.DenyWordList()) out.push_back(core::ToUtf8(w));
    return out;
}

TEST_F(DenyWordModelTest, InstanceIsSingle) {
    EXPECT_EQ(&DenyWordModel::Instance(), &DenyWordModel::Instance());
    // The quotes are removed on loading, so the stored word is x and the text "xyz" contains it.
    DenyWordModel::Instance().Init(std::string("\"x\""));
    EXPECT_TRUE(DenyWordModel::Instance().HasDenyWord(std::string("xyz")));
}

TEST_F(DenyWordModelTest, InitSplitsRemovesQuotesAndLowerCasesWithoutTrimming) {
    model.Init(std::string("\"Abc\",\"de f\""));
    EXPECT_EQ(Words(model), (std::vector<std::string>{"abc", "de f"}));

    // Only commas split the text. The pieces are "Abc", a space with "de f", an empty one, a
    // newline with "ÄÖ", and a last empty one. The two empty pieces are dropped; the space and the
    // newline stay in front of their words.
    model.Init(std::string("\"Abc\", \"de f\",,\n\"ÄÖ\","));
    EXPECT_EQ(Words(model), (std::vector<std::string>{"abc", " de f", "\näö"}));

    // Init replaces the list.
    model.Init(std::string("q"));
    EXPECT_EQ(Words(model), (std::vector<std::string>{"q"}));

    // A missing list is refused before the stored one is touched, so "q" must still be there
    // afterwards.
    EXPECT_THROW(model.Init(std::nullopt), core::ArgumentNullException);
    EXPECT_EQ(Words(model), (std::vector<std::string>{"q"}));
}

TEST_F(DenyWordModelTest, LeadingSpaceOfAnEntryIsPartOfTheWord) {
    // The second word is stored as " bar", with its space. It therefore needs a space before it in
    // the text: "a bar" holds it, "bar" and "xbar" do not.
    model.Init(std::string("\"foo\", \"bar\""));
    EXPECT_FALSE(model.HasDenyWord(std::string("bar")));
    EXPECT_FALSE(model.HasDenyWord(std::string("xbar")));
    EXPECT_TRUE(model.HasDenyWord(std::string("a bar")));
    EXPECT_TRUE(model.HasDenyWord(std::string("foo")));
}

TEST_F(DenyWordModelTest, EveryTestAnswersNoBeforeInit) {
    EXPECT_FALSE(model.HasDenyWord(std::string("anything")));
    EXPECT_FALSE(model.HasDenyWordIgnoreSpecialCharacter(std::string("a.n.y")));
    EXPECT_FALSE(model.IsIllegal(std::string("any")));
    EXPECT_EQ(model.GetMaskWord(std::string("any")), "");
    EXPECT_EQ(model.ReplaceWord(std::string("Any Text")), "Any Text");
    // With no list the two replacements already differ: ReplaceWord returns the text with its
    // capitals, this one returns it lower-cased.
    const auto r = model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(std::string("Any, Text!"));
    EXPECT_EQ(r.first, "any, text!");
    EXPECT_EQ(r.second, "");
}

TEST_F(DenyWordModelTest, MissingAndEmptyTexts) {
    model.Init(std::string("bad"));
    // A missing text counts as holding no word, so the checks answer false instead of throwing,
    // even with a list loaded.
    EXPECT_FALSE(model.HasDenyWord(std::nullopt));
    EXPECT_FALSE(model.HasDenyWord(std::string()));
    EXPECT_FALSE(model.HasDenyWordIgnoreSpecialCharacter(std::nullopt));
    EXPECT_FALSE(model.IsIllegal(std::string()));
    EXPECT_EQ(model.GetMaskWord(std::nullopt), "");
    // Missing and empty stay distinct: a missing text comes back as nullopt and an empty one as an
    // empty string.
    EXPECT_EQ(model.ReplaceWord(std::nullopt), std::nullopt);
    EXPECT_EQ(model.ReplaceWord(std::string()), std::string());
    auto r = model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(std::nullopt);
    EXPECT_EQ(r.first, std::nullopt);
    EXPECT_EQ(r.second, "");
    r = model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(std::string());
    EXPECT_EQ(r.first, std::string());
    EXPECT_EQ(model.ReplaceWordIgnoreSpecialCharacter(std::nullopt), std::nullopt);

    // The character helpers treat a missing text as a caller's error and throw, unlike the word
    // checks above.
    EXPECT_THROW(model.IsExistSpace(std::nullopt), core::ArgumentNullException);
    EXPECT_THROW(model.ReplaceSpace(std::nullopt), core::ArgumentNullException);
    EXPECT_THROW(model.HasSpecialCharcter(std::nullopt), core::ArgumentNullException);
    EXPECT_THROW(model.ReplaceSpecialCharcter(std::nullopt), core::ArgumentNullException);
    EXPECT_THROW(model.CheckIsAllChienseName(std::nullopt), core::ArgumentNullException);
}

// One text with the answers expected from both kinds of search; mask is the word GetMaskWord
// reports, empty when the plain search finds none.
struct FindCase {
    const char* text;
    bool plain;     // HasDenyWord
    bool ignoring;  // HasDenyWordIgnoreSpecialCharacter
    const char* mask;
};

TEST_F(DenyWordModelTest, FindsWordsByCaseAndThroughPunctuation) {
    // The third word holds punctuation itself, which separates the two searches: "a-b" is found as
    // written, but the stripped form "ab" does not equal it.
    model.Init(std::string("\"bad\",\"坏蛋\",\"a-b\""));
    const FindCase cases[] = {
        {"bad", true, true, "bad"},
        {"BAD", true, true, "bad"},
        {"so Bad!", true, true, "bad"},
        {"b.a.d", false, true, ""},
        {"b a d", false, true, ""},
        {"b☆a★d", false, true, ""},   // symbols (So)
        {"b\ta\td", false, false, ""}, // a tab is not stripped
        {"b1a2d", false, false, ""},
        {"坏-蛋", false, true, ""},
        {"大坏蛋", true, true, "坏蛋"},
        {"a-b", true, true, "a-b"},     // a word holding punctuation matches as written
        {"ab", false, false, ""},       // but not once stripped: the word itself is not stripped
        {"bd", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.HasDenyWord(std::string(c.text)), c.plain) << c.text;
        EXPECT_EQ(model.HasDenyWordIgnoreSpecialCharacter(std::string(c.text)), c.ignoring) << c.text;
        // IsIllegal is held to the same column as the search that ignores special characters, so
        // "b.a.d" is illegal although HasDenyWord answers false.
        EXPECT_EQ(model.IsIllegal(std::string(c.text)), c.ignoring) << c.text;
        EXPECT_EQ(model.GetMaskWord(std::string(c.text)), c.mask) << c.text;
    }
}

TEST_F(DenyWordModelTest, MaskWordIsTheFirstInListOrder) {
    model.Init(std::string("zzz,yy,xx"));
    // "xx" stands first in the text, but "yy" comes earlier in the list, and the list decides.
    EXPECT_EQ(model.GetMaskWord(std::string("xx yy")), "yy");
    EXPECT_EQ(model.GetMaskWord(std::string("XX ZZZ yy")), "zzz");
}

TEST_F(DenyWordModelTest, EntryOfOnlyQuotesMatchesNothing) {
    model.Init(std::string("\"\",bad"));
    // A piece of two quotes is not empty when the list is split, so it is kept and becomes an
    // empty word once the quotes go. That is why the size is 2.
    ASSERT_EQ(model.DenyWordList().size(), 2u);
    // An empty string is found at the start of any text, so without special treatment this entry
    // would make every text a match.
    EXPECT_FALSE(model.HasDenyWord(std::string("hello")));
    EXPECT_FALSE(model.HasDenyWordIgnoreSpecialCharacter(std::string("hello")));
    EXPECT_EQ(model.GetMaskWord(std::string("hello bad")), "bad");
    EXPECT_EQ(model.ReplaceWord(std::string("hello")), "hello");
}

// A word list, an input and the text expected after masking; both replacement tests use it.
struct ReplaceCase {
    const char* words;
    const char* text;
    const char* masked;
};

TEST_F(DenyWordModelTest, ReplaceWord) {
    const ReplaceCase cases[] = {
        {"bad", "Bad and bad", "*** and bad"},    // the piece of the first occurrence, replaced exactly
        {"bad", "bad and Bad", "*** and Bad"},
        {"bad", "bad, bad", "***, ***"},
        {"bad", "good", "good"},
        {"bad", "b.a.d", "b.a.d"},                // not stripped here
        {"坏蛋", "你是坏蛋吗坏蛋", "你是**吗**"},  // one asterisk per unit
        {"😀x", "a😀xb", "a***b"},                // an emoji is two units
        // "b" is found at 1 in the lower-cased input, where the masked text already holds "*": only
        // that exact piece is replaced, so the later "b" stays.
        {"ab,b", "ab b", "** b"},
        // "bc" is found at 1; its piece "*c" still matches there and is masked.
        {"ab,bc", "abc", "***"},
    };
    // The list is loaded anew for each row, so a row depends only on its own words.
    for (const auto& c : cases) {
        model.Init(std::string(c.words));
        EXPECT_EQ(model.ReplaceWord(std::string(c.text)), std::string(c.masked)) << c.words << " / " << c.text;
    }
}

TEST_F(DenyWordModelTest, ReplaceIgnoringSpecialCharacters) {
    model.Init(std::string("ab"));
    // Traced: "A b!" is lower-cased to "a b!", stripped to "ab", masked to "**", and then the
    // space and "!" return to their old positions, giving "* *!".
    auto r = model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(std::string("A b!"));
    EXPECT_EQ(r.first, "* *!");
    EXPECT_EQ(r.second, "ab");
    EXPECT_EQ(model.ReplaceWordIgnoreSpecialCharacter(std::string("A b!")), "* *!");

    // Results are lower-cased even where nothing is masked, as "hello" in the first row shows.
    // Removed characters return to their own places, so B.A.D becomes *.*.* and not ***.
    const ReplaceCase cases[] = {
        {"bad", "Hello, B.A.D world", "hello, *.*.* world"},
        {"bad", "..bad..", "..***.."},
        {"bad", "xyz", "xyz"},
        {"bad", "!!!", "!!!"},                    // everything stripped: all re-inserted
        {"坏蛋", "你是坏 ~蛋", "你是* ~*"},
        {"a-b", "x a-b y", "x *** y"},           // found only after re-assembly
        {"bad", "😀b-a-d😀", "😀*-*-*😀"},         // emoji survive stripping
    };
    for (const auto& c : cases) {
        model.Init(std::string(c.words));
        EXPECT_EQ(model.ReplaceWordIgnoreSpecialCharacter(std::string(c.text)), std::string(c.masked))
            << c.words << " / " << c.text;
    }
    model.Init(std::string("a-b"));
    // Stripping turns the text into "xab", which does not hold "a-b". The word is found only once
    // the punctuation is back, and it must still be reported as the mask word.
    EXPECT_EQ(model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(std::string("x A-B")).second, "a-b");
}

TEST_F(DenyWordModelTest, MaskedTextKeepsItsLength) {
    // The list mixes overlapping words, a word with a space, an empty piece and an emoji, to try
    // the length rule on awkward matches.
    model.Init(std::string("ab,b c,,😀"));
    for (const char* text : {"A.b c d", "😀 ab! 😀", "ab ab ab", "!!a!!b!!", "\xff\xfe bad"}) {
        // Length is counted in UTF-16 units, the unit masking works in. The last text is not valid
        // UTF-8, so its expected length is taken from the same conversion instead of being written
        // by hand.
        const std::size_t n = core::ToUtf16(text).size();
        EXPECT_EQ(core::Utf16Length(*model.ReplaceWord(std::string(text))), n) << text;
        EXPECT_EQ(core::Utf16Length(*model.ReplaceWordIgnoreSpecialCharacter(std::string(text))), n) << text;
    }
}

TEST_F(DenyWordModelTest, Spaces) {
    // Only the plain space, the ideographic space and the newline count as spaces here; a tab and
    // a no-break space are left in place. The last row removes spaces at both ends as well as
    // inside.
    const struct {
        const char* text;
        bool exists;
        const char* without;
    } cases[] = {
        {"a b", true, "ab"},
        {"a\u3000b", true, "ab"},   // ideographic space
        {"a\nb", true, "ab"},
        {"a\tb", false, "a\tb"},
        {"a\u00a0b", false, "a\u00a0b"},
        {"", false, ""},
        {" \n\u3000x \u3000", true, "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.IsExistSpace(std::string(c.text)), c.exists) << c.text;
        EXPECT_EQ(model.ReplaceSpace(std::string(c.text)), c.without) << c.text;
    }
}

TEST_F(DenyWordModelTest, SpecialCharacters) {
    // Punctuation and symbol characters are special; letters, digits, spaces and combining marks
    // are not. The test looks at single UTF-16 units, so an emoji, being two surrogates, is kept
    // although it is a symbol.
    const struct {
        const char* text;
        bool has;
        const char* stripped;
    } cases[] = {
        {"abc", false, "abc"},
        {"a b", false, "a b"},               // spaces stay
        {"a,b.c!", true, "abc"},
        {"1+1=2$", true, "112"},             // Sm, Sc
        {"^`", true, ""},                    // Sk
        {"«x»", true, "x"},                  // Pi, Pf
        {"你好，世界。", true, "你好世界"},   // full-width punctuation
        {"☆x", true, "x"},                   // U+2606, So
        {"😀", false, "😀"},                  // outside the basic plane: two surrogates, kept
        {"a😀!", true, "a😀"},
        {"é\u0301", false, "é\u0301"},       // a combining mark stays
        {"_-()[]{}", true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(model.HasSpecialCharcter(std::string(c.text)), c.has) << c.text;
        EXPECT_EQ(model.ReplaceSpecialCharcter(std::string(c.text)), c.stripped) << c.text;
    }
}

TEST_F(DenyWordModelTest, ChineseNames) {
    // An empty text passes because no character in it fails. The accepted range runs from U+4E00
    // to U+9FA5, so U+9FA6 is the first one past its end, and a single character outside it fails
    // the whole name.
    const struct {
        const char* text;
        bool all;
    } cases[] = {
        {"", true},
        {"张三", true},
        {"一龥", true},        // both ends of the range
        {"张三a", false},
        {"张3", false},
        {"张 三", false},
        {"〇", false},          // U+3007 lies outside the range
        {"\u9fa6", false},
        {"𠀀", false},          // an extension-B character is two surrogates
    };
    for (const auto& c : cases) EXPECT_EQ(model.CheckIsAllChienseName(std::string(c.text)), c.all) << c.text;
}

TEST_F(DenyWordModelTest, LowerCasingKeepsLengthAndLayout) {
    // Lower-casing must not change the number of units: positions found in the lowered text are
    // used to cut pieces from the original. The emoji's surrogates pass through unchanged.
    EXPECT_EQ(DenyWordModel::ToLower(u"ABC É Ω Ж 😀"), u"abc é ω ж 😀");
    model.Init(std::string("ωж"));
    EXPECT_TRUE(model.HasDenyWord(std::string("ΩЖ")));
    EXPECT_EQ(model.ReplaceWord(std::string("xΩЖy")), "x**y");
}

}  // namespace
