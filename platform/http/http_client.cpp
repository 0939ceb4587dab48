/*
 * Runs one blocking HTTP GET per call on a new libcurl easy handle and reports how it ended. Get
 * takes a slot for the URL's host and port from a process-wide counter, then lets libcurl drive
 * three callbacks on the calling thread: header lines build up the reply's head, body bytes go to
 * the caller, and the progress call checks the abort flag and the deadlines. The callbacks share
 * one Transfer on Get's stack and leave flags in it, from which Get works out the outcome after
 * giving the slot back.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>

#include "platform/engine/web_request.h"

namespace http {
namespace {

using Clock = std::chrono::steady_clock;

void GlobalInit() {
    // A local static is initialised once even when several threads arrive together; the others
    // wait here until libcurl is ready.
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

// Simultaneous transfers per "host:port".
class ServerSlots {
public:
    static ServerSlots& Get() {
        static ServerSlots slots;
        return slots;
    }
    void SetLimit(int count) {
        {
            std::lock_guard<std::mutex> g(lock_);
            // Clamped because a limit of 0 would leave every Enter waiting for good. Lowering the
            // limit stops no running transfer: with 12 running and a new limit of 5, the next
            // Enter waits until only 4 are left.
            limit_ = std::max(1, count);
        }
        // A raised limit may let several waiters in at once, so all of them look again.
        freed_.notify_all();
    }
    int Limit() {
        std::lock_guard<std::mutex> g(lock_);
        return limit_;
    }
    void Enter(const std::string& server) {
        std::unique_lock<std::mutex> g(lock_);
        // Looking up a server for the first time creates its count at 0. The lock is released
        // while waiting, so Leave and SetLimit can get in.
        freed_.wait(g, [&] { return inUse_[server] < limit_; });
        ++inUse_[server];
    }
    void Leave(const std::string& server) {
        {
            std::lock_guard<std::mutex> g(lock_);
            // Must pair with one Enter for the same key. A count that falls to 0 is erased, so the
            // map holds no entries for servers that have gone idle.
            if (--inUse_[server] <= 0) inUse_.erase(server);
        }
        // Waiters for different servers share this one condition; waking a single one could pick a
        // thread whose own server is still full.
        freed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable freed_;
    std::map<std::string, int> inUse_;
    int limit_ = 20;
};

// Builds the slot key. The default port is filled in, so an https URL without a port and one
// naming 443 on the same host share the key "host:443". A URL that libcurl cannot parse serves as
// its own key.
std::string ServerOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string key = url;
    if (u && curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* host = nullptr;
        char* port = nullptr;
        curl_url_get(u, CURLUPART_HOST, &host, 0);
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        key = std::string(host ? host : "") + ":" + (port ? port : "");
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return key;
}

// The state of one transfer, handed to the callbacks as their user pointer. The request and the
// two callbacks are borrowed from Get's arguments and stay valid because Get does not return
// before libcurl is done.
struct Transfer {
    const HttpRequest* request = nullptr;
    const IHttpClient::OnHead* onHead = nullptr;
    const IHttpClient::OnBody* onBody = nullptr;
    HttpOutcome outcome{};
    // Status and length of the head being read. They become the outcome's head only at the blank
    // line that ends a final reply's head.
    int pendingStatus = 0;
    int64_t pendingLength = -1;
    bool stopped = false;
    bool timedOut = false;
    std::exception_ptr failure;  // thrown by a callback; rethrown once libcurl has returned
    Clock::time_point start = Clock::now();
    Clock::time_point lastBytes = Clock::now();
};

bool StartsWithNoCase(const std::string& line, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (line.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
    return true;
}

// Called by libcurl once per header line. Any return value other than the line's full byte count
// makes libcurl end the transfer.
size_t OnHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (StartsWithNoCase(line, "HTTP/")) {
        const std::size_t sp = line.find(' ');
        // A status line starts a new head, so the length from an earlier one is forgotten.
        // "HTTP/1.1 206 Partial Content" gives 206; a line without a space gives 0, which never
        // counts as final.
        t->pendingStatus = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
        t->pendingLength = -1;
    } else if (StartsWithNoCase(line, "content-length:")) {
        // 15 is the length of "content-length:".
        const char* p = line.c_str() + 15;
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(p, &end, 10);
        // "Content-Length: 1024" gives 1024. No digits, a negative number or one too large for
        // long long (errno is set) gives -1, the same as no announced length.
        t->pendingLength = (end != p && errno == 0 && v >= 0) ? v : -1;
    } else if (line.empty() && t->pendingStatus >= 200 && !t->outcome.headReceived) {
        // The end of a final reply's head (interim 1xx heads are skipped).
        t->outcome.headReceived = true;
        t->outcome.head = {t->pendingStatus, t->pendingLength};
        t->lastBytes = Clock::now();
        bool go = false;
        try {
            // An exception must not unwind through libcurl's C frames, so it is stored. `go` then
            // stays false, and the transfer ends just as if the callback had refused.
            go = (*t->onHead)(t->outcome.head);
        } catch (...) {
            t->failure = std::current_exception();
        }
        if (!go) {
            t->stopped = true;
            return 0;
        }
    }
    return n;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Returning 0 for a piece of 0 bytes equals its size, so libcurl does not take it as an error.
    if (n == 0) return 0;
    bool go = false;
    try {
        go = (*t->onBody)(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n));
    } catch (...) {
        t->failure = std::current_exception();
    }
    t->lastBytes = Clock::now();  // after the callback: its own waits (read quota) are no stall
    if (!go) {
        t->stopped = true;
        return 0;
    }
    return n;
}

// libcurl calls this regularly even when no data flows, which is what lets an abort or a stalled
// server be noticed. A non-zero return ends the transfer.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->request->abort && t->request->abort->load()) {
        t->stopped = true;
        return 1;
    }
    const auto now = Clock::now();
    // Two deadlines, one at a time: until the head has arrived the response limit counts from
    // `start`, afterwards the read limit counts from the last bytes. With a read limit of 30000, a
    // body may take hours as long as no gap reaches 30 seconds.
    const int limit = t->outcome.headReceived ? t->request->readTimeoutMs : t->request->responseTimeoutMs;
    const auto since = t->outcome.headReceived ? t->lastBytes : t->start;
    if (limit > 0 && now - since >= std::chrono::milliseconds(limit)) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient() : caFile_(engine::WebRequest::TrustedCaFile()) {}
CurlHttpClient::CurlHttpClient(std::string caFile) : caFile_(std::move(caFile)) {}

void CurlHttpClient::SetConnectionsPerServer(int count) { ServerSlots::Get().SetLimit(count); }
int CurlHttpClient::ConnectionsPerServer() { return ServerSlots::Get().Limit(); }

HttpOutcome CurlHttpClient::Get(const HttpRequest& request, const OnHead& onHead, const OnBody& onBody) {
    GlobalInit();
    Transfer t;
    t.request = &request;
    t.onHead = &onHead;
    t.onBody = &onBody;
    CURL* curl = curl_easy_init();
    if (!curl) {
        t.outcome.error = "curl_easy_init failed";
        return t.outcome;
    }
    const std::string server = ServerOf(request.url);
    ServerSlots::Get().Enter(server);
    char errorText[CURL_ERROR_SIZE] = {};
    // A header name with nothing after the colon tells libcurl to leave that header out.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    headers = curl_slist_append(headers, "Connection: close");
    const std::string range = std::to_string(request.rangeFrom) + "-";
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    // Keeps libcurl from using signals for its timeouts, which do not mix with transfers on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile_.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile_.c_str());
    // rangeFrom 1000 asks for "1000-". From 0 no Range header is sent, so the whole file is
    // requested in the ordinary way.
    if (request.rangeFrom >= 1) curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
    // Bounds the connection phase inside libcurl as well; running out there returns
    // CURLE_OPERATION_TIMEDOUT, which is reported as TimedOut below.
    if (request.responseTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.responseTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBodyBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(curl);
    // The handle goes first, since it still refers to the header list and to errorText until it is
    // cleaned up.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    ServerSlots::Get().Leave(server);
    // Comes after the handle, the list and the slot have been given back, so a throwing callback
    // leaks none of them.
    if (t.failure) std::rethrow_exception(t.failure);

    // The flags are read before the bare code because a stop or a deadline reaches Get only as a
    // generic libcurl error. An abort raised too late for OnProgress to see leaves the transfer
    // Completed.
    if (rc == CURLE_OK) {
        t.outcome.kind = HttpOutcome::Kind::Completed;
    } else if (t.stopped) {
        t.outcome.kind = HttpOutcome::Kind::Stopped;
    } else if (t.timedOut || rc == CURLE_OPERATION_TIMEDOUT) {
        t.outcome.kind = HttpOutcome::Kind::TimedOut;
        t.outcome.error = std::string(t.outcome.headReceived ? "read timed out: " : "no response in time: ") + request.url;
    } else {
        t.outcome.kind = HttpOutcome::Kind::Failed;
        // libcurl reports CURLE_PARTIAL_FILE when fewer bytes came than were announced.
        t.outcome.bodyCut = rc == CURLE_PARTIAL_FILE && t.outcome.headReceived;
        t.outcome.error = std::string(curl_easy_strerror(rc)) + (errorText[0] ? std::string(": ") + errorText : "") + " (" + request.url + ")";
    }
    return t.outcome;
}

}  // namespace http
