#include "core/utf16.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/failures.h"

namespace {

using namespace core;

// "中文😀ab": two CJK characters (3 bytes, 1 unit each), an emoji (4 bytes, 2 units), two ASCII.
const std::string kMixed = "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80" "ab";
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf16, LengthCountsCodeUnits) {
  struct Row { std::string text; std::size_t units; };
  const Row rows[] = {
      {"", 0},
      {"abc", 3},
      {"\xE4\xB8\xAD\xE6\x96\x87", 2},
      {"\xF0\x9F\x98\x80", 2},
      {kMixed, 6},
      {"\xC3\xA9", 1},          // é
      {"\xFF", 1},              // invalid byte: one U+FFFD
      {"\xE4\xB8", 1},          // truncated sequence: one U+FFFD
  };
  for (const Row& r : rows) EXPECT_EQ(Utf16Length(r.text), r.units) << r.text;
}

TEST(Utf16, IndexAndCut) {
  EXPECT_EQ(Utf16At(kMixed, 0), u'\u4E2D');
  EXPECT_EQ(Utf16At(kMixed, 2), char16_t(0xD83D));
  EXPECT_EQ(Utf16At(kMixed, 3), char16_t(0xDE00));
  EXPECT_EQ(Utf16At(kMixed, 5), u'b');
  EXPECT_THROW(Utf16At(kMixed, 6), ArgumentOutOfRangeException);

  EXPECT_EQ(Utf16Substring(kMixed, 1, 3), "\xE6\x96\x87\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16Substring(kMixed, 4), "ab");
  EXPECT_EQ(Utf16Substring(kMixed, 6), "");
  EXPECT_EQ(Utf16Substring(kMixed, 0, 0), "");
  EXPECT_THROW(Utf16Substring(kMixed, 7), ArgumentOutOfRangeException);
  EXPECT_THROW(Utf16Substring(kMixed, 4, 3), ArgumentOutOfRangeException);
  // Cutting through the emoji keeps each half as U+FFFD.
  EXPECT_EQ(Utf16Substring(kMixed, 0, 3), "\xE4\xB8\xAD\xE6\x96\x87" + kFffd);
  EXPECT_EQ(Utf16Substring(kMixed, 3, 2), kFffd + "a");
  EXPECT_EQ(Utf16Substring(kMixed, 3), kFffd + "ab");
}

TEST(Utf16, SearchAndOffsets) {
  EXPECT_EQ(Utf16IndexOf(kMixed, "a"), 4);
  EXPECT_EQ(Utf16IndexOf(kMixed, "\xE6\x96\x87"), 1);
  EXPECT_EQ(Utf16IndexOf(kMixed, "z"), -1);
  EXPECT_EQ(Utf16IndexOf(kMixed, "a", 5), -1);
  EXPECT_EQ(Utf16IndexOf(kMixed, u'b'), 5);
  EXPECT_EQ(Utf16IndexOf(kMixed, char16_t(0xDE00)), 3);
  EXPECT_EQ(Utf16LastIndexOf("abab", "ab"), 2);
  EXPECT_EQ(Utf16ToByteOffset(kMixed, 2), 6u);
  EXPECT_EQ(Utf16ToByteOffset(kMixed, 4), 10u);
  EXPECT_EQ(Utf16ToByteOffset(kMixed, 6), kMixed.size());
  EXPECT_EQ(ByteToUtf16Offset(kMixed, 10), 4u);
}

TEST(Utf16, ConversionsRoundTripAndReplace) {
  std::u16string u = ToUtf16(kMixed);
  EXPECT_EQ(u, (std::u16string{u'\u4E2D', u'\u6587', char16_t(0xD83D), char16_t(0xDE00), u'a', u'b'}));
  EXPECT_EQ(ToUtf8(u), kMixed);
  // Unpaired surrogates encode as U+FFFD.
  EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xD83D), u'x'}), kFffd + "x");
  EXPECT_EQ(ToUtf8(std::u16string{char16_t(0xDE00)}), kFffd);
  // Invalid UTF-8: each maximal invalid subpart is one U+FFFD.
  struct Row { std::string in; std::u16string out; };
  const Row rows[] = {
      {"a\x80z", u"a\uFFFDz"},
      {"\xE4\xB8z", u"\uFFFDz"},               // truncated 3-byte form: one replacement
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate is not UTF-8
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong form
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xEF\xBB\xBFx", u"\uFEFFx"},            // a byte-order mark is a character
  };
  for (const Row& r : rows) EXPECT_EQ(ToUtf16(r.in), r.out);
  EXPECT_TRUE(IsValidUtf8(kMixed));
  EXPECT_TRUE(IsValidUtf8(kFffd));
  EXPECT_FALSE(IsValidUtf8("\xE4\xB8"));
}

TEST(Utf16, CharacterTests) {
  EXPECT_TRUE(IsWhiteSpace(u' '));
  EXPECT_TRUE(IsWhiteSpace(u'\u3000'));
  EXPECT_FALSE(IsWhiteSpace(u'\u200B'));
  EXPECT_TRUE(IsDigit(u'7'));
  EXPECT_TRUE(IsDigit(u'\uFF15'));  // fullwidth five
  EXPECT_TRUE(IsDigit(u'\u0669'));
  EXPECT_FALSE(IsDigit(u'\u4E2D'));
  EXPECT_TRUE(IsHighSurrogate(char16_t(0xD83D)));
  EXPECT_TRUE(IsLowSurrogate(char16_t(0xDE00)));
}

}  // namespace
