/*
 * Exercises TTemplate, a text template with plain replacements and one repeated section at a time.
 * beginLoop cuts the text between two tags out of the content and leaves a holder mark; setValue
 * then fills the current pass, nextLoop stores it and starts a fresh one, and endLoop puts the
 * stored passes where the mark was. Outside a loop, setValue works on the content itself. The
 * remaining tests cover tags that are missing, invalid or able to match nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/failures.h"
#include "launch/t_template.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(TTemplateTest, ConstructionAndReset) {
    TTemplate empty;
    EXPECT_EQ(empty.getContent(), "");
    EXPECT_FALSE(empty.mIsLooping);

    TTemplate t("a <L>x</L>");
    // The loop fields are set by hand to stand for an unfinished loop; resetContent has to clear
    // them along with the content, or old passes could end up in the new text.
    t.mLoopAllContent = "stale";
    t.mIsLooping = true;
    t.resetContent("new");
    EXPECT_EQ(t.getContent(), "new");
    EXPECT_EQ(t.mLoopTemplateContent, "");
    EXPECT_EQ(t.mSingleLoopContent, "");
    EXPECT_EQ(t.mLoopAllContent, "");
    EXPECT_FALSE(t.mIsLooping);
}

TEST(TTemplateTest, WholeUseWithTwoPasses) {
    TTemplate t("Hi {name}: #ROW# {item} x{n}; #ROW# bye {name}");
    // No loop is open yet, so both {name} marks in the content are replaced, before and after the
    // section.
    t.setValue("{name}", "王");
    t.beginLoop("#ROW#");
    EXPECT_TRUE(t.mIsLooping);
    EXPECT_EQ(t.getContent(), "Hi 王: #LOOP_HOLDER# bye 王");
    // The body keeps the white space at both ends.
    EXPECT_EQ(t.mLoopTemplateContent, " {item} x{n}; ");
    // The pass starts as a copy of the body; the body itself stays unfilled so that each later
    // pass can start from it.
    EXPECT_EQ(t.mSingleLoopContent, " {item} x{n}; ");

    t.setValue("{item}", "剑");
    t.setValue("{n}", "1");
    t.nextLoop();
    // This finds {item} again only because nextLoop restored the pass from the body.
    t.setValue("{item}", "盾");
    t.setValue("{n}", "2");
    t.nextLoop();
    EXPECT_EQ(t.mLoopAllContent, " 剑 x1;  盾 x2; ");
    t.endLoop();
    EXPECT_FALSE(t.mIsLooping);
    // Two spaces meet before each item, because the body's own white space is kept next to that of
    // the surrounding text and the previous pass.
    EXPECT_EQ(t.getContent(), "Hi 王:  剑 x1;  盾 x2;  bye 王");
    EXPECT_EQ(t.mLoopTemplateContent, "");
    EXPECT_EQ(t.mSingleLoopContent, "");
    EXPECT_EQ(t.mLoopAllContent, "");
}

TEST(TTemplateTest, EndLoopWithoutPassesRemovesTheLoop) {
    TTemplate t("head<L>body<L>tail");
    t.beginLoop("<L>");
    EXPECT_EQ(t.getContent(), "head#LOOP_HOLDER#tail");
    EXPECT_EQ(t.mLoopTemplateContent, "body");
    // No pass was stored, so the mark is replaced by nothing and "head" and "tail" join.
    t.endLoop();
    EXPECT_EQ(t.getContent(), "headtail");
}

TEST(TTemplateTest, TagIsExpressionText) {
    // "#+" is not escaped: it stands for one or more "#".
    TTemplate t("a##x#b");
    // The opening tag matches "##" and the closing one "#", so the two need not be the same text.
    t.beginLoop("#+");
    EXPECT_EQ(t.getContent(), "a#LOOP_HOLDER#b");
    EXPECT_EQ(t.mLoopTemplateContent, "x");
}

TEST(TTemplateTest, PassBeingFilledAtEndIsDropped) {
    TTemplate t("[@v@]");
    t.beginLoop("@");
    t.setValue("v", "1");
    t.nextLoop();
    t.setValue("v", "2");
    // Only passes handed over by nextLoop are stored. The one holding "2" never was, so the result
    // has just "1".
    t.endLoop();
    EXPECT_EQ(t.getContent(), "[1]");
}

TEST(TTemplateTest, LoopRunsFromFirstToLastTagAcrossLines) {
    TTemplate t("A\n#T#\n  one\n#T#\n two\n#T#\nZ");
    t.beginLoop("#T#");
    EXPECT_EQ(t.getContent(), "A\n#LOOP_HOLDER#\nZ");
    // The match reaches to the last tag, so the middle #T# stays in the body as ordinary text.
    EXPECT_EQ(t.mLoopTemplateContent, "\n  one\n#T#\n two\n");
}

TEST(TTemplateTest, TagFoundOnceChangesNothingAndSaysSo) {
    TTemplate t("head #T# body");
    // Capturing has to start before beginLoop, which prints its message during the call.
    CaptureStdout();
    t.beginLoop("#T#");
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "找不到匹配的循环模板标签 : #T#\n");
    EXPECT_EQ(t.getContent(), "head #T# body");
    EXPECT_FALSE(t.mIsLooping);
    EXPECT_EQ(t.mLoopTemplateContent, "");

    // Outside a loop, nextLoop and endLoop leave the content alone.
    t.nextLoop();
    t.endLoop();
    EXPECT_EQ(t.getContent(), "head #T# body");
}

TEST(TTemplateTest, SetValueBeforeLoopChangesTheBodyToo) {
    TTemplate t("x=$x; @ x=$x @");
    t.setValue("$x", "7");
    t.beginLoop("@");
    EXPECT_EQ(t.mLoopTemplateContent, " x=7 ");
    // The body was cut out after $x had become 7, so this call, which works on the pass, finds
    // nothing.
    t.setValue("$x", "9");  // nothing left to replace in the pass
    t.nextLoop();
    t.endLoop();
    EXPECT_EQ(t.getContent(), "x=7;  x=7 ");
}

TEST(TTemplateTest, SetValueReplacesEveryOccurrenceWithoutRescanning) {
    TTemplate t("aa-aa");
    // Each of the four letters becomes two. Inserted text is not searched again, otherwise this
    // replacement would never end.
    t.setValue("a", "aa");
    EXPECT_EQ(t.getContent(), "aaaa-aaaa");
    t.setValue("aa", "");
    EXPECT_EQ(t.getContent(), "-");
    EXPECT_THROW(t.setValue("", "x"), core::ArgumentException);
}

TEST(TTemplateTest, InvalidTagExpressionFails) {
    TTemplate t("a ( b ( c");
    // An unclosed group is not a valid expression. The exception must leave the content and the
    // loop flag as they were.
    EXPECT_THROW(t.beginLoop("("), core::ArgumentException);
    EXPECT_EQ(t.getContent(), "a ( b ( c");
    EXPECT_FALSE(t.mIsLooping);
}

TEST(TTemplateTest, TagThatCanMatchEmptyDoesNotLoopForever) {
    TTemplate t("ab");
    t.beginLoop("x?");
    EXPECT_TRUE(t.mIsLooping);
    // The first match takes the whole text as the body; the empty match at the end adds a mark.
    EXPECT_EQ(t.getContent(), "#LOOP_HOLDER##LOOP_HOLDER#");
    // Both marks are replaced by the empty pass text, so nothing remains.
    t.endLoop();
    EXPECT_EQ(t.getContent(), "");
}

}  // namespace

namespace {

TEST(TTemplateTest, LongLoopBody) {
    // A long body must not run the expression engine out of its limits.
    std::string body;
    for (int i = 0; i < 20000; ++i) body += "行 {v}\n";
    TTemplate t("<" + std::string("@@") + body + "@@>");
    t.beginLoop("@@");
    ASSERT_TRUE(t.mIsLooping);
    EXPECT_EQ(t.mLoopTemplateContent, body);
    t.setValue("{v}", "1");
    t.nextLoop();
    t.endLoop();
    // The tags are gone, which leaves "<" and ">" as 2 extra bytes, and each of the 20000 lines
    // loses 2 bytes as {v} becomes "1".
    EXPECT_EQ(t.getContent().size(), body.size() + 2 - 20000 * 2);
}

}  // namespace
