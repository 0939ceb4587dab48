/*
 * Pins down the parsing rules of the config formats: tab-separated text, binary tables, argument
 * strings and single cell values, plus the id-keyed map. The binary tests build their input with
 * Table, then read the header first, because ReadRows needs the Header that ReadHeader returns.
 * FailureOf runs the same two steps and reduces the outcome to an exception text, which is
 * compared word for word. The remaining tests call the helpers directly with small literals.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_tools.h"
#include "config/id_map.h"
#include "config/table_binary.h"
#include "config/table_text.h"
#include "net/byte_buffer.h"

using namespace QuarnCore;
using SV = std::vector<std::string_view>;

TEST(TableText, LinesAtCrLfDroppingEmptyOnes) {
    // The line holding just a tab is kept: only lines of zero length are dropped, not
    // blank-looking ones.
    EXPECT_EQ(TableText::SplitLines("a\r\n\r\nb\tc\r\n\t\r\n"), (SV{"a", "b\tc", "\t"}));
    EXPECT_EQ(TableText::SplitLines("a\nb\r\n"), (SV{"a\nb"}));   // a lone LF does not end a line
    EXPECT_TRUE(TableText::SplitLines("").empty());
    EXPECT_TRUE(TableText::SplitLines("\r\n\r\n").empty());
}

TEST(TableText, CellsAndElementsKeepEmptyPieces) {
    std::vector<std::string> cells;
    TableText::SplitCells("1\t\tx\t", cells);
    EXPECT_EQ(cells, (std::vector<std::string>{"1", "", "x", ""}));
    // The same vector is passed again and ends with one empty cell, so a call replaces the old
    // contents instead of appending. Empty text still counts as one cell.
    TableText::SplitCells("", cells);
    EXPECT_EQ(cells, (std::vector<std::string>{""}));
    EXPECT_EQ(TableText::Split("1##2", '#'), (SV{"1", "", "2"}));
    EXPECT_EQ(TableText::Split("#", '#'), (SV{"", ""}));
    EXPECT_EQ(TableText::IdText("12\tx\ty"), "12");
    EXPECT_EQ(TableText::IdText("12"), "12");
    EXPECT_EQ(TableText::FieldName("a:b:c"), "a");
    EXPECT_EQ(TableText::FieldName("name"), "name");
}

TEST(IdMap, InsertionOrderStableReferencesAndErase) {
    IdMap<int> m;
    int* first = m.Emplace(5, 50).first;
    // A thousand inserts force the map to grow, so a pointer into storage that moves its elements
    // would no longer match.
    for (int i = 0; i < 1000; ++i) m.Emplace(1000 + i, i);
    EXPECT_EQ(first, m.Find(5));   // references survive growth
    // A duplicate id is refused and the stored value stays 50; Emplace does not overwrite.
    EXPECT_FALSE(m.Emplace(5, 7).second);
    EXPECT_EQ(*m.Find(5), 50);
    EXPECT_EQ(m.begin()->id, 5);
    EXPECT_TRUE(m.Erase(5));
    EXPECT_FALSE(m.Contains(5));
    // Iteration follows insertion order, so with 5 gone the next oldest entry comes first.
    EXPECT_EQ(m.begin()->id, 1000);
    EXPECT_EQ(m.Size(), 1000u);
    // Ids 1000 to 1999 remain, half of them even. The lookups afterwards show that the survivors
    // are still found under their own ids.
    EXPECT_EQ(m.EraseIf([](const auto& e) { return e.id % 2 == 0; }), 500u);
    EXPECT_EQ(*m.Find(1001), 1);
    EXPECT_EQ(m.Find(1002), nullptr);
    m.Emplace(-1, 3);
    EXPECT_EQ(*m.Find(-1), 3);
}

namespace {

// Builds a binary table: row count, column count, the column names, then for each record a payload
// size, a 64-bit id and the payload. The size excludes the id. The row count is a separate
// argument, so a test can claim more rows than it supplies.
std::vector<uint8_t> Table(int rows, const std::vector<std::optional<std::string>>& names,
                           const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& records) {
    ByteBuffer b;
    b.WriteInt(rows);
    b.WriteInt(static_cast<int>(names.size()));
    for (const auto& n : names) b.WriteUtf(n);
    for (const auto& [id, payload] : records) {
        b.WriteInt(static_cast<int>(payload.size()));
        b.WriteLong(id);
        b.WriteBytes(payload);
    }
    return b.ToArray();
}

// Returns the exception text, or an empty string when both steps succeed. The row callback does
// nothing, since only the checks on the layout matter here.
std::string FailureOf(const std::vector<uint8_t>& bytes) {
    try {
        TableBinary::Header h = TableBinary::ReadHeader(bytes.data(), bytes.size());
        TableBinary::ReadRows(bytes.data(), bytes.size(), h, [](int64_t, size_t, size_t) {});
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(TableBinary, HeaderAndRecords) {
    // The four names cover plain, empty, null and long. Empty and null must stay distinct after
    // reading, and 127 characters is long enough to need a two-byte length prefix.
    auto bytes = Table(2, {"id", std::string(), std::nullopt, std::string(127, 'n')}, {{7, {1, 2}}, {-3, {9}}});
    TableBinary::Header h = TableBinary::ReadHeader(bytes.data(), bytes.size());
    ASSERT_EQ(h.names.size(), 4u);
    EXPECT_EQ(h.names[0], "id");
    EXPECT_EQ(h.names[1], "");
    EXPECT_EQ(h.names[2], std::nullopt);
    EXPECT_EQ(h.names[3]->size(), 127u);
    // Offset 13: 8 bytes of counts, 3 for "id" with its prefix, then one each for the empty and
    // the null name. The prefix stores the length plus one, so 127 becomes 128, or 0x80, under the
    // 0x40 marker.
    EXPECT_EQ(bytes[8 + 3 + 1 + 1], 0x40);   // the 127-byte name takes the two-byte prefix 0x4080
    EXPECT_EQ(bytes[8 + 3 + 1 + 1 + 1], 0x80);
    std::vector<std::tuple<int64_t, size_t, size_t>> rows;
    TableBinary::ReadRows(bytes.data(), bytes.size(), h, [&](int64_t id, size_t at, size_t n) { rows.emplace_back(id, at, n); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::get<0>(rows[0]), 7);
    EXPECT_EQ(std::get<2>(rows[0]), 2u);
    // The second callback argument is an offset from the start of the whole buffer, not from the
    // row, so it indexes bytes directly.
    EXPECT_EQ(bytes[std::get<1>(rows[1])], 9);
    EXPECT_EQ(std::get<0>(rows[1]), -3);

    // Eight zero bytes are a valid table with no rows and no columns.
    std::vector<uint8_t> empty(8, 0);
    EXPECT_EQ(FailureOf(empty), "");
}

TEST(TableBinary, Failures) {
    struct Case { std::vector<uint8_t> bytes; std::string text; };
    auto zeroRow = Table(1, {"a"}, {{1, {}}});
    auto shortRow = Table(1, {"a"}, {{1, {1, 2, 3}}});
    // The full table is 8 + 2 + 12 + 3 = 25 bytes. Dropping one leaves 24, and the error names the
    // offset the reader wanted, 25.
    shortRow.pop_back();
    std::vector<uint8_t> badPrefix{0, 0, 0, 0, 0, 0, 0, 1, 0x1F};
    // The four-byte prefix 0x20100002 without its 0x20 marker is 1048578; less one, that is the
    // 1048577 in the message.
    std::vector<uint8_t> overflow{0, 0, 0, 0, 0, 0, 0, 1, 0x20, 0x10, 0x00, 0x02};
    // An offset in a message is where the read would have ended. In the last case the only record
    // ends at 8 + 13 = 21, and the missing second row needs 12 more bytes for its size and id,
    // giving 33.
    const Case cases[] = {
        {{0, 0, 0}, "QuarnCore.ConfigManager setOffset, invalid offset:8"},
        {badPrefix, "QuarnCore.ConfigManager readLength, invalid number:31"},
        {overflow, "QuarnCore.ConfigManager readUTF, data overflow:1048577"},
        {zeroRow, "QuarnCore.ConfigManager readRow, invalid size:0"},
        {shortRow, "QuarnCore.ConfigManager setOffset, invalid offset:" + std::to_string(shortRow.size() + 1)},
        {Table(2, {}, {{1, {1}}}), "QuarnCore.ConfigManager setOffset, invalid offset:" + std::to_string(8 + 13 + 12)},
    };
    for (const Case& c : cases) EXPECT_EQ(FailureOf(c.bytes), c.text);
}

TEST(ConfigTools, ArgumentStrings) {
    auto d = ConfigTools::getDic(std::string("a:1|b:2"));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (ConfigTools::Dic{{"a", "1"}, {"b", "2"}}));
    // Pieces after the second are ignored, so "a:1:9" gives 1, and an empty value is allowed. A
    // missing colon or a repeated key throws.
    EXPECT_EQ(ConfigTools::getDic(std::string("a:1:9|b:")), (ConfigTools::Dic{{"a", "1"}, {"b", ""}}));
    EXPECT_THROW(ConfigTools::getDic(std::string("a:1|b")), std::exception);
    EXPECT_THROW(ConfigTools::getDic(std::string("a:1|a:2")), std::exception);
    // Empty and null input both give no dictionary, which is different from an empty one.
    EXPECT_EQ(ConfigTools::getDic(std::string()), std::nullopt);
    EXPECT_EQ(ConfigTools::getDic(std::nullopt), std::nullopt);

    auto ar = ConfigTools::getDicAr(std::string("a:1+2+3|b:+"));
    EXPECT_EQ(*ar, (ConfigTools::DicAr{{"a", {"1", "2", "3"}}, {"b", {"", ""}}}));
    auto sar = ConfigTools::getSDicAr(std::string("a:1+2+3"));
    // The two list variants differ in separator: getDicAr splits values at '+', getSDicAr at '~',
    // so a '+' here stays inside the single value.
    EXPECT_EQ(*sar, (ConfigTools::DicAr{{"a", {"1+2+3"}}}));
    EXPECT_EQ(*ConfigTools::getSDicAr(std::string("a:1~2")), (ConfigTools::DicAr{{"a", {"1", "2"}}}));
    EXPECT_THROW(ConfigTools::getDicAr(std::string("x")), std::exception);
}

#include "config/cell_text.h"

TEST(CellText, Integers) {
    struct Case { const char* text; std::optional<int64_t> v; };
    // One sign and surrounding spaces are accepted. The last two entries sit at the limits:
    // 2147483648 is one above INT32_MAX and fails, while -2147483648 equals INT32_MIN and passes.
    const Case cases[] = {{"12", 12}, {"-12", -12}, {"+7", 7}, {" 3 ", 3}, {"", std::nullopt}, {"1.0", std::nullopt},
                          {"+-1", std::nullopt}, {"x", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483648", -2147483648LL}};
    for (const Case& c : cases) EXPECT_EQ(CellText::ParseSigned(c.text, INT32_MIN, INT32_MAX), c.v) << c.text;
    EXPECT_EQ(CellText::ParseUnsigned("255", 255), 255u);
    EXPECT_EQ(CellText::ParseUnsigned("256", 255), std::nullopt);
    EXPECT_EQ(CellText::ParseUnsigned("-1", 255), std::nullopt);
    EXPECT_EQ(CellText::ParseUnsigned("18446744073709551615", UINT64_MAX), UINT64_MAX);
    // Each underscore becomes a minus sign, which lets "_5" be read as -5.
    EXPECT_EQ(CellText::Underscores("_5_"), "-5-");
    EXPECT_EQ(CellText::ParseSigned(CellText::Underscores("_5"), INT64_MIN, INT64_MAX), -5);
}

TEST(CellText, RealsBoolsChars) {
    EXPECT_EQ(CellText::ParseDouble("1.5"), 1.5);
    EXPECT_EQ(CellText::ParseDouble("-2e3"), -2000.0);
    EXPECT_EQ(CellText::ParseDouble(".25"), 0.25);
    EXPECT_EQ(CellText::ParseDouble("@level:3"), std::nullopt);
    EXPECT_EQ(CellText::ParseDouble("1,5"), std::nullopt);
    EXPECT_EQ(CellText::ParseFloat("0.1"), 0.1f);
    // Formatting must keep enough digits for parsing to return the identical value; the infinity
    // below makes the same round trip.
    EXPECT_EQ(CellText::ParseDouble(CellText::FormatDouble(0.1)), 0.1);
    EXPECT_EQ(CellText::ParseFloat(CellText::FormatFloat(0.1f)), 0.1f);
    EXPECT_EQ(CellText::FormatDouble(3.0), "3");
    EXPECT_EQ(CellText::ParseDouble(CellText::FormatDouble(-1.0 / 0.0)), -1.0 / 0.0);
    for (const char* t : {"TRUE", "True", "true", "1"}) EXPECT_TRUE(CellText::ParseBool(t)) << t;
    // Anything but the accepted spellings is false, not an error. Unlike for integers, a leading
    // space is not skipped.
    for (const char* t : {"yes", "0", "", "2", " true"}) EXPECT_FALSE(CellText::ParseBool(t)) << t;
    EXPECT_EQ(CellText::ParseChar("a"), u'a');
    // The limit is one UTF-16 unit, not one byte: this character takes three bytes in UTF-8 and
    // still parses.
    EXPECT_EQ(CellText::ParseChar("中"), u'中');
    EXPECT_EQ(CellText::ParseChar("ab"), std::nullopt);
    EXPECT_EQ(CellText::ParseChar("😀"), std::nullopt);   // two UTF-16 units
    EXPECT_EQ(CellText::FormatChar(u'中'), "中");
}
