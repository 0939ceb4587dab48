// The test peers themselves: nginx as the content server (ranges, ETag, gzip, the rate-limited and
// status locations, the access log, a clean stop by its process id) and the scripted fault peer
// (a Range request answered whole under its IgnoreRange fault, and cut bodies).
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <signal.h>

#include <chrono>
#include <map>
#include <string>

#include "apps/content_server/content_server.h"
#include "tests/support/fault_server.h"

namespace {

// Checks two HTTP test peers from the client's side: a test starts a peer, publishes files on it,
// fetches them with Get and compares the replies with what was published. Get makes one blocking
// libcurl transfer and gives the two callbacks the members of a Reply as targets, so body and
// headers fill while it runs, and status and time are read once it has ended. The peer's own
// records (access log, Ranges, Count) are compared after the replies, so the order and number of
// fetches in a test matter: one more fetch of a logged path changes the expected counts.
struct Reply {
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;  // lower-case names
    // Kept beside the status because a transfer can fail after a good status line: a cut body
    // comes with its status and headers and still ends in CURLE_PARTIAL_FILE.
    CURLcode rc = CURLE_OK;
    double seconds = 0;
};

// libcurl hands the body over in pieces, hence the append. A return value other than the size
// offered makes it abort the transfer, so both callbacks return s * n whatever they kept.
size_t Body(char* d, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
}
// Called once for each header line. The status line and the closing blank line have no colon and
// are skipped; a repeated name keeps its last value.
size_t Header(char* d, size_t s, size_t n, void* u) {
    std::string line(d, s * n);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        // Header names don't depend on case, so one spelling is enough for lookups. The cast is
        // needed because tolower is undefined for negative char values.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Splits at the first colon only, so the value may hold colons. "Content-Range: bytes
        // 4-15/16\r\n" ends up as content-range = "bytes 4-15/16"; an ETag keeps its quotes and
        // can be sent back as it is.
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
        (*static_cast<std::map<std::string, std::string>*>(u))[name] = value;
    }
    return s * n;
}

// Each call has its own handle, so no option or connection carries over. An HTTP error status
// leaves rc at CURLE_OK, and a compressed body stays compressed, since libcurl is not asked to
// decode it.
Reply Get(const std::string& url, const std::vector<std::string>& extra = {}) {
    Reply r;
    CURL* c = curl_easy_init();
    curl_slist* list = nullptr;
    for (const auto& h : extra) list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // libcurl keeps only the pointer, so the list must live until the transfer has ended; it is
    // freed after curl_easy_perform. With no extra headers it is null, which adds nothing.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &r.headers);
    // Covers the whole transfer, so a hanging peer ends in an error code, while the rate-limited
    // fetch of about 3 s has room.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    r.rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_getinfo(c, CURLINFO_TOTAL_TIME, &r.seconds);
    curl_slist_free_all(list);
    curl_easy_cleanup(c);
    return r;
}

TEST(ContentServer, ServesRangesETagsGzipRatesAndStatusesAndStopsItsNginx) {
    // Both outlive the inner block, so the process and the folder can be looked for after the
    // server's destructor has run.
    pid_t pid = -1;
    std::filesystem::path folder;
    {
        content::ContentServer nginx(100 * 1024);
        std::string error;
        ASSERT_TRUE(nginx.Start(&error)) << error;
        pid = nginx.Pid();
        folder = nginx.Folder();
        std::string bytes(300000, '\0');
        // The pattern repeats only every 2048 bytes, so a range served from a slightly wrong
        // offset gives a different body.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
        nginx.Put("d/file.bin", bytes);
        nginx.Put("t.txt", std::string(5000, 'a'));

        Reply whole = Get(nginx.Url("/d/file.bin"));
        EXPECT_EQ(whole.status, 200);
        EXPECT_EQ(whole.body, bytes);
        ASSERT_TRUE(whole.headers.count("etag"));

        // Offsets count from 0, so the last byte is 299999 and the reply holds 300000 - 1000 =
        // 299000 bytes, the number the access log must show below.
        Reply part = Get(nginx.Url("/d/file.bin"), {"Range: bytes=1000-300000"});
        EXPECT_EQ(part.status, 206) << "a last byte past the end is cut to the end";
        EXPECT_EQ(part.body, bytes.substr(1000));
        EXPECT_EQ(part.headers["content-range"], "bytes 1000-299999/300000");
        // 300000 is the first offset past the end: no byte can be served, hence 416 and not an
        // empty 206.
        EXPECT_EQ(Get(nginx.Url("/d/file.bin"), {"Range: bytes=300000-"}).status, 416);
        EXPECT_EQ(Get(nginx.Url("/d/file.bin"), {"If-None-Match: " + whole.headers["etag"]}).status, 304);

        Reply zipped = Get(nginx.Url("/t.txt"), {"Accept-Encoding: gzip"});
        EXPECT_EQ(zipped.headers["content-encoding"], "gzip");
        EXPECT_LT(zipped.body.size(), 5000u);

        EXPECT_EQ(Get(nginx.Url("/status/404")).status, 404);
        EXPECT_EQ(Get(nginx.Url("/status/500")).status, 500);
        EXPECT_EQ(Get(nginx.Url("/missing.bin")).status, 404);

        const Reply slow = Get(nginx.Url("/rate/d/file.bin"));
        EXPECT_EQ(slow.body, bytes);
        // 300000 bytes at 102400 a second take about 2.9 s; the lower bound leaves room for a
        // first burst.
        EXPECT_GT(slow.seconds, 1.0) << "300 kB at 100 kB/s";

        const auto log = nginx.AccessLogFor("/d/file.bin");
        // The whole file, the range, the 416 and the 304, in the order sent. The fetch under
        // /rate/ is logged by its own path.
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0].range, "");
        EXPECT_EQ(log[1].range, "bytes=1000-300000");
        EXPECT_EQ(log[1].status, 206);
        EXPECT_EQ(log[1].bytes, 299000);
        EXPECT_EQ(log[2].status, 416);
        EXPECT_EQ(nginx.AccessLogFor("/rate/d/file.bin").size(), 1u);
        EXPECT_TRUE(std::filesystem::exists(folder / "nginx.pid"));
    }
    // Signal 0 delivers nothing and only asks whether the process exists. A child that has ended
    // but was not waited for still exists, so this also needs it to have been reaped.
    EXPECT_NE(::kill(pid, 0), 0) << "the nginx it started is gone";
    EXPECT_FALSE(std::filesystem::exists(folder)) << "its folder too";
}

TEST(ContentServer, APortTakenIsPickedAgainAndTwoServersRunSideBySide) {
    content::ContentServer a, b;
    std::string error;
    ASSERT_TRUE(a.Start(&error)) << error;
    b.SetFirstPort(a.Port());  // taken: nginx reports it, and the helper picks another
    ASSERT_TRUE(b.Start(&error)) << error;
    EXPECT_NE(a.Port(), b.Port());
    EXPECT_TRUE(a.Running());
    a.Put("x.txt", "from a");
    b.Put("x.txt", "from b");
    EXPECT_EQ(Get(a.Url("/x.txt")).body, "from a");
    EXPECT_EQ(Get(b.Url("/x.txt")).body, "from b");
    a.Stop();
    EXPECT_FALSE(a.Running());
    EXPECT_NE(Get(a.Url("/x.txt")).rc, CURLE_OK) << "nobody listens after Stop";
    // Stopping one server must leave the other's nginx running.
    EXPECT_EQ(Get(b.Url("/x.txt")).body, "from b");
}

TEST(FaultServer, IgnoreRangeAnswersARangeRequestWithTheWholeFile) {
    fault::FaultServer peer;
    const std::string file = "0123456789abcdef";
    peer.Serve("/plain", {file});
    peer.Serve("/whole", {file, fault::Fault::IgnoreRange});
    const Reply plain = Get(peer.Url("/plain"), {"Range: bytes=4-"});
    EXPECT_EQ(plain.status, 206) << "the library itself cuts to the range";
    EXPECT_EQ(plain.body, file.substr(4));
    Reply whole = Get(peer.Url("/whole"), {"Range: bytes=4-"});
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, file) << "the fault answers with every byte";
    // The peer notes the Range header even when its fault ignores it.
    EXPECT_EQ(peer.Ranges("/whole"), std::vector<std::string>{"bytes=4-"});
}

TEST(FaultServer, CutAndMislabelledBodiesEndAsTheClientSeesThem) {
    fault::FaultServer peer;
    const std::string file(20000, 'z');
    peer.Serve("/cut", {file, fault::Fault::CloseAfter, 0, 5000});
    peer.Serve("/long", {file, fault::Fault::LongerLength, 0, 10});
    peer.Serve("/short", {file, fault::Fault::ShorterLength, 0, 10});
    peer.Serve("/chunked", {file, fault::Fault::Chunked, 0, 999});
    peer.Serve("/twice", {file, fault::Fault::Status, 2, 0, 503});
    // The range is cut to 1000-19999, so 19000 bytes are due; the connection closes after 5000,
    // which the client reports as a partial file.
    Reply cut = Get(peer.Url("/cut"), {"Range: bytes=1000-20000"});
    EXPECT_EQ(cut.rc, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body.size(), 5000u);
    EXPECT_EQ(cut.headers["content-range"], "bytes 1000-19999/20000");
    EXPECT_EQ(Get(peer.Url("/long")).rc, CURLE_PARTIAL_FILE);
    const Reply shorter = Get(peer.Url("/short"));
    EXPECT_EQ(shorter.rc, CURLE_OK);
    // The announced length is 20000 - 10 = 19990. The client stops there and sees no error, so
    // only the size shows the loss.
    EXPECT_EQ(shorter.body.size(), 19990u);
    Reply chunked = Get(peer.Url("/chunked"));
    EXPECT_EQ(chunked.body, file);
    EXPECT_EQ(chunked.headers.count("content-length"), 0u);
    EXPECT_EQ(chunked.headers["transfer-encoding"], "chunked");
    EXPECT_EQ(Get(peer.Url("/twice")).status, 503);
    EXPECT_EQ(Get(peer.Url("/twice")).status, 503);
    EXPECT_EQ(Get(peer.Url("/twice")).body, file) << "the fault's requests are the first two";
    // Requests answered by the fault count too: two with 503 and one with the file.
    EXPECT_EQ(peer.Count("/twice"), 3);
}

}  // namespace
