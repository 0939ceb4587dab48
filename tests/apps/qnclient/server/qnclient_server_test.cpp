// qnclient --server on the packed demo against a demo_server started by the test: the exchange and
// its exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/net/transport/demo_server_process.h"

namespace {

struct ClientRun {
    // Exit status taken from pclose, or -1 when popen fails or the process does not exit normally,
    // so -1 matches none of the codes the tests expect.
    int code;
    std::string output;
};

// Runs the client to completion through a shell, with stderr merged into the captured output. The
// data directory carries the test's process id, so parallel test processes don't share one, and it
// is removed after the run so the next call starts fresh.
ClientRun Client(const std::string& args) {
    const auto data = std::filesystem::temp_directory_path() / ("qnclient-server-" + std::to_string(::getpid()));
    const std::string cmd = std::string(QN_BINARY_DIR) + "/apps/qnclient/qnclient --game " + QN_BINARY_DIR +
                            "/demo-game --data " + data.string() + " --frames 300 " + args + " 2>&1";
    ClientRun r{-1, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // The pipe has been read to its end by now. pclose waits for the process and returns a wait
    // status, which must be unpacked before it can be compared with an exit code.
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(data);
    return r;
}

}  // namespace

TEST(QnclientServerTest, CertifiesLogsInEchoesAndQuits) {
    DemoServerProcess server;
    const ClientRun r = Client("--server 127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(r.code, 0) << r.output;
    // Each fragment is searched for on its own, so their order is not checked. Text that varies,
    // such as the port and the later serials, is left out.
    for (const char* line : {"qnclient: certified by 127.0.0.1:", "qnclient: <- cmd 100 serial 1: welcome to the demo server",
                             "qnclient: -> cmd 101 serial ", "<- cmd 102 serial ", "login ok: demo player",
                             "qnclient: <- cmd 104 serial ", ": hello from qnclient",
                             "qnclient: exchange with the server complete"}) {
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    }
}

TEST(QnclientServerTest, NoServerIsAFailure) {
    int port;
    {
        // Leaving the block destroys this server before the client runs.
        DemoServerProcess gone;   // a port that was just free
        port = gone.Port();
    }
    const ClientRun r = Client("--server 127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("qnclient: could not connect"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("qnclient: step 6 server failed: could not connect"), std::string::npos) << r.output;
}

TEST(QnclientServerTest, MalformedServerArgumentIsAUsageError) {
    // In turn: no port, no host, port zero, and a port above 65535. Exit code 2 tells a bad
    // argument from a failed run, which gives 1.
    for (const char* arg : {"--server localhost", "--server :80", "--server host:0", "--server host:70000"}) {
        EXPECT_EQ(Client(arg).code, 2) << arg;
    }
}

TEST(QnclientServerTest, ARefusedCertificationIsReportedAsSuch) {
    ScriptedServer server([](int fd) {
        // A big-endian length of 4 followed by four body bytes, which the client reports as too
        // short a certification body.
        const char fourBytes[8] = {0, 0, 0, 4, 1, 2, 3, 4};
        ::send(fd, fourBytes, sizeof fourBytes, MSG_NOSIGNAL);
    });
    const ClientRun r = Client("--server 127.0.0.1:" + std::to_string(server.Port()));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("qnclient: the server refused the certification: certification body too short: 4 bytes"),
              std::string::npos)
        << r.output;
    // An unreachable server also exits with 1, so only the text separates the two failures.
    EXPECT_EQ(r.output.find("could not connect"), std::string::npos) << r.output;
}
