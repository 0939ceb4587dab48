/*
 * Checks the QNUtils helpers for arrays, sorting, shuffling, enums and typed arguments against
 * results written by hand, std::sort, or the same steps done in the test. Elements are often
 * shared pointers, which lets the tests tell the same object from an equal one. Enum parsing
 * relies on the names registered with QN_ENUM, and the argument test on types registered with
 * QN_TYPE. That last test also changes the global logger, log level and colour switch, and sets
 * them again at its end.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/failures.h"
#include "core/qn_utils_collections.h"

namespace U = QuarnCore::QNUtils;

namespace game {
// All covers the three single bits, while sums such as 3, 5 and 6 have no name of their own.
enum class Perm : int32_t { None = 0, Read = 1, Write = 2, Exec = 4, All = 7 };
// Top has only the highest bit set and Minus has all bits set, so both are negative as int32_t but
// large as unsigned. The names are registered below in another order than their values, so a
// sorted result cannot come from the registration order.
enum class Sign : int32_t { Minus = -1, Zero = 0, Plus = 1, Top = static_cast<int32_t>(0x80000000u) };
QN_ENUM(Perm, None, Read, Write, Exec, All)
QN_ENUM(Sign, Plus, Top, Minus, Zero)
}  // namespace game

namespace {

// The sorts look at key only; tag holds the starting position, which shows whether equal keys kept
// their order.
struct Item {
    int key;
    int tag;
};
using P = std::shared_ptr<Item>;
// Each call makes a new object, so two results with the same key are equal in content but differ
// as pointers.
P Make(int key, int tag = 0) { return std::make_shared<Item>(Item{key, tag}); }

std::vector<int> Keys(const std::vector<P>& v) {
    std::vector<int> out;
    for (const auto& p : v) out.push_back(p->key);
    return out;
}

}  // namespace

TEST(QNUtilsArrayTest, AddCloneConcat) {
    const P a = Make(1);
    // A null array counts as empty. The element type is spelled out because nullptr gives the
    // compiler nothing to deduce it from.
    const auto one = U::Add<Item>(nullptr, a);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], a);
    const auto two = U::Add(&one, Make(2));
    EXPECT_EQ(Keys(two), (std::vector<int>{1, 2}));
    EXPECT_EQ(one.size(), 1u);  // the input is not changed
    // Cloning null gives no value rather than an empty vector, so a caller can tell the two apart.
    EXPECT_FALSE(U::Clone<Item>(nullptr).has_value());
    EXPECT_FALSE(U::ShallowClone<int>(nullptr).has_value());
    const auto c = U::Clone(&two);
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(U::IsSame(*c, &two));  // same objects
    // One filled row, one missing row and one empty row; the copy must keep the missing and the
    // empty one distinct.
    std::vector<std::optional<std::vector<int>>> jag = {std::vector<int>{1, 2}, std::nullopt, std::vector<int>{}};
    const auto jc = U::ShallowClone(&jag);
    ASSERT_TRUE(jc.has_value());
    EXPECT_EQ(*jc, jag);
    EXPECT_FALSE((*jc)[1].has_value());
    EXPECT_EQ(U::Concat(std::vector<int>{1, 2}, std::vector<int>{3}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(U::Concat(std::vector<int>{1, 2}, std::vector<int>{}), (std::vector<int>{1, 2}));
    EXPECT_EQ(U::Concat(std::vector<int>{}, std::vector<int>{4}), (std::vector<int>{4}));
}

TEST(QNUtilsArrayTest, IdentitySearches) {
    const P x = Make(5), y = Make(5), z = Make(6);
    const std::vector<P> v = {z, x, y, x};
    EXPECT_TRUE(U::Contains(&v, x));
    EXPECT_FALSE(U::Contains(&v, Make(5)));  // equal value, other object
    EXPECT_FALSE(U::Contains<Item>(nullptr, x));
    // x is at 1 and 3, and the first place is returned.
    EXPECT_EQ(U::IndexOf(&v, x), 1);
    EXPECT_EQ(U::IndexOf(&v, Make(6)), -1);
    EXPECT_EQ(U::IndexOf<Item>(nullptr, x), -1);
    // Same length and same keys as v but other objects, so a comparison by value would wrongly
    // report a match.
    const std::vector<P> copies = {Make(6), Make(5), Make(5), Make(5)};
    EXPECT_FALSE(U::IsSame(v, &copies));
    EXPECT_TRUE(U::IsSame(v, &v));
    EXPECT_FALSE(U::IsSame<Item>(v, nullptr));
    // Agrees with v as far as it goes, so only the length can tell them apart.
    const std::vector<P> shorter = {z};
    EXPECT_FALSE(U::IsSame(v, &shorter));
}

TEST(QNUtilsArrayTest, TwoEndedSearch) {
    const std::vector<int> six = {0, 1, 0, 0, 0, 1};
    // Elements are tested in pairs from both ends inwards. The 1s are at 1 and 5, and index 5
    // belongs to the first pair, so it wins over the lower index.
    EXPECT_EQ(U::indexOf(&six, [](int e) { return e == 1; }), 5);
    const std::vector<int> front = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(U::indexOf(&front, [](int e) { return e == 1; }), 0);
    // Elements 2 and 3 are equally near an end: the front one is tested first.
    const std::vector<int> mid = {0, 0, 1, 1, 0, 0};
    EXPECT_EQ(U::indexOf(&mid, [](int e) { return e == 1; }), 2);
    const std::vector<int> odd = {0, 0, 7, 0, 0};
    // The middle of an odd length has no partner and must still be reached.
    EXPECT_EQ(U::indexOf(&odd, [](int e) { return e == 7; }), 2);
    const std::vector<int> single = {3};
    EXPECT_EQ(U::indexOf(&single, [](int e) { return e == 3; }), 0);
    const std::vector<int> empty;
    EXPECT_EQ(U::indexOf(&empty, [](int) { return true; }), -1);
    EXPECT_EQ(U::indexOf<int>(nullptr, [](int) { return true; }), -1);
    EXPECT_EQ(U::indexOf(&six, [](int e) { return e == 9; }), -1);
    std::vector<int> order;
    const std::vector<int> four = {10, 11, 12, 13};
    U::indexOf(&four, [&](int e) { order.push_back(e); return false; });
    // Without a match the pairs are 0 and 3, 1 and 2, then 2 and 1. The inner elements are tested
    // twice, so a predicate with side effects may see an element more than once.
    EXPECT_EQ(order, (std::vector<int>{10, 13, 11, 12, 12, 11}));
}

TEST(QNUtilsArrayTest, ValidSwapToStringTryGetValue) {
    std::vector<int> v = {1, 2, 3};
    EXPECT_TRUE(U::valid(&v));
    EXPECT_TRUE(U::valid(v));
    EXPECT_FALSE(U::valid<int>(nullptr));
    // An empty vector is as invalid as a null one.
    EXPECT_FALSE(U::valid(std::vector<int>{}));
    U::swap(v, 0, 2);
    EXPECT_EQ(v, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(U::ToString(std::vector<int>{1, 2, 3}, U','), "1,2,3");
    EXPECT_EQ(U::ToString(std::vector<int>{}, U','), "");
    // An empty element still gets its separators, which gives two in a row.
    EXPECT_EQ(U::ToString(std::vector<std::string>{"a", "", "\xE4\xB8\xAD"}, U'|'), "a||\xE4\xB8\xAD");
    // The separator is one code point and is written as three UTF-8 bytes. The expected literal is
    // split because a hex escape takes in all hex digits that follow, so the 0 of "0.1" would
    // otherwise join the last byte.
    EXPECT_EQ(U::ToString(std::vector<float>{1.5f, 0.1f}, U'\x3001'), "1.5\xE3\x80\x81" "0.1");
    EXPECT_EQ(U::ToString(std::vector<bool>{true, false}, U' '), "True False");
    std::map<std::string, int> m = {{"a", 1}};
    EXPECT_EQ(U::TryGetValue(m, std::string("a")), 1);
    // A missing key gives the default value, so this result looks the same as a stored 0.
    EXPECT_EQ(U::TryGetValue(m, std::string("b")), 0);
    std::unordered_map<int, P> pm = {{1, Make(1)}};
    EXPECT_EQ(U::TryGetValue(pm, 2), nullptr);
}

TEST(QNUtilsSortTest, Quicksort) {
    // Three-way comparison: negative, zero or positive, as the sort expects.
    auto asc = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // Empty, single, all equal, fully reversed and many repeated values: the shapes in which
    // partitioning most easily goes wrong.
    std::vector<std::vector<int>> inputs = {{}, {1}, {3, 1, 2}, {5, 5, 5}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                            {2, 1, 2, 1, 2, 1, 3, 0, 3, 0}};
    QuarnCore::QNRandom r(11);
    std::vector<int> big;
    for (int i = 0; i < 500; ++i) big.push_back(r.randomValue(-50, 50));
    inputs.push_back(big);
    // Taken by value, because each input is sorted in place twice, once by each function.
    for (auto v : inputs) {
        auto expected = v;
        std::sort(expected.begin(), expected.end());
        auto list = v;
        U::sort(v, asc);
        EXPECT_EQ(v, expected);
        U::SafeSort(list, asc);
        EXPECT_EQ(list, expected);
    }
    std::vector<int> part = {9, 4, 3, 2, 1, 0};
    // Both bounds are included: positions 1 to 3 hold 4, 3, 2 and become 2, 3, 4, while the 1 at
    // position 4 stays where it is.
    U::sort(part, 1, 3, asc);
    EXPECT_EQ(part, (std::vector<int>{9, 2, 3, 4, 1, 0}));
}

TEST(QNUtilsSortTest, BubbleSortsKeepEqualKeysInOrder) {
    std::vector<P> v = {Make(2, 0), Make(1, 1), Make(2, 2), Make(1, 3), Make(0, 4)};
    auto byKey = [](const P& a, const P& b) { return a->key - b->key; };
    auto copy = v;
    U::BubbleSort(v, byKey);
    std::vector<std::pair<int, int>> got;
    for (const auto& p : v) got.push_back({p->key, p->tag});
    // Keys 1 and 2 appear twice each, and their tags still rise, so equal elements were not
    // swapped past each other.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}, {1, 3}, {2, 0}, {2, 2}}));
    // Here the callback returns bool, and true means the pair must be swapped. The strict
    // comparison leaves equal keys alone.
    U::BubbleSort(copy, [](const P& a, const P& b) { return a->key > b->key; });  // swap test
    got.clear();
    for (const auto& p : copy) got.push_back({p->key, p->tag});
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}, {1, 3}, {2, 0}, {2, 2}}));
    std::vector<int> empty;
    U::BubbleSort(empty, [](int a, int b) { return a - b; });
    EXPECT_TRUE(empty.empty());
}

TEST(QNUtilsShuffleTest, SeededShufflesRepeatAndKeepElements) {
    std::vector<int> a(30), b(30);
    for (int i = 0; i < 30; ++i) a[static_cast<size_t>(i)] = b[static_cast<size_t>(i)] = i;
    QuarnCore::QNRandom r1(1234), r2(1234);
    U::RamdomSort(a, r1);
    U::RamdomSort(b, r2);
    EXPECT_EQ(a, b);
    // The same as drawing the partners by hand.
    std::vector<int> c(30);
    for (int i = 0; i < 30; ++i) c[static_cast<size_t>(i)] = i;
    QuarnCore::QNRandom r3(1234);
    // One draw for each position in ascending order, with partners from the whole index range.
    // Changing the number or order of draws in the shuffle would change the result for a given
    // seed.
    for (int i = 0; i < 30; ++i) std::swap(c[static_cast<size_t>(i)], c[static_cast<size_t>(r3.randomValue(0, 29))]);
    EXPECT_EQ(a, c);
    // Sorting back to 0 to 29 shows that nothing was lost or doubled.
    auto sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 30; ++i) EXPECT_EQ(sorted[static_cast<size_t>(i)], i);

    std::vector<int> one = {7};
    U::RamdomSort(one);
    U::RamdomSort(one, r1);
    EXPECT_EQ(one, (std::vector<int>{7}));
    std::vector<int> none;
    U::RamdomSort(none);
    std::vector<int> many(40);
    for (int i = 0; i < 40; ++i) many[static_cast<size_t>(i)] = i;
    // This overload takes no generator, so only the contents can be checked, not the order.
    U::RamdomSort(many);
    std::sort(many.begin(), many.end());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(many[static_cast<size_t>(i)], i);
}

TEST(QNUtilsEnumTest, ParseAndNames) {
    using game::Perm;
    EXPECT_EQ(U::EnumParse<Perm>(4), Perm::Exec);
    EXPECT_EQ(static_cast<int>(U::EnumParse<Perm>(9)), 9);  // undeclared value kept
    EXPECT_EQ(U::EnumParse<Perm>("Write"), Perm::Write);
    // The space after the comma is ignored and the values are combined: 1 | 4 = 5, which has no
    // name.
    EXPECT_EQ(U::EnumParse<Perm>("Read, Exec"), static_cast<Perm>(5));
    // Digits are read as the value itself, whether or not a name exists for it.
    EXPECT_EQ(U::EnumParse<Perm>("6"), static_cast<Perm>(6));
    EXPECT_EQ(U::EnumParse<game::Sign>("-1"), game::Sign::Minus);
    EXPECT_THROW(U::EnumParse<Perm>("write"), core::ArgumentException);  // case-sensitive
    // The empty part between the commas is an error, not a zero.
    EXPECT_THROW(U::EnumParse<Perm>("Read,,Exec"), core::ArgumentException);
    EXPECT_THROW(U::EnumParse<Perm>(""), core::ArgumentException);
    EXPECT_THROW(U::EnumParse<Perm>("Nope"), core::ArgumentException);
    EXPECT_EQ(U::StringEnumParse(Perm::All), std::optional<std::string>("All"));
    // 3 is Read | Write, but only an exact declared value has a name; no combined text is built.
    EXPECT_EQ(U::StringEnumParse(static_cast<Perm>(3)), std::nullopt);
}

TEST(QNUtilsEnumTest, MasksAndFlags) {
    using game::Perm;
    EXPECT_EQ(U::CombineMask(std::vector<Perm>{Perm::Read, Perm::Exec}), 5u);
    EXPECT_EQ(U::CombineMask(std::vector<Perm>{}), 0u);
    EXPECT_EQ(U::CombineMask(std::vector<game::Sign>{game::Sign::Plus}), 1u);
    // -1 does not fit an unsigned mask, so this throws instead of wrapping round to all bits set.
    EXPECT_THROW(U::CombineMask(std::vector<game::Sign>{game::Sign::Minus}), core::OverflowException);
    EXPECT_EQ(U::MaskToEnums<Perm>(0), (std::vector<Perm>{Perm::None}));
    // A value is listed when all its bits are in the mask. None has no bits, so it is in each
    // result; All is left out because 3 & 7 is 3, not 7.
    EXPECT_EQ(U::MaskToEnums<Perm>(3), (std::vector<Perm>{Perm::None, Perm::Read, Perm::Write}));
    EXPECT_EQ(U::MaskToEnums<Perm>(0xFFFFFFFFu), (std::vector<Perm>{Perm::None, Perm::Read, Perm::Write, Perm::Exec, Perm::All}));
    // Ascending as unsigned numbers: the negative values come last.
    EXPECT_EQ(U::MaskToEnums<game::Sign>(0xFFFFFFFFu),
              (std::vector<game::Sign>{game::Sign::Zero, game::Sign::Plus, game::Sign::Top, game::Sign::Minus}));
    EXPECT_TRUE(U::flagOn(static_cast<Perm>(6), static_cast<Perm>(2)));
    // 6 & 3 is 2, so one of the two asked bits is missing; a partial overlap is not enough.
    EXPECT_FALSE(U::flagOn(static_cast<Perm>(6), static_cast<Perm>(3)));
    EXPECT_TRUE(U::flagOn(Perm::None, Perm::None));
    // Minus has all bits set, including the sign bit that is Top.
    EXPECT_TRUE(U::flagOn(game::Sign::Minus, game::Sign::Top));
}



namespace {

// Collects the messages of all four levels in one list, so its size tells how many were logged.
class CaptureLogger : public LoggerUtility {
public:
    void Debug(const std::string& m) override { lines.push_back(m); }
    void Info(const std::string& m) override { lines.push_back(m); }
    void Warning(const std::string& m) override { lines.push_back(m); }
    void Error(const std::string& m) override { lines.push_back(m); }
    std::vector<std::string> lines;
};

struct Animal {
    virtual ~Animal() = default;
};
struct Cat : Animal {};

}  // namespace

namespace {
// The registration names Animal as the base of Cat, so the failed read of a Cat as an Animal below
// is not for want of knowing the relation.
QN_TYPE(Animal, void)
QN_TYPE(Cat, Animal)
}  // namespace

TEST(QNUtilsArgsTest, TypedReads) {
    auto logger = std::make_shared<CaptureLogger>();
    QuarnCore::Log::Init(logger);
    // Level and colour are global, so their values are kept for the end of the test. All lets the
    // error lines through, and the expected text contains colour tags.
    const auto savedLevel = QuarnCore::Log::Level.load();
    QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
    const bool savedColour = U::use_color;
    U::use_color = true;

    auto cat = std::make_shared<Cat>();
    const core::Args args = core::MakeArgs(7, std::string("txt"), 2.5f, cat);
    EXPECT_EQ(U::get<int32_t>(args, 0), 7);
    EXPECT_EQ(U::get<std::string>(args, 1), "txt");
    EXPECT_EQ(U::get<float>(args, 2), 2.5f);
    EXPECT_EQ(U::get<std::shared_ptr<Cat>>(args, 3), cat);
    EXPECT_TRUE(logger->lines.empty());

    EXPECT_EQ(U::get<int32_t>(args, 4), 0);  // index equal to the length: no log line
    // Index 0 of an empty list is also equal to the length, so it is just as quiet.
    EXPECT_EQ(U::get<int32_t>(core::Args(), 0), 0);
    EXPECT_TRUE(logger->lines.empty());

    EXPECT_EQ(U::get<int64_t>(args, 0), 0);  // an int is not a long
    ASSERT_EQ(logger->lines.size(), 1u);
    EXPECT_NE(logger->lines[0].find("参数类型不正确： <color=red>"), std::string::npos) << logger->lines[0];
    // The type found is shown in red, followed by the type asked for in green.
    EXPECT_NE(logger->lines[0].find("参数类型不正确： <color=red>int</color> <color=green>long</color>"), std::string::npos);
    EXPECT_NE(logger->lines[0].find("<color=green>"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix.
    EXPECT_EQ(logger->lines[0].rfind("Error:", 0), 0u);

    EXPECT_EQ(U::get<std::shared_ptr<Animal>>(args, 3), nullptr);  // a derived type does not count
    EXPECT_EQ(logger->lines.size(), 2u);
    // A mismatch gives the default of the requested type, here an empty string, and one more log
    // line.
    EXPECT_EQ(U::get<std::string>(args, 0), "");
    EXPECT_EQ(logger->lines.size(), 3u);

    U::use_color = savedColour;
    QuarnCore::Log::Level = savedLevel;
    QuarnCore::Log::Init(nullptr);
}
