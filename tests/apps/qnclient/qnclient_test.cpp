// Runs the built client as a process and checks its exit codes and messages.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the client with one argument string at a time and checks how it ends: 2 for arguments it
// refuses, 3 for a folder it can't use, 1 for a run that reached its frame limit before the game
// quit. Each test has its own folder with an empty game folder inside, while the data folder is
// left for the client to make. Client blocks until the process has ended and then reads back the
// file that caught its output.
struct Outcome {
    int code;
    std::string output;  // standard output and standard error together
};

class QnclientTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qnclient-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "game");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The string is passed through the shell, so it may hold several options, and paths in it must
    // hold no spaces. The output file is emptied by each call, so two runs in one test don't mix.
    Outcome Client(const std::string& args) {
        fs::path out = dir_ / "out.txt";
        // The order of the redirections matters: standard error follows standard output into the
        // file only because that was redirected first.
        std::string cmd = std::string(QN_BINARY_DIR) + "/apps/qnclient/qnclient " + args + " > " + out.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        // std::system gives a wait status; -1 stands for a process that did not exit normally.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
    }

    fs::path dir_;
};

}  // namespace

TEST_F(QnclientTest, BadArgumentsExitWithTwoAndSayWhy) {
    struct Row {
        const char* args;
        const char* message;
    };
    // Covers an unknown name, a value left out, and values out of range. "3x" shows that the whole
    // value must be a number: it is refused, not read as 3.
    const Row rows[] = {
        {"--bogus", "qnclient: unknown argument --bogus"},
        {"--frames", "qnclient: missing value for --frames"},
        {"--frames 0", "qnclient: --frames takes a positive number"},
        {"--frames 3x", "qnclient: --frames takes a positive number"},
        {"--fps -5", "qnclient: --fps takes a number from 1 to 1000"},
    };
    for (const Row& r : rows) {
        Outcome run = Client(r.args);
        EXPECT_EQ(run.code, 2) << r.args;
        EXPECT_NE(run.output.find(r.message), std::string::npos) << r.args << ": " << run.output;
        EXPECT_NE(run.output.find("usage: qnclient"), std::string::npos) << r.args;
    }
}

TEST_F(QnclientTest, AMissingGameFolderExitsWithThree) {
    fs::path missing = dir_ / "nope";
    Outcome run = Client("--game " + missing.string() + " --data " + (dir_ / "data").string() + " --frames 1");
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.output.find("qnclient: game folder not found: " + missing.string()), std::string::npos) << run.output;
    // The game folder is checked before the data folder is made, so a refused start leaves nothing
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "data"));

    // An ordinary file where the data folder should be. The game folder exists this time, so the
    // run gets as far as this check.
    std::ofstream(dir_ / "file") << "x";
    run = Client("--game " + (dir_ / "game").string() + " --data " + (dir_ / "file").string() + " --frames 1");
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.output.find("qnclient: data folder is not a folder"), std::string::npos) << run.output;
}

TEST_F(QnclientTest, AGameFolderWithoutALaunchSceneRunsToTheFrameLimitAndFails) {
    // Neither level exists, so the client has to make the parent folder too.
    fs::path data = dir_ / "deep" / "data";
    Outcome run = Client("--game " + (dir_ / "game").string() + " --data " + data.string() + " --frames 20 --fps 100");
    // The frames ran as asked, yet the exit code is 1: reaching the limit means the game never
    // quit by itself.
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_NE(run.output.find("platform Android"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("qnclient: the game folder has no launch scene "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("qnclient: frame limit reached after 20 frames"), std::string::npos) << run.output;
}

TEST_F(QnclientTest, AFrameLimitReachedBeforeTheGameQuitsIsAFailure) {
    Outcome run = Client("--game " + std::string(QN_BINARY_DIR) + "/demo-game --data " + (dir_ / "data").string() +
                         " --frames 1");
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("qnclient: frame limit reached after 1 frames"), std::string::npos) << run.output;
    // Shows that the limit came before the Lua game started, so the failure isn't a game that ran
    // and then hung.
    EXPECT_EQ(run.output.find("GameMain:Start() reached"), std::string::npos) << run.output;
}

TEST_F(QnclientTest, AMalformedServerIsAUsageError) {
    // No port, no host, and ports on either side of the valid range 1 to 65535.
    for (const char* arg : {"--server localhost", "--server :80", "--server host:0", "--server host:70000"}) {
        Outcome run = Client("--game " + (dir_ / "game").string() + " --data " + (dir_ / "data").string() + " " + arg);
        EXPECT_EQ(run.code, 2) << arg;
        EXPECT_NE(run.output.find("qnclient: --server takes HOST:PORT"), std::string::npos) << arg << ": " << run.output;
    }
    // A server for a game folder without an SDK script to carry it.
    Outcome run = Client("--game " + (dir_ / "game").string() + " --data " + (dir_ / "data").string() +
                         " --frames 1 --server 127.0.0.1:80");
    // This server is well formed, so it passes the parsing above and is refused for the game
    // folder's sake: same exit code, different message.
    EXPECT_EQ(run.code, 2) << run.output;
    EXPECT_NE(run.output.find("qnclient: --server can't reach the game: no "), std::string::npos) << run.output;
}
