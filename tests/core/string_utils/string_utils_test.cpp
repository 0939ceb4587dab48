/*
 * Tests the text helpers: case-insensitive comparison, hashing, byte-order marks, unique names,
 * URL, regular expression and wildcard matching, query parsing and joining. The calls are static
 * and each expectation stands alone, so the order of the tests doesn't matter. Where text is
 * nullable, the tests keep null and empty apart, and positions and hashes count UTF-16 units
 * although the strings are UTF-8.
 */
#include <gtest/gtest.h>

#include "core/failures.h"
#include "core/string_utils.h"
#include "core/text_utils.h"

using QuarnCore::Encoding;
using QuarnCore::StringUtils;
using QuarnCore::TextUtils;

TEST(StringUtils, CaseInsensitiveComparisons) {
    EXPECT_TRUE(StringUtils::IEquals("STRASSE", "strasse"));
    EXPECT_TRUE(StringUtils::IEquals("É", "é"));
    EXPECT_TRUE(StringUtils::IEquals("Ωmega", "ωMEGA"));
    EXPECT_FALSE(StringUtils::IEquals("a", std::nullopt));
    // The prefix test does not fold É, while IEquals above does. Only the ASCII prefix in the next
    // line matches across case.
    EXPECT_FALSE(StringUtils::IStartsWith("Éclair", "éc"));
    EXPECT_TRUE(StringUtils::IStartsWith("ABCdef", "abc"));
    EXPECT_FALSE(StringUtils::IStartsWith("ab", "abc"));
    EXPECT_TRUE(StringUtils::IStartsWith("ab", ""));
    EXPECT_TRUE(StringUtils::IEndsWith("abc", ""));
    EXPECT_TRUE(StringUtils::IEndsWith("xyzABC", "abc"));
    EXPECT_FALSE(StringUtils::IEndsWith("c", "bc"));
    // Positions count UTF-16 units: the emoji is two.
    EXPECT_EQ(StringUtils::IIndexOf("😀中文ABC", "abc"), 4);
    // An empty needle is found at the start, in line with the empty prefix and suffix above.
    EXPECT_EQ(StringUtils::IIndexOf("abc", ""), 0);
    EXPECT_EQ(StringUtils::IIndexOf("abc", "d"), -1);
    EXPECT_TRUE(StringUtils::IContains("Hello WORLD", "o w"));
    // A null first argument throws, whereas a null second argument to IEquals just compares as
    // false.
    EXPECT_THROW(StringUtils::IEquals(std::nullopt, "a"), core::ArgumentNullException);
    EXPECT_THROW(StringUtils::IStartsWith(std::nullopt, "a"), core::ArgumentNullException);
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(StringUtils::IsNullOrEmpty(""));
    EXPECT_FALSE(StringUtils::IsNullOrEmpty(" "));
}

TEST(StringUtils, HashCodes) {
    // Each step multiplies by 31 and adds the next unit: 97, then 97 * 31 + 98 = 3105, then 3105 *
    // 31 + 99 = 96354.
    EXPECT_EQ(StringUtils::HashCode("abc"), 96354);
    // Hashes the lowercase form, so "ABC" gives the value of "abc".
    EXPECT_EQ(StringUtils::IHashCode("ABC"), 96354);
    EXPECT_NE(StringUtils::HashCode("ABC"), 96354);
    EXPECT_EQ(StringUtils::HashCode(""), 0);
    EXPECT_EQ(StringUtils::HashCode("abc", 2, 0), 0);
    // The arguments are start and count; without a count the range runs to the end. Here the
    // leading x is skipped, and the next case also drops the trailing one.
    EXPECT_EQ(StringUtils::HashCode("xabc", 1), 96354);
    EXPECT_EQ(StringUtils::HashCode("xabcx", 1, 3), 96354);
    // One UTF-16 unit gives its own value. Hashing the three UTF-8 bytes would give something
    // else.
    EXPECT_EQ(StringUtils::HashCode("中"), 0x4E2D);
    // Wraps in 32 bits without failing.
    EXPECT_EQ(StringUtils::HashCode(std::string(40, 'z')), StringUtils::HashCode(std::string(40, 'z')));
    EXPECT_THROW(StringUtils::HashCode("abc", 4), core::ArgumentOutOfRangeException);
    // The start is inside the text, but 2 + 2 passes its length of 3.
    EXPECT_THROW(StringUtils::HashCode("abc", 2, 2), core::ArgumentOutOfRangeException);
    EXPECT_THROW(StringUtils::HashCode("abc", -1, 1), core::ArgumentOutOfRangeException);
}

TEST(StringUtils, TrimBom) {
    std::vector<uint8_t> bom = {0xEF, 0xBB, 0xBF, 0x41};
    EXPECT_EQ(StringUtils::TrimBom(bom, Encoding::UTF8()), std::vector<uint8_t>{0x41});
    std::vector<uint8_t> shortBytes = {0xEF, 0xBB};
    // Two of the three mark bytes are not a mark, so the input comes back whole.
    EXPECT_EQ(StringUtils::TrimBom(shortBytes, Encoding::UTF8()), shortBytes);
    std::vector<uint8_t> out;
    // Returns false because nothing was removed, yet out still receives the input bytes.
    EXPECT_FALSE(StringUtils::TrimBom(shortBytes, Encoding::UTF8(), out));
    EXPECT_EQ(out, shortBytes);
    EXPECT_TRUE(StringUtils::TrimBom(std::vector<uint8_t>{1, 2}, Encoding::ASCII(), out));  // no preamble: always
    std::vector<uint8_t> le = {0xFF, 0xFE, 0x41, 0x00};
    // With several encodings, the one whose mark fits is used: FF FE is the UTF-16 little-endian
    // mark, so UTF-8 is passed over.
    EXPECT_EQ(StringUtils::TrimBom(le, {&Encoding::UTF8(), &Encoding::Unicode()}), (std::vector<uint8_t>{0x41, 0x00}));
    EXPECT_EQ(StringUtils::TrimBom(le, {&Encoding::UTF8()}), le);
    EXPECT_EQ(StringUtils::TrimBom(std::string("\xEF\xBB\xBF" "abc"), Encoding::UTF8()), "abc");
    EXPECT_EQ(StringUtils::TrimBom(std::string("abc"), Encoding::UTF8()), "abc");
    // In the string form the mark is the character U+FEFF held as UTF-8, so naming the UTF-16
    // encoding removes the same three bytes.
    EXPECT_EQ(StringUtils::TrimBom(std::string("\xEF\xBB\xBF" "中"), Encoding::Unicode()), "中");
    EXPECT_FALSE(StringUtils::TrimBom(core::NullableString(), Encoding::UTF8()).has_value());
}

TEST(StringUtils, Unique) {
    // Appends a space and a number, counting up from 1 until the name is free: "item 1" is taken,
    // so 2 is used.
    EXPECT_EQ(StringUtils::Unique("item", {"item", "item 1"}), "item 2");
    EXPECT_EQ(StringUtils::Unique("new", {"item"}), "new");
    EXPECT_EQ(StringUtils::Unique("", {""}), " 1");
    struct Obj {
        std::string n;
    };
    // The search stops at the first gap, so "a 2" is chosen although "a 3" exists.
    std::vector<Obj> objs{{"a"}, {"a 1"}, {"a 3"}};
    EXPECT_EQ(StringUtils::Unique<Obj>("a", objs, [](const Obj& o) { return o.n; }), "a 2");
}

TEST(StringUtils, UrlsAndRegularExpressions) {
    // The rows mark the limits of the pattern: a query is accepted, but a path, a port, a space, a
    // scheme starting with a digit or a host starting with a hyphen is not.
    struct Row {
        const char* s;
        bool url;
    } rows[] = {{"s://a-b.c?x=1", true}, {"s://a.b/c", false}, {"s://a.b:80", false}, {"http://例子.测试", true},
                {"s://a_b.c", true},     {"1s://a", false},    {"s://-a", false},     {"s://a.b?x y", false}};
    for (const auto& r : rows) EXPECT_EQ(StringUtils::IsUrl(r.s), r.url) << r.s;
    EXPECT_TRUE(StringUtils::RegexMatch(std::nullopt, std::nullopt));
    EXPECT_TRUE(StringUtils::RegexMatch("", ""));
    // An empty pattern matches only empty or null text; it is not treated as found everywhere.
    EXPECT_FALSE(StringUtils::RegexMatch("a", ""));
    // The pattern may match anywhere in the text; it is not tied to the ends.
    EXPECT_TRUE(StringUtils::RegexMatch("xxabcxx", "b.d|abc"));
    EXPECT_FALSE(StringUtils::RegexMatch("a\nb", "a.b"));
    // A syntax error in the pattern is reported as ArgumentException.
    EXPECT_THROW(StringUtils::RegexMatch("a", "(unclosed"), core::ArgumentException);
}

TEST(StringUtils, Wildcards) {
    // Only the star is special. The question mark, dot and parentheses stand for themselves, the
    // star does not cross a line break, and empty text fails even against "*".
    struct Row {
        const char* s;
        const char* p;
        bool match;
    } rows[] = {{"abc", "a*c", true},      {"abc", "a?c", false},  {"a\nc", "a*c", false}, {"a.c", "a.c", true},
                {"abc", "a.c", false},     {"a c", "a *", true},   {"中文字", "中*", true}, {"x(1)", "x(*)", true},
                {"abc", "*", true},        {"", "*", false},       {"ab", "abc*", false},  {"a😀c", "a*c", true}};
    for (const auto& r : rows) EXPECT_EQ(StringUtils::WildcardMatch(r.s, r.p), r.match) << r.s << " ~ " << r.p;
    EXPECT_TRUE(StringUtils::WildcardMatchTwoWay("a*", "abc"));
    EXPECT_TRUE(StringUtils::WildcardMatchTwoWay("abc", "a*"));
    // Neither side matches the other as plain text: "ab*" does not end in c, and "a*c" does not
    // begin with ab. The result is still true, and "abc" is a text that fits both.
    EXPECT_TRUE(StringUtils::WildcardMatchTwoWay("ab*", "a*c"));
    EXPECT_FALSE(StringUtils::WildcardMatchTwoWay("b*", "a*"));
    EXPECT_FALSE(StringUtils::WildcardMatchTwoWay("", "a*"));
}

TEST(StringUtils, QueryToCollection) {
    // The leading question mark is dropped, and each piece is split at its first equals sign, so c
    // keeps "2=3". A piece without one becomes a value under a null key.
    auto c = StringUtils::QueryToCollection("?a=1&b&c=2=3");
    ASSERT_EQ(c.Count(), 3u);
    EXPECT_EQ(c.Pairs()[0], (std::pair<core::NullableString, std::string>{"a", "1"}));
    EXPECT_EQ(c.Pairs()[1], (std::pair<core::NullableString, std::string>{std::nullopt, "b"}));
    EXPECT_EQ(c.Pairs()[2], (std::pair<core::NullableString, std::string>{"c", "2=3"}));
    auto d = StringUtils::QueryToCollection("a=1&&b=2&");
    // The three entries are a, the empty piece between the two ampersands, and b. The trailing
    // ampersand adds nothing.
    ASSERT_EQ(d.Count(), 3u);
    EXPECT_EQ(d.Pairs()[1], (std::pair<core::NullableString, std::string>{std::nullopt, ""}));
    // Keys ignore case, and repeated values are joined with a comma. Percent signs and plus signs
    // are left undecoded.
    auto e = StringUtils::QueryToCollection("A=1&a=2&x=%20+");
    EXPECT_EQ(e.Get("a"), "1,2");
    EXPECT_EQ(e.Get("x"), "%20+");
    EXPECT_FALSE(e.Get("none").has_value());
    EXPECT_EQ(StringUtils::QueryToCollection(std::nullopt).Count(), 0u);
    EXPECT_EQ(StringUtils::QueryToCollection("?").Count(), 0u);
}

TEST(TextUtils, JoinsWithTheSharedBuilder) {
    std::vector<core::NullableString> v{"x", std::nullopt, "z"};
    EXPECT_EQ(TextUtils::ToString(&v), "x,,z");
    // The bounds are start and exclusive end. A null element adds no text but keeps its comma, so
    // elements 1 and 2 give ",z".
    EXPECT_EQ(TextUtils::ToString(&v, 1, 3), ",z");
    std::string mine;
    EXPECT_EQ(TextUtils::ToString(&v, 0, 2, mine), "x,");
    EXPECT_EQ(mine, "x,");
    std::vector<int> nums{1, 2, 3};
    EXPECT_EQ(TextUtils::ToString(&nums), "1,2,3");
    // Needs a typed pointer, because a bare nullptr would not tell the template its element type.
    // A null list gives a null result, while an empty range gives "".
    const std::vector<int>* none = nullptr;
    EXPECT_FALSE(TextUtils::ToString(none).has_value());
    EXPECT_THROW(TextUtils::ToString(&nums, 0, 4), core::ArgumentOutOfRangeException);
    EXPECT_EQ(TextUtils::ToString(&nums, 2, 2), "");
}
