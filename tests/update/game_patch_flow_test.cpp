// The patch flow with the zipped list against real peers: the info reply from the SDK peer (HTTPS),
// the list archive and the files from nginx serving a generated update folder, the persistent
// folder a temporary one. The reports reach the game as the handler's result codes.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/content_server/content_server.h"
#include "core/md5_utils.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/native_sdk/native_sdk.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/shu_shu_sdk.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_sdk.h"
#include "tests/sdk/kest_test_server.h"
#include "tests/update/update_flow_fixture.h"
#include "update/assets_update_handler.h"
#include "update/download_job.h"
#include "update/game_patch_cache2.h"
#include "update/game_patch_sdk2.h"
#include "update/kest_db_base.h"
#include "update/kest_hot_update_db_utl.h"
#include "update/kest_prefs.h"
#include "update/update_keys.h"

namespace patch_flow_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using update_flow_test::Md5;
using update_flow_test::Slurp;
using update_flow_test::Spit;
using update_flow_test::ZipOf;

std::string Line(const std::string& name, const std::string& bytes, const std::string& md5 = "") {
    return (md5.empty() ? Md5(bytes) : md5) + "|" + name + "|" + std::to_string(bytes.size()) + "\n";
}

class PatchFlowTest : public update_flow_test::UpdateFlowTest {
protected:
    // The published files (below the CDN folder "cdn/") and the app package's list.
    const std::string a = std::string(70000, 'a'), b = std::string(300000, 'b'), shipped = "in the package";

    void SetUp() override {
        UpdateFlowTest::SetUp();
        if (HasFatalFailure()) return;
        Spit(streaming / "listsetting", Line("shipped.txt", shipped, "0123456789abcdef0123456789abcdef"));
        Publish("cdn", {{"a.txt", a}, {"sub/b.bin", b}, {"shipped.txt", "newer, never fetched"}});
        info = Json{{"force_update_version", ""},
                    {"hot_update_url", Json::array({nginx.Url("/cdn/")})},
                    {"hot_update_list", Json::array({Json{{"main", "1.0.0"}, {"sub", ""}},
                                                     Json{{"main", "7.7.7"}, {"sub", "1.0.1"}}})}};
    }

    // The files under <root>/<folder>/ and their list archive for hot version 1.0.1.
    void Publish(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
        std::string list;
        for (const auto& [name, bytes] : files) {
            nginx.Put(folder + "/" + name, bytes);
            list += Line(name, bytes);
        }
        nginx.Put(folder + "/listsetting/1.0.1/listsetting.zip", ZipOf({{"listsetting", list}}));
    }

    void Info() { GamePatchSDK2::GetInstance().GetGamePatchInfo(peer.Url("/hot")); }
};

TEST_F(PatchFlowTest, InfoThenDownloadFillsFolderAndRecordsThenSecondStartFetchesNothing) {
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    // The first non-empty "sub" is the hot version whatever its "main"; the shipped file is left out.
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"totalSize", int64_t(a.size() + b.size())}, {"totalCount", 2},
                                       {"hotVer", "1.0.1"}, {"CDNLength", 1}, {"currCDN", 0}}).dump());
    EXPECT_EQ(Fetches("/cdn/listsetting/1.0.1/listsetting.zip"), 1u);
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kListFileMd5, ""),
              Md5(Slurp(Patch("listsetting.zip"))));
    EXPECT_TRUE(fs::is_regular_file(Patch("listsetting")));

    GamePatchSDK2::GetInstance().StartHotUpdate();
    GamePatchSDK2::GetInstance().StartHotUpdate();  // while the task runs
    ASSERT_GE(events.got.size(), 2u);
    EXPECT_EQ(events.got[events.got.size() - 1].code, 1002);
    EXPECT_EQ(events.got[events.got.size() - 1].DataText(), "正在下载！");
    ASSERT_TRUE(RunUntil({1101, 1103}));
    ASSERT_EQ(Last().code, 1101) << Last().ToString();
    EXPECT_EQ(Last().DataText(), Json({{"path", Patch()}, {"hotVer", "1.0.1"}}).dump());
    EXPECT_GE(Count(1102), 1);
    EXPECT_FALSE(GamePatchSDK2::isDowning);
    EXPECT_EQ(Slurp(Patch("a.txt")), a);
    EXPECT_EQ(Slurp(Patch("sub/b.bin")), b);
    EXPECT_FALSE(fs::exists(Patch("shipped.txt")));
    auto rows = KestHotUpdateDBUtl::Instance().QueryAll();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows["a.txt"].md5, Md5(a));
    EXPECT_EQ(rows["sub/b.bin"].size, int64_t(b.size()));
    EXPECT_EQ(KestPrefs::Instance().GetString(UpdateKeys::kLocalHotVersion, ""), "1.0.1");
    // Once a download ended, the download step asks for the info step first.
    GamePatchSDK2::GetInstance().StartHotUpdate();
    EXPECT_EQ(Last().code, 1002);
    EXPECT_EQ(Last().DataText(), GamePatchSDK2::kCallInfoFirst);

    // A second start: the list again, nothing to download, nothing fetched.
    const std::size_t aFetches = Fetches("/cdn/a.txt"), bFetches = Fetches("/cdn/sub/b.bin");
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["totalCount"], 0);
    GamePatchSDK2::GetInstance().StartHotUpdate();
    EXPECT_EQ(Last().code, 1101);
    EXPECT_EQ(Fetches("/cdn/a.txt"), aFetches);
    EXPECT_EQ(Fetches("/cdn/sub/b.bin"), bFetches);
}

TEST_F(PatchFlowTest, ComparisonKeepsPresentRecordsAndDropsWhatTheListNoLongerNames) {
    KestHotUpdateDBUtl& db = KestHotUpdateDBUtl::Instance();
    Spit(Patch("a.txt"), "an older a");   // recorded, present, MD5 changed: kept as it is
    db.Insert("a.txt", "stale", 10, "");
    Spit(Patch("old/gone.txt"), "gone");  // recorded, no longer listed: file and record go
    db.Insert("old/gone.txt", "x", 4, "");
    db.Insert("sub/b.bin", Md5(b), int64_t(b.size()), "");  // recorded, file missing: needed again
    Spit(dir / "outside.txt", "keep");  // a hostile record's target outside the folder
    db.Insert("../../outside.txt", "x", 4, "");
    Spit(Patch("stray.bin"), "not recorded");  // unrecorded: stays unless listed

    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["totalCount"], 1);
    EXPECT_EQ(LastJson()["totalSize"], int64_t(b.size()));
    ASSERT_TRUE(GamePatchSDK2::GetInstance().needDownloadBeans);
    ASSERT_EQ(GamePatchSDK2::GetInstance().needDownloadBeans->size(), 1u);
    EXPECT_EQ(GamePatchSDK2::GetInstance().needDownloadBeans->at(0).name, "sub/b.bin");
    EXPECT_EQ(GamePatchSDK2::GetInstance().needDownloadBeans->at(0).url, nginx.Url("/cdn/sub/b.bin"));
    EXPECT_EQ(Slurp(Patch("a.txt")), "an older a");
    EXPECT_FALSE(fs::exists(Patch("old/gone.txt")));
    EXPECT_FALSE(db.HasName("old/gone.txt"));
    EXPECT_FALSE(db.HasName("../../outside.txt"));
    EXPECT_EQ(Slurp(dir / "outside.txt"), "keep");
    EXPECT_TRUE(fs::exists(Patch("stray.bin")));
}

TEST_F(PatchFlowTest, DamagedListIsTheInfoFailureAndTheRetryTakesTheNextCdn) {
    nginx.Put("bad/listsetting/1.0.1/listsetting.zip", "PK\x03\x04 not an archive at all");
    info["hot_update_url"] = Json::array({nginx.Url("/bad"), "", nginx.Url("/cdn/")});
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1002) << Last().ToString();
    EXPECT_EQ(Last().errRes, KestSpace::Error(5000, "GET_GAME_UPDATE_INFO_FAILED"));
    EXPECT_EQ(Last().DataText(), "解压文件出错！");
    EXPECT_EQ(Fetches("/bad/listsetting/1.0.1/listsetting.zip"), 1u);

    Info();  // the loading window's retry
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["CDNLength"], 2);
    EXPECT_EQ(LastJson()["currCDN"], 1);
    EXPECT_EQ(LastJson()["totalCount"], 2);
    EXPECT_EQ(Fetches("/cdn/listsetting/1.0.1/listsetting.zip"), 1u);
}

TEST_F(PatchFlowTest, ArchiveWithoutListGivesEmptyWebListAndDropsEveryRecord) {
    Info();
    ASSERT_TRUE(RunUntil({1001}));
    KestHotUpdateDBUtl::Instance().Insert("a.txt", Md5(a), int64_t(a.size()), "");
    Spit(Patch("a.txt"), a);
    nginx.Put("cdn/listsetting/1.0.1/listsetting.zip", ZipOf({{"readme.txt", "no list here"}}));
    Info();
    ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
    ASSERT_EQ(Last().code, 1001) << Last().ToString();
    EXPECT_EQ(LastJson()["totalCount"], 0);
    EXPECT_TRUE(KestHotUpdateDBUtl::Instance().QueryAllOnlyName().empty());
    EXPECT_FALSE(fs::exists(Patch("a.txt")));
}

TEST_F(PatchFlowTest, InfoStepFailuresAndCallsOutOfOrder) {
    // Before any info step the held list is the empty one made with the object, but no CDN is held.
    GamePatchSDK2::GetInstance().StartHotUpdate();
    ASSERT_FALSE(events.got.empty());
    EXPECT_EQ(Last().code, 1002);
    EXPECT_EQ(Last().DataText(), GamePatchSDK2::kCallInfoFirst);

    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int code;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"an element without main", [](Json& d) { d["hot_update_list"] = Json::array({Json{{"sub", "1.0.1"}}}); }, 1002,
         "GET_GAME_UPDATE_INFO_FAILED"},
        {"no hot version at all", [](Json& d) { d["hot_update_list"] = Json::array({Json{{"main", "1"}, {"sub", ""}}}); },
         1001, ""},
        {"the list archive missing", [this](Json& d) { d["hot_update_url"] = Json::array({nginx.Url("/nowhere")}); },
         1003, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePatchCache2::Reset();
        Json saved = info;
        c.change(info);
        Info();
        ASSERT_TRUE(RunUntil({1001, 1002, 1003}));
        info = saved;
        EXPECT_EQ(Last().code, c.code) << Last().ToString();
        if (!c.data.empty()) {
            EXPECT_EQ(Last().DataText(), c.data);
        }
        if (c.code == 1001) {
            EXPECT_EQ(LastJson()["hotVer"], nullptr);
            EXPECT_EQ(LastJson()["totalCount"], 0);
        }
        if (c.code == 1003) {
            EXPECT_EQ(Last().errRes.errMsg, "GET_GAME_UPDATE_INFO_FAILED");
        }
    }
}

TEST_F(PatchFlowTest, TaskTheTransportRefusesReportsFailureAndClearsTheFlag) {
    Info();
    ASSERT_TRUE(RunUntil({1001}));
    // Another job holds the transport: a slow file at nginx's limited rate.
    nginx.Put("slow.bin", std::string(4 << 20, 's'));
    auto other = std::make_shared<DownloadTask>("other", Patch("other"),
                                                std::vector<DownloadBean>{DownloadBean(nginx.Url("/rate/slow.bin"),
                                                                                       Patch("other/slow.bin"), "", "slow.bin", 0)},
                                                nullptr, nullptr, nullptr);
    auto otherJob = std::make_shared<DownloadJob>(other);
    KestSpace::KestNetwork::Instance()->MultiDownload(otherJob);
    GamePatchSDK2::GetInstance().StartHotUpdate();
    ASSERT_EQ(Last().code, 1103) << Last().ToString();
    EXPECT_EQ(Last().errRes, KestSpace::Error(5000, "GAME_UPDATE_FAILED"));
    EXPECT_EQ(Last().DataText(), "当前已有下载任务，本次下载无效!");
    EXPECT_FALSE(GamePatchSDK2::isDowning);
    // The list is kept: once the other job is gone, the same call downloads.
    ASSERT_TRUE(GamePatchSDK2::GetInstance().needDownloadBeans);
    EXPECT_EQ(GamePatchSDK2::GetInstance().needDownloadBeans->size(), 2u);
    otherJob->Stop();
    otherJob->SetCallbacked();
    GamePatchSDK2::GetInstance().StartHotUpdate();
    ASSERT_TRUE(RunUntil({1101, 1103}));
    EXPECT_EQ(Last().code, 1101) << Last().ToString();
}

TEST_F(PatchFlowTest, HotCacheDirIsThePatchDirectory) {
    EXPECT_EQ(KestSpace::KestSDK::GetHotCacheDir2(), Patch());
    EXPECT_TRUE(fs::is_directory(Patch()));
}

TEST_F(PatchFlowTest, ForceUpdateFollowsHttpsByTypeAndOnlyListedHosts) {
    struct Case {
        const char* type;
        const char* url;
        std::vector<std::string> hosts;
        bool opened, installed;
    };
    const std::vector<Case> cases = {
        {"web", "https://shop.example/app?x=1", {}, true, false},
        {"download", "https://cdn.example/app.pkg", {}, false, true},
        {"", "https://shop.example/app", {}, false, false},
        {"web", "http://shop.example/app", {}, false, false},
        {"download", "file:///etc/passwd", {}, false, false},
        {"web", "https://evil.example/app", {"Shop.Example"}, false, false},
        {"web", "https://shop.example@evil.example/app", {"shop.example"}, false, false},
        {"web", "https://SHOP.example:8443/app", {"shop.example"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.url);
        engine::Application::Reset();
        native_sdk::NativeSdk::Reset();
        engine::Console::Clear();
        AssetsUpdateHandler::force_update_type = c.type;
        AssetsUpdateHandler::force_update_url = c.url;
        AssetsUpdateHandler::force_update_version = "2.0.0";
        AssetsUpdateHandler::forceUpdateHosts = c.hosts;
        AssetsUpdateHandler::Instance().ForceUpdate();
        EXPECT_EQ(engine::Application::OpenedURLs().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(engine::Application::IsQuitRequested(), c.opened);
        const auto calls = native_sdk::NativeSdk::CallsOf("downloadAndInstallApk");
        ASSERT_EQ(calls.size(), c.installed ? 1u : 0u);
        if (c.installed) {
            EXPECT_EQ(calls[0].args, (std::vector<std::string>{"2.0.0", c.url}));
        }
        bool refusedLine = false;
        for (const auto& e : engine::Console::Entries()) refusedLine = refusedLine || e.text.find("ForceUpdate: ") != std::string::npos;
        EXPECT_EQ(refusedLine, !c.opened && !c.installed && std::string(c.type) != "");
    }
    AssetsUpdateHandler::forceUpdateHosts.clear();
    AssetsUpdateHandler::force_update_type.clear();
}

}  // namespace patch_flow_test
