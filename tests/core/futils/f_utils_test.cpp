/*
 * Checks the string, number, enum, collection, timing and scene helpers of FUtils, mostly as pairs
 * of input and expected result. Much of it pins down what malformed or absent input gives, since
 * that differs between helpers: a fallback value, a logged error or an exception. The scene and
 * console tests work on global engine state and the time test on the process environment, so these
 * reset or restore it around their checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/f_utils.h"
#include "core/failures.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

using FrameWork::FUtils;

namespace game {
// The values are single bits so that parsed names can be combined: A|C gives 1 + 8 = 9.
enum class Flags : int32_t { None = 0, A = 1, B = 2, C = 8 };
QN_ENUM(Flags, None, A, B, C)
}  // namespace game

TEST(FUtilsTest, TableNumbers) {
    struct I { const char* in; int32_t i; uint32_t u; };
    // The underscore stands for a minus sign: "_12" is -12 as int, while the unsigned parse fails
    // and gives the largest uint32_t. Malformed or too large text gives the type's maximum instead
    // of throwing, so 2147483648 saturates as int but is exact as uint. Blank text counts as 0,
    // and "1_0" is malformed because the sign sits in the middle.
    const I ints[] = {
        {"_12", -12, 4294967295u}, {"abc", 2147483647, 4294967295u}, {"   ", 0, 0}, {"", 0, 0}, {"42", 42, 42},
        {"_1", -1, 4294967295u}, {"2147483648", 2147483647, 2147483648u}, {"4294967296", 2147483647, 4294967295u},
        {" 7 ", 7, 7}, {"1_0", 2147483647, 4294967295u}, {"_0", 0, 0},
    };
    for (const auto& c : ints) {
        EXPECT_EQ(FUtils::StrToInt(c.in), c.i) << c.in;
        EXPECT_EQ(FUtils::StrTouint(c.in), c.u) << c.in;
    }
    EXPECT_EQ(FUtils::StrToLong("_9000000000"), -9000000000LL);
    EXPECT_EQ(FUtils::StrToShort("_300"), -300);
    EXPECT_EQ(FUtils::StrToFloat("_1.5"), -1.5f);
    EXPECT_EQ(FUtils::StrToDouble("2.5e_1"), 0.25);
    EXPECT_EQ(FUtils::StrToByte("200"), 200);
    EXPECT_EQ(FUtils::StrToLong(" "), 0);
    EXPECT_THROW(FUtils::StrToLong("x"), core::FormatException);
    EXPECT_THROW(FUtils::StrToShort("40000"), core::OverflowException);
    EXPECT_THROW(FUtils::StrToFloat("1e39"), core::OverflowException);
    EXPECT_THROW(FUtils::StrToDouble("1..2"), core::FormatException);
    EXPECT_THROW(FUtils::StrToByte("_1"), core::FormatException);  // "_" stays for bytes
    EXPECT_THROW(FUtils::StrToByte("256"), core::OverflowException);
}

TEST(FUtilsTest, ColoursAndVectors) {
    // A colour with components above 1 is read on a 0 to 255 scale, so 128 becomes 128 / 255 =
    // 0.50196. The missing alpha becomes 0 here, whereas an absent string gives opaque black.
    const engine::Color c = FUtils::StrToColor(std::string("255,128,0"));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_FLOAT_EQ(c.a, 0);
    EXPECT_EQ(FUtils::StrToColor(std::string("1,0,0,1")), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(FUtils::StrToColor(std::nullopt), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(FUtils::StrToColor(std::string("")), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(FUtils::StrToColor(std::string("0.5")), engine::Color(0.5f, 0, 0, 0));
    EXPECT_THROW(FUtils::StrToColor(std::string("a,b")), core::FormatException);
    const engine::Vector3 v = FUtils::StrToVector3(std::string("1,2"));
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, 2);
    EXPECT_EQ(v.z, 0);
    EXPECT_EQ(FUtils::StrToVector3(std::string("0")).x, 0);
    EXPECT_EQ(FUtils::StrToVector3(std::string("_1,0,3")).x, -1);
    // An absent string throws here, unlike in StrToColor, which has a default colour for it.
    EXPECT_THROW(FUtils::StrToVector3(std::nullopt), core::ArgumentNullException);
    EXPECT_EQ(FUtils::StrToVector2(std::string("4")).x, 4);
    EXPECT_EQ(FUtils::Vector3ToStr(engine::Vector3(1.5f, -2, 0.1f)), "1.5,-2,0.1");
    EXPECT_EQ(FUtils::Vector2ToStr(engine::Vector2(1e7f, 0)), "1E+07,0");
}

TEST(FUtilsTest, BonusValues) {
    struct Case { const char* v; double expected; };
    // The first base is 200, the second 100 and the scale 0.01. One % takes a share of the first:
    // 10 * 0.01 * 200 = 20. Two take it of the second: 10 * 0.01 * 100 = 10. A leading -- or ++
    // applies the result to the first base, so --10% is 200 - 20 = 180 and ++5 is 200 + 5 = 205.
    // Text that is no number counts as 0.
    const Case cases[] = {{"10%", 20}, {"10%%", 10}, {"--10%", 180}, {"++10%", 220}, {"5", 5}, {"++5", 205},
                          {"x", 0}, {"--5", 195}, {"1.5%", 3}, {"2.5%", 5}};
    for (const auto& c : cases) EXPECT_EQ(FUtils::PropFormat(c.v, 200, 100, 0.01f), c.expected) << c.v;
    EXPECT_EQ(FUtils::PropFormat("5%", 1, 0, 0.5f), 2);  // 2.5: ties to even
    EXPECT_EQ(FUtils::PropFormat("7%", 1, 0, 0.5f), 4);
    EXPECT_EQ(FUtils::PropFormat("15%"), 15.0f);
    EXPECT_EQ(FUtils::PropFormat("bad"), 0.0f);
    EXPECT_EQ(FUtils::PropAdd("10%", "5.5%"), "15.5%");
    EXPECT_EQ(FUtils::PropAdd("3", "4"), "7");
    EXPECT_EQ(FUtils::PropAdd("3", "4%"), "3");  // a plain sum reads "4%" as no number
    EXPECT_EQ(FUtils::PropMultiply("10%", "3"), "30%");
    EXPECT_EQ(FUtils::PropMultiply("2", "2.5"), "5");
    EXPECT_EQ(FUtils::PropMultiply("10%", 1.5), "15%");
    EXPECT_EQ(FUtils::PropMultiply("4", 0.25), "1");
}

TEST(FUtilsTest, EnumsAndCollections) {
    EXPECT_EQ(FUtils::EnumParse<game::Flags>("B"), game::Flags::B);
    EXPECT_EQ(FUtils::EnumsParse(core::TypeOf<game::Flags>(), std::string("A|C")), 9u);
    EXPECT_EQ(FUtils::EnumsParse(core::TypeOf<game::Flags>(), std::string("")), 0u);
    EXPECT_EQ(FUtils::EnumsParse(core::TypeOf<game::Flags>(), std::nullopt), 0u);
    EXPECT_THROW(FUtils::EnumsParse(core::TypeOf<game::Flags>(), std::string("A|Z")), core::ArgumentException);
    EXPECT_THROW(FUtils::EnumParse<game::Flags>("Q"), core::ArgumentException);
    EXPECT_THROW(FUtils::EnumsParse(core::TypeOf<int>(), std::string("A")), core::ArgumentException);

    std::vector<std::string> target = {"a", "b"};
    // b is already in the target and c comes twice, so the expected result shows that items are
    // checked against the list as it grows.
    const std::vector<std::string> more = {"b", "c", "c"};
    EXPECT_EQ(FUtils::AddTargetToList(&target, &more), &target);
    EXPECT_EQ(target, (std::vector<std::string>{"a", "b", "c"}));
    engine::Console::Reset();
    engine::Console::SetEcho(false);
    EXPECT_EQ(FUtils::AddTargetToList<std::string>(nullptr, &more), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error, "param can not be null."));
    engine::Console::Reset();

    const std::map<int, std::string> empty;
    const std::map<int, std::string> m = {{2, "b"}, {1, "a"}};
    EXPECT_FALSE(FUtils::DicKeysToArray(&empty).has_value());
    using IntMap = std::map<int, std::string>;
    // The map type is spelled out because nullptr gives nothing to deduce it from; the alias keeps
    // its comma from splitting the macro's arguments.
    EXPECT_FALSE(FUtils::DicValuesToArray<IntMap>(nullptr).has_value());
    EXPECT_TRUE(FUtils::DicKeysToList(&empty).empty());
    EXPECT_EQ(*FUtils::DicKeysToArray(&m), (std::vector<int>{1, 2}));
    EXPECT_EQ(*FUtils::DicValuesToArray(&m), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FUtils::DicValuesToList(&m), (std::vector<std::string>{"a", "b"}));
}

TEST(FUtilsTest, ShufflesReachEveryPosition) {
    // With fewer than 20 elements every position must stay inside the list, and with more than 20
    // the later positions must be drawn too.
    std::vector<int> seenLast(3, 0);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> v = {0, 1, 2};
        FUtils::arrayRamdom(v);
        auto s = v;
        // Sorting a copy shows that nothing was lost or doubled. The check must be an ASSERT,
        // since v[2] is used next as an index into three counters.
        std::sort(s.begin(), s.end());
        ASSERT_EQ(s, (std::vector<int>{0, 1, 2}));
        ++seenLast[static_cast<size_t>(v[2])];
    }
    for (int n : seenLast) EXPECT_GT(n, 0);
    bool lateMoved = false;
    for (int round = 0; round < 50 && !lateMoved; ++round) {
        std::vector<int> big(40);
        for (int i = 0; i < 40; ++i) big[static_cast<size_t>(i)] = i;
        FUtils::listRamdom(big);
        // A value of 30 or more among the first 20 places proves that a late element was moved;
        // one such round ends the loop.
        for (int i = 0; i < 20; ++i) lateMoved = lateMoved || big[static_cast<size_t>(i)] >= 30;
    }
    EXPECT_TRUE(lateMoved);
    std::vector<int> one = {5};
    FUtils::listRamdom(one);
    EXPECT_EQ(one, (std::vector<int>{5}));
}

TEST(FUtilsTest, TimingDigestsRoundingAndTimes) {
    int runs = 0;
    EXPECT_GE(FUtils::testExecTime([&] { ++runs; }, 5), 0.0f);
    EXPECT_EQ(runs, 5);
    // The busy wait on the steady clock makes sure that at least 20 ms pass. The result is in
    // whole milliseconds, which the floor comparison checks.
    const float slept = FUtils::testExecTime([] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until) {}
    });
    EXPECT_GE(slept, 20.0f);
    EXPECT_EQ(slept, std::floor(slept));
    EXPECT_EQ(FUtils::GetMD5(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(FUtils::GetMD5(std::span<const uint8_t>(abc)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(FUtils::CeilAndFloorToInt(2.5f), 3);
    // Ties go up, as with floor(x + 0.5): -2.5 gives floor(-2.0) = -2, and -2.6 gives floor(-2.1)
    // = -3.
    EXPECT_EQ(FUtils::CeilAndFloorToInt(-2.5f), -2);
    EXPECT_EQ(FUtils::CeilAndFloorToInt(2.4f), 2);
    EXPECT_EQ(FUtils::CeilAndFloorToInt(-2.6f), -3);
    EXPECT_EQ(FUtils::CeilAndFloorToInt(1e20f), INT32_MAX);
    EXPECT_EQ(FUtils::CeilAndFloorToInt(std::nanf("")), 0);

    const char* oldTz = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the text getenv points to; oldTz is just
    // tested for null afterwards.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "Asia/Shanghai", 1);
    // tzset makes the C library pick up the new zone. It is eight hours ahead of UTC, so Unix time
    // 0 reads 08:00.
    tzset();
    const QuarnCore::DateTime t = FUtils::UnixTimeToDateTime(0);
    EXPECT_EQ(t.Year(), 1970);
    EXPECT_EQ(t.Hour(), 8);
    const QuarnCore::DateTime later = FUtils::UnixTimeToDateTime(86400 + 61);
    EXPECT_EQ(later.Day(), 2);
    EXPECT_EQ(later.Hour(), 8);
    EXPECT_EQ(later.Minute(), 1);
    EXPECT_EQ(later.Second(), 1);
    EXPECT_THROW(FUtils::UnixTimeToDateTime(INT64_MAX / 2), core::ArgumentOutOfRangeException);
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST(FUtilsTest, ClearChildren) {
    engine::Engine::Reset();
    engine::Console::SetEcho(false);
    engine::GameObject* root = engine::GameObject::Create("root");
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("c" + std::to_string(i))->GetTransform()->SetParent(root->GetTransform());
    FUtils::ClearChildren(root->GetTransform());
    EXPECT_EQ(root->GetTransform()->ChildCount(), 3);  // deferred to the end of the frame
    engine::Engine::RunFrame(0.1f);
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    for (int i = 0; i < 3; ++i) engine::GameObject::Create("d" + std::to_string(i))->GetTransform()->SetParent(root->GetTransform());
    // Children leave the parent during this call, so a plain forward index loop would skip some:
    // after removing d0 and then d2, d1 would remain.
    FUtils::ClearChildrenImmediate(root->GetTransform());
    EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
    FUtils::ClearChildren(nullptr);
    FUtils::ClearChildrenImmediate(nullptr);
    engine::Engine::Reset();
}

TEST(FUtilsTest, DelectDirEmptiesTheFolder) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("futils_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub/deep");
    std::ofstream(dir / "a.txt") << "a";
    std::ofstream(dir / "sub/deep/b.txt") << "b";
    FUtils::DelectDir(dir.string());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
    EXPECT_THROW(FUtils::DelectDir(dir.string()), core::IOException);
}
