/*
 * Checks the binary form of configuration tables: how single values are laid out, how a file is
 * imported and how rows are built from it. A file holds a row count, a column count and the column
 * names, then for each row a payload size, an id and the payload. Import takes in the ids and
 * column names, while errors inside a payload show up when that row is asked for. Work goes
 * through the instance that ConfigManager hands out, so a test that needs an empty store in
 * between calls Reset and fetches the instance again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "store_fixture.h"
#include "tests/config/support/binary_table_writer.h"

using namespace QuarnCore;
using namespace cfgtest;
using Bytes = std::vector<uint8_t>;

namespace {

// The result of Field is dereferenced directly, so the name must be a field of the row type.
const RowField& FieldOf(ConfigType t, const char* name) { return *RowTypes::Describe(t).Field(name); }

// The declared shape of the field decides the layout, so the same value can give different bytes
// for different fields.
Bytes Encode(ConfigType t, const char* field, const FieldValue& v) {
    ByteBuffer b;
    ConfigUtils::WriteSimpleBuffer(FieldOf(t, field).shape, v, b);
    return b.ToArray();
}

FieldValue Ints(std::vector<int> v) {
    std::vector<FieldValue> items;
    for (int x : v) items.push_back(FieldValue::Signed(x));
    // The 1 is the array depth; the nested grid value further down uses 2.
    return FieldValue::Array(std::move(items), 1);
}

// Three head lines come before the two data rows, and the column names are on the third.
const char* kSkills = "long\tint\tstring\r\nc\tc\tc\r\nid\tpower\ticon\r\n1\t10\ta.png\r\n2\t20\tb.png\r\n";

}  // namespace

TEST_F(StoreTest, BinaryRowsEqualTheTextRows) {
    auto& text = ConfigManager::Instance();
    text.ImportStrInfo<SkillCfg>(kSkills);
    // Row 7 fills the columns and row 8 has only its id, so full and blank cells both go through
    // the comparison.
    text.ImportStrInfo<ItemCfg>(ItemSheet({{"7", "-3", "200", "_4", "65535", "", "4294967295", "_9", "18446744073709551615",
                                            "0.1", "_1.25", "1", "中", "剑", "Rare", "2", "1#2#3", "1|2#3", "1#2&3",
                                            "x##y", "1#2", "4#5"},
                                           {"8", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                            "", "", ""}}));
    auto rows = text.GetConfigDic<ItemCfg>();
    auto skills = text.GetConfigDic<SkillCfg>();
    ASSERT_TRUE(rows && (*rows)[0] && (*rows)[1]);
    std::vector<std::string> names = ItemColumns();
    Bytes itemFile = WriteBinaryTable(RowTypeOf<ItemCfg>(), names, {rows->begin(), rows->end()});
    Bytes skillFile = WriteBinaryTable(RowTypeOf<SkillCfg>(), {"id", "power", "icon"}, {skills->begin(), skills->end()});
    std::string exported = *text.ExportStrInfo<ItemCfg>();
    // Blanks the list cell in the expected text; the pattern is 5 characters long. If it were not
    // found, replace would throw instead of leaving the text unchanged.
    exported.replace(exported.find("\t4#5\r"), 5, "\t\r");   // the binary form carries no lists

    // After this, rows can only stem from the binary files imported below.
    ConfigManager::Reset();
    auto& bin = ConfigManager::Instance();
    bin.ImportBinaryInfo<SkillCfg>(skillFile);
    bin.ImportBinaryInfo<ItemCfg>(itemFile);
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
    EXPECT_TRUE(bin.Contains<ItemCfg>(7));
    // Without the binary flags an ordinary look-up does not build binary rows; GetCfg always does
    // (its nested look-ups follow the flags, so the references stay none here).
    EXPECT_EQ(bin.GetConfigFromDic<SkillCfg>(1), nullptr);
    auto first = bin.GetCfg<SkillCfg>(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->icon, "a.png");
    bin.AllowBinary = true;
    ClearLog();
    // With the flag set, the nested look-ups for row 7 can build skill rows, so its references are
    // filled in.
    auto seven = bin.GetCfg<ItemCfg>(7);
    ASSERT_TRUE(seven) << ::testing::PrintToString(Log());
    // The same object is handed out again, not a second one built from the payload.
    EXPECT_EQ(bin.GetConfigFromDic<ItemCfg>(7), seven);
    // Row 8 is asked for before the export, so both rows have been built by then.
    ASSERT_TRUE(bin.GetConfigFromDic<ItemCfg>(8));
    EXPECT_EQ(*bin.ExportStrInfo<ItemCfg>(), exported);
    EXPECT_EQ(seven->skill, bin.GetConfigFromDic<SkillCfg>(2));
    // The binary reader adds only non-empty asset names.
    EXPECT_EQ(seven->Assets(), (std::set<std::string>{"a.png", "b.png", "x", "y"}));
    EXPECT_EQ(seven->refs->size(), 3u);
    // A list costs no bytes and reads back as none.
    EXPECT_TRUE(seven->nums.empty());
}

TEST_F(StoreTest, BinaryValueLayouts) {
    ConfigType item = RowTypeOf<ItemCfg>();
    EXPECT_EQ(Encode(item, "power", FieldValue::Real(1.0)), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    // The first byte of a short string is 0x80 plus its byte count plus one, which leaves 0x80
    // itself for none. An empty string gives 0x81, and the two letters of hp further down give
    // 0x83.
    EXPECT_EQ(Encode(item, "name", FieldValue::String("")), (Bytes{0x81}));
    EXPECT_EQ(Encode(item, "name", FieldValue::None()), (Bytes{0x80}));
    EXPECT_EQ(Encode(item, "skill", FieldValue::None()), (Bytes{0x80}));
    EXPECT_EQ(Encode(item, "nums", FieldValue::List({FieldValue::Signed(1)})), Bytes{});
    EXPECT_EQ(Encode(item, "rarity", FieldValue::String("3")), (Bytes{0, 0, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(Encode(item, "flag", FieldValue::String("TRUE")), (Bytes{1}));
    EXPECT_EQ(Encode(item, "flag", FieldValue::String("yes")), (Bytes{0}));
    EXPECT_EQ(Encode(item, "u8", FieldValue::String("255")), (Bytes{0xFF}));
    // None becomes a 16-bit count of zero, with no mark of its own.
    EXPECT_EQ(Encode(item, "tags", FieldValue::None()), (Bytes{0, 0}));
    auto one = [](int v) { return FieldValue::Array({FieldValue::Signed(v)}, 1); };
    // The outer count 2 comes first, then for each inner array its own count 1 and one 4-byte
    // number.
    EXPECT_EQ(Encode(item, "grid", FieldValue::Array({one(1), one(2)}, 2)),
              (Bytes{0, 2, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2}));
    auto s = std::make_shared<SkillCfg>();
    s->id = 9;
    Bytes ref = Encode(item, "skill", FieldValue::Row(s));
    // A reference is stored as the type name in string form and then the id in 8 bytes: 1 + 16 + 8
    // = 25.
    EXPECT_EQ(ref.size(), 1 + std::string("cfgtest.SkillCfg").size() + 8);
    EXPECT_EQ(ref[0], 0x80 + 1 + 16);

    // By declared type, with a field name first.
    ByteBuffer named;
    ConfigUtils::WriteSimpleBuffer(&core::TypeOf<std::vector<int>>(), Ints({7}), named, std::string("hp"));
    EXPECT_EQ(named.ToArray(), (Bytes{0x83, 'h', 'p', 0, 1, 0, 0, 0, 7}));
    // The name was written first, so it must be read off before the value.
    named.ReadUtf();
    EXPECT_EQ(ConfigUtils::ReadSimpleBuffer(nullptr, &core::TypeOf<std::vector<int>>(), named, false, nullptr).items[0].i, 7);

    // Texts that do not fit the width they are written in.
    for (auto [field, text] : {std::pair{"s8", "-1"}, {"u16", "32768"}, {"u32", "2147483648"},
                               {"u64", "9223372036854775808"}, {"hp", "x"}}) {
        EXPECT_THROW(Encode(item, field, FieldValue::String(text)), std::exception) << field;
    }
    // An array longer than its 16-bit count can say is refused, not wrapped.
    std::vector<FieldValue> many(65536, FieldValue::Signed(1));
    EXPECT_THROW(Encode(item, "tags", FieldValue::Array(many, 1)), std::exception);
    // One element fewer leaves 65535, the largest count 16 bits can hold, and that must pass.
    many.pop_back();
    EXPECT_EQ(Encode(item, "tags", FieldValue::Array(many, 1)).size(), 2u + 4 * 65535);
}

TEST_F(StoreTest, BinaryImportFailuresKeepNoRows) {
    auto& store = ConfigManager::Instance();
    ByteBuffer zero;
    zero.WriteInt(1);
    zero.WriteInt(1);
    zero.WriteUtf("power");
    // A payload size of 0 is refused, although a complete id follows it.
    zero.WriteInt(0);
    zero.WriteLong(1);
    store.ImportBinaryInfo<SkillCfg>(zero.ToArray());
    EXPECT_EQ(Log(), (std::vector<std::string>{"导入字节配置表出错类型SkillCfgQuarnCore.ConfigManager readRow, invalid size:0"}));
    EXPECT_FALSE(store.Contains<SkillCfg>(1));
    // The column names stay known even though no row was kept.
    EXPECT_EQ(*store.getFieldInfoByType(RowTypeOf<SkillCfg>()), std::vector<std::string>{"power"});
    ClearLog();

    Bytes empty(8, 0);   // R = 0 and C = 0
    store.ImportBinaryInfo<BuildingCfg>(empty);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(store.GetConfigDic<BuildingCfg>()->size(), 0u);

    // A duplicate id fails the whole file.
    ByteBuffer dup;
    dup.WriteInt(2);
    dup.WriteInt(1);
    dup.WriteUtf("power");
    for (int i = 0; i < 2; ++i) {
        dup.WriteInt(4);
        dup.WriteLong(5);
        dup.WriteInt(1);
    }
    store.ImportBinaryInfo<UnitCfg>(dup.ToArray());
    EXPECT_EQ(Log(), (std::vector<std::string>{"导入字节配置表出错类型UnitCfgQuarnCore.ConfigManager readRow, duplicate id:5"}));
    // Even the first of the two rows is absent, so a failed import leaves none of its rows behind.
    EXPECT_FALSE(store.Contains<UnitCfg>(5));
}

TEST_F(StoreTest, SecondBinaryImportKeepsTheFirstRows) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<SkillCfg>(kSkills);
    // The rows are copied out because they are needed again after the store has been reset.
    auto rows = *store.GetConfigDic<SkillCfg>();
    Bytes file = WriteBinaryTable(RowTypeOf<SkillCfg>(), {"id", "power", "icon"}, {rows.begin(), rows.end()});
    ConfigManager::Reset();
    auto& bin = ConfigManager::Instance();
    bin.ImportBinaryInfo<SkillCfg>(file);
    Bytes other = WriteBinaryTable(RowTypeOf<SkillCfg>(), {"power", "id"}, {rows[0]});
    bin.ImportBinaryInfo<SkillCfg>(other);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("导入字节配置表出错类型SkillCfg", 0), 0u);
    // Row 2 is not in the second file, so finding it shows that the first import is still in
    // place.
    EXPECT_TRUE(bin.Contains<SkillCfg>(2));
    EXPECT_EQ(*bin.getFieldInfoByType(RowTypeOf<SkillCfg>()), (std::vector<std::string>{"power", "id"}));
}

TEST_F(StoreTest, BadPayloadsFailTheirLookUp) {
    auto& store = ConfigManager::Instance();
    ByteBuffer f;
    f.WriteInt(3);
    f.WriteInt(2);
    f.WriteUtf("power");
    f.WriteUtf("icon");
    // The size counts the payload only, not the id that follows it. Here it announces 2 bytes for
    // a column that reads 4.
    f.WriteInt(2);   // payload ends inside the int
    f.WriteLong(1);
    f.WriteShort(1);
    f.WriteInt(5);   // an int and a null icon
    f.WriteLong(2);
    f.WriteInt(7);
    f.WriteByte(0x80);
    f.WriteInt(6);   // a string prefix that says more than the payload holds
    f.WriteLong(3);
    f.WriteInt(7);
    // 0x90 announces 15 bytes, but only one is left: the payload of 6 is the int, this prefix and
    // a single letter.
    f.WriteByte(0x90);
    f.WriteByte(0x41);
    store.ImportBinaryInfo<SkillCfg>(f.ToArray());
    // Payloads are not decoded at import, so the bad rows cause no log line yet.
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
    EXPECT_EQ(store.GetCfg<SkillCfg>(1), nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].rfind("SkillCfg id: 1 parse error! Because ", 0), 0u) << Log()[0];
    // A row that fails does not spoil its neighbours: row 2 still loads after row 1 was refused.
    auto two = store.GetCfg<SkillCfg>(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->power, 7);
    EXPECT_EQ(two->icon, std::nullopt);
    EXPECT_EQ(store.GetCfg<SkillCfg>(3), nullptr);

    // A column the row class lacks fails every row of the table.
    ConfigManager::Reset();
    ByteBuffer g;
    g.WriteInt(1);
    g.WriteInt(1);
    g.WriteUtf("nope");
    g.WriteInt(1);
    g.WriteLong(1);
    g.WriteByte(1);
    ConfigManager::Instance().ImportBinaryInfo<SkillCfg>(g.ToArray());
    // Cleared so that the first entry checked below comes from the look-up.
    ClearLog();
    EXPECT_EQ(ConfigManager::Instance().GetCfg<SkillCfg>(1), nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].rfind("SkillCfg id: 1 parse error! Because ", 0), 0u);
}
