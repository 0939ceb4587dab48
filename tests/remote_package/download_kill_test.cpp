// A download process killed in the middle of its writes: its state is gone, the sink's ".cache" file
// stays, and a new job in a new process resumes from it to a file whose MD5 is the source's.
//
// The killed process is this test program run again (exec, so it starts clean) with only the helper
// test below, told the URL and the target through the environment.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "apps/content_server/content_server.h"
#include "core/md5_utils.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/remote_package/remote_package_fixture.h"

namespace download_kill_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;

std::shared_ptr<HttpFileDownloader> ResumingJob(const std::string& url, const std::string& target) {
    auto job = std::make_shared<HttpFileDownloader>(url, std::make_shared<DiskFileSaver>(target));
    static_cast<DiskFileSaver&>(job->Saver()).SetTempFilePath(target + ".cache");
    job->SetInterruptRecovery(true);
    job->RetryDelay = 0.1f;
    return job;
}

// Runs only as the child: downloads until it is killed.
TEST(DownloadKillChild, DownloadsUntilKilled) {
    const char* url = std::getenv("QN_KILL_URL");
    const char* target = std::getenv("QN_KILL_TARGET");
    if (!url || !target) GTEST_SKIP() << "run by DownloadKill only";
    Scheduler::SetMainThread();
    auto job = ResumingJob(url, target);
    job->Start();
    for (;;) {
        std::this_thread::sleep_for(5ms);
        Scheduler::Tick(0.005f);
    }
}

class DownloadKill : public rp_test::ScratchTest {};

TEST_F(DownloadKill, NewJobResumesTheKilledOnesCacheToTheSourcesMd5) {
    content::ContentServer nginx(200000);
    std::string why;
    ASSERT_TRUE(nginx.Start(&why)) << why;
    std::string src(1000000, '\0');
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<char>((i * 7919) >> 3);
    nginx.Put("k.bin", src);
    const std::string url = nginx.Url("/rate/k.bin");
    const std::string target = P("k.bin");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QN_KILL_URL", url.c_str(), 1);
        ::setenv("QN_KILL_TARGET", target.c_str(), 1);
        const char* argv[] = {"/proc/self/exe", "--gtest_filter=DownloadKillChild.DownloadsUntilKilled", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    // Killed once a good part has reached the disk.
    const auto end = std::chrono::steady_clock::now() + 20s;
    std::error_code ec;
    while (fs::file_size(target + ".cache", ec) < 200000 || ec) {
        if (std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(5ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const auto kept = fs::file_size(target + ".cache", ec);
    ASSERT_FALSE(ec) << "the cache file stays";
    ASSERT_GE(kept, 200000u);
    ASSERT_LT(kept, src.size());
    EXPECT_FALSE(fs::exists(target));

    Scheduler::SetMainThread();
    auto job = ResumingJob(url, target);
    job->ExpectTotalLength = static_cast<int64_t>(src.size());
    job->Start();
    const auto end2 = std::chrono::steady_clock::now() + 30s;
    while (!job->IsDone && std::chrono::steady_clock::now() < end2) {
        std::this_thread::sleep_for(5ms);
        Scheduler::Tick(0.005f);
    }
    ASSERT_TRUE(job->IsSuccessed) << job->ErrorMessage;
    EXPECT_EQ(QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(Get(target))), QuarnCore::Misc::MD5Utils::GetMD5(std::string_view(src)));
    const auto log = nginx.AccessLogFor("/rate/k.bin");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().range, "bytes=" + std::to_string(kept) + "-");
    Scheduler::StopAll();
}

}  // namespace download_kill_test
