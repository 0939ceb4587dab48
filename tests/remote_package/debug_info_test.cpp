// The debug dump: DebugInfoCollector's lines and indents, and what a download job writes into it in
// its states (a fresh job, one waiting for its retry after a failure against the fault peer).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <thread>

#include "remote_package/debug_info_collector.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/support/fault_server.h"

namespace debug_info_test {

using namespace std::chrono_literals;
using Scheduler = RemotePackage::DownloadManager;

struct Step {
    char op;  // 'w' Write, 'l' WriteLine, '+' one level in, '-' one level out
    const char* text;
};

TEST(DebugInfoCollector, LinesAndIndents) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* text;
    } cases[] = {
        {"nothing written", {}, ""},
        {"writes continue the started line of their level",
         {{'w', "a"}, {'w', "b"}, {'+', ""}, {'w', "c"}, {'l', "d"}, {'-', ""}, {'w', "e"}},
         "\nab\n  c\n  de"},
        {"a line always starts anew", {{'l', "x"}, {'l', ""}, {'w', "y"}}, "\nx\ny"},
        {"each new level starts its own line", {{'+', ""}, {'+', ""}, {'w', "z"}, {'-', ""}, {'w', "u"}, {'w', "v"}},
         "\n    z\n  uv"},
        {"a level left and entered again starts afresh", {{'+', ""}, {'w', "p"}, {'-', ""}, {'+', ""}, {'w', "q"}},
         "\n  p\n  q"},
        {"leaving level 0 changes nothing", {{'-', ""}, {'-', ""}, {'w', "a"}, {'+', ""}, {'w', "b"}}, "\na\n  b"},
    };
    for (const Case& c : cases) {
        DebugInfoCollector d;
        for (const Step& s : c.steps) {
            switch (s.op) {
                case 'w': d.Write(s.text); break;
                case 'l': d.WriteLine(s.text); break;
                case '+': d.IncIndentLevel(); break;
                case '-': d.DecIndentLevel(); break;
            }
        }
        EXPECT_EQ(d.ToString(), c.text) << c.name;
    }
}

TEST(DownloadJobDebugInfo, StateOperationAttemptsAndRetryWait) {
    Scheduler::SetMainThread();
    fault::FaultServer peer;  // nothing served: every request gets 404

    auto job = std::make_shared<HttpFileDownloader>(peer.Url("/gone"));
    job->RetryDelay = 2.5f;
    {
        DebugInfoCollector d;
        d.WriteLine("");  // the package layer's form: a line of its own, then the job's text on it
        job->WriteDebugInfo(d);
        EXPECT_EQ(d.ToString(), "\nstate:None,nextOperate:None,downloadingTimes:0,retryDelay:0");
    }
    job->Pause();  // before any start: remembered as the pending operation
    {
        DebugInfoCollector d;
        d.IncIndentLevel();
        job->WriteDebugInfo(d);
        EXPECT_EQ(d.ToString(), "\n  state:None,nextOperate:Pause,downloadingTimes:0,retryDelay:0");
    }
    job->Start();  // clears the pending pause; the first attempt fails with 404 and waits to retry
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (job->State() != DownloadHandler::DownloadState::Completed && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
        Scheduler::Tick(0);
    }
    DebugInfoCollector d;
    job->WriteDebugInfo(d);
    EXPECT_EQ(d.ToString(), "\nstate:Completed,nextOperate:None,downloadingTimes:1,retryDelay:2.5");
    Scheduler::StopAll();
}

}  // namespace debug_info_test
