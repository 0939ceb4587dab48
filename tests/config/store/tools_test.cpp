/*
 * Checks the config helpers that work on single values and rows: combining two FieldValues with an
 * operator, reaching row fields by name, copying rows, inspecting container types, and the simple
 * byte codec. The small builders tag each value with a CellKind, and the operator tests show that
 * the result depends on that tag as well as on the stored number. When two values cannot be
 * combined, the first operand usually comes back, so many expectations are simply the left value.
 * The operator tests need no fixture, while the tests on rows, log lines and the codec run on
 * StoreTest.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>

#include "config/config_tools.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "store_fixture.h"

using namespace QuarnCore;
using namespace cfgtest;
using Bytes = std::vector<uint8_t>;
using Op = OperatorCode;

namespace {

// The kind set by Of matters, not just the number: two Int values 7 and 2 add to 9, but two Short
// values 1 and 2 under Add give back 1.
FieldValue I32(int v) { return FieldValue::Signed(v).Of(CellKind::Int); }
FieldValue I64(int64_t v) { return FieldValue::Signed(v).Of(CellKind::Long); }
FieldValue I16(int v) { return FieldValue::Signed(v).Of(CellKind::Short); }
FieldValue F32(float v) { return FieldValue::Real(v).Of(CellKind::Float); }
FieldValue Text(const char* s) { return FieldValue::String(s).Of(CellKind::String); }
FieldValue Flag(bool b) { return FieldValue::Bool(b).Of(CellKind::Bool); }
// Builds an array of depth 1 in which each element carries the Int kind too, because arrays are
// combined element by element.
FieldValue Ints(std::vector<int> v) {
    std::vector<FieldValue> items;
    for (int x : v) items.push_back(I32(x));
    return FieldValue::Array(std::move(items), 1).Of(CellKind::Int);
}
// Reads the signed slot of the direct items only, so a nested array has to be passed in one inner
// array at a time.
std::vector<int64_t> Numbers(const FieldValue& v) {
    std::vector<int64_t> out;
    for (const auto& i : v.items) out.push_back(i.i);
    return out;
}

}  // namespace

TEST(ConfigOperator, SingleValues) {
    struct Case { int a, b; Op op; int r; };
    // Division truncates toward zero, so -7 / 2 is -3 and the remainder is -1, since -3 * 2 - 1 =
    // -7. A zero divisor does not trap: Div yields 0 and Mod leaves the 5. Overflow wraps, both
    // for INT_MIN / -1 and for INT_MAX + 1. The operator code 9 returns the first operand, 3.
    for (Case c : {Case{7, 2, Op::Add, 9}, Case{7, 2, Op::Sub, 5}, Case{7, 2, Op::Mul, 14}, Case{7, 2, Op::Div, 3},
                   Case{7, 2, Op::Mod, 1}, Case{-7, 2, Op::Div, -3}, Case{-7, 2, Op::Mod, -1}, Case{5, 0, Op::Div, 0},
                   Case{5, 0, Op::Mod, 5}, Case{INT_MIN, -1, Op::Div, INT_MIN}, Case{INT_MAX, 1, Op::Add, INT_MIN},
                   Case{3, 4, static_cast<Op>(9), 3}})
        EXPECT_EQ(ConfigUtils::ConfigOperator(I32(c.a), I32(c.b), c.op).i, c.r) << c.a << " " << static_cast<int>(c.op) << " " << c.b;
    // Add joins strings; Sub has no meaning for them and leaves the first.
    EXPECT_EQ(ConfigUtils::ConfigOperator(Text("ab"), Text("cd"), Op::Add).s, "abcd");
    EXPECT_EQ(ConfigUtils::ConfigOperator(Text("ab"), Text("cd"), Op::Sub).s, "ab");
    EXPECT_EQ(ConfigUtils::ConfigOperator(I32(1), I64(2), Op::Add).i, 1);   // types differ
    // Short and Bool values take no part in arithmetic, yet Set still replaces them with the
    // second operand.
    EXPECT_EQ(ConfigUtils::ConfigOperator(I16(1), I16(2), Op::Add).i, 1);
    EXPECT_EQ(ConfigUtils::ConfigOperator(I16(1), I16(2), Op::Set).i, 2);
    EXPECT_FALSE(ConfigUtils::ConfigOperator(Flag(false), Flag(true), Op::Add).b);
    EXPECT_TRUE(ConfigUtils::ConfigOperator(Flag(false), Flag(true), Op::Set).b);
    // The sum is made in float and widened afterwards; adding the two as doubles could differ in
    // the low digits.
    EXPECT_EQ(ConfigUtils::ConfigOperator(F32(0.1f), F32(0.2f), Op::Add).d, static_cast<double>(0.1f + 0.2f));
    // A none on the left stays none even when the right side has a value, and a none on the right
    // leaves the left value alone.
    EXPECT_TRUE(ConfigUtils::ConfigOperator(FieldValue::None(), I32(1), Op::Add).IsNone());
    EXPECT_EQ(ConfigUtils::ConfigOperator(I32(4), FieldValue::None(), Op::Add).i, 4);

    auto a = std::make_shared<SkillCfg>(), b = std::make_shared<SkillCfg>();
    FieldValue ra = FieldValue::Row(a).Of(CellKind::Row), rb = FieldValue::Row(b).Of(CellKind::Row);
    // Rows are compared by pointer here: Set hands over the second row object itself, and Add
    // keeps the first.
    EXPECT_EQ(ConfigUtils::ConfigOperator(ra, rb, Op::Set).row, b);
    EXPECT_EQ(ConfigUtils::ConfigOperator(ra, rb, Op::Add).row, a);
    auto lv = std::make_shared<ConfigLevelVar>(), lv2 = std::make_shared<ConfigLevelVar>();
    EXPECT_EQ(ConfigUtils::ConfigOperator(FieldValue::Row(lv).Of(CellKind::Row), FieldValue::Row(lv2).Of(CellKind::Row), Op::Add).row, lv);
}

TEST(ConfigOperator, ArraysAndLists) {
    // Elements pair up by position and the unpaired tail of the longer array is carried over:
    // 1+10, 2+20, then 30 as it is.
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(Ints({1, 2}), Ints({10, 20, 30}), Op::Add)), (std::vector<int64_t>{11, 22, 30}));
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(Ints({2, 3, 4}), Ints({5}), Op::Mul)), (std::vector<int64_t>{10, 3, 4}));
    // Set also works by position, so a shorter second array replaces only the front and does not
    // shorten the result.
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(Ints({1, 2, 3}), Ints({9}), Op::Set)), (std::vector<int64_t>{9, 2, 3}));
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(Ints({1}), Ints({7, 8, 9}), Op::Set)), (std::vector<int64_t>{7, 8, 9}));
    // Even with code 9 the tail is appended: position 0 keeps 1, and position 1 exists only in the
    // second array, which gives 8.
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(Ints({1}), Ints({7, 8}), static_cast<Op>(9))), (std::vector<int64_t>{1, 8}));
    FieldValue grid = FieldValue::Array({Ints({1, 2}), Ints({3})}, 2).Of(CellKind::Int);
    FieldValue add = FieldValue::Array({Ints({10}), Ints({20, 30})}, 2).Of(CellKind::Int);
    // Depth 2 applies the same pairing inside each inner array: {1,2}+{10} is {11,2} and
    // {3}+{20,30} is {23,30}.
    FieldValue sum = ConfigUtils::ConfigOperator(grid, add, Op::Add);
    EXPECT_EQ(Numbers(sum.items[0]), (std::vector<int64_t>{11, 2}));
    EXPECT_EQ(Numbers(sum.items[1]), (std::vector<int64_t>{23, 30}));
    EXPECT_EQ(ConfigUtils::ConfigOperator(Ints({1}), grid, Op::Add).items.size(), 1u);   // depths differ: the first
    FieldValue list = FieldValue::List({I32(1), I32(2)}).Of(CellKind::Int);
    FieldValue more = FieldValue::List({I32(5), I32(6), I32(7)}).Of(CellKind::Int);
    // The unpaired 7 is copied, not subtracted from zero: 1-5, 2-6, 7.
    EXPECT_EQ(Numbers(ConfigUtils::ConfigOperator(list, more, Op::Sub)), (std::vector<int64_t>{-4, -4, 7}));
    FieldValue holes = FieldValue::Array({FieldValue::None().Of(CellKind::String)}, 1).Of(CellKind::String);
    FieldValue texts = FieldValue::Array({Text("a")}, 1).Of(CellKind::String);
    // A none element that carries the String kind throws when a string is added to it, unlike the
    // untagged none in SingleValues, which came back as none.
    EXPECT_THROW(ConfigUtils::ConfigOperator(holes, texts, Op::Add), std::exception);
}

TEST_F(StoreTest, FieldAccessByNameAndDeepCopy) {
    auto item = std::make_shared<ItemCfg>();
    ConfigUtils::SetConfigStrValue(*item, "tags", std::string("4#5"));
    EXPECT_EQ(item->tags, (std::vector<int>{4, 5}));
    ConfigUtils::SetConfigStrValue(*item, "hp", std::string("abc"));   // does not parse: the empty value
    EXPECT_EQ(item->hp, 0);
    ConfigUtils::SetConfigStrValue(*item, "hp", std::string());        // nothing
    EXPECT_EQ(item->hp, 0);
    ConfigUtils::SetConfigStrValue(*item, "rarity", std::string("Rare"));
    EXPECT_EQ(item->rarity, Rarity::Rare);
    ConfigUtils::SetConfigValue(*item, "name", FieldValue::String("n"));
    EXPECT_EQ(ConfigUtils::GetConfigValue(*item, "name").s, "n");
    EXPECT_EQ(ConfigUtils::GetConfigValue(*item, "id").i, 0);
    // Nothing has been logged so far, not even for the unparsable "abc", so the list compared
    // below holds exactly the two lines for the unknown field.
    EXPECT_TRUE(Log().empty());
    ConfigUtils::SetConfigStrValue(*item, "nope", std::string("1"));
    EXPECT_TRUE(ConfigUtils::GetConfigValue(*item, "nope").IsNone());
    EXPECT_EQ(Log(), (std::vector<std::string>{"cfgtest.ItemCfg类中不存在nope属性，修改失败！",
                                               "cfgtest.ItemCfg类中不存在nope属性，获取失败！"}));
    // Only the text setter parses. This one expects a value that already fits the field, so a
    // string for an int field throws instead of falling back to 0.
    EXPECT_THROW(ConfigUtils::SetConfigValue(*item, "hp", FieldValue::String("x")), std::exception);

    item->skill = std::make_shared<SkillCfg>();
    item->id = 3;
    auto copy = ConfigUtils::DeepCopy(item);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->id, 3);
    EXPECT_EQ(copy->tags, item->tags);
    EXPECT_EQ(copy->skill, item->skill);   // one level deep: the referenced row is shared
    EXPECT_EQ(ConfigUtils::DeepCopy(std::shared_ptr<ItemCfg>()), nullptr);
    // The pointer's static type is the base class, so the copy has to follow the object's real
    // type; a plain BuildingCfg copy would lose range and make the cast below return null.
    std::shared_ptr<BuildingCfg> tower = std::make_shared<TowerCfg>();
    std::static_pointer_cast<TowerCfg>(tower)->range = 8;
    auto towerCopy = std::dynamic_pointer_cast<TowerCfg>(ConfigUtils::DeepCopy(tower));
    ASSERT_TRUE(towerCopy);
    EXPECT_EQ(towerCopy->range, 8);
}

TEST_F(StoreTest, ToolsTypeHelpersAndCodec) {
    using V3 = std::vector<std::vector<std::vector<int>>>;
    EXPECT_EQ(ConfigTools::GetArrayDimension(&core::TypeOf<V3>()), 3);
    EXPECT_EQ(ConfigTools::GetArrayElementType(&core::TypeOf<V3>()), &core::TypeOf<int>());
    // A type that is no array has dimension 0 and is its own element type.
    EXPECT_EQ(ConfigTools::GetArrayDimension(&core::TypeOf<int>()), 0);
    EXPECT_EQ(ConfigTools::GetArrayElementType(&core::TypeOf<int>()), &core::TypeOf<int>());
    using LL = core::List<core::List<int>>;
    EXPECT_EQ(ConfigTools::GetGenericDimension(&core::TypeOf<LL>()), 2);
    EXPECT_EQ(ConfigTools::GetGenericElementType(&core::TypeOf<LL>()), &core::TypeOf<int>());
    using LA = core::List<std::vector<int>>;
    // Only List layers count here: the walk stops at the vector, which becomes the element type.
    EXPECT_EQ(ConfigTools::GetGenericDimension(&core::TypeOf<LA>()), 1);
    EXPECT_EQ(ConfigTools::GetGenericElementType(&core::TypeOf<LA>()), &core::TypeOf<std::vector<int>>());

    // One buffer serves all the steps below. Reads consume bytes in the order they were written,
    // so a Length of 0 proves that nothing extra was left behind.
    ByteBuffer b;
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<Rarity>(), FieldValue::Enum(7), b);
    EXPECT_EQ(b.ToArray(), (Bytes{0, 0, 0, 7}));   // half the table codec's width
    EXPECT_EQ(ConfigTools::ReadSimpleBuffer(&core::TypeOf<Rarity>(), b).i, 7);
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<bool>(), FieldValue::String("FALSE"), b);
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<bool>(), FieldValue::String("True"), b);
    // Of the texts tried, only the words are accepted, in either case style. The rejected "1"
    // leaves no byte behind, or the Length check after the two reads would fail.
    EXPECT_THROW(ConfigTools::WriteSimpleBuffer(&core::TypeOf<bool>(), FieldValue::String("1"), b), std::exception);
    EXPECT_FALSE(ConfigTools::ReadSimpleBuffer(&core::TypeOf<bool>(), b).b);
    EXPECT_TRUE(ConfigTools::ReadSimpleBuffer(&core::TypeOf<bool>(), b).b);
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<std::shared_ptr<SkillCfg>>(), FieldValue::None(), b);
    EXPECT_EQ(b.Length(), 0);   // no row references
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<uint16_t>(), FieldValue::Unsigned(65535), b);
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<uint64_t>(), FieldValue::Unsigned(UINT64_MAX), b);
    // An empty list adds no bytes, as the two number reads below empty the buffer again.
    ConfigTools::WriteSimpleBuffer(&core::TypeOf<core::List<int>>(), FieldValue::List({}), b);
    FieldValue u16 = ConfigTools::ReadSimpleBuffer(&core::TypeOf<uint16_t>(), b);
    // Unsigned input comes back with the Signed tag. 65535 still fits, while the 64 set bits of
    // UINT64_MAX read as -1.
    EXPECT_EQ(u16.tag, FieldValue::Tag::Signed);
    EXPECT_EQ(u16.i, 65535);
    EXPECT_EQ(ConfigTools::ReadSimpleBuffer(&core::TypeOf<uint64_t>(), b).i, -1);
    EXPECT_EQ(b.Length(), 0);
}
