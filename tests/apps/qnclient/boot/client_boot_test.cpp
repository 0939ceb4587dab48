// The client's start-up sequence, run as a process on the packed demo game (and on damaged copies
// of it), against a demo_server started by the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/engine/bundle_packer.h"
#include "tests/net/transport/demo_server_process.h"

namespace fs = std::filesystem;

namespace {

// Runs the client program on the packed demo game, or on a copy changed first, and judges it by
// its exit code and printed lines. Each test has an empty folder of its own for the copy and the
// client's data; the packed demo itself is shared between tests and must stay unchanged. Client
// blocks until the process has ended and returns its merged output, which ExpectInOrder then walks
// from front to back, so the lists of texts spell out the start-up sequence. A test that needs a
// server starts it before the client and keeps it alive until the client has ended.
struct ClientRun {
    int code;
    std::string output;
};

class ClientBootTest : public ::testing::Test {
protected:
    // The process id and the test's name keep test processes running side by side out of each
    // other's folders. Removing the folder first clears what a killed run with the same id may
    // have left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qnclient-boot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static fs::path PackedDemo() { return fs::path(QN_BINARY_DIR) / "demo-game"; }
    // The packaged bundles of a game folder.
    static fs::path Packaged(const fs::path& game) { return game / "StreamingAssets/ClientRes/Android"; }

    // A copy of the packed demo that the test may damage.
    fs::path CopyOfDemo() {
        fs::path game = dir_ / "game";
        // Without the recursive option only the files directly in the folder would be copied. A
        // file already at the target makes the copy throw, so a test that copies twice must empty
        // dir_ in between.
        fs::copy(PackedDemo(), game, fs::copy_options::recursive);
        return game;
    }

    // The command goes through the shell, so `args` may hold several options in one string, and
    // the paths must hold no spaces. The 300 frames bound the run if the game never quits.
    ClientRun Client(const fs::path& game, const std::string& args = "") {
        const std::string cmd = std::string(QN_BINARY_DIR) + "/apps/qnclient/qnclient --game " + game.string() +
                                " --data " + (dir_ / "data").string() + " --frames 300 " + args + " 2>&1";
        // Code -1 with empty output is what a caller gets when the process could not be started;
        // no expected exit code equals it.
        ClientRun r{-1, {}};
        FILE* p = ::popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
        // Comes after the read loop has met the end of the output: a client whose pipe nobody
        // empties would block in its writes, and pclose would wait for it. The result is a wait
        // status, not an exit code, hence the macros on the next line.
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    fs::path dir_;
};

// Every text appears, each after the one before it.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts) {
    // The search resumes behind each match, so a text listed twice must appear twice, and other
    // lines may stand in between. In "ab ab" the list {"ab", "ab"} matches at 0 and, from 2 on, at
    // 3.
    size_t at = 0;
    for (const auto& t : texts) {
        const size_t found = output.find(t, at);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << t << "\n" << output;
        at = found + t.size();
    }
}

}  // namespace

// The game folder's launch scene: its launcher starts the scripted SDK, applies the notch and adds
// the loading window, which runs the scripted hot update to its end, printing the debug lines when
// the scene switches them on.
TEST_F(ClientBootTest, LaunchSceneRunsTheLauncherToTheLoadingWindow) {
    // The scene file is rewritten below, so the test needs a copy of its own.
    const fs::path game = CopyOfDemo();
    const fs::path scene = game / "Scenes" / "Launcher.json";
    std::ifstream in(scene);
    nlohmann::json j = nlohmann::json::parse(in);
    in.close();
    // A reference into j, so the two settings changed through it are part of what j.dump() writes.
    // The type check stops the test if the launcher is no longer the first component of the first
    // object.
    auto& launcher = j["objects"][0]["components"][0];
    ASSERT_EQ(launcher["type"], "Launcher");
    launcher["AppSetting_DEBUG"] = true;
    launcher["LogLevel"] = "Debug";
    // The temporary stream is flushed and closed at the end of this statement, before the client
    // reads the scene.
    std::ofstream(scene) << j.dump();
    // The size given here must come back in the first expected line as
    // "Screen.width2400Screen.height1080".
    const ClientRun r = Client(game, "--screen 2400x1080");
    EXPECT_EQ(r.code, 0) << r.output;
    ExpectInOrder(r.output, {
        "sdk获取刘海信息前>>>>>>>>>Screen.width2400Screen.height1080",
        "当前小时数>>>",
        "添加准时推送>>>>>>>>>>>>>>>",
        "hasNotchScreen width 60 notchLocation left",
        "sdk获取刘海信息后>>>>>>>>>Screen.width2400Screen.height1080",
        "当前刘海占比值>>>>>>>>>",
        "LauncherLoading Awake end",
        "启用热更",
        "LauncherLoading.OnResult,code=1001,json=",
        "请求热更信息成功  totalSize:1048576   patch path:hotupdate/1.0.1   hotVer:1.0.1",
        "LauncherLoading.OnResult,code=1102,json=",
        "downloadSize:1048576 totalSize:1048576 speed:262144",
        "LauncherLoading.OnResult,code=1101,json=",
        "热更全部下载成功:",
        "LauncherLoading.OnComplete",
        "LauncherLoading.LaunchGame",
        "LauncherLoading: no game bootstrap is installed; the launch ends here",
    });
    // Looks through the whole output, so a harmless new log line containing "Error" would fail the
    // test as well.
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
}

TEST_F(ClientBootTest, EveryStepRunsInOrderAndTheExchangeGoesThroughTheRoot) {
    DemoServerProcess server;
    const std::string where = "127.0.0.1:" + std::to_string(server.Port());
    const ClientRun r = Client(PackedDemo(), "--server " + where);
    EXPECT_EQ(r.code, 0) << r.output;
    // Texts ending in a newline fix the rest of their line; those without one stop before a part
    // that may differ from run to run, such as the elapsed time or the serial.
    ExpectInOrder(r.output, {
        "qnclient: step 1 root: \"Main\" carries the application root (timers and connections ticked each frame)\n",
        "qnclient: step 2 resources: bundle mode; manifest of 4 bundles; shaders from \"allshader\": Demo/Unlit\n",
        "qnclient: step 3 config: tables skill (2 rows), item (2 rows) from bundle \"config\"; "
        "item 1001 \"Iron Sword\", price 120, skill \"Slash\"\n",
        "qnclient: step 3 config: start-up loads: version v1.0.0.r1.0.1.3; global settings (3 rows, binary), 3 forbidden words, "
        "2 scripts, 1 descriptor sets\n",
        "qnclient: step 4 pool: took \"Tree\" from pool \"World\", put it back, got the same one again (1 resting)\n",
        "qnclient: step 5 timer: one-shot timer of 0.25 s fired once, after ",
        "qnclient: step 6 server: to " + where + ", through the connections the root ticks\n",
        "qnclient: certified by " + where,
        "qnclient: <- cmd 100 serial 1: welcome to the demo server",
        "qnclient: <- cmd 104 serial ",
        "qnclient: exchange with the server complete\n",
        "qnclient: step 6 server: certified, logged in, echoed\n",
        "qnclient: start-up complete\n",
        "qnclient: the game asked to quit after ",
    });
    // The ordered list allows extra lines between its texts, so a failure reported among them is
    // caught only by these two searches.
    EXPECT_EQ(r.output.find("failed"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;

    // The timer keeps to its delay on the root's clock.
    const std::string mark = "fired once, after ";
    const size_t at = r.output.find(mark);
    ASSERT_NE(at, std::string::npos);
    // atof reads the number right behind the mark and stops at the first character that doesn't
    // belong to it. It gives 0 when there is no number, which the lower bound then refuses.
    const double after = std::atof(r.output.c_str() + at + mark.size());
    EXPECT_GE(after, 0.25) << r.output;
    // The timer is looked at only once a frame, so it fires somewhat after 0.25 s; the wide upper
    // bound allows for slow frames.
    EXPECT_LT(after, 2.0) << r.output;
}

TEST_F(ClientBootTest, WithoutAServerTheLastStepIsSkippedAndTheStartUpCompletes) {
    // A run without a server counts as a success: exit code 0, and the completion line still
    // follows the skipped step.
    const ClientRun r = Client(PackedDemo());
    EXPECT_EQ(r.code, 0) << r.output;
    ExpectInOrder(r.output, {"qnclient: step 5 timer: ", "qnclient: step 6 server: skipped (no server given)\n",
                             "qnclient: start-up complete\n"});
}

TEST_F(ClientBootTest, ADamagedGameStopsAtTheStepThatNeedsTheMissingPartWithItsReason) {
    // Makes a damage function for one bundle file. fs::remove returns false when the file isn't
    // there, so a bundle that was renamed fails the test here and doesn't leave the game
    // undamaged. The captured pointer stays valid because string literals are passed.
    const auto remove = [](const char* bundle) {
        return [bundle](const fs::path& packaged) { ASSERT_TRUE(fs::remove(packaged / bundle)) << bundle; };
    };
    // A config bundle whose item table lacks the item looked up.
    const auto otherItems = [](const fs::path& packaged) {
        engine::PackBundle b;
        b.name = "config";
        // Both tables are well formed: three heading rows (types, marks, column names), then the
        // data, with tabs between cells. Item 2001 refers to skill 1, which exists, so the load
        // succeeds and only the lookup of item 1001 fails.
        b.assets = {engine::PackAsset::Text("skill", "long\tstring\tint\r\nc\tc\tc\r\nid\tname\tpower\r\n1\tSlash\t12\r\n"),
                    engine::PackAsset::Text("item", "long\tstring\tint\tSkillCfg\r\nc\tc\tc\tc\r\nid\tname\tprice\tskill\r\n"
                                                    "2001\tBread\t5\t1\r\n")};
        std::string error;
        ASSERT_TRUE(engine::BundlePacker::WriteBundle(b, packaged.string(), error)) << error;
    };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* line;
        // The step after the one that fails: damage found in step 2 must keep "step 3" out of the
        // output, and so on.
        const char* notReached;
    };
    const Case cases[] = {
        {"no manifest", remove("Assetbundle/Assetbundle"), "qnclient: step 2 resources failed: no bundle manifest at ",
         "step 3"},
        {"no shader bundle", remove("allshader"),
         "qnclient: step 2 resources failed: the shader bundle \"allshader\" gave no shader", "step 3"},
        {"no config bundle", remove("config"),
         "qnclient: step 3 config failed: the table \"skill\" could not be loaded from the bundle \"config\"", "step 4"},
        {"no item 1001", otherItems, "qnclient: step 3 config failed: item 1001 is not in the item table", "step 4"},
        {"no template", remove("world/tree"),
         "qnclient: step 4 pool failed: the template \"World/Tree\" could not be loaded", "step 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the test, not for each case. Without this, the next copy would meet
        // the files of the last one, and the client would start on the data of an earlier run.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const fs::path game = CopyOfDemo();
        c.damage(Packaged(game));
        const ClientRun r = Client(game);
        EXPECT_EQ(r.code, 1) << r.output;
        // Only the beginning of the message is compared where it goes on with a path, as for the
        // manifest.
        EXPECT_NE(r.output.find(c.line), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find(c.notReached), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("start-up complete"), std::string::npos) << r.output;
    }
}
