// The pieces the update flows share: info replies (force check, 1111, CDN rotation), dotted
// versions, the list line forms, the listener fan-out, the folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_listener_handler.h"
#include "update/assets_update_handler.h"
#include "update/game_patch_cache2.h"
#include "update/game_patch_info.h"
#include "update/game_patch_listener2.h"
#include "update/game_patch_utils.h"
#include "update/kest_db_base.h"
#include "update/update_list_lines.h"

namespace {

namespace fs = std::filesystem;
using Kind = GamePatchInfo::Reply::Kind;

struct Events : KestSpace::KestListenerHandler::IEvent {
    std::vector<KestSpace::KestResult> got;
    void OnEvent(const KestSpace::KestResult& r) override { got.push_back(r); }
};

class UpdateInfoTest : public ::testing::Test {
protected:
    fs::path dir;
    Events events;

    void SetUp() override {
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        KestSpace::Log::enable = true;
        dir = fs::temp_directory_path() / ("qn_info_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        auto& h = KestSpace::KestListenerHandler::Instance();
        h.Clear();
        AssetsUpdateHandler::Instance().RegisterInterceptor();
        h.SetEventListener(&events);
        GamePatchCache2::Reset();
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& e : engine::Console::Entries()) std::printf("  | %s\n", e.text.c_str());
        KestSpace::KestListenerHandler::Instance().Clear();
        GamePatchCache2::Reset();
        engine::Application::SetVersion("1.0.0");
        KestDBBase::Close();
        engine::Engine::Reset();
        engine::Console::Reset();
        fs::remove_all(dir);
    }

    static bool Logged(engine::LogType type, const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == type && e.text.find(part) != std::string::npos) return true;
        return false;
    }
};

// What the zipped-list flow does with a reply up to the list download: the envelope and force
// check, the first element with a non-empty "sub", and the CDN list.
std::string Accept(const std::string& reply) {
    engine::Console::Clear();
    GamePatchInfo::Reply r = GamePatchInfo::ReadInfoReply(reply, "GET_GAME_UPDATE_INFO_FAILED");
    if (r.kind == Kind::Failed && r.msg == "GET_GAME_UPDATE_INFO_FAILED") {
        int errors = 0;
        for (const auto& e : engine::Console::Entries()) errors += e.type == engine::LogType::Error;
        EXPECT_EQ(errors, 1) << "one error line says why";
    }
    if (r.kind == Kind::Failed) return "fail:" + r.msg;
    if (r.kind == Kind::Forced) return "forced";
    try {
        for (const auto& v : GamePatchInfo::ReadHotUpdateList(r.data)) {
            if (v.sub.empty()) continue;
            GamePatchCache2::Init(GamePatchInfo::ReadHotUpdateUrl(r.data), v.sub);
            break;
        }
    } catch (const std::exception&) {
        return "fail:GET_GAME_UPDATE_INFO_FAILED";
    }
    return "read";
}

// Replies by hand; each row starts a new run (the CDN position at -1) and sends its reply
// `times` times. cdns: GetBaseCdn after each acceptance.
TEST_F(UpdateInfoTest, CdnAndForceCases) {
    struct Row {
        const char* what;
        const char* app;
        std::string reply;
        int times;
        const char* outcome;
        std::vector<std::string> cdns;
        std::optional<std::string> hotVer;
        std::optional<std::string> forcedJson;  // the data of 1111
    };
    const std::string cdn3 = R"("hot_update_url":["https://cdn-a.example.com/patch/","","https://cdn-b.example.com/patch"])";
    const std::string list = R"("hot_update_list":[{"main":"1.0.0","sub":"12"}])";
    auto ok = [](const std::string& data) { return R"({"status":1,"msg":"ok","data":{)" + data + "}}"; };
    const std::vector<Row> rows = {
        {"three CDNs: trailing slash cut, empty skipped, rotation", "1.0.0",
         ok(R"("force_update_version":"",)" + cdn3 + "," + list), 3, "read",
         {"https://cdn-a.example.com/patch", "https://cdn-b.example.com/patch", "https://cdn-a.example.com/patch"}, "12", {}},
        {"only one trailing slash is cut", "1.0.0",
         ok(R"("force_update_version":"","hot_update_url":["http://127.0.0.1:8080//"],)" + list), 1, "read",
         {"http://127.0.0.1:8080/"}, "12", {}},
        {"empty CDN list", "1.0.0", ok(R"("force_update_version":"","hot_update_url":[],)" + list), 1, "read", {""}, {}, {}},
        {"the first non-empty sub is the hot version", "1.0.0",
         ok(R"("force_update_version":"",)" + cdn3 + R"(,"hot_update_list":[{"main":"9.9","sub":""},{"main":"0.1","sub":"7"}])"),
         1, "read", {"https://cdn-a.example.com/patch"}, "7", {}},
        {"forced 1.0 against 1.0.0: not forced", "1.0.0",
         ok(R"("force_update_version":"1.0","force_update_url":"https://store.example.com/app","force_update_type":"web",)" +
            cdn3 + "," + list),
         1, "read", {"https://cdn-a.example.com/patch"}, "12", {}},
        {"forced 1.2.0 against 1.2: forced (a missing part is lower)", "1.2",
         ok(R"("force_update_version":"1.2.0","force_update_url":"https://store.example.com/app","force_update_type":"web",)" +
            cdn3 + "," + list),
         1, "forced", {""}, {},
         R"({"force_update_version":"1.2.0","force_update_url":"https://store.example.com/app","force_update_type":"web"})"},
        {"forced 1.0.1 against 1.0.0: 1111 without the two list keys, the rest in order, 64-bit kept", "1.0.0",
         ok(R"("zeta":1,"force_update_version":"1.0.1",)" + cdn3 +
            R"(,"force_update_url":"https://store.example.com/app.apk","size":9007199254740993,"force_update_type":"download",)" +
            list + R"(,"neg":-9223372036854775808,"note":"更新")"),
         1, "forced", {""}, {},
         R"({"zeta":1,"force_update_version":"1.0.1","force_update_url":"https://store.example.com/app.apk","size":9007199254740993,"force_update_type":"download","neg":-9223372036854775808,"note":"更新"})"},
        {"forced version of letters", "1.0.0",
         ok(R"("force_update_version":"a.b","force_update_url":"u","force_update_type":"web",)" + cdn3 + "," + list), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"app version of letters", "dev",
         ok(R"("force_update_version":"1.0","force_update_url":"u","force_update_type":"web",)" + cdn3 + "," + list), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"five parts", "1.0.0",
         ok(R"("force_update_version":"1.0.0.0.1","force_update_url":"u","force_update_type":"web",)" + cdn3 + "," + list), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"forced without its url", "1.0.0", ok(R"("force_update_version":"2.0","force_update_type":"web",)" + cdn3 + "," + list),
         1, "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"null force version", "1.0.0", ok(R"("force_update_version":null,)" + cdn3 + "," + list), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"no CDN key", "1.0.0", ok(R"("force_update_version":"",)" + list), 1, "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"CDN list of another type", "1.0.0", ok(R"("force_update_version":"","hot_update_url":"https://x",)" + list), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"an element that is no object", "1.0.0",
         ok(R"("force_update_version":"",)" + cdn3 + R"(,"hot_update_list":["1.0.0"])"), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"an element without main", "1.0.0",
         ok(R"("force_update_version":"",)" + cdn3 + R"(,"hot_update_list":[{"sub":"3"}])"), 1,
         "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
        {"status not 1", "1.0.0", R"({"status":0,"msg":"服务维护中","data":{}})", 1, "fail:服务维护中", {""}, {}, {}},
        {"no JSON", "1.0.0", "<html>502</html>", 1, "fail:数据解析错误", {""}, {}, {}},
        {"data is no object", "1.0.0", R"({"status":1,"msg":"ok","data":[1]})", 1, "fail:GET_GAME_UPDATE_INFO_FAILED", {""}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GamePatchCache2::Reset();
        engine::Console::Clear();
        events.got.clear();
        engine::Application::SetVersion(row.app);
        std::vector<std::string> cdns;
        for (int i = 0; i < row.times; ++i) {
            EXPECT_EQ(Accept(row.reply), row.outcome);
            cdns.push_back(GamePatchCache2::GetBaseCdn());
        }
        EXPECT_EQ(cdns, row.cdns);
        EXPECT_EQ(GamePatchCache2::GetHotVer(), row.hotVer);
        EXPECT_EQ(GamePatchCache2::IsInit(), row.hotVer.has_value() && row.cdns.back() != "");
        if (row.forcedJson) {
            ASSERT_EQ(events.got.size(), 1u);
            EXPECT_EQ(events.got[0].code, 1111);
            EXPECT_EQ(events.got[0].data, row.forcedJson);
        } else {
            EXPECT_TRUE(events.got.empty());
        }
    }
    // The rotation's fields for the three-CDN row, and the empty list's log line.
    GamePatchCache2::Reset();
    engine::Application::SetVersion("1.0.0");
    Accept(rows[0].reply);
    Accept(rows[0].reply);
    EXPECT_EQ(GamePatchCache2::GetCDNCount(), 2);
    EXPECT_EQ(GamePatchCache2::GetCurrCDN(), 1);
    Accept(rows[2].reply);
    EXPECT_TRUE(Logged(engine::LogType::Error, "cdn地址无效！"));
    EXPECT_FALSE(GamePatchCache2::IsInit());
    EXPECT_EQ(GamePatchCache2::GetCurrCDN(), 0);
    EXPECT_EQ(GamePatchCache2::RequestCount(), 1) << "an empty list leaves the count";
}

// The force check keeps what it read for the forced update itself.
TEST_F(UpdateInfoTest, TheForceCheckStoresTheForcedUpdateAndLogsItsSteps) {
    engine::Application::SetVersion("1.0.0");
    GamePatchInfo::Dict data = GamePatchInfo::Dict::parse(
        R"({"force_update_version":"2.0","force_update_url":"https://store.example.com/a.apk","force_update_type":"download"})");
    EXPECT_TRUE(GamePatchInfo::ForceUpdate(data));
    EXPECT_EQ(AssetsUpdateHandler::force_update_version, "2.0");
    EXPECT_EQ(AssetsUpdateHandler::force_update_url, "https://store.example.com/a.apk");
    EXPECT_EQ(AssetsUpdateHandler::force_update_type, GamePatchUpdateType2::Download);
    for (const char* line : {"check version force update", "cur version:1.0.0", "force update version:2.0", "app need force update"})
        EXPECT_TRUE(Logged(engine::LogType::Log, line)) << line;
    data = GamePatchInfo::Dict::parse(R"({"force_update_version":""})");
    EXPECT_FALSE(GamePatchInfo::ForceUpdate(data));
    EXPECT_EQ(AssetsUpdateHandler::force_update_version, "") << "stored also when empty";
    EXPECT_TRUE(Logged(engine::LogType::Log, "force version is empty, not need force update"));
}

TEST(DottedVersionTest, ParsesTwoToFourPartsAndOrdersAMissingPartLower) {
    struct Row {
        const char* a;
        const char* b;
        int order;  // sign of a compared with b
    };
    for (const Row& r : std::vector<Row>{{"1.0", "1.0.0", -1}, {"1.0.0", "1.0.1", -1}, {"1.2", "1.10", -1},
                                         {"2.0", "1.99.99.99", 1}, {"1.0.0.0", "1.0.0", 1}, {"01.2", "1.2", 0},
                                         {"2147483647.0", "2147483646.9", 1}}) {
        const int c = DottedVersion::Parse(r.a).Compare(DottedVersion::Parse(r.b));
        EXPECT_EQ((c > 0) - (c < 0), r.order) << r.a << " vs " << r.b;
    }
    EXPECT_EQ(DottedVersion::Parse("1.2.3.4").ToString(), "1.2.3.4");
    for (const char* bad : {"", "1", "a.b", "1.0.0.0.0", "1..0", "1.0.", ".1", "1.-1", "1.+1", " 1.0", "1.0 ", "2147483648.0", "1,0"})
        EXPECT_THROW(DottedVersion::Parse(bad), std::exception) << "\"" << bad << "\"";
}

// Both line forms. Expected: none for a skipped line, else name|md5|size|url|localPath.
TEST_F(UpdateInfoTest, ListLinesInBothForms) {
    using Form = UpdateListLines::Form;
    const std::string patch = "/data/KestGamePatch/";
    const std::string cdn = "https://cdn.example.com/p";
    struct Row {
        Form form;
        std::string line;
        std::optional<std::string> bean;
        bool logged;
    };
    const std::string md5 = "0123456789abcdefABCDEF0123456789";
    const std::vector<Row> rows = {
        {Form::FourFields, "anything at all|" + md5 + "|ui/main.ab|0",
         "ui/main.ab|" + md5 + "|0|https://cdn.example.com/p/ui/main.ab|/data/KestGamePatch/ui/main.ab", false},
        {Form::FourFields, "x|" + md5 + "|a.bin|9223372036854775807|extra|fields",
         "a.bin|" + md5 + "|9223372036854775807|https://cdn.example.com/p/a.bin|/data/KestGamePatch/a.bin", false},
        {Form::FourFields, "x|m|a.bin| 42 \r", "a.bin|m|42|https://cdn.example.com/p/a.bin|/data/KestGamePatch/a.bin", false},
        {Form::FourFields, "", std::nullopt, false},
        {Form::FourFields, "\r", std::nullopt, false},
        {Form::FourFields, "x|m|a.bin", std::nullopt, true},
        {Form::FourFields, "x|m|a.bin|ten", std::nullopt, true},
        {Form::FourFields, "x|m|a.bin|-1", std::nullopt, true},
        {Form::FourFields, "x|m|a.bin|9223372036854775808", std::nullopt, true},
        {Form::FourFields, "x|m|a.bin|1.5", std::nullopt, true},
        {Form::FourFields, "x|m|../evil|1", std::nullopt, true},
        {Form::FourFields, "x|m|/etc/passwd|1", std::nullopt, true},
        {Form::FourFields, "x|m|a\\..\\..\\evil|1", std::nullopt, true},
        {Form::FourFields, "x|m|C:/evil|1", std::nullopt, true},
        {Form::FourFields, "x|m|./a|1", std::nullopt, true},
        {Form::FourFields, "x|m||1", std::nullopt, true},
        {Form::ThreeFields, md5 + "|res/a.ab|1024", "res/a.ab|" + md5 + "|1024|https://cdn.example.com/p/res/a.ab|/data/KestGamePatch/res/a.ab", false},
        {Form::ThreeFields, md5 + "|res/a.ab|1024|more", "res/a.ab|" + md5 + "|1024|https://cdn.example.com/p/res/a.ab|/data/KestGamePatch/res/a.ab", false},
        {Form::ThreeFields, md5 + "|res/a.ab", std::nullopt, false},
        {Form::ThreeFields, md5 + "|res/../../a.ab|3", std::nullopt, true},
        {Form::ThreeFields, md5 + "|res/a.ab|x", std::nullopt, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        engine::Console::Clear();
        auto bean = UpdateListLines::Read(r.line, r.form, cdn, patch);
        std::optional<std::string> got;
        if (bean) {
            got = bean->name + "|" + bean->md5 + "|" + std::to_string(bean->size) + "|" + bean->url + "|" + bean->localPath;
            EXPECT_EQ(bean->retryCount, 3);
        }
        EXPECT_EQ(got, r.bean);
        EXPECT_EQ(Logged(engine::LogType::Error, "list line skipped"), r.logged);
    }
    // Without a URL base and a folder (the app package's list), both stay empty.
    auto pkg = UpdateListLines::Read(md5 + "|a.ab|1", Form::ThreeFields, std::nullopt, std::nullopt);
    ASSERT_TRUE(pkg);
    EXPECT_EQ(pkg->url, "");
    EXPECT_EQ(pkg->localPath, "");
    // A whole text: in order, CRLF lines, the bad one left out.
    auto all = UpdateListLines::ReadAll("m|a|1\r\nm|../b|2\r\n\r\nm|c/d|3", Form::ThreeFields, std::nullopt, patch);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "a");
    EXPECT_EQ(all[1].localPath, "/data/KestGamePatch/c/d");
}

struct RecordingListener2 : GamePatchListener2 {
    std::vector<std::string> got;
    void OnGetGamePatchInfoSuc(const core::NullableString& hotVer, const std::string& path, int64_t totalSize, int64_t totalCount,
                               int64_t cdnlength, int64_t currCDN) override {
        got.push_back("info:" + hotVer.value_or("∅") + "|" + path + "|" + std::to_string(totalSize) + "|" +
                      std::to_string(totalCount) + "|" + std::to_string(cdnlength) + "|" + std::to_string(currCDN));
    }
    void OnGetGamePatchDownloadListFail(const std::string& msg) override { got.push_back("listfail:" + msg); }
    void OnGetGamePatchInfoFail(const std::string& msg) override { got.push_back("infofail:" + msg); }
    void OnDownloadGamePatchSuc(const core::NullableString& hotVer, const std::string& path) override {
        got.push_back("done:" + hotVer.value_or("∅") + "|" + path);
    }
    void OnDownloadgamePatching(const core::NullableString& hotVer, int64_t d, int64_t t, int64_t dc, int64_t tc, int64_t s) override {
        got.push_back("ing:" + hotVer.value_or("∅") + "|" + std::to_string(d) + "|" + std::to_string(t) + "|" +
                      std::to_string(dc) + "|" + std::to_string(tc) + "|" + std::to_string(s));
    }
    void OnDownloadGamePatchFail(const std::string& msg) override { got.push_back("fail:" + msg); }
};

TEST(GamePatchListener2Test, SetListenerRegistersOnceByIdentityAndPassesEveryReportOnInOrder) {
    GamePatchListener2Fanout flow;
    EXPECT_EQ(flow.interceptor, nullptr) << "nothing is reported before the first SetListener";
    RecordingListener2 a, b;
    flow.SetListener(&a);
    flow.SetListener(&a);
    flow.SetListener(nullptr);
    flow.SetListener(&b);
    EXPECT_EQ(flow.interceptor, &flow);
    EXPECT_EQ(flow.externalListenerList, (std::vector<GamePatchListener2*>{&a, &b}));
    GamePatchListener2& to = *flow.interceptor;
    to.OnGetGamePatchInfoSuc(std::nullopt, "/p/", 1LL << 40, 3, 2, 1);
    to.OnGetGamePatchDownloadListFail("l");
    to.OnGetGamePatchInfoFail("i");
    to.OnDownloadgamePatching("12", 5, 1LL << 33, 1, 3, 77);
    to.OnDownloadGamePatchSuc("12", "/p/");
    to.OnDownloadGamePatchFail("f");
    const std::vector<std::string> expected = {"info:∅|/p/|1099511627776|3|2|1", "listfail:l", "infofail:i",
                                               "ing:12|5|8589934592|1|3|77", "done:12|/p/", "fail:f"};
    EXPECT_EQ(a.got, expected);
    EXPECT_EQ(b.got, expected);
}

TEST_F(UpdateInfoTest, FoldersEndInASlashAndAreMade) {
    EXPECT_EQ(GamePatchUtils::GetCacheDir(), dir.string() + "/KestGamePatch/");
    EXPECT_EQ(GamePatchUtils::GetDownloadDir(), dir.string() + "/KestGameDownload/");
    EXPECT_TRUE(fs::is_directory(dir / "KestGamePatch"));
    EXPECT_TRUE(fs::is_directory(dir / "KestGameDownload"));
}

}  // namespace
