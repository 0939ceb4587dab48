/*
 * Checks the configuration store from the outside: tab-separated tables are built as strings,
 * imported, looked up as typed rows, refreshed, exported and imported again. Import checks the
 * head and the ids, while cells are parsed at the first look-up, so a bad head shows up in the log
 * right after the import and a bad cell only after a look-up. The fixture gives each test a fresh
 * store and a list of logged errors. Exact messages are compared, so line numbers, column numbers
 * and the order of imports and look-ups matter; ClearLog separates one stage from the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "config/config_utils.h"
#include "config/row_access.h"
#include "store_fixture.h"

using namespace QuarnCore;
using namespace cfgtest;

namespace {

// Joins cells with TAB and lines with CR LF.
std::string Sheet(const std::vector<std::vector<std::string>>& lines) {
    std::string out;
    for (const auto& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            // The TAB goes before each cell but the first, so {"", ""} gives a line holding one
            // TAB, while {""} gives an empty line, which the store does not count.
            if (i) out += '\t';
            out += line[i];
        }
        out += "\r\n";
    }
    return out;
}

// The order is types, comments, names. Columns are matched by position across the three lines, so
// a new column needs an entry in each of them.
const std::vector<std::string> kSkillHead[3] = {
    {"long", "int", "string"}, {"编号", "威力", "图标"}, {"id", "power", "icon"}};

std::string SkillSheet(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::vector<std::string>> lines(std::begin(kSkillHead), std::end(kSkillHead));
    lines.insert(lines.end(), rows.begin(), rows.end());
    return Sheet(lines);
}

}  // namespace

// Tells the two existence checks apart: Contains already answers from the raw lines, while
// IsExistConfigFromDic turns true only once a look-up has parsed the row.
TEST_F(StoreTest, ImportKeepsRawRowsAndParsesOnFirstLookUp) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "fire.png"}, {"2", "20", ""}}));
    EXPECT_TRUE(store.IsExistDic<SkillCfg>());
    EXPECT_FALSE(store.IsExistConfigFromDic<SkillCfg>(1));
    EXPECT_TRUE(store.Contains<SkillCfg>(2));
    EXPECT_FALSE(store.Contains<SkillCfg>(3));

    auto one = store.GetConfigFromDic<SkillCfg>(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->id, 1);
    EXPECT_EQ(one->power, 10);
    EXPECT_EQ(one->icon, "fire.png");
    EXPECT_EQ(one->Assets(), (std::set<std::string>{"fire.png"}));
    EXPECT_TRUE(store.IsExistConfigFromDic<SkillCfg>(1));
    // The default extension and no extension share one cached row, while a level extension gets an
    // instance of its own, even for a row class that does not vary with the level.
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1, VaryingExtension::DefaultEx()), one);
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1), one);
    EXPECT_NE(store.GetConfigFromDic<SkillCfg>(1, std::make_shared<LevelVaryingExtension>(std::vector<int>{2})), one);
    EXPECT_EQ(*store.getFieldInfoByType(RowTypeOf<SkillCfg>()), (std::vector<std::string>{"id", "power", "icon"}));
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());

    // Importing the same plain table again changes nothing and says nothing.
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "99", ""}}));
    // Row 1 still has power 10 from the first import, not 99, and row 2, which the second text
    // lacks, is still there.
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1)->power, 10);
    EXPECT_TRUE(store.Contains<SkillCfg>(2));
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
}

// Bad ids are reported during the import and only drop their own line; a bad cell stays unnoticed
// until its row is looked up.
TEST_F(StoreTest, MalformedRowLinesGiveTheirMessages) {
    auto& store = ConfigManager::Instance();
    // Non-empty lines are counted from 1; the tab-only line is line 5 and is skipped silently.
    std::string text = SkillSheet({{"1", "10", ""}, {"", ""}, {"x1", "3", ""}, {"1", "11", ""}, {"_7", "1", ""},
                                   {"4", "abc", ""}, {"5"}});
    text.insert(text.find("x1"), "\r\n\r\n");   // empty lines are not counted
    store.ImportStrInfo<SkillCfg>(text);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "配置表SkillCfg导入配置数据id错误（第6行 , 第1列） ： 数据id号（x1）的格式不符合要求，导入此配置数据失败!",
                         "配置表SkillCfg导入配置数据id错误（第7行 , 第1列） ： 数据id（1）已导入，导入此配置数据失败!",
                         "配置表SkillCfg导入配置数据id错误（第8行 , 第1列） ： 数据id号（_7）的格式不符合要求，导入此配置数据失败!",
                     }));
    ClearLog();
    // The first line with id 1 wins, so power is 10 and the later 11 is dropped.
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1)->power, 10);
    // A failed parse logs twice: first the cell with its line and column, then the look-up's own
    // message that the id does not exist.
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(4), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "配置表SkillCfg解析配置数据错误（第9行 , 第2列） ： （字段名：power）的数据\"abc\"的解析失败，导入id为4的配置数据失败!",
                         "类名为cfgtest.SkillCfg的配置表中不存在ID为4的配置！",
                     }));
    ClearLog();
    auto five = store.GetConfigFromDic<SkillCfg>(5);   // a line without TAB is a row with only an id
    ASSERT_TRUE(five);
    EXPECT_EQ(five->power, 0);
    // Id 0 of a table without row 0 answers none without a message.
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(0), nullptr);
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
}

// Covers three outcomes of a faulty head: a logged refusal that leaves the table without rows, a
// column that DebugMode lets through, and an exception that reaches the caller.
TEST_F(StoreTest, HeaderChecks) {
    auto& store = ConfigManager::Instance();
    // Only powr draws a message; the name icon:图标 is accepted with the text after its colon.
    store.ImportStrInfo<SkillCfg>(Sheet({{"long", "int", "string"}, {"", "", ""}, {"id", "powr", "icon:图标"}, {"1", "2", "x"}}));
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "配置表SkillCfg导入字段名(FieldName)错误（第3行，第2列） ： 字段名\"powr\"在类\"SkillCfg\"中不存在，导入失败！"}));
    EXPECT_FALSE(store.Contains<SkillCfg>(1));
    // The refused import still leaves the table registered, just without rows, so IsExistDic and
    // Contains give different answers.
    EXPECT_TRUE(store.IsExistDic<SkillCfg>());
    ClearLog();

    // Both faults are reported by a single import, as the check goes on to column 3 after the
    // wrong type in column 2.
    store.ImportStrInfo<ItemCfg>(Sheet({{"long", "long", "int"}, {"", "", ""}, {"id", "hp", "scratch"}, {"1", "2", "3"}}));
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "配置表ItemCfg导入字段类型(FieldType)错误（第1行，第2列） ： 类型\"long\"与类型\"int\"不匹配，导入失败！",
                         "配置表ItemCfg写入权限错误（第1行，第3列） ： 字段名\"scratch\"该字段不是readonly，导入失败！",
                     }));
    ClearLog();
    store.DebugMode = true;   // accepts the column that is not readonly
    // A table whose head was refused can be imported again, unlike one whose rows were taken,
    // where a second import is ignored.
    store.ImportStrInfo<ItemCfg>(Sheet({{"long", "int", "int"}, {"", "", ""}, {"id", "hp", "scratch"}, {"1", "2", "3"}}));
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
    EXPECT_EQ(store.GetConfigFromDic<ItemCfg>(1)->scratch, 3);

    // Failures that reach the caller, after the generic form's message.
    ConfigManager::Reset();
    auto& fresh = ConfigManager::Instance();
    // The middle line is empty and not counted, which leaves two lines where the head takes three.
    // The generic message is logged before the exception leaves the import.
    EXPECT_THROW(fresh.ImportStrInfo<SkillCfg>("long\r\n\r\nid\r\n"), std::exception);
    EXPECT_EQ(Log(), (std::vector<std::string>{"导入配置表出错:类型:cfgtest.SkillCfg"}));
    // Here the types line has three cells and the names line two, so one type has no name to go
    // with. The opposite case below is accepted.
    EXPECT_THROW(fresh.ImportStrInfo<SkillCfg>(Sheet({{"long", "int", "string"}, {"c"}, {"id", "power"}})), std::exception);
    // A shorter types line leaves the extra columns unchecked.
    ClearLog();
    fresh.ImportStrInfo<SkillCfg>(Sheet({{"long", "int"}, {"c"}, {"id", "power", "icon"}, {"3", "1", "i"}}));
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
    ASSERT_TRUE(fresh.GetConfigFromDic<SkillCfg>(3));
    EXPECT_EQ(fresh.GetConfigFromDic<SkillCfg>(3)->icon, "i");
}

// Looking up a row of an unknown table gives null and a message, not an exception. Functions that
// return a whole table give nullopt, which callers must tell apart from an empty table.
TEST_F(StoreTest, TablesNeverImported) {
    auto& store = ConfigManager::Instance();
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(3), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"不存在类名为cfgtest.SkillCfg的配置表！"}));
    ClearLog();
    // With binary tables allowed the same look-up fails in another way and logs one parse error.
    // Only the start of the line is compared, since the reason after it is not fixed here.
    store.AllowBinary = true;
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(3), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].rfind("SkillCfg id: 3 parse error! Because ", 0), 0u) << Log()[0];
    EXPECT_EQ(store.GetConfigDic<SkillCfg>(), std::nullopt);
    EXPECT_EQ(store.ExportStrInfo<SkillCfg>(), std::nullopt);
}

// Each column gets one valid cell, chosen near the edge of its type where it has one: 65535,
// 4294967295 and 18446744073709551615 are the largest values of the 16, 32 and 64 bit unsigned
// types.
TEST_F(StoreTest, EveryCellKind) {
    auto& store = ConfigManager::Instance();
    // The skills are imported before the item is looked up, because parsing the cells skill and
    // skills looks up those rows at once.
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a.png"}, {"2", "20", "b.png"}}));
    store.ImportStrInfo<ItemCfg>(ItemSheet({{"7", "-3", "200", "_4", "65535", "", "4294967295", "_9", "18446744073709551615",
                                             "0.5", "_1.25", "True", "中", "剑", "Epic", "2", "1#2#3", "1|2#3", "1#2&3",
                                             "x##y", "1#2", "4#5"}}));
    auto item = store.GetConfigFromDic<ItemCfg>(7);
    ASSERT_TRUE(item) << (Log().empty() ? "" : Log()[0]);
    EXPECT_EQ(item->s8, -3);
    EXPECT_EQ(item->u8, 200);
    // An underscore stands for the minus sign, so _4 is -4 and _1.25 is -1.25; the plain minus in
    // -3 works as well.
    EXPECT_EQ(item->s16, -4);
    EXPECT_EQ(item->u16, 65535);
    EXPECT_EQ(item->hp, 5);   // empty cell keeps the constructor's value
    EXPECT_EQ(item->u32, 4294967295u);
    EXPECT_EQ(item->big, -9);
    EXPECT_EQ(item->u64, UINT64_MAX);
    EXPECT_EQ(item->f, 0.5f);
    EXPECT_EQ(item->power, -1.25);
    EXPECT_TRUE(item->flag);
    EXPECT_EQ(item->letter, u'中');
    EXPECT_EQ(item->name, "剑");
    EXPECT_EQ(item->rarity, Rarity::Epic);
    ASSERT_TRUE(item->skill);
    EXPECT_EQ(item->skill->power, 20);
    EXPECT_EQ(item->tags, (std::vector<int>{1, 2, 3}));
    // # splits the innermost level, | the level above it and & the outermost of three. So 1|2#3
    // becomes {{1}, {2, 3}}, and 1#2&3 splits at & first, giving {{{1, 2}}, {{3}}}.
    EXPECT_EQ(item->grid, (std::vector<std::vector<int>>{{1}, {2, 3}}));
    EXPECT_EQ(item->cube, (std::vector<std::vector<std::vector<int>>>{{{1, 2}}, {{3}}}));
    EXPECT_EQ(item->icons, (std::vector<std::optional<std::string>>{"x", "", "y"}));
    ASSERT_EQ(item->skills.size(), 2u);
    EXPECT_EQ(item->skills[1]->power, 20);
    EXPECT_EQ(item->nums, (std::vector<int>{4, 5}));
    // References fill the reference list and pass their assets on; asset fields add every piece.
    ASSERT_EQ(item->refs->size(), 3u);
    // The three references are skill 2 from the single cell and skills 1 and 2 from the array. The
    // list keeps the repeated row, while the asset set holds b.png once.
    EXPECT_EQ((*item->refs)[0], item->skill);
    EXPECT_EQ(item->Assets(), (std::set<std::string>{"a.png", "b.png", "x", "", "y"}));
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(2), item->skill);   // the nested look-up is the cached row
}

// An empty cell and an empty piece inside a cell are treated differently: the cell leaves an array
// empty, the piece becomes an element with the value 0.
TEST_F(StoreTest, EmptyCellsAndEmptyElements) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<ItemCfg>(ItemSheet({{"1", "", "", "", "", "", "", "", "", "", "", "yes", "", "", "", "", "",
                                             "", "", "", "", ""},
                                            {"2", "", "", "", "", "", "", "", "", "", "", "1", "", "", "", "", "#",
                                             "1||", "", "", "", ""}}));
    auto one = store.GetConfigFromDic<ItemCfg>(1);
    ASSERT_TRUE(one);
    // The text yes is no error for a bool; it reads as false, whereas 1 in the second row and True
    // elsewhere read as true.
    EXPECT_FALSE(one->flag);
    EXPECT_EQ(one->name, "");              // none becomes the empty string
    EXPECT_TRUE(one->tags.empty());        // an empty array, not one 0
    EXPECT_EQ(one->skill, nullptr);        // a reference cell left empty keeps none
    EXPECT_EQ(one->nums, std::vector<int>{});
    auto two = store.GetConfigFromDic<ItemCfg>(2);
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->flag);
    // The single # splits into two empty pieces, hence two zeros. In 1|| the two empty pieces each
    // become an inner array holding one 0, not an empty inner array.
    EXPECT_EQ(two->tags, (std::vector<int>{0, 0}));
    EXPECT_EQ(two->grid, (std::vector<std::vector<int>>{{1}, {0}, {0}}));
}

TEST_F(StoreTest, BadCellsFailTheRow) {
    struct Case { int column; std::string cell; };
    // Columns are counted from 1 as in the messages. The cells break a number inside an array, the
    // sbyte limit of 127, the lower limit of ushort, the single character of a char, a reference,
    // a list element and the id of a level value.
    const Case cases[] = {{17, "1#x"}, {2, "128"}, {5, "-1"}, {13, "ab"}, {16, "9"}, {22, "1#a"}, {11, "@level:a"}};
    for (const Case& c : cases) {
        ConfigManager::Reset();
        ClearLog();
        std::vector<std::string> row(22, "");
        row[0] = "1";
        row[static_cast<size_t>(c.column - 1)] = c.cell;
        ConfigManager::Instance().ImportStrInfo<ItemCfg>(ItemSheet({row}));
        EXPECT_EQ(ConfigManager::Instance().GetConfigFromDic<ItemCfg>(1), nullptr) << c.cell;
        ASSERT_FALSE(Log().empty()) << c.cell;
        // For the reference in column 16 it is enough that something was logged: the skill table
        // was never imported here, and that look-up has a message of its own. For the others the
        // cell message has to come first.
        if (c.column != 16) {
            EXPECT_EQ(Log()[0], "配置表ItemCfg解析配置数据错误（第4行 , 第" + std::to_string(c.column) + "列） ： （字段名：" +
                                    ItemColumns()[static_cast<size_t>(c.column - 1)] + "）的数据\"" + c.cell +
                                    "\"的解析失败，导入id为1的配置数据失败!");
        }
    }
    // A reference to a missing row, and an enumeration name that names no member.
    ConfigManager::Reset();
    ClearLog();
    std::vector<std::string> row(22, "");
    // These are indexes from 0, so row[15] is column 16, skill, and row[14] below is column 15,
    // rarity.
    row[0] = "1";
    row[15] = "9";
    // The skill table is imported without rows, so the reference fails because id 9 is missing and
    // not because the table is unknown.
    ConfigManager::Instance().ImportStrInfo<SkillCfg>(SkillSheet({}));
    ConfigManager::Instance().ImportStrInfo<ItemCfg>(ItemSheet({row}));
    EXPECT_EQ(ConfigManager::Instance().GetConfigFromDic<ItemCfg>(1), nullptr);
    EXPECT_NE(std::find(Log().begin(), Log().end(), "引用的Config类型SkillCfg的id（9）不存在，返回空值"), Log().end());
    ConfigManager::Reset();
    ClearLog();
    row[15] = "";
    row[14] = "Legendary";
    ConfigManager::Instance().ImportStrInfo<ItemCfg>(ItemSheet({row}));
    EXPECT_EQ(ConfigManager::Instance().GetConfigFromDic<ItemCfg>(1), nullptr);
    ASSERT_EQ(Log().size(), 1u);
    // An unknown enumeration name takes the general parse error, which names the row but neither
    // line nor column, unlike a number that cannot be read.
    EXPECT_EQ(Log()[0].rfind("ItemCfg id: 1 parse error! Because ", 0), 0u);
}

// Shows how a level cell is computed and how rows are cached per extension. The value is FirstItem
// + Tolerance * (level - 1) plus the entry of ExtendArray at level - 1, where levels beyond the
// array use its last entry.
TEST_F(StoreTest, LevelValuesPerExtension) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<ConfigLevelVar>(Sheet({{"long", "string", "double", "double", "double[]"},
                                               {"c"},
                                               {"id", "Name", "FirstItem", "Tolerance", "ExtendArray"},
                                               {"12", "atk", "10", "2", "0#1#5"},
                                               {"13", "def", "7", "1", ""}}));
    store.ImportStrInfo<UnitCfg>(Sheet({{"long", "double"}, {"c"}, {"id", "attack"}, {"1", "@level:12"}, {"2", "@-level:12"},
                                        {"3", "@level:13"}, {"4", "@level:99"}}));
    auto lv = [](std::vector<int> l) { return std::make_shared<LevelVaryingExtension>(std::move(l)); };
    struct Case { std::vector<int> level; double value; };
    // With 10, 2 and 0#1#5, level 2 gives 10 + 2 + 1 = 13 and level 3 gives 10 + 4 + 5 = 19. Level
    // 10 is past the array and takes the last entry: 10 + 18 + 5 = 33. Level 0 gives the same 10
    // as level 1.
    for (Case c : {Case{{1}, 10}, Case{{2}, 13}, Case{{3}, 19}, Case{{10}, 33}, Case{{0}, 10}}) {
        auto row = store.GetConfigFromDic<UnitCfg>(1, lv(c.level));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->attack, c.value) << c.level[0];
        EXPECT_TRUE(row->ex->Equals(*lv(c.level)));
    }
    EXPECT_EQ(store.GetConfigFromDic<UnitCfg>(1)->attack, 10);
    // The minus in @-level:12 negates the finished value, so 13 at level 2 becomes -13.
    EXPECT_EQ(store.GetConfigFromDic<UnitCfg>(2, lv({2}))->attack, -13);
    EXPECT_EQ(store.GetConfigFromDic<UnitCfg>(3, lv({1}))->attack, 7);   // empty ExtendArray keeps its one 0
    auto a = store.GetConfigFromDic<UnitCfg>(1, lv({3}));
    // A new extension object with equal levels finds the cached row, so the cache compares
    // contents, not pointers.
    EXPECT_EQ(store.GetConfigFromDic<UnitCfg>(1, lv({3})), a);
    // The levels {3, 1} and {3} are different keys and give two instances, yet attack is 19 in
    // both, because this cell depends on the first level alone.
    auto b = store.GetConfigFromDic<UnitCfg>(1, lv({3, 1}));
    EXPECT_NE(b, a);
    EXPECT_EQ(b->attack, a->attack);
    EXPECT_NE(store.GetConfigFromDic<UnitCfg>(1, lv({2})), a);
    ClearLog();
    EXPECT_EQ(store.GetConfigFromDic<UnitCfg>(4), nullptr);   // a missing level row fails the cell
    EXPECT_FALSE(Log().empty());

    ConfigLevelVar direct;
    direct.FirstItem = 10;
    direct.Tolerance = 2;
    direct.ExtendArray = {0, 1, 5};
    EXPECT_EQ(direct.GetValue(0, {4}), 10 + 6 + 5);
    EXPECT_EQ(direct.GetValue(nullptr), 10);
    direct.ExtendArray.clear();
    // Neither an empty ExtendArray nor an empty level list is an error; what remains is FirstItem.
    EXPECT_EQ(direct.GetValue(lv({}) ), 10);
}

// A refresh writes into the existing row objects, so pointers taken earlier see the new values.
// Both the plain instance and the one for level 4 are updated.
TEST_F(StoreTest, RefreshUpdatesRowsAlreadyHandedOut) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a"}, {"2", "20", ""}}));
    auto one = store.GetConfigFromDic<SkillCfg>(1);
    auto oneAtLevel = store.GetConfigFromDic<SkillCfg>(1, std::make_shared<LevelVaryingExtension>(std::vector<int>{4}));
    // Row 2 may vanish from the new text because it was never looked up. Row 1 was, so the last
    // import of this test, which lacks it, throws.
    store.RefreshStrInfo<SkillCfg>(SkillSheet({{"1", "15", "b"}, {"3", "30", ""}}));
    EXPECT_EQ(one->power, 15);
    EXPECT_EQ(one->icon, "b");
    EXPECT_EQ(one->Assets(), (std::set<std::string>{"a"}));   // the asset set is kept
    EXPECT_EQ(oneAtLevel->power, 15);
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1), one);
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(3)->power, 30);
    EXPECT_FALSE(store.Contains<SkillCfg>(2));
    // Dropping a row that was handed out fails to the caller.
    EXPECT_THROW(store.RefreshStrInfo<SkillCfg>(SkillSheet({{"3", "31", ""}})), std::exception);
}

// In the two-parameter calls the first type names the table and the second the class its rows are
// built as. Ids are shared across the whole table, whichever file they come from.
TEST_F(StoreTest, SubclassFileJoinsItsBaseTable) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<BuildingCfg>(Sheet({{"long", "int"}, {"c"}, {"id", "size"}, {"1", "3"}, {"2", "4"}}));
    store.ImportStrInfo<BuildingCfg, TowerCfg>(
        Sheet({{"long", "int", "int"}, {"c"}, {"id", "size", "range"}, {"10", "1", "7"}, {"2", "1", "1"}}));
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "配置表TowerCfg导入配置数据id错误（第5行 , 第1列） ： 数据id（2）已导入，导入此配置数据失败!已导入的配置类型："}));
    auto tower = std::dynamic_pointer_cast<TowerCfg>(store.GetConfigFromDic<BuildingCfg>(10));
    ASSERT_TRUE(tower);
    EXPECT_EQ(tower->range, 7);
    EXPECT_EQ(store.GetConfigFromDic<BuildingCfg>(2)->size, 4);
    auto all = store.GetConfigDic<BuildingCfg>();
    ASSERT_TRUE(all);
    // Rows 1 and 2 come from the base file and row 10 from the subclass file.
    EXPECT_EQ(all->size(), 3u);

    // Refreshing the subclass rows updates the tower handed out.
    store.RefreshStrInfo<BuildingCfg, TowerCfg>(Sheet({{"long", "int", "int"}, {"c"}, {"id", "size", "range"}, {"10", "2", "9"}}));
    EXPECT_EQ(tower->range, 9);
    EXPECT_EQ(tower->size, 2);
    // Refreshing with the subclass replaces just the rows of that class; building 1 is not in the
    // new text and still keeps its value.
    EXPECT_EQ(store.GetConfigFromDic<BuildingCfg>(1)->size, 3);
}

// Row 1 of each table references row 1 of the other, so parsing LoopA 1 leads back to itself
// before it is finished. Without detection that would recurse without end.
TEST_F(StoreTest, ReferenceCycleFailsTheLookUpInsteadOfRecursing) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<LoopA>(Sheet({{"long", "LoopB"}, {"c"}, {"id", "b"}, {"1", "1"}}));
    store.ImportStrInfo<LoopB>(Sheet({{"long", "LoopA"}, {"c"}, {"id", "a"}, {"1", "1"}}));
    EXPECT_EQ(store.GetConfigFromDic<LoopA>(1), nullptr);
    bool cycle = false;
    // The nested look-ups log failures too, so the lines are searched for the one that names the
    // outer row and the cycle, wherever it stands.
    for (const std::string& line : Log())
        cycle |= line.rfind("LoopA id: 1 parse error! Because ", 0) == 0 && line.find("cycle") != std::string::npos;
    EXPECT_TRUE(cycle);
    auto order = store.GetConfigTypePriorityArray<LoopA>();
    ASSERT_TRUE(order);
    EXPECT_EQ(*order, (std::vector<ConfigType>{RowTypeOf<LoopB>()}));   // the walk stops where the types loop
}

// Walks through listing, clearing, removing, adding and destroying. The steps build on each other:
// row 1 has to be parsed again after the clearing before it is removed.
TEST_F(StoreTest, StoreMaintenance) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", ""}, {"2", "x", ""}, {"3", "30", ""}}));
    auto all = store.GetConfigDic<SkillCfg>();
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);   // the row that fails stands as an empty slot
    // Positions follow the order of the rows in the table, so the null for row 2 keeps row 3 at
    // index 2. Callers that walk the list must expect null entries.
    EXPECT_EQ((*all)[1], nullptr);
    EXPECT_EQ((*all)[2]->power, 30);

    auto one = (*all)[0];
    // Clearing drops the parsed rows but not the raw lines, so row 1 can be built again. Holding
    // the old pointer in one keeps its address in use, which makes the comparison below reliable.
    EXPECT_FALSE(store.ClearConfigDic<SkillCfg>());
    EXPECT_FALSE(store.IsExistConfigFromDic<SkillCfg>(1));
    EXPECT_NE(store.GetConfigFromDic<SkillCfg>(1), one);   // parsed again
    EXPECT_TRUE(store.removeConfigFromDic<SkillCfg>(1));
    EXPECT_FALSE(store.removeConfigFromDic<SkillCfg>(1));

    auto made = std::make_shared<SkillCfg>();
    // The id has to be set before the row is added, as it is the key the row is filed under.
    made->id = 50;
    store.addConfigToDic(made);
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(50), made);
    ClearLog();
    store.addConfigToDic(made);
    EXPECT_EQ(Log(), (std::vector<std::string>{"类名为cfgtest.SkillCfg的配置表中已存在对应的实例！"}));

    EXPECT_EQ(store.GetConfigTypePriorityArray<SkillCfg>(), std::vector<ConfigType>{});
    auto items = store.GetConfigTypePriorityArray<ItemCfg>();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2u);   // skill and skills, not de-duplicated

    store.Destroy();
    EXPECT_NE(&ConfigManager::Instance(), &store);
    EXPECT_FALSE(ConfigManager::Instance().IsExistDic<SkillCfg>());
}

// Takes a table through text and back. Row 7 fills nearly every column and row 8 has only its id,
// so both full and missing cells make the trip.
TEST_F(StoreTest, ExportImportsBackToEqualRows) {
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a.png"}, {"2", "20", "b.png"}}));
    // 0.1 has no exact binary form, so it checks that the written text has enough digits to read
    // back the same float.
    const std::vector<std::string> row = {"7", "-3", "200", "_4", "65535", "", "4294967295", "_9", "18446744073709551615",
                                          "0.1", "_1.25", "1", "中", "剑", "Rare", "2", "1#2#3", "1|2#3", "1#2&3",
                                          "x##y", "1#2", "1#2"};
    store.ImportStrInfo<ItemCfg>(ItemSheet({row, {"8"}}));
    auto before = store.GetConfigDic<ItemCfg>();
    ASSERT_TRUE(before && (*before)[0] && (*before)[1]);
    auto text = store.ExportStrInfo<ItemCfg>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, text->find("\r\n")),
              "long\tstring\tsbyte\tbyte\tshort\tushort\tint\tuint\tlong\tulong\tfloat\tdouble\tbool\tchar\tstring\tenum\tSkillCfg\t"
              "int[]\tint[][]\tint[][][]\tstring[]\tSkillCfg[]\tintList");
    // Epic or Rare may be written by name in a table, but the export writes the number: Rare is 3,
    // followed by the skill's id 2.
    EXPECT_NE(text->find("\t3\t2\t"), std::string::npos);   // the enumeration as its number, the row as its id

    ConfigManager::Reset();
    auto& again = ConfigManager::Instance();
    again.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a.png"}, {"2", "20", "b.png"}}));
    again.ImportStrInfo<ItemCfg>(*text);
    EXPECT_TRUE(Log().empty()) << ::testing::PrintToString(Log());
    for (int64_t id : {7, 8}) {
        auto a = store.GetConfigFromDic<ItemCfg>(id);
        auto b = again.GetConfigFromDic<ItemCfg>(id);
        ASSERT_TRUE(b);
        EXPECT_EQ(ConfigUtils::FormatCell({}, {}), "");
        EXPECT_EQ(a->f, b->f);
        EXPECT_EQ(a->power, b->power);
        EXPECT_EQ(a->u64, b->u64);
        EXPECT_EQ(a->letter, b->letter);
        EXPECT_EQ(a->rarity, b->rarity);
        EXPECT_EQ(a->cube, b->cube);
        EXPECT_EQ(a->icons, b->icons);
        // The two rows come from different stores, so their skills are different objects and are
        // compared by id. Row 8 has no skill and gives -1 on both sides.
        EXPECT_EQ(a->skill ? a->skill->id : -1, b->skill ? b->skill->id : -1);
        EXPECT_EQ(a->nums, b->nums);
    }
    // Exporting the reimported table has to give the same text again, which also covers fields not
    // compared one by one above.
    EXPECT_EQ(again.ExportStrInfo<ItemCfg>(), text);
}

// ChainCfg references ItemCfg, which references SkillCfg through both skill and skills, hence
// SkillCfg twice. Read from the front, a type comes after the types it references; the starting
// type is not in the list. No import is needed, since only the field types are walked.
TEST_F(StoreTest, PriorityPutsTheMostDistantTypesFirst) {
    auto order = ConfigManager::Instance().GetConfigTypePriorityArray<ChainCfg>();
    ASSERT_TRUE(order);
    EXPECT_EQ(*order, (std::vector<ConfigType>{RowTypeOf<SkillCfg>(), RowTypeOf<SkillCfg>(), RowTypeOf<ItemCfg>()}));
    // A type that is not a row class gives nullopt, while a row class without references gives an
    // empty list.
    EXPECT_EQ(ConfigManager::Instance().GetConfigTypePriorityArray(&core::TypeOf<int>()), std::nullopt);
}

// The callback runs during the import, column by column, before any look-up. It gets the cell by
// reference, so what it writes there is what gets parsed later.
TEST_F(StoreTest, ImportCallbackSeesAndReplacesEveryCell) {
    auto& store = ConfigManager::Instance();
    std::vector<std::string> seen;
    ConfigDataCallBack callBack = [&](int64_t id, const std::string& field, std::string& cell) {
        // The cell is recorded before it is replaced, so seen shows power=10 although the row ends
        // up with 77.
        seen.push_back(std::to_string(id) + ":" + field + "=" + cell);
        if (field == "power") cell = "77";
    };
    store.ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a"}}), callBack);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:id=1", "1:power=10", "1:icon=a"}));
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(1)->power, 77);
    // With a callback, a row with more cells than the names line fails the import.
    ConfigManager::Reset();
    EXPECT_THROW(ConfigManager::Instance().ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a", "extra"}}), callBack),
                 std::exception);
    // Without one, it fails the row's look-up.
    ConfigManager::Reset();
    ClearLog();
    ConfigManager::Instance().ImportStrInfo<SkillCfg>(SkillSheet({{"1", "10", "a", "extra"}}));
    EXPECT_EQ(ConfigManager::Instance().GetConfigFromDic<SkillCfg>(1), nullptr);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].rfind("SkillCfg id: 1 parse error! Because ", 0), 0u);
}

// A row added by hand exists only as that one object. There is no raw line to build a level 2
// instance from, so the look-up fails although row 4 itself is present.
TEST_F(StoreTest, ExistenceMessagesAndBinaryFirstContains) {
    auto& store = ConfigManager::Instance();
    auto made = std::make_shared<SkillCfg>();
    made->id = 4;
    store.addConfigToDic(made);
    EXPECT_EQ(store.GetConfigFromDic<SkillCfg>(4, std::make_shared<LevelVaryingExtension>(std::vector<int>{2})), nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"带附加参数的key值Config不存在！  configName = cfgtest.SkillCfg , id = 4 , key = "
                                               "QuarnCore.LevelVaryingExtension"}));
    EXPECT_FALSE(store.IsExistConfigFromDic<SkillCfg>(4, std::make_shared<LevelVaryingExtension>(std::vector<int>{2})));
    EXPECT_TRUE(store.IsExistConfigFromDic<SkillCfg>(4));

    // Binary rows first, then a text file of the same table: Contains answers from the binary rows.
    ConfigManager::Reset();
    auto& both = ConfigManager::Instance();
    ByteBuffer f;
    f.WriteInt(1);
    // Three column names follow this 3; their order is the order of the values in the row.
    f.WriteInt(3);
    f.WriteUtf("id");
    f.WriteUtf("power");
    f.WriteUtf("icon");
    // The 13 covers one long, the int and the byte, 8 + 4 + 1. Two longs are written below, so one
    // of them is not part of this length, and the sum must change along with the values.
    f.WriteInt(8 + 4 + 1);
    f.WriteLong(1);
    f.WriteLong(1);
    f.WriteInt(3);
    f.WriteByte(0x80);
    both.ImportBinaryInfo<SkillCfg>(f.ToArray());
    both.ImportStrInfo<SkillCfg>(SkillSheet({{"2", "20", ""}}));
    EXPECT_TRUE(both.Contains<SkillCfg>(1));
    // Contains says no to row 2, yet the look-up further down finds it. Once binary rows exist, a
    // false from Contains does not prove that a text row is absent.
    EXPECT_FALSE(both.Contains<SkillCfg>(2));
    both.UsedAssetBundle = true;
    ASSERT_TRUE(both.GetConfigFromDic<SkillCfg>(1));
    EXPECT_EQ(both.GetConfigFromDic<SkillCfg>(1)->power, 3);
    // The text rows share the column names the binary file recorded first.
    ASSERT_TRUE(both.GetConfigFromDic<SkillCfg>(2));
    EXPECT_EQ(both.GetConfigFromDic<SkillCfg>(2)->power, 20);
    auto all = both.GetConfigDic<SkillCfg>();
    ASSERT_EQ(all->size(), 2u);   // binary ids first, then text ids
    EXPECT_EQ((*all)[0]->id, 1);
    EXPECT_EQ((*all)[1]->id, 2);
}

// Row i of LoopA references row i of LoopB, which references row i + 1 of LoopA. Starting at LoopA
// 1 the chain runs through 800 different rows, so the cycle check has nothing to find and a limit
// on the depth must stop it.
TEST_F(StoreTest, LongReferenceChainsFailInsteadOfExhaustingTheStack) {
    // Row i references row i + 1 of the other table, 400 rows deep.
    std::string a = "long\tLoopB\r\nc\tc\r\nid\tb\r\n", b = "long\tLoopA\r\nc\tc\r\nid\ta\r\n";
    for (int i = 1; i <= 400; ++i) {
        a += std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
        // Row 400 of LoopB has an empty cell, which ends the chain with a null reference.
        b += std::to_string(i) + "\t" + (i < 400 ? std::to_string(i + 1) : std::string()) + "\r\n";
    }
    auto& store = ConfigManager::Instance();
    store.ImportStrInfo<LoopA>(a);
    store.ImportStrInfo<LoopB>(b);
    EXPECT_EQ(store.GetConfigFromDic<LoopA>(1), nullptr);
    bool deep = false;
    for (const std::string& line : Log()) deep |= line.find("nested row references") != std::string::npos;
    EXPECT_TRUE(deep);
    // The rows near the end of the chain still build.
    ClearLog();
    // From 390 to 400 there are 11 rows in each table, 22 in total, which is within the limit. The
    // failed look-up of row 1 must not keep these rows from being built.
    auto tail = store.GetConfigFromDic<LoopA>(390);
    ASSERT_TRUE(tail);
    // The path goes from LoopA 390 to LoopB 390, on to LoopA 391 and then to LoopB 391.
    EXPECT_EQ(tail->b->a->b->id, 391);
}
