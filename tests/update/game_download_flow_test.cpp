// The directory download flow against nginx: a remote folder's list and files mirrored into named
// subfolders of the download directory, driven through the update handler as the facade drives it.
#include "tests/update/update_flow_fixture.h"
#include "update/game_download_sdk.h"
#include "update/kest_game_download_db.h"

namespace update_flow_test {
namespace {

// Works in two steps, as the handler does: an info step that fetches the list and works out what
// is missing, then a download step. Results gather in events.got across the whole test, so a test
// that waits for one particular result notes the length of that list first and searches from
// there.
class DownloadFlowTest : public UpdateFlowTest {
protected:
    // The files and their list "<folder>/files.list" on nginx.
    void Publish(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
        // The list is built from the same bytes that are put on nginx, so its entries match the
        // files. It is published last, when all it names can be fetched.
        std::string list;
        for (const auto& [name, bytes] : files) {
            nginx.Put(folder + "/" + name, bytes);
            list += Line4(name, bytes);
        }
        nginx.Put(folder + "/files.list", list);
    }
    void Info(const std::string& listUrl, const std::string& sub) { Handler().GetDownloadInfo(listUrl, sub); }
    // Sorted because the order in which the database returns its rows isn't part of what these
    // tests promise.
    std::vector<std::string> RecordsOf(const std::string& sub) {
        std::vector<std::string> names;
        for (const auto& r : KestGameDownloadDB::Instance().QueryAll())
            if (r.inputDir == sub) names.push_back(r.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Info step and download step of one subfolder; the last result is the download's.
    void Mirror(const std::string& listUrl, const std::string& sub, int threads = 3) {
        // Both steps must succeed. The assertions are fatal inside this helper only: on a failure
        // it returns and the calling test goes on.
        Info(listUrl, sub);
        ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
        ASSERT_EQ(Last().code, 2701) << Last().ToString();
        // Noted before the start, because a folder that is already up to date reports its
        // completion inside StartDownload.
        const std::size_t from = events.got.size();
        Handler().StartDownload(threads);
        // Only the two endings are waited for; the progress reports, 2802, pass by on the way.
        ASSERT_TRUE(RunUntilFrom(from, {2801, 2803}));
        ASSERT_EQ(Last().code, 2801) << Last().ToString();
    }
};

TEST_F(DownloadFlowTest, UrlAndPathRulesThenASecondRunFetchesNothing) {
    // One larger file and one in a nested folder, so the download also has to make a folder that
    // the list names only as part of a path.
    const std::string x = std::string(50000, 'x'), y = "why";
    Publish("packs/one", {{"x.bin", x}, {"deep/y.txt", y}});
    // A list URL ending in "/": dropped first, so the folder is the one holding the list.
    Info(nginx.Url("/packs/one/files.list/"), "one");
    // The failures are waited for as well, so a failed step is reported at once with its text and
    // not after a timeout.
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    ASSERT_EQ(Last().code, 2701) << Last().ToString();
    // The info report's path is the download directory itself.
    EXPECT_EQ(Last().DataText(), Json({{"path", Download()}, {"totalSize", int64_t(x.size() + y.size())}, {"totalCount", 2}}).dump());
    // The base for the files is the list's URL without its last part: /packs/one/files.list/ loses
    // its slash, then files.list, and leaves /packs/one. With the slash kept, the files would be
    // looked for under files.list.
    EXPECT_EQ(GameDownloadSDK::baseCdn, nginx.Url("/packs/one"));
    // rfind with position 0 tests for a prefix. The list is requested with a query behind the "?",
    // whose content isn't fixed here.
    EXPECT_EQ(GameDownloadSDK::GetInstance().downloadUrl.rfind(nginx.Url("/packs/one/files.list?"), 0), 0u)
        << GameDownloadSDK::GetInstance().downloadUrl;
    // The list is kept on disk in the subfolder, byte for byte as nginx sent it.
    EXPECT_EQ(Slurp(Download("one/list-setting.txt")), Line4("x.bin", x) + Line4("deep/y.txt", y));

    // A thread count below 1 is taken as 1.
    Handler().StartDownload(0);
    EXPECT_TRUE(LogHas("StartDownload: the thread count 0 is below 1, 1 is used"));
    ASSERT_TRUE(RunUntil({2801, 2803}));
    ASSERT_EQ(Last().code, 2801) << Last().ToString();
    // The completion's path is the subfolder.
    EXPECT_EQ(Last().DataText(), Json({{"path", Download("one")}}).dump());
    EXPECT_GE(Count(2802), 1);
    EXPECT_EQ(Slurp(Download("one/x.bin")), x);
    EXPECT_EQ(Slurp(Download("one/deep/y.txt")), y);
    // A nested file's record is named by its path within the subfolder, not by its last part, so
    // equal names in different folders stay apart.
    EXPECT_EQ(RecordsOf("one"), (std::vector<std::string>{"deep/y.txt", "x.bin"}));
    auto row = KestGameDownloadDB::Instance().Query("x.bin", "one");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->md5, Md5(x));
    EXPECT_EQ(row->size, int64_t(x.size()));

    // Again without a new info step: 2702.
    Handler().StartDownload(2);
    // A finished download uses up the info step, so it can't be started twice on old data. The
    // refusal comes inside the call, which is why no frames are run before it is read.
    EXPECT_EQ(Last().code, 2702);
    EXPECT_EQ(Last().errRes, KestSpace::Error(5000, "GET_GAME_UPDATE_INFO_FAILED"));
    EXPECT_EQ(Last().DataText(), GameDownloadSDK::kCallInfoFirst);

    // Taken before the second round, so that the comparison at the end covers exactly what this
    // round fetched.
    const std::size_t fetched = Fetches("/packs/one/x.bin");
    Info(nginx.Url("/packs/one/files.list"), "one");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    // Files on disk that agree with their records aren't listed again, so nothing is left to
    // download.
    EXPECT_EQ(LastJson()["totalCount"], 0);
    Handler().StartDownload(2);
    // With nothing to fetch the completion arrives inside the call and carries the same path as a
    // real download, so a caller needs no special case.
    EXPECT_EQ(Last().code, 2801);
    EXPECT_EQ(Last().DataText(), Json({{"path", Download("one")}}).dump());
    EXPECT_TRUE(LogHas("all file is download!!!"));
    EXPECT_EQ(Fetches("/packs/one/x.bin"), fetched);
}

TEST_F(DownloadFlowTest, InfoStepFailures) {
    Publish("packs/one", {{"x.bin", "x"}});
    struct Case {
        const char* what;
        std::string url, sub;
        int code;
        std::string text;  // a part of the data
    };
    const std::vector<Case> cases = {
        {"no slash at all", "files.list", "one", 2702, "files.list"},
        {"only a trailing slash", "files.list/", "one", 2702, "files.list"},
        {"a folder name leaving the directory", nginx.Url("/packs/one/files.list"), "../outside", 2702, "../outside"},
        {"an absolute folder name", nginx.Url("/packs/one/files.list"), "/tmp/x", 2702, "/tmp/x"},
        {"no list there", nginx.Url("/packs/none/files.list"), "one", 2703, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused URL or name reports before Info returns. An index taken after the call would
        // miss it and the wait would run out.
        const std::size_t from = events.got.size();
        Info(c.url, c.sub);  // a refused URL or name fails inside the call
        ASSERT_TRUE(RunUntilFrom(from, {2701, 2702, 2703}));
        // 2702 stands for a request refused or a list that can't be used, 2703 for a list that
        // couldn't be fetched; both carry the same error name.
        EXPECT_EQ(Last().code, c.code) << Last().ToString();
        EXPECT_EQ(Last().errRes.errMsg, "GET_GAME_UPDATE_INFO_FAILED");
        EXPECT_NE(Last().DataText().find(c.text), std::string::npos) << Last().DataText();
    }
    // The refusal has to come before any folder is made; the name is looked for at both levels
    // above the download directory.
    EXPECT_FALSE(fs::exists(persistent / "outside"));
    EXPECT_FALSE(fs::exists(dir / "outside"));

    // A folder where a listed file should be: the list step fails naming it.
    fs::create_directories(Download("one/x.bin/inner"));
    // x.bin now exists as a folder with another inside it, so it can't be opened as the listed
    // file. The step must report the path instead of counting it as present.
    Info(nginx.Url("/packs/one/files.list"), "one");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    ASSERT_EQ(Last().code, 2702) << Last().ToString();
    EXPECT_NE(Last().DataText().find(Download("one/x.bin")), std::string::npos) << Last().DataText();
}

TEST_F(DownloadFlowTest, TwoSubfoldersHoldingOneNameKeepTheirOwnRecords) {
    // The two files share a name and differ in content and length. Records keyed by the name alone
    // would have the second mirror overwrite the first one's, and the info step at the end would
    // list the file again.
    Publish("packs/one", {{"same.txt", "from one"}});
    Publish("packs/two", {{"same.txt", "from two, longer"}});
    Mirror(nginx.Url("/packs/one/files.list"), "one");
    Mirror(nginx.Url("/packs/two/files.list"), "two");
    EXPECT_EQ(Slurp(Download("one/same.txt")), "from one");
    EXPECT_EQ(Slurp(Download("two/same.txt")), "from two, longer");
    EXPECT_EQ(KestGameDownloadDB::Instance().Query("same.txt", "one")->md5, Md5("from one"));
    EXPECT_EQ(KestGameDownloadDB::Instance().Query("same.txt", "two")->md5, Md5("from two, longer"));
    // Each is up to date by its own record.
    Info(nginx.Url("/packs/one/files.list"), "one");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    EXPECT_EQ(LastJson()["totalCount"], 0);
}

TEST_F(DownloadFlowTest, RecordsNameTheSubfolderTheirTaskStartedWith) {
    // The first folder's files come at nginx's limited rate, so the task still runs when the info
    // step of another subfolder replaces the flow's folder.
    const std::string big(400000, 'r');
    // The lengths are 400000, 400001 and 400002 bytes, large enough to be still under way at the
    // limited rate when the other subfolder's info step is done.
    Publish("packs/slow", {{"r1.bin", big}, {"r2.bin", big + "2"}, {"r3.bin", big + "33"}});
    Publish("packs/quick", {{"q.txt", "quick"}});
    // The base is taken from the list's URL, so /rate/ applies to the files too, not just to the
    // list.
    Info(nginx.Url("/rate/packs/slow/files.list"), "first");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    ASSERT_EQ(Last().code, 2701) << Last().ToString();
    // From here the results of two flows mix: the first folder's progress and ending, and the
    // second folder's info result.
    const std::size_t started = events.got.size();
    Handler().StartDownload(3);
    Info(nginx.Url("/packs/quick/files.list"), "second");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    ASSERT_EQ(Last().code, 2701) << Last().ToString();
    // The shared folder name has changed under the running task. A task that read it when a file
    // finished would write its records under the wrong subfolder.
    EXPECT_EQ(GameDownloadSDK::dir, "second");
    // Searched from the start of the download, because the ending may have arrived already while
    // the info step was being waited for.
    ASSERT_TRUE(RunUntilFrom(started, {2801, 2803}, 30));
    // The ending need not be the last result, so it is looked up by its code and not taken from
    // Last().
    const KestSpace::KestResult* end = nullptr;
    for (std::size_t i = started; i < events.got.size(); ++i)
        if (events.got[i].code == 2801 || events.got[i].code == 2803) end = &events.got[i];
    ASSERT_TRUE(end);
    ASSERT_EQ(end->code, 2801) << end->ToString();
    EXPECT_EQ(end->DataText(), Json({{"path", Download("first")}}).dump());
    EXPECT_EQ(RecordsOf("first"), (std::vector<std::string>{"r1.bin", "r2.bin", "r3.bin"}));
    // A record here would name a file that the second folder doesn't have, and the first folder
    // would lack it and fetch it again.
    EXPECT_TRUE(RecordsOf("second").empty());

    // The first folder again: everything is there and recorded, nothing is fetched.
    const std::size_t fetched = Fetches("/rate/packs/slow/r1.bin");
    Info(nginx.Url("/rate/packs/slow/files.list"), "first");
    ASSERT_TRUE(RunUntil({2701, 2702, 2703}));
    ASSERT_EQ(Last().code, 2701) << Last().ToString();
    // This follows from the records: had they gone to the other subfolder, these files would be
    // listed as missing.
    EXPECT_EQ(LastJson()["totalCount"], 0);
    Handler().StartDownload(3);
    EXPECT_EQ(Last().code, 2801);
    EXPECT_EQ(Fetches("/rate/packs/slow/r1.bin"), fetched);
}

TEST_F(DownloadFlowTest, ClearCacheOfOneSubfolderOrAll) {
    Publish("packs/one", {{"a.txt", "a"}});
    Publish("packs/two", {{"b.txt", "b"}});
    struct Case {
        // Each flag is compared with the state after the call, so a case also states what must be
        // left alone.
        const char* what;
        std::string name;
        bool oneGone, twoGone, missingLine, refused;
    };
    const std::vector<Case> cases = {
        {"one subfolder", "one", true, false, false, false},
        {"a subfolder that isn't there", "nosuch", false, false, true, false},
        {"a name leaving the directory", "../data", false, false, false, true},
        {"everything", "", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are mirrored for each case, because the case before may have removed them.
        Mirror(nginx.Url("/packs/one/files.list"), "one");
        Mirror(nginx.Url("/packs/two/files.list"), "two");
        // A record whose folder doesn't exist. Clearing that subfolder must still drop the record,
        // although there is nothing on disk to delete.
        KestGameDownloadDB::Instance().Insert("ghost.txt", "m", 1, "nosuch", "");
        // The mirrors have logged too; after this the log holds only what the clearing itself
        // says.
        engine::Console::Clear();
        Handler().ClearDownloadCache(c.name);
        EXPECT_EQ(fs::exists(Download("one")), !c.oneGone);
        // Files and records go together. Records left without their files would describe a
        // download that is no longer there.
        EXPECT_EQ(RecordsOf("one").empty(), c.oneGone);
        EXPECT_EQ(fs::exists(Download("two")), !c.twoGone);
        EXPECT_EQ(RecordsOf("two").empty(), c.twoGone);
        EXPECT_EQ(RecordsOf("nosuch").empty(), c.missingLine || c.name.empty());
        EXPECT_EQ(LogHas("传入了不存在的目录，dir=nosuch"), c.missingLine);
        EXPECT_EQ(LogHas("leaves the download directory"), c.refused);
        EXPECT_TRUE(fs::is_directory(persistent)) << "never more than the download directory";
        // The database lies beside the download directory, so clearing the downloads must not
        // reach it.
        EXPECT_TRUE(fs::exists(persistent / "KestGameDB"));
        // The cases share one database, so the extra record and those of the folders left standing
        // are removed before the next case.
        KestGameDownloadDB::Instance().DeleteAll();
    }
}

}  // namespace
}  // namespace update_flow_test
