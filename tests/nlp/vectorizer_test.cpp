/*
 * Checks the count and TF-IDF vectorizers and the cosine they are compared by, using texts small
 * enough to work out by hand. fit_transform builds a sorted vocabulary of UTF-16 units and returns
 * one vector per text, while fit returns the highest cosine between the last text and those before
 * it. The vectors, vocabulary and tallies stay in the vectorizer's public fields, where the tests
 * read them, and the next call refills them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "nlp/count_vectorizer.h"
#include "nlp/tfidf_vectorizer.h"
#include "nlp/vector_cos.h"

namespace {

using NLP::CountVectorizer;
using NLP::OneHot;
using NLP::TfidfVectorizer;
using NLP::Vector;
using NLP::VectorCos;
using Texts = std::vector<std::string>;

TEST(VectorizerTest, FewerThanTwoTextsGiveMinusTwo) {
    CountVectorizer count;
    TfidfVectorizer tfidf;
    // No cosine can be -2, so callers can tell "nothing to compare" from a real result, even from
    // 0 for texts that share nothing.
    for (const Texts& texts : {Texts{}, Texts{"hello"}, Texts{""}}) {
        EXPECT_EQ(count.fit(texts), -2.0f) << texts.size();
        EXPECT_EQ(tfidf.fit(texts), -2.0f) << texts.size();
    }
}

struct PairCase {
    const char* a;
    const char* b;
    float count;  // CountVectorizer.fit({a, b})
};

TEST(VectorizerTest, CountCosineOfTwoTexts) {
    const PairCase cases[] = {
        {"abc", "abc", 1.0f},
        {"abc", "cab", 1.0f},   // same characters in another order: equal count vectors
        {"abc", "xyz", 0.0f},   // nothing shared
        {"abc", "ABC", 0.0f},   // case is not folded
        {"", "abc", 0.0f},      // an empty text is all zeros
        {"abc", "", 0.0f},
        {"", "", 0.0f},
        {"aab", "ab", static_cast<float>(3.0 / std::sqrt(10.0))},  // (2,1)·(1,1) / (√5 √2)
        {"a b", "ab", static_cast<float>(2.0 / std::sqrt(6.0))},    // the space is a character
        {"你好世界", "世界你好", 1.0f},
    };
    // A new vectorizer for each pair keeps one case's vocabulary out of the next. For "a b" and
    // "ab" the units are space, a and b: (1,1,1)·(0,1,1) = 2, over √3 √2.
    for (const auto& c : cases) {
        CountVectorizer v;
        EXPECT_FLOAT_EQ(v.fit(Texts{c.a, c.b}), c.count) << c.a << " / " << c.b;
    }
}

TEST(VectorizerTest, VocabularyIsSortedByCodeUnitAndCountsEveryText) {
    CountVectorizer v;
    // "😀" is U+1F600, the two units D83D DE00; "é" is U+00E9.
    auto& hots = v.fit_transform(Texts{"bé😀", "ab"});
    const std::vector<char16_t> keys{u'a', u'b', u'\u00e9', char16_t(0xD83D), char16_t(0xDE00)};
    EXPECT_EQ(v.lstWordKey, keys);
    ASSERT_EQ(hots.size(), 2u);
    EXPECT_EQ(hots[0].v, (std::vector<int32_t>{0, 1, 1, 1, 1}));
    EXPECT_EQ(hots[1].v, (std::vector<int32_t>{1, 1, 0, 0, 0}));
    // The tallies span both texts: 'b' occurs once in each, 'a' in the second alone.
    EXPECT_EQ(v.dicBag.at(u'b'), 2);
    EXPECT_EQ(v.dicBag.at(u'a'), 1);
    EXPECT_EQ(v.dicBag.size(), 5u);
}

TEST(VectorizerTest, EmojiCountsAsTwoUnits) {
    CountVectorizer v;
    // Two emoji that share their high surrogate are half alike.
    const float r = v.fit(Texts{"😀", "😁"});
    // The units are D83D DE00 and D83D DE01, giving (1,1,0)·(1,0,1) = 1 over √2 √2.
    EXPECT_FLOAT_EQ(r, 0.5f);
}

TEST(VectorizerTest, ThirdTextIsComparedWithEachEarlierOneOnly) {
    CountVectorizer v;
    // The first two are equal to each other but unlike the third; the third half-matches the second.
    EXPECT_FLOAT_EQ(v.fit(Texts{"xy", "ab", "ab"}), 1.0f);
    // The equal pair among the earlier texts must not count, or this would be 1.
    EXPECT_FLOAT_EQ(v.fit(Texts{"ab", "ab", "xy"}), 0.0f);
    EXPECT_FLOAT_EQ(v.fit(Texts{"ab", "xy", "ac"}), 0.5f);
    // The match is now with the first text and "xy" comes after it, so the result has to be the
    // maximum and not the last cosine computed.
    EXPECT_FLOAT_EQ(v.fit(Texts{"ac", "xy", "ab"}), 0.5f);
}

TEST(VectorizerTest, SecondCallReusesAndRefillsTheSameList) {
    CountVectorizer count;
    // The returned reference is the vectorizer's own list, so the next call changes what it shows;
    // copy it to keep a result.
    auto& first = count.fit_transform(Texts{"abc", "def", "ghi"});
    EXPECT_EQ(&first, &count.lstOneHot);
    auto& second = count.fit_transform(Texts{"zz"});
    EXPECT_EQ(&first, &second);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].v, (std::vector<int32_t>{2}));
    EXPECT_EQ(count.lstWordKey, (std::vector<char16_t>{u'z'}));
    EXPECT_EQ(count.dicBag.size(), 1u);

    TfidfVectorizer tfidf;
    auto& a = tfidf.fit_transform(Texts{"abc", "def"});
    EXPECT_EQ(&a, &tfidf.lstTfIdf);
    auto& b = tfidf.fit_transform(Texts{"q"});
    EXPECT_EQ(&a, &b);
    ASSERT_EQ(b.size(), 1u);
    // The count vectors kept beside the weights must shrink to the new input too.
    EXPECT_EQ(tfidf.lstOneHot.size(), 1u);
}

TEST(VectorizerTest, TfidfWeights) {
    TfidfVectorizer v;
    // N = 2. 'a' is in both texts: c = 3; 'b' only in the first: c = 2; 'c' only in the second.
    const auto& w = v.fit_transform(Texts{"aab", "ac"});
    ASSERT_EQ(w.size(), 2u);
    // A weight is log2(N / c) times the character's share of its text, where c is one more than
    // the number of texts holding it. For 'a' that is log2(2/3), about -0.585, so a character
    // found in every text weighs below zero; in "aab" it gives -0.585 · 2/3, about -0.39.
    const float la = static_cast<float>(std::log2(2.0 / 3.0));
    EXPECT_FLOAT_EQ(w[0].v[0], static_cast<float>(la * static_cast<double>(2.0f / 3.0f)));
    EXPECT_FLOAT_EQ(w[0].v[1], 0.0f);                        // log2(2/2) = 0
    EXPECT_FLOAT_EQ(w[0].v[2], 0.0f);                        // absent
    EXPECT_FLOAT_EQ(w[1].v[0], static_cast<float>(la * 0.5));
    EXPECT_FLOAT_EQ(w[1].v[1], 0.0f);
    // Zero because log2(2/2) is 0, although 'c' is present; the zero above it comes from 'b' being
    // absent.
    EXPECT_FLOAT_EQ(w[1].v[2], 0.0f);
    EXPECT_LT(w[0].v[0], 0.0f);
}

TEST(VectorizerTest, TfidfSingleTextIsMinusTermFrequency) {
    TfidfVectorizer v;
    const auto& w = v.fit_transform(Texts{"aab"});
    ASSERT_EQ(w.size(), 1u);
    // With N = 1 and c = 2 the logarithm is log2(1/2) = -1, which leaves the negated share.
    EXPECT_FLOAT_EQ(w[0].v[0], -2.0f / 3.0f);
    EXPECT_FLOAT_EQ(w[0].v[1], -1.0f / 3.0f);
}

TEST(VectorizerTest, TfidfEqualTextsAreAllNegativeAndCosineOne) {
    TfidfVectorizer v;
    EXPECT_FLOAT_EQ(v.fit(Texts{"hello", "hello"}), 1.0f);
    for (const Vector& vec : v.lstTfIdf)
        for (float x : vec.v) EXPECT_LT(x, 0.0f);
}

// An empty text has length 0, so a share worked out by plain division would be 0/0.
TEST(VectorizerTest, TfidfEmptyTextStaysZero) {
    TfidfVectorizer v;
    const auto& w = v.fit_transform(Texts{"", "ab"});
    ASSERT_EQ(w.size(), 2u);
    for (float x : w[0].v) {
        EXPECT_EQ(x, 0.0f);
        EXPECT_FALSE(std::isnan(x));
    }
    // 'a' and 'b' are each in one of two texts and weigh log2(2/2) = 0, so both vectors are all
    // zeros and the cosine must still be 0.
    EXPECT_EQ(v.fit(Texts{"ab", ""}), 0.0f);
}

TEST(VectorizerTest, TfidfThreeTexts) {
    // N = 3. 'a' is in every text: c = 4, negative weight; 'x', 'b', 'y' are in one each: c = 2.
    TfidfVectorizer v;
    const auto& w = v.fit_transform(Texts{"ax", "ab", "aay"});
    ASSERT_EQ(w.size(), 3u);
    const double neg = std::log2(3.0 / 4.0), pos = std::log2(3.0 / 2.0);
    // Vocabulary a, b, x, y.
    EXPECT_FLOAT_EQ(w[2].v[0], static_cast<float>(neg * static_cast<double>(2.0f / 3.0f)));
    EXPECT_FLOAT_EQ(w[2].v[3], static_cast<float>(pos * static_cast<double>(1.0f / 3.0f)));
    EXPECT_FLOAT_EQ(w[0].v[2], static_cast<float>(pos * 0.5));
    // Computed before the next fit, which refills the list that w refers to. The shared 'a' weighs
    // below zero on both sides, so its product is positive and the cosine comes to about 0.47.
    const float expected = std::max(VectorCos::Cos(w[2], w[0]), VectorCos::Cos(w[2], w[1]));
    EXPECT_FLOAT_EQ(v.fit(Texts{"ax", "ab", "aay"}), expected);
    // Only 'a' is shared: the cosine with either earlier text is the same, strictly inside (0, 1).
    EXPECT_GT(expected, 0.0f);
    EXPECT_LT(expected, 1.0f);
}

TEST(VectorCosTest, UsesTheShorterLengthAndZeroForAllZeros) {
    OneHot a(3), b(2);
    a.v = {1, 2, 100};
    b.v = {2, 4};
    // Only the first two elements count, in the lengths as well as the product: 10 / (√5 √20) = 1.
    // With the 100 included in a's length it would be about 0.02.
    EXPECT_FLOAT_EQ(VectorCos::Cos(a, b), 1.0f);
    OneHot z(3);
    EXPECT_EQ(VectorCos::Cos(a, z), 0.0f);
    EXPECT_EQ(VectorCos::Cos(z, a), 0.0f);
    EXPECT_EQ(VectorCos::Cos(OneHot(0), OneHot(0)), 0.0f);

    Vector x(2), y(3);
    x.v = {1.0f, -1.0f};
    y.v = {-1.0f, 1.0f, 5.0f};
    EXPECT_FLOAT_EQ(VectorCos::Cos(x, y), -1.0f);
}

// 100000 squared is 10^10, beyond a 32-bit integer, so the sums need a wider type than the counts.
TEST(VectorCosTest, LargeCountsDoNotOverflow) {
    OneHot a(1), b(1);
    a.v = {100000};
    b.v = {100000};
    EXPECT_FLOAT_EQ(VectorCos::Cos(a, b), 1.0f);
}

TEST(VectorCosTest, VectorsStartAtZeroAndRefuseNegativeSizes) {
    EXPECT_EQ(OneHot(4).v, (std::vector<int32_t>(4, 0)));
    EXPECT_EQ(Vector(2).v, (std::vector<float>(2, 0.0f)));
    // The size is signed, so a negative one is refused instead of turning into a huge unsigned
    // length.
    EXPECT_THROW(OneHot(-1), std::invalid_argument);
    EXPECT_THROW(Vector(-1), std::invalid_argument);
}

TEST(VectorizerTest, Utf16InputMatchesUtf8Input) {
    CountVectorizer v;
    const float a = v.fit(std::vector<std::u16string>{u"水水火", u"火水"});
    const float b = v.fit(Texts{"水水火", "火水"});
    // Exact equality, since both encodings must lead to the same units and counts: (2,1) and
    // (1,1).
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a, static_cast<float>(3.0 / std::sqrt(10.0)));
}

}  // namespace
