// HttpFileDownloader jobs over HTTPS against the loopback TLS peer (tests/sdk/kest_test_server.h),
// whose self-signed certificate the peer makes at start and registers as the engine's trusted CA
// file: with it the whole file and a resumed range arrive with every check on; without it the
// transfer is refused and no byte from the peer lands in the sink's folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/web_request.h"
#include "remote_package/download_scheduler.h"
#include "remote_package/http_file_downloader.h"
#include "tests/remote_package/remote_package_fixture.h"
#include "tests/sdk/kest_test_server.h"

namespace https_download_test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Scheduler = RemotePackage::DownloadManager;

std::string Bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 167 + 3 + i / 509) & 0xff);
    return s;
}

class HttpsDownloadTest : public rp_test::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        Scheduler::SetMainThread();
        peer.files["pkg.bin"] = body;
    }
    void TearDown() override {
        Scheduler::StopAll();
        ScratchTest::TearDown();
    }
    static bool TickUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(5ms);
            Scheduler::Tick(0.05f);
        }
        return true;
    }
    std::shared_ptr<HttpFileDownloader> Job(const std::string& finalPath) {
        auto job = std::make_shared<HttpFileDownloader>(peer.Url("/file/pkg.bin"), std::make_shared<DiskFileSaver>(finalPath));
        static_cast<DiskFileSaver&>(job->Saver()).SetTempFilePath(finalPath + ".cache");
        job->SetInterruptRecovery(true);
        job->ExpectTotalLength = static_cast<int64_t>(body.size());
        job->RetryDelay = 0.1f;
        job->AsyncDownloadTimeout = 5;
        return job;
    }
    const std::string body = Bytes(300000);
    kest_test::KestTestServer peer;  // trusts its certificate in engine::WebRequest while it lives
};

TEST_F(HttpsDownloadTest, TrustedCertificateWholeFileAndResumedRange) {
    ASSERT_EQ(engine::WebRequest::TrustedCaFile(), peer.CertPath());
    auto whole = Job(P("whole.bin"));
    whole->Start();
    ASSERT_TRUE(TickUntil([&] { return whole->IsDone; })) << whole->DebugText();
    EXPECT_TRUE(whole->IsSuccessed) << whole->ErrorMessage;
    EXPECT_EQ(Get(P("whole.bin")), body);

    Put(P("part.bin.cache"), body.substr(0, 1000));
    auto part = Job(P("part.bin"));
    part->Start();
    ASSERT_TRUE(TickUntil([&] { return part->IsDone; })) << part->DebugText();
    EXPECT_TRUE(part->IsSuccessed) << part->ErrorMessage;
    EXPECT_EQ(Get(P("part.bin")), body);
    EXPECT_EQ(peer.Last().headers["range"], "bytes=1000-");
    EXPECT_EQ(peer.Count(), 2u);
}

TEST_F(HttpsDownloadTest, UntrustedCertificateIsRefusedBeforeAnyRequest) {
    engine::WebRequest::SetTrustedCaFile("");  // the system's authorities only
    auto job = Job(P("x/pkg.bin"));
    job->RetryTimes = 1;
    int failedCode = 0;
    std::string failedMessage;
    DownloadHandlerReceiverListener ev;
    ev.onFailed = [&](DownloadHandler*, int code, const std::string& m) {
        failedCode = code;
        failedMessage = m;
    };
    job->AddReceiver(&ev);
    job->Start();
    ASSERT_TRUE(TickUntil([&] { return job->IsDone; })) << job->DebugText();
    engine::WebRequest::SetTrustedCaFile(peer.CertPath());
    EXPECT_FALSE(job->IsSuccessed);
    EXPECT_EQ(failedCode, 10);
    EXPECT_EQ(failedMessage.rfind("网络异常:" + peer.Url("/file/pkg.bin") + "\n", 0), 0u) << failedMessage;
    EXPECT_NE(failedMessage.find("certificate"), std::string::npos) << failedMessage;
    EXPECT_EQ(peer.Count(), 0u);  // no request got through the handshake
    EXPECT_FALSE(fs::exists(P("x/pkg.bin")));
    EXPECT_EQ(Get(P("x/pkg.bin.cache")), "");  // the sink's empty resume file, nothing from the peer
}

}  // namespace https_download_test
