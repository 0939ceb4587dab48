/*
 * Exercises the two forms in which file checksums are kept: a text list with one "md5|path|size"
 * line per entry, and a table object that stores parallel arrays for JSON. The list tests go from
 * parsing and writing to look-ups and totals, which have to follow later changes to the entries.
 * The table tests move data between the arrays and the dictionaries: LoadData builds dictionaries
 * from arrays, SaveData and SaveABData write them back. Failure cases check both the exception
 * type and the state left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/failures.h"
#include "hotfix_build/list_settings.h"
#include "launch/tools/all_file_md5.h"

namespace fs = std::filesystem;
using HotfixBuild::ListSettings;

namespace {

TEST(ListSettingsTest, ParsesLinesAndWritesThemBack) {
    ListSettings l("patch");
    // Lines of blanks are skipped, spaces and a plus sign around the size are accepted, and a
    // fourth field is dropped.
    l.Parse("aa|ui/main.ab|120\r\n\n   \nbb|lua/a.bytes| +7 \ncc|x|-3|extra\n");
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.List()[0]->fileMd5, "aa");
    EXPECT_EQ(l.List()[0]->path, "ui/main.ab");
    EXPECT_EQ(l.List()[0]->fileSize, 120);  // the carriage return is harmless
    EXPECT_EQ(l.List()[1]->fileSize, 7);
    EXPECT_EQ(l.List()[2]->fileSize, -3);  // counts negatively
    // 120 + 7 − 3 = 124.
    EXPECT_EQ(l.FileTotalSize(), 124);
    EXPECT_EQ(l.ToString(), "aa|ui/main.ab|120\nbb|lua/a.bytes|7\ncc|x|-3\n");

    ListSettings again("k");
    // The written text is already in normal form, so parsing and writing it again must not change
    // it.
    again.Parse(l.ToString());
    EXPECT_EQ(again.ToString(), l.ToString());
    EXPECT_EQ(ListSettings("empty").ToString(), "");
}

TEST(ListSettingsTest, BadLinesStopTheParseKeepingEarlierEntries) {
    const struct {
        const char* text;
        bool overflow;
    } bad[] = {{"aa|p|1\nbb|only-two\ncc|q|2\n", false},
               {"aa|p|1\nbb|q|1.5\n", false},
               {"aa|p|1\nbb|q|\n", false},
               {"aa|p|1\nbb|q|99999999999999999999\n", true}};
    // In each case a good line comes before the broken one. The entry added beforehand is gone
    // after the failure, so Parse replaces the old content instead of adding to it, and it is not
    // restored.
    for (const auto& c : bad) {
        ListSettings l("k");
        l.Add("old", "old", 1);
        // A size of twenty nines is a well-formed number that exceeds 64 bits, so it is told apart
        // from text that is no number.
        if (c.overflow) EXPECT_THROW(l.Parse(c.text), core::OverflowException) << c.text;
        else EXPECT_THROW(l.Parse(c.text), core::FormatException) << c.text;
        ASSERT_EQ(l.Count(), 1) << c.text;
        EXPECT_EQ(l.List()[0]->fileMd5, "aa");
    }
}

TEST(ListSettingsTest, LookUpsTotalsAndRemovalFollowTheEntries) {
    ListSettings l("k");
    l.Parse("m1|a|10\nm2|b|20\nm3|a|30\n");
    EXPECT_EQ(l.GetMd5("a"), "m3");  // the later entry wins
    EXPECT_TRUE(l.IsContentPath("b"));
    EXPECT_EQ(l.GetMd5("zz"), std::nullopt);
    EXPECT_FALSE(l.IsContentPath("zz"));
    // A repeated path is listed once per entry, in entry order, although the look-up knows just
    // one value for it.
    EXPECT_EQ(l.ToPathArray(), (std::vector<std::string>{"a", "b", "a"}));
    EXPECT_EQ(l.FileTotalSize(), 60);

    // An equal entry that is another object removes nothing.
    l.RemoveEntry(std::make_shared<ListSettings::Entry>("m3", "a", 30));
    EXPECT_EQ(l.Count(), 3);
    // A copy of the shared pointer: RemoveEntry compares identity, so it needs the very object in
    // the list.
    const auto last = l.List()[2];
    l.RemoveEntry(last);
    EXPECT_EQ(l.Count(), 2);
    // The cached table and total answer for the entries as they are now.
    EXPECT_EQ(l.GetMd5("a"), "m1");
    // 10 + 20, as m3 with its 30 is gone; the look-up for "a" falls back to the first entry.
    EXPECT_EQ(l.FileTotalSize(), 30);
    l.Add("m4", "c", 5);
    EXPECT_TRUE(l.IsContentPath("c"));
    EXPECT_EQ(l.FileTotalSize(), 35);

    l.Add("big", "d", INT64_MAX);
    // Adding the entry succeeds; the sum 35 + INT64_MAX is what raises the error instead of
    // wrapping round.
    EXPECT_THROW(l.FileTotalSize(), core::OverflowException);
}

TEST(ListSettingsTest, ParseFileReadsUtf8AndReportsMissingFiles) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qn_list_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "list.txt").string();
    // The byte order mark is a separate literal because the following "d4" would otherwise be read
    // as part of the last hex escape. The temporary stream is closed at the end of the statement,
    // so the file is complete before it is parsed.
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF" << "d41d|资源/界面.ab|3\n";
    ListSettings l("k");
    l.ParseFile(file);
    EXPECT_EQ(l.FilePath(), file);
    ASSERT_EQ(l.Count(), 1);
    // The mark must not stick to the first field.
    EXPECT_EQ(l.List()[0]->fileMd5, "d41d");
    EXPECT_EQ(l.List()[0]->path, "资源/界面.ab");

    ListSettings missing("k");
    EXPECT_THROW(missing.ParseFile((dir / "none.txt").string()), core::IOException);
    // The path is recorded even when reading fails.
    EXPECT_EQ(missing.FilePath(), (dir / "none.txt").string());
    fs::remove_all(dir);
}

TEST(AllFileMd5Test, SavesAndLoadsTheTablesAsParallelArrays) {
    AllFileMD5 a;
    a.SaveData();  // no table yet: nothing changes
    EXPECT_TRUE(a.Paths.empty());
    a.MD5Dic.emplace();
    a.MD5Dic->Add("b.txt", "22");
    a.MD5Dic->Add("a.txt", "11");
    a.SaveData();
    EXPECT_EQ(a.Paths, (std::vector<std::string>{"b.txt", "a.txt"}));  // insertion order
    EXPECT_EQ(a.Md5s, (std::vector<std::string>{"22", "11"}));
    a.MD5Dic.emplace();  // an empty table leaves the arrays as they were
    a.SaveData();
    EXPECT_EQ(a.Paths.size(), 2u);

    AllFileMD5 b;
    ASSERT_TRUE(b.FromJson(R"({"Paths":["x","y"],"Md5s":["1","2"],"ABPaths":["ui.ab"],"ABMd5s":["9"]})"));
    b.LoadData();
    ASSERT_TRUE(b.MD5Dic && b.ABMD5Dic);
    EXPECT_EQ(*b.MD5Dic->Find("y"), "2");
    EXPECT_EQ(*b.ABMD5Dic->Find("ui.ab"), "9");
    // Set adds the missing key at the end, so the saved arrays keep the loaded order with the new
    // pair last.
    b.ABMD5Dic->Set("new.ab", "7");
    b.SaveABData();
    EXPECT_EQ(b.ABPaths, (std::vector<std::string>{"ui.ab", "new.ab"}));
    // Refused are a number where a string belongs and, below, a top level that is no object.
    EXPECT_FALSE(b.FromJson(R"({"Paths":[1]})"));
    EXPECT_FALSE(b.FromJson("[]"));
}

TEST(AllFileMd5Test, LoadDataRefusesDuplicateAndUnpairedPaths) {
    AllFileMD5 a;
    a.Paths = {"p", "q", "p"};
    a.Md5s = {"1", "2", "3"};
    // The third pair repeats "p" and throws after the first two have been stored, so a table is
    // left behind.
    EXPECT_THROW(a.LoadData(), core::ArgumentException);
    ASSERT_TRUE(a.MD5Dic);
    EXPECT_EQ(a.MD5Dic->size(), 2u);  // the pairs before the repeated path

    AllFileMD5 b;
    b.Paths = {"p", "q"};
    b.Md5s = {"1"};
    // The lengths are compared before a table is created, unlike the repeated path above, which
    // shows up during filling.
    EXPECT_THROW(b.LoadData(), core::FormatException);
    EXPECT_FALSE(b.MD5Dic);  // nothing changed

    // The bundle table loads also when the file table is empty.
    AllFileMD5 c;
    c.ABPaths = {"a.ab"};
    c.ABMd5s = {"5"};
    c.LoadData();
    ASSERT_TRUE(c.MD5Dic && c.ABMD5Dic);
    EXPECT_TRUE(c.MD5Dic->empty());
    EXPECT_EQ(*c.ABMD5Dic->Find("a.ab"), "5");
}

}  // namespace
