/*
 * Checks a set of small helpers: cutting text by display width, cloning and sorting vectors,
 * argument guards, and descriptions attached to enumeration values. Widths are counted per UTF-16
 * unit, so an emoji made of two units takes four columns. The guards are tested through the
 * exception type and the text it carries. The description lookups work either from a value or from
 * a type plus a name, and both ways read the attributes registered at the top.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/enum_handler.h"
#include "core/failures.h"
#include "core/global_extends.h"
#include "core/guard.h"
#include "core/list_entends.h"

namespace sdk {
enum class LoginChannel : int32_t { Google = 1, Huawei = 2, Plain = 3 };
QN_ENUM(LoginChannel, Google, Huawei, Plain)
}  // namespace sdk

// Google has two EnumDescriptionAttribute entries, of which the first one counts. Huawei has no
// EnumExDescriptionAttribute and Plain has nothing at all, so those lookups give an empty string.
QN_ENUM_DESCRIPTIONS(sdk::LoginChannel,
                     {sdk::LoginChannel::Google, EnumDescriptionAttribute("gp")},
                     {sdk::LoginChannel::Google, EnumExDescriptionAttribute("google play")},
                     {sdk::LoginChannel::Google, EnumDescriptionAttribute("second, never read")},
                     {sdk::LoginChannel::Huawei, EnumDescriptionAttribute("hw")})

namespace {
const char* kZhong = "\xE4\xB8\xAD";           // 中, one unit, width 2
const char* kGrin = "\xF0\x9F\x98\x80";        // an emoji: a surrogate pair, width 4
}  // namespace

TEST(GlobalExtendsTest, Widths) {
    EXPECT_EQ(GlobalExtends::GetUWidthLength(std::string("a") + kZhong), 3);
    EXPECT_EQ(GlobalExtends::GetUWidthLength("\xC3\xA9"), 1);  // é, code 233
    // Together with code 233 above, this places the change from width 1 to width 2 between codes
    // 233 and 256.
    EXPECT_EQ(GlobalExtends::GetUWidthLength("\xC4\x80"), 2);  // code 256
    EXPECT_EQ(GlobalExtends::GetUWidthLength(""), 0);
    EXPECT_EQ(GlobalExtends::GetUWidthLength(kGrin), 4);
}

TEST(GlobalExtendsTest, CutByWidth) {
    // By column, a is at 0, the wide character at 1 and 2, and b at 3.
    const std::string s = std::string("a") + kZhong + "b";  // width 4
    struct Case { int start, len; std::string expected; };
    // A start inside the wide character takes it whole and charges its full width: {2, 2} gives
    // that character alone, and {2, 3} has one column left for b. {1, 1} gives nothing, as one
    // column cannot hold it.
    const Case cases[] = {
        {0, 2, "a"}, {0, 3, std::string("a") + kZhong}, {0, 10, s}, {1, 2, kZhong}, {2, 2, kZhong},
        {2, 3, std::string(kZhong) + "b"}, {4, 1, ""}, {0, 0, ""}, {0, 1, "a"}, {3, 1, "b"}, {1, 1, ""},
        {5, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalExtends::CutByteString(s, c.start, c.len), c.expected) << c.start << "," << c.len;
    for (int start : {0, 1, 5})
        EXPECT_EQ(GlobalExtends::CutByteString("", start, 3), "");
}

TEST(GlobalExtendsTest, CutNeverSplitsASurrogatePair) {
    const std::string s = std::string("a") + kGrin + "b";  // widths 1, 2, 2, 1
    // Column 0 goes to a and the other two cover just the first half of the pair, so the emoji is
    // left out altogether.
    EXPECT_EQ(GlobalExtends::CutByteString(s, 0, 3), "a");  // the end falls inside the pair
    EXPECT_EQ(GlobalExtends::CutByteString(s, 0, 5), std::string("a") + kGrin);
    // Column 3 is the second half of the pair. The first half is added to keep the emoji whole, so
    // the result is 5 wide although 3 was asked for.
    EXPECT_EQ(GlobalExtends::CutByteString(s, 3, 3), std::string(kGrin) + "b");  // the start falls inside
}

TEST(GlobalExtendsTest, FloatAndClone) {
    EXPECT_TRUE(GlobalExtends::FloatEquel(0.5f, 0.5f));
    // The difference is exactly the tolerance of 0.5 and does not count as equal, so the
    // comparison is strict.
    EXPECT_FALSE(GlobalExtends::FloatEquel(1.0f, 1.5f, 0.5f));
    std::vector<int> v = {1, 2};
    auto c = GlobalExtends::clone(&v);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(*c, v);
    // A null source gives an empty optional, which callers can tell apart from a copy of an empty
    // vector.
    EXPECT_FALSE(GlobalExtends::clone<int>(nullptr).has_value());
    EXPECT_FALSE(ListEntends::Clone<int>(nullptr).has_value());
    EXPECT_EQ(*ListEntends::Clone(&v), v);
}

TEST(ListEntendsTest, BubbleSorts) {
    std::vector<std::pair<int, char>> v = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
    // A positive result swaps two neighbours; equal keys give 0 and stay put, which keeps 'b'
    // before 'd' and 'a' before 'c'.
    ListEntends::BubbleSort(v, [](const auto& x, const auto& y) { return x.first - y.first; });
    EXPECT_EQ(v, (std::vector<std::pair<int, char>>{{1, 'b'}, {1, 'd'}, {2, 'a'}, {2, 'c'}}));
    std::vector<int> w = {3, 1, 2};
    ListEntends::BubbleSort(w, [](int a, int b) { return a < b; });  // swap when ascending: sorts descending
    EXPECT_EQ(w, (std::vector<int>{3, 2, 1}));
}

TEST(GuardTest, RaisesNamingTheArgument) {
    auto message = [](auto&& f) {
        try { f(); } catch (const core::ArgumentNullException& e) { return std::string(e.what()); }
        return std::string("<none>");
    };
    std::shared_ptr<int> none;
    EXPECT_NE(message([&] { Guard::NotNull(none, "target"); }).find("target"), std::string::npos);
    EXPECT_NO_THROW(Guard::NotNull(std::make_shared<int>(1), "target"));
    EXPECT_NE(message([] { Guard::NotEmptyOrNull(std::string(""), "name"); }).find("name"), std::string::npos);
    EXPECT_NE(message([] { Guard::NotEmptyOrNull(std::nullopt, "name"); }).find("name"), std::string::npos);
    EXPECT_NO_THROW(Guard::NotEmptyOrNull(std::string("x"), "name"));
    EXPECT_NE(message([] { Guard::CountGreaterZero(std::vector<int>{}, "items"); }).find("items"), std::string::npos);
    EXPECT_NO_THROW(Guard::CountGreaterZero(std::vector<int>{1}, "items"));
    const std::string m = message([] { Guard::ElementNotEmptyOrNull(std::vector<std::string>{"a", "", "b"}, "keys"); });
    EXPECT_NE(m.find("Argument element can not be Empty or Null."), std::string::npos);
    EXPECT_NE(m.find("keys"), std::string::npos);
    // An empty list has no element to object to, so it passes here, unlike in CountGreaterZero.
    EXPECT_NO_THROW(Guard::ElementNotEmptyOrNull(std::vector<std::string>{}, "keys"));
    EXPECT_THROW(Guard::ElementNotEmptyOrNull(std::vector<core::NullableString>{"a", std::nullopt}, "keys"),
                 core::ArgumentNullException);
}

TEST(GuardTest, RequiresAndAssert) {
    EXPECT_NO_THROW(Guard::Requires<std::logic_error>(true));
    EXPECT_THROW(Guard::Requires<core::InvalidOperationException>(false), core::InvalidOperationException);
    struct Plain {};
    // The exception type is the caller's choice and need not derive from std::exception.
    EXPECT_THROW(Guard::Requires<Plain>(false), Plain);
    EXPECT_TRUE(Guard::AssertException(true, "never"));
    try {
        Guard::AssertException(false, "broken state");
        FAIL() << "no failure";
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "broken state");
    }
}

TEST(EnumHandlerTest, Descriptions) {
    using sdk::LoginChannel;
    EXPECT_EQ(EnumHandler::GetDescription(LoginChannel::Google), "gp");
    EXPECT_EQ(EnumHandler::GetExDescription(LoginChannel::Google), "google play");
    EXPECT_EQ(EnumHandler::GetDescription(LoginChannel::Huawei), "hw");
    EXPECT_EQ(EnumHandler::GetExDescription(LoginChannel::Huawei), "");
    EXPECT_EQ(EnumHandler::GetDescription(LoginChannel::Plain), "");
    const core::TypeInfo& type = core::TypeOf<LoginChannel>();
    // Names are matched without regard to case, so "gOOGLE" finds Google.
    EXPECT_EQ(EnumHandler::GetDescription(type, std::string("gOOGLE")), "gp");
    EXPECT_EQ(EnumHandler::GetExDescription(type, std::string("google")), "google play");
    EXPECT_EQ(EnumHandler::GetDescription(type, std::string("HUAWEI")), "hw");
    EXPECT_EQ(EnumHandler::GetExDescription(type, std::string("plain")), "");
    EXPECT_THROW(EnumHandler::GetDescription(type, std::string("Apple")), core::ArgumentException);
    // A missing name fails differently from an unknown one: the exception is ArgumentNullException
    // and its text is exactly "value".
    try {
        EnumHandler::GetDescription(type, std::nullopt);
        FAIL() << "no failure";
    } catch (const core::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "value");
    }
    // int is not an enumeration, so the lookup fails even though the name would be valid for
    // LoginChannel.
    EXPECT_THROW(EnumHandler::GetDescription(core::TypeOf<int>(), std::string("Google")), core::ArgumentException);
    EnumHandler handler;
    (void)handler;
}
