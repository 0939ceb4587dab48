// The patch flow with the plain list against real peers: the info reply from the SDK peer, the
// list and the files from nginx under "<cdn>/<app>/<hot>/GameRes/", driven through the update
// handler as the facade drives it.
#include <functional>
#include <regex>

#include "tests/update/update_flow_fixture.h"
#include "update/game_patch_utils.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"
#include "update/update_keys.h"

namespace update_flow_test {
namespace {

class PlainPatchFlowTest : public UpdateFlowTest {
protected:
    const std::string a = std::string(70000, 'a'), b = std::string(300000, 'b');

    // The files and their list for app 1.0.0, hot version `hot`, under the CDN folder "cdn/".
    void Publish(const std::vector<std::pair<std::string, std::string>>& files, const std::string& hot = "1.0.1") {
        std::string list;
        for (const auto& [name, bytes] : files) {
            nginx.Put("cdn/1.0.0/" + hot + "/GameRes/" + name, bytes);
            list += Line4(name, bytes);
        }
        nginx.Put("cdn/1.0.0/" + hot + "/GameRes/list.settings", list);
    }
    void Info() { Handler().GetHotUpdateInfo(HotUrl()); }
    std::string Res(const std::string& name, const std::string& hot = "1.0.1") {
        return "/cdn/1.0.0/" + hot + "/GameRes/" + name;
    }
};

TEST_F(PlainPatchFlowTest, InfoDownloadRecordsThenASecondStartFetchesNothing) {
    Publish({{"a.txt", a}, {"sub/b.bin", b}});
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    // The data in its key order.
    EXPECT_EQ(Last().DataText(),
              R"({"path":")" + Patch() + R"(","totalSize":)" + std::to_string(a.size() + b.size()) +
                  R"(,"totalCount":2,"hotVer":"1.0.1","CDNLength":1,"currCDN":0})");
    EXPECT_EQ(Fetches(Res("list.settings")), 1u);
    EXPECT_EQ(Slurp(Patch("list-setting.txt")), Line4("a.txt", a) + Line4("sub/b.bin", b));
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalVersion, ""), "1.0.0");
    EXPECT_TRUE(std::regex_match(GamePatchUtils::GetListUrl(),
                                 std::regex(std::regex_replace(nginx.Url(Res("list.settings")), std::regex(R"([.?])"), R"(\$&)") +
                                            R"(\?time=\d{13})")))
        << GamePatchUtils::GetListUrl();

    Handler().StartHotUpdate();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101) << Last().ToString();
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"hotVer", "1.0.1"}}).dump());
    ASSERT_GE(Count(1102), 1);
    for (const auto& r : events.got)
        if (r.code == 1102) {
            const Json j = Json::parse(r.DataText());
            std::vector<std::string> keys;
            for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
            EXPECT_EQ(keys, (std::vector<std::string>{"downloadSize", "totalSize", "downloadCount", "totalCount", "speed", "hotVer"}));
        }
    EXPECT_EQ(Slurp(Patch("a.txt")), a);
    EXPECT_EQ(Slurp(Patch("sub/b.bin")), b);
    auto rows = KestHotUpdateDBUtl::Instance().QueryAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["a.txt"].md5, Md5(a));
    EXPECT_EQ(rows["sub/b.bin"].size, int64_t(b.size()));
    EXPECT_EQ(rows["sub/b.bin"].extra, "");
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalHotVersion, ""), "1.0.1");

    // A second start without a new info step: the info step is asked for, nothing is fetched.
    Handler().StartHotUpdate();
    EXPECT_EQ(Last().code, 1002);
    EXPECT_EQ(Last().errRes, KestSpace::Error(5000, "GET_GAME_UPDATE_INFO_FAILED"));
    EXPECT_EQ(Last().DataText(), GamePatchSDK::kCallInfoFirst);

    // The next run: the list again, nothing needed, nothing fetched.
    const std::size_t aFetches = Fetches(Res("a.txt"));
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["totalCount"], 0);
    EXPECT_EQ(LastJson()["currCDN"], 0) << "one CDN: the second reply cycles back to it";
    Handler().StartHotUpdate();
    EXPECT_EQ(Last().code, 1101);
    EXPECT_TRUE(LogHas("all patch file is download!!!"));
    EXPECT_EQ(Fetches(Res("a.txt")), aFetches);
}

// File state × record state: what the list step keeps, deletes and needs.
TEST_F(PlainPatchFlowTest, NeededFileRulesByFileAndRecord) {
    struct Case {
        const char* name;
        enum { Missing, WrongSize, RightSize } file;
        enum { None, Same, SameOtherCase, Other } record;
        bool needed;
    };
    const std::vector<Case> cases = {
        {"missing-norec.txt", Case::Missing, Case::None, true},
        {"missing-rec.txt", Case::Missing, Case::Same, true},
        {"short-rec.txt", Case::WrongSize, Case::Same, true},
        {"short-norec.txt", Case::WrongSize, Case::None, true},
        {"ok-rec.txt", Case::RightSize, Case::Same, false},
        {"ok-upper.txt", Case::RightSize, Case::SameOtherCase, false},
        {"ok-otherrec.txt", Case::RightSize, Case::Other, true},
        // A file that reached its final path but whose record was not written when the process ended.
        {"ok-norec.txt", Case::RightSize, Case::None, true},
    };
    KestHotUpdateDBUtl& db = KestHotUpdateDBUtl::Instance();
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases) {
        const std::string bytes = std::string("content of ") + c.name;
        files.emplace_back(c.name, bytes);
        if (c.file == Case::WrongSize) Spit(Patch(c.name), "short");
        if (c.file == Case::RightSize) Spit(Patch(c.name), bytes);
        std::string md5 = Md5(bytes);
        if (c.record == Case::SameOtherCase)
            for (char& ch : md5) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (c.record == Case::Other) md5 = Md5("something else");
        if (c.record != Case::None) db.Insert(c.name, md5, int64_t(bytes.size()), "");
    }
    // A file and record the list no longer names: both stay.
    Spit(Patch("dropped.txt"), "old");
    db.Insert("dropped.txt", Md5("old"), 3, "");
    Publish(files);

    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    const auto& needed = GamePatchSDK::GetInstance().requireDownloadBeans;
    ASSERT_TRUE(needed);
    std::vector<std::string> neededNames;
    for (const auto& bean : *needed) neededNames.push_back(bean.name);
    int64_t total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isNeeded = std::find(neededNames.begin(), neededNames.end(), c.name) != neededNames.end();
        EXPECT_EQ(isNeeded, c.needed);
        // A needed file is never left at its path, nor its record.
        EXPECT_EQ(fs::exists(Patch(c.name)), !c.needed);
        EXPECT_EQ(db.HasName(c.name), !c.needed);
        if (c.needed) total += int64_t(std::string("content of ").size() + std::string(c.name).size());
    }
    EXPECT_EQ(LastJson()["totalCount"], int64_t(neededNames.size()));
    EXPECT_EQ(LastJson()["totalSize"], total);
    EXPECT_EQ(Slurp(Patch("dropped.txt")), "old");
    EXPECT_TRUE(db.HasName("dropped.txt"));
    // List order is kept.
    EXPECT_EQ(neededNames.front(), "missing-norec.txt");
    EXPECT_EQ(neededNames.back(), "ok-norec.txt");

    Handler().StartHotUpdate();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101) << Last().ToString();
    for (const Case& c : cases) EXPECT_EQ(Slurp(Patch(c.name)), std::string("content of ") + c.name) << c.name;
}

TEST_F(PlainPatchFlowTest, InfoEdgeCases) {
    Publish({{"a.txt", a}});
    nginx.Put("cdn/1.0.0/2.0.0/GameRes/list.settings", "");  // an empty list
    struct Case {
        const char* what;
        Json list;
        Json cdns;
        int64_t count, cdnLength, currCdn;
        std::string hotVer;
    };
    const Json two = Json::array({nginx.Url("/cdn"), nginx.Url("/cdn/")});
    const std::vector<Case> cases = {
        // No element for the app version, no earlier reply: nothing to do, no CDN.
        {"no element for the app", Json::array({Json{{"main", "9.9.9"}, {"sub", "1.0.1"}}}), two, 0, 0, 0, ""},
        // The last match's hot version; one CDN step for the reply, not one a match.
        {"two matches", Json::array({Json{{"main", "1.0.0"}, {"sub", "7.7.7"}}, Json{{"main", "1.0.0"}, {"sub", "1.0.1"}}}),
         two, 1, 2, 0, "1.0.1"},
        {"an empty list", Json::array({Json{{"main", "1.0.0"}, {"sub", "2.0.0"}}}), Json::array({nginx.Url("/cdn")}), 0, 1, 0,
         "2.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePatchCache::Reset();
        GamePatchSDK::GetInstance().requireDownloadBeans.reset();
        info["hot_update_list"] = c.list;
        info["hot_update_url"] = c.cdns;
        Info();
        ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
        ASSERT_EQ(Last().code, 1001) << Last().ToString();
        EXPECT_EQ(LastJson()["totalCount"], c.count);
        EXPECT_EQ(LastJson()["CDNLength"], c.cdnLength);
        EXPECT_EQ(LastJson()["currCDN"], c.currCdn);
        EXPECT_EQ(LastJson()["hotVer"], c.hotVer);
        Handler().StartHotUpdate();
        if (c.cdnLength == 0) {
            EXPECT_EQ(Last().code, 1002);
            EXPECT_EQ(Last().DataText(), GamePatchSDK::kCallInfoFirst);
        } else if (c.count == 0) {
            EXPECT_EQ(Last().code, 1101);
            EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"hotVer", c.hotVer}}).dump());
        } else {
            ASSERT_TRUE(RunUntil({1101, 1103}));
            EXPECT_EQ(Last().code, 1101) << Last().ToString();
        }
    }
    // The same two-match reply again (a retry): the next CDN.
    GamePatchCache::Reset();
    info["hot_update_list"] = cases[1].list;
    info["hot_update_url"] = two;
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["currCDN"], 1);
    // A later reply without an element for the app keeps what the earlier one set up.
    GamePatchCache::Init({nginx.Url("/cdn")}, "2.0.0");
    info["hot_update_list"] = Json::array();
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["hotVer"], "2.0.0");
}

TEST_F(PlainPatchFlowTest, FailuresOfTheInfoAndListSteps) {
    Publish({{"a.txt", a}, {"sub/b.bin", b}});
    // The list download failing: 1003.
    info["hot_update_url"] = Json::array({nginx.Url("/nowhere")});
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    EXPECT_EQ(Last().code, 1003) << Last().ToString();
    EXPECT_EQ(Last().errRes.errMsg, "GET_GAME_UPDATE_INFO_FAILED");
    // An element without "sub": the info step's fixed text.
    info["hot_update_list"] = Json::array({Json{{"main", "1.0.0"}}});
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    EXPECT_EQ(Last().code, 1002);
    EXPECT_EQ(Last().DataText(), "GET_GAME_UPDATE_INFO_FAILED");

    // A folder where a listed file should be: the list step fails naming it, instead of going silent.
    info["hot_update_url"] = Json::array({nginx.Url("/cdn")});
    info["hot_update_list"] = Json::array({Json{{"main", "1.0.0"}, {"sub", "1.0.1"}}});
    fs::create_directories(Patch("sub/b.bin/inner"));
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1002) << Last().ToString();
    EXPECT_NE(Last().DataText().find(Patch("sub/b.bin")), std::string::npos) << Last().DataText();
    EXPECT_FALSE(GamePatchSDK::GetInstance().requireDownloadBeans);
    Handler().StartHotUpdate();
    EXPECT_EQ(Last().DataText(), GamePatchSDK::kCallInfoFirst);

    // A hostile list: names leaving the folder are skipped with their error line.
    fs::remove_all(Patch("sub"));
    nginx.Put("cdn/1.0.0/1.0.1/GameRes/list.settings", Line4("../../escape.txt", "x") + "bad line\n" + Line4("a.txt", a));
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["totalCount"], 1);
    EXPECT_TRUE(LogHas("leaves the folder"));
    EXPECT_TRUE(LogHas("too few fields"));
}

TEST_F(PlainPatchFlowTest, ClearCacheForgetsTheFlowsFilesRecordsAndKeys) {
    Publish({{"a.txt", a}});
    Info();
    ASSERT_TRUE(RunUntil({1001}));
    Handler().StartHotUpdate();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101);
    KestPrefs::Instance().SetString(UpdateKeys::kZipListMd5, "m");
    KestPrefs::Instance().SetString(UpdateKeys::kDecompressedFiles, "m|x.zip");
    Handler().ClearCache();
    EXPECT_FALSE(fs::exists(Patch("a.txt")));
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().QueryAllOnlyName().empty());
    EXPECT_FALSE(KestPrefs::Instance().HasKey(UpdateKeys::kLocalHotVersion));
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kZipListMd5, "absent"), "");
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kDecompressedFiles, "absent"), "");
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalVersion, ""), "1.0.0") << "left as it is";
    EXPECT_EQ(KestSpace::KestSDK::GetHotCacheDir(), Patch());
}

}  // namespace
}  // namespace update_flow_test
