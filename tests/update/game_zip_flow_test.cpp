// The resource-zip flow against real peers: the info reply from the SDK peer, the archive list and
// the archives from nginx under "<cdn>/<app>/<zip>/GameRes/", unpacked in the patch directory;
// driven through the update handler as the facade drives it.
#include "sdk/core/kest_sdk.h"
#include "tests/update/update_flow_fixture.h"
#include "update/game_zip_cache.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"
#include "update/update_keys.h"

namespace update_flow_test {
namespace {

// Every test publishes archives first, then runs the info step and then the download step. The
// text served last is kept in `list` because the flow stores its MD5, and the tests compute the
// expected record from the same text.
class ZipFlowTest : public UpdateFlowTest {
protected:
    const std::string aZip = ZipOf({{"res/a1.txt", "A1"}, {"a2.txt", "A2"}});
    const std::string bZip = ZipOf({{"res/b1.txt", "B1"}});
    std::string list;  // the last published archive list

    // Serves the archives and a fresh list for one app version. The folder "z1" must match the zip
    // version that Info() asks for. `extraLines` goes into the list as it stands, with no archive
    // put behind it, so a test can add broken lines.
    void Publish(const std::vector<std::pair<std::string, std::string>>& archives, const std::string& app = "1.0.0",
                 const std::string& tag = "v", const std::string& extraLines = "") {
        // Starting from empty makes a second call replace the list. Without this, Md5(list) would
        // cover old lines as well.
        list.clear();
        for (const auto& [name, bytes] : archives) {
            nginx.Put("cdn/" + app + "/z1/GameRes/" + name, bytes);
            list += Line4(name, bytes, "", tag);
        }
        list += extraLines;
        nginx.Put("cdn/" + app + "/z1/GameRes/list.settings", list);
    }
    void PublishAB(const std::string& app = "1.0.0", const std::string& tag = "v") {
        Publish({{"a.zip", aZip}, {"b.zip", bZip}}, app, tag);
    }
    // Sums the sizes of the archives themselves, not of the files unpacked from them, because that
    // is what totalSize reports.
    int64_t AB() const { return int64_t(aZip.size() + bZip.size()); }
    void Info() { Handler().GetGameResUpdataInfo(HotUrl(), "z1"); }
    // The record is the list's MD5 followed by "|name" for each unpacked archive. The default
    // "absent" tells a key that was never written from one holding an empty string.
    std::string Record() { return KestPrefs::Instance().GetString(UpdateKeys::kDecompressedFiles, "absent"); }
    // The info step, which must report 1801.
    void InfoOk() {
        // The wait also ends on the failure codes, so a failed step shows up as a wrong code with
        // its text. A failed ASSERT leaves this helper but not the test that called it.
        Info();
        ASSERT_TRUE(RunUntil({1801, 1802, 1803}));
        ASSERT_EQ(Last().code, 1801) << Last().ToString();
    }
    // The download step up to its unpack report; the codes from its start.
    std::vector<int> Start() {
        // Taken before the call because the step can report before it returns, as it does with
        // 1903 when there was no info step. An index taken afterwards would miss those reports.
        const std::size_t from = events.got.size();
        Handler().StartDownloadGameRes();
        // EXPECT rather than ASSERT, since a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(RunUntilFrom(from, {2101, 2103, 1903}, 30));
        return CodesFrom(from);
    }
    // One whole run of the flow, every archive fetched and unpacked.
    void FullRun() {
        InfoOk();
        std::vector<int> codes = Start();
        // Guards the next line: back() on an empty vector is undefined.
        ASSERT_FALSE(codes.empty());
        ASSERT_EQ(codes.back(), 2101) << Last().ToString();
    }
    // Searches from index `from`, so a test can leave out reports of earlier steps. Gives nullptr
    // when no report has the code. The pointer refers into events.got, so use it before the flow
    // runs on.
    const KestSpace::KestResult* FirstOf(int code, std::size_t from = 0) const {
        for (std::size_t i = from; i < events.got.size(); ++i)
            if (events.got[i].code == code) return &events.got[i];
        return nullptr;
    }
};

TEST_F(ZipFlowTest, FreshDeviceClearsDownloadsUnpacksAndASecondRunOnlyReports) {
    // Files of the patch flows in the shared directory: a fresh device has no "kest-local-version".
    Spit(Patch("from-patch-flow.txt"), "p");
    // File and record are planted together so the checks below can show that the info step removes
    // the file but leaves its row in the database.
    KestHotUpdateDBUtl::Instance().Insert("from-patch-flow.txt", Md5("p"), 1, "");
    PublishAB();
    InfoOk();
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"totalSize", AB()}, {"totalCount", 2}}).dump());
    EXPECT_FALSE(fs::exists(Patch("from-patch-flow.txt")));
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().HasName("from-patch-flow.txt")) << "records stay";
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalVersion, ""), "1.0.0");
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kZipListMd5, ""), Md5(list));
    // No names follow the MD5 yet, because nothing has been unpacked at this point.
    EXPECT_EQ(Record(), Md5(list));
    EXPECT_TRUE(LogHas("GameZipCache version not same，delete all patch file "));

    const std::size_t from = events.got.size();
    const std::vector<int> codes = Start();
    ASSERT_EQ(codes.back(), 2101) << Last().ToString();
    // Progress, then the download's end, then the unpacking.
    const auto at = [&](int code) { return std::find(codes.begin(), codes.end(), code) - codes.begin(); };
    // `at` gives the index of a code's first report, so repeated progress does no harm: 1902,
    // 1902, 1901, 2102, 2101 gives 0 < 2 < 3.
    EXPECT_LT(at(1902), at(1901));
    EXPECT_LT(at(1901), at(2102));
    EXPECT_EQ(FirstOf(1901, from)->DataText(), Json({{"path", Patch()}}).dump());
    EXPECT_EQ(FirstOf(2102, from)->DataText(), "START_UNZIP");
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}}).dump());
    EXPECT_EQ(Slurp(Patch("res/a1.txt")), "A1");
    EXPECT_EQ(Slurp(Patch("a2.txt")), "A2");
    EXPECT_EQ(Slurp(Patch("res/b1.txt")), "B1");
    EXPECT_EQ(Slurp(Patch("a.zip")), aZip) << "archives stay";
    EXPECT_EQ(Record(), Md5(list) + "|a.zip|b.zip");

    // Every archive present and recorded: nothing to do, nothing fetched.
    const std::size_t fetched = Fetches("/cdn/1.0.0/z1/GameRes/a.zip");
    InfoOk();
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"totalSize", 0}, {"totalCount", 0}}).dump());
    // Drops the first run's log lines, so the message looked for below must come from this second
    // run.
    engine::Console::Clear();
    const std::vector<int> again = Start();
    // The whole sequence is checked: with nothing to download there is no 1902, yet the unpack
    // step still reports its start and its end.
    EXPECT_EQ(again, (std::vector<int>{1901, 2102, 2101}));
    EXPECT_TRUE(LogHas("没有文件需要解压"));
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}}).dump());
    EXPECT_EQ(Fetches("/cdn/1.0.0/z1/GameRes/a.zip"), fetched);
    EXPECT_EQ(KestSpace::KestSDK::GetGameResCacheDir(), Patch());
}

TEST_F(ZipFlowTest, AppUpdateEmptiesThePatchDirectoryButKeepsThePatchRecords) {
    PublishAB();
    FullRun();
    Spit(Patch("patched.txt"), "p");
    KestHotUpdateDBUtl::Instance().Insert("patched.txt", Md5("p"), 1, "");
    // The first run stored "1.0.0" as the local version, and this mismatch is what makes the next
    // info step empty the directory. The app version is also part of the CDN path, so the archives
    // are published again under it.
    engine::Application::SetVersion("1.0.1");
    PublishAB("1.0.1");
    ResetFlows();
    Handler().RegisterFlowListeners();
    InfoOk();
    EXPECT_FALSE(fs::exists(Patch("patched.txt")));
    EXPECT_FALSE(fs::exists(Patch("res/a1.txt")));
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().HasName("patched.txt"));
    EXPECT_EQ(LastJson()["totalCount"], 2);
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalVersion, ""), "1.0.1");
    // Archives and tag are unchanged, so the list has the same text and MD5 as before. The names
    // are gone from the record because of the new app version, not because of a new list.
    EXPECT_EQ(Record(), Md5(list)) << "the record starts again";
    const std::vector<int> codes = Start();
    EXPECT_EQ(codes.back(), 2101);
    EXPECT_EQ(Slurp(Patch("res/a1.txt")), "A1");
}

TEST_F(ZipFlowTest, ArchivesWaitingToBeUnpackedMakeTheTotalSize) {
    struct Case {
        const char* what;
        std::string tag;        // field 0 of the list's lines: another tag is another list
        bool foreign;           // an archive of another flow lies in the patch directory
        std::string unpacked;   // what the run unpacks
        std::string record;     // the record's names after the run
    };
    // With tag "w" the list's MD5 changes while the archives stay the same, so both are unpacked
    // again without a fetch. In the second case the list is unchanged, and the extra archive
    // counts as waiting because the record does not name it.
    const std::vector<Case> cases = {
        {"the list changed", "w", false, "a2.txt", "|a.zip|b.zip"},
        {"an archive of another flow", "v", true, "listsetting", "|a.zip|b.zip|listsetting.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own first run, so the preferences and files left by the one before
        // are removed.
        KestPrefs::Instance().DeleteAll();
        fs::remove_all(Patch());
        ResetFlows();
        Handler().RegisterFlowListeners();
        PublishAB("1.0.0", "v");
        FullRun();
        const std::string firstMd5 = Md5(list);
        // The next run of the process.
        ResetFlows();
        Handler().RegisterFlowListeners();
        // With a2.txt gone, its return proves that a.zip was unpacked again. In the second case
        // "listsetting" does not exist yet, and removing a missing file is no error.
        fs::remove(Patch(c.unpacked));
        if (c.foreign) Spit(Patch("listsetting.zip"), ZipOf({{"listsetting", "m|x|1\n"}}));
        PublishAB("1.0.0", c.tag);
        const std::size_t fetched = Fetches("/cdn/1.0.0/z1/GameRes/a.zip");
        InfoOk();
        // Nothing to fetch, but archives wait: the size of every listed archive, count 0.
        EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"totalSize", AB()}, {"totalCount", 0}}).dump());
        // An MD5 in hex is 32 characters long, so this is the part before the first "|". It
        // follows a changed list already in the info step, before anything is unpacked.
        EXPECT_EQ(Record().substr(0, 32), c.foreign ? firstMd5 : Md5(list));
        const std::vector<int> codes = Start();
        EXPECT_EQ(codes.back(), 2101) << Last().ToString();
        EXPECT_TRUE(fs::exists(Patch(c.unpacked)));
        EXPECT_EQ(Record(), Md5(list) + c.record);
        EXPECT_EQ(Fetches("/cdn/1.0.0/z1/GameRes/a.zip"), fetched);
    }
}

TEST_F(ZipFlowTest, BadLinesAndABadArchive) {
    // Starts with the signature of a zip entry, but no archive structure follows. Its list line is
    // built from these same bytes, so the download succeeds and the failure comes from unpacking.
    const std::string bad = "PK\x03\x04 not an archive at all";
    Publish({{"a.zip", aZip}, {"bad.zip", bad}}, "1.0.0", "v", Md5(bZip) + "|b.zip|" + std::to_string(bZip.size()) + "\n" +
                                                                  Line4("../../escape.zip", bZip));
    InfoOk();
    EXPECT_TRUE(LogHas("list.settings 解析出错"));
    EXPECT_TRUE(LogHas("leaves the folder"));
    EXPECT_EQ(LastJson()["totalCount"], 2) << "the three-field line and the escaping name are skipped";
    const std::string before = Record();
    const std::vector<int> codes = Start();
    ASSERT_EQ(codes.back(), 2103) << Last().ToString();
    EXPECT_EQ(Last().errRes, KestSpace::Error(5000, "GAME_ZIP_UPDATE_FAILED"));
    EXPECT_EQ(Last().DataText(), "解压文件出错！");
    EXPECT_EQ(Record().find("bad.zip"), std::string::npos);
    // rfind with position 0 can match only at the start, so this checks that the old record is
    // still a prefix of the new one.
    EXPECT_EQ(Record().rfind(before, 0), 0u) << "no record is lost";
    EXPECT_FALSE(fs::exists(dir / "escape.zip"));
    EXPECT_FALSE(fs::exists(persistent / "escape.zip"));
}

TEST_F(ZipFlowTest, InfoAndDownloadStepFailures) {
    PublishAB();
    Handler().StartDownloadGameRes();
    // Checked without running the loop, because this refusal is reported during the call itself.
    EXPECT_EQ(Last().code, 1903);
    EXPECT_EQ(Last().DataText(), GameZipSDK::kNoInfo);
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int code;
        std::string data;
    };
    // An empty CDN array is a success with nothing to do, while a missing key fails the info step
    // with 1802 and an unreachable list gives 1803. Empty `data` means the text is not compared.
    const std::vector<Case> cases = {
        {"no CDN", [](Json& d) { d["hot_update_url"] = Json::array(); }, 1801, R"({"path":")" + Patch() + R"(","totalSize":0,"totalCount":0})"},
        {"no CDN key", [](Json& d) { d.erase("hot_update_url"); }, 1802, "GET_GAME_ZIP_UPDATE_INFO_FAILED"},
        {"no list there", [this](Json& d) { d["hot_update_url"] = Json::array({nginx.Url("/nowhere")}); }, 1803, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left in the cache, so each outcome comes from its own reply.
        GameZipCache::GetInstance().Reset();
        const Json saved = info;
        c.change(info);
        Info();
        ASSERT_TRUE(RunUntil({1801, 1802, 1803}));
        info = saved;
        EXPECT_EQ(Last().code, c.code) << Last().ToString();
        if (!c.data.empty()) {
            EXPECT_EQ(Last().DataText(), c.data);
        }
    }
    // A folder where an archive should be: the list step fails naming it.
    GameZipCache::GetInstance().Reset();
    // The inner folder keeps "a.zip" from being empty, so a plain remove of that path can't clear
    // it away.
    fs::create_directories(Patch("a.zip/inner"));
    // Matches the running app version. Otherwise the info step would take this for a fresh device
    // and empty the patch directory, and the folder with it, before looking at the archives.
    KestPrefs::Instance().SetString(UpdateKeys::kLocalVersion, "1.0.0");
    Info();
    ASSERT_TRUE(RunUntil({1801, 1802, 1803}));
    ASSERT_EQ(Last().code, 1802) << Last().ToString();
    EXPECT_NE(Last().DataText().find(Patch("a.zip")), std::string::npos) << Last().DataText();
    EXPECT_TRUE(LogHas("get GameRes info failed "));
    // The download step works the archives out again: the same failure, as 1903.
    Handler().StartDownloadGameRes();
    ASSERT_EQ(Last().code, 1903);
    EXPECT_NE(Last().DataText().find(Patch("a.zip")), std::string::npos) << Last().DataText();
}

// The zipped-list flow does not write "kest-local-version": the resource-zip flow's first info step
// empties the patch directory under it, and the zipped-list flow fetches its files again.
TEST_F(ZipFlowTest, ZippedListFlowFetchesAgainWhatTheZipFlowCleared) {
    const std::string p1(20000, '1');
    nginx.Put("cdn/p1.txt", p1);
    // The lines of this list have three fields, MD5, name and size, unlike the four of the
    // resource-zip list. The file it names is served directly under "cdn/", without an app or
    // version folder.
    nginx.Put("cdn/listsetting/1.0.1/listsetting.zip",
              ZipOf({{"listsetting", Md5(p1) + "|p1.txt|" + std::to_string(p1.size()) + "\n"}}));
    PublishAB();
    Handler().GetHotUpdateInfo2(HotUrl());
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(LastJson()["totalCount"], 1) << Last().ToString();
    Handler().StartHotUpdate2();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101) << Last().ToString();
    EXPECT_EQ(Fetches("/cdn/p1.txt"), 1u);

    // The local version is still unset here, so this step clears the directory although the other
    // flow has just filled it.
    InfoOk();
    EXPECT_FALSE(fs::exists(Patch("p1.txt")));
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().HasName("p1.txt")) << "its record stays";

    Handler().GetHotUpdateInfo2(HotUrl());
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    // The surviving record does not make up for the missing file, so p1.txt is listed for download
    // once more.
    EXPECT_EQ(LastJson()["totalCount"], 1) << "counted as needed again";
    Handler().StartHotUpdate2();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101) << Last().ToString();
    // Counts both runs: one fetch before the directory was cleared and one after.
    EXPECT_EQ(Fetches("/cdn/p1.txt"), 2u);
    EXPECT_EQ(Slurp(Patch("p1.txt")), p1);
}

}  // namespace
}  // namespace update_flow_test
