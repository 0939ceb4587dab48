/*
 * Runs HTTP requests for scripts as coroutines that never block the calling thread on the network.
 * An entry method starts a routine, the routine builds a WebTransfer and calls Poll() between
 * waits, and the reply text gathers inside the WebTransfer as Poll() drives libcurl. Once Poll()
 * returns true, the routine reads the outcome and passes the text to a static callback if
 * Succeeded() holds. The callbacks are shared by all instances, so a reply is told apart by the
 * URL passed with it.
 */
#include "net/common_web_request.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/failures.h"
#include "net/net_log.h"
#include "platform/engine/console.h"
#include "platform/engine/time.h"
#include "platform/engine/web_request.h"

CommonWebRequest* CommonWebRequest::Inst = nullptr;
// Both callbacks start out empty. The routines test them before the call, so a reply that arrives
// while none is set is dropped without an error.
CommonWebRequest::CallBack CommonWebRequest::CallLuaPost;
CommonWebRequest::CallBack CommonWebRequest::CallLuaGet;

namespace {

// One HTTP transfer on its own multi handle, driven by Poll() from the main thread.
class WebTransfer {
public:
    // Sets the request up but sends nothing yet: the first Poll() starts the traffic. url and body
    // need not outlive the constructor, because libcurl copies both.
    WebTransfer(bool post, const std::string& url, const std::optional<std::vector<uint8_t>>& body,
                const std::optional<std::string>& token) {
        // libcurl's global setup has to come before its first handle and is wanted once per
        // process, however many transfers are made.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi_ = curl_multi_init();
        easy_ = curl_easy_init();
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        // Keeps libcurl from using signals for its timeouts, which would be unsafe in a process
        // with several threads.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");   // script URLs never reach files
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &WebTransfer::OnData);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        if (post) {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            const auto size = body ? static_cast<long>(body->size()) : 0L;
            // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Otherwise
            // libcurl would measure the body with strlen and stop at a zero byte.
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, size);
            curl_easy_setopt(easy_, CURLOPT_COPYPOSTFIELDS, body && !body->empty() ? reinterpret_cast<const char*>(body->data()) : "");
        } else {
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        }
        headers_ = curl_slist_append(headers_, (std::string(CommonWebRequest::HeadContentType) + ": " +
                                                CommonWebRequest::HeadValue).c_str());
        // The token goes only where it can't be read on the way: https, or a loopback host.
        if (token && engine::WebRequest::MaySendSensitive(url, url))
            headers_ = curl_slist_append(headers_, (std::string(CommonWebRequest::HeadAuthToken) + ": " + *token).c_str());
        // libcurl keeps the pointer and does not copy the list, so headers_ is freed last in the
        // destructor.
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_multi_add_handle(multi_, easy_);
    }
    ~WebTransfer() {
        // The easy handle leaves the multi handle before either is cleaned up, the order libcurl
        // asks for. Destroying an unfinished transfer this way aborts it.
        curl_multi_remove_handle(multi_, easy_);
        curl_easy_cleanup(easy_);
        curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }
    // libcurl holds this as the write target, so the object must stay at one address.
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;

    // Moves the transfer on without blocking; true once it has completed (or failed).
    bool Poll() {
        if (done_) return true;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // Completion is reported through this queue and not by the running count, and the message
        // also carries the result code.
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg == CURLMSG_DONE) {
                result_ = m->data.result;
                done_ = true;
            }
        }
        // Read for failed transfers too: a reply cut off in its body can show 200 here, which is
        // why Succeeded() also tests the result.
        if (done_) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code_);
        return done_;
    }
    long Code() const { return code_; }   // 0 when no response came
    // Means something only after Poll() has returned true; until then result_ still holds its
    // initial CURLE_OK.
    bool Failed() const { return result_ != CURLE_OK; }
    const char* Error() const { return curl_easy_strerror(result_); }
    const std::string& Text() const { return text_; }
    // The whole reply came, with status 200.
    bool Succeeded() const { return done_ && !Failed() && code_ == 200; }
    bool TooLarge() const { return tooLarge_; }

private:
    static size_t OnData(char* p, size_t size, size_t n, void* self) {
        auto* t = static_cast<WebTransfer*>(self);
        // text_ never grows past the limit, so the subtraction cannot wrap. With 16777000 of
        // 16777216 bytes stored, a block of 216 still fits and one of 217 ends the transfer.
        if (size * n > CommonWebRequest::MaxReplyBytes - t->text_.size()) {
            t->tooLarge_ = true;
            return 0;  // ends the transfer with a write error
        }
        t->text_.append(p, size * n);
        return size * n;
    }
    CURLM* multi_ = nullptr;
    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool done_ = false;
    CURLcode result_ = CURLE_OK;
    long code_ = 0;
    bool tooLarge_ = false;
    std::string text_;
};

void LogTooLarge(const std::string& url) {
    NetLog::Write(NetLog::Debug, {"the reply of ", url, " is longer than ", std::to_string(CommonWebRequest::MaxReplyBytes),
                                  " bytes: dropped"});
}

}  // namespace

void CommonWebRequest::Awake() { Inst = this; }

void CommonWebRequest::OnDestroy() {
    // If another instance has run Awake since, Inst points at that one and must be left alone.
    if (Inst == this) Inst = nullptr;
}

void CommonWebRequest::CommonWebRequestPost(const std::string& url, const OptString& jsonData, const OptString& token) {
    if (!jsonData) throw core::ArgumentNullException("Value cannot be null. (Parameter 'jsonData')");
    // The text is copied byte for byte and not checked as JSON. An empty string is accepted and
    // posts a body of length 0.
    StartRoutine(PostRequest(url, std::vector<uint8_t>(jsonData->begin(), jsonData->end()), token));
}

void CommonWebRequest::CommonWebRequestGet(const std::string& url, const OptString& token) {
    StartRoutine(GetRequest(url, token));
}

// The parameters are values, not references, because the coroutine goes on after the caller's
// strings may be gone.
engine::Routine CommonWebRequest::PostRequest(std::string url, std::optional<std::vector<uint8_t>> postBytes,
                                              OptString token) {
    auto transfer = std::make_unique<WebTransfer>(true, url, postBytes, token);
    while (!transfer->Poll()) co_await engine::NextFrame{};
    engine::Console::Log(std::to_string(transfer->Code()));
    if (transfer->Succeeded()) {
        if (CallLuaPost) CallLuaPost(url, transfer->Text());
    } else {
        NetLog::Write(NetLog::Debug, {std::to_string(transfer->Code())});
        if (transfer->TooLarge()) LogTooLarge(url);
        else if (transfer->Failed()) NetLog::Write(NetLog::Debug, {"PostRequest ", url, ": ", transfer->Error()});
    }
}

engine::Routine CommonWebRequest::GetRequest(std::string url, OptString token) {
    auto transfer = std::make_unique<WebTransfer>(false, url, std::nullopt, token);
    // The limit counts real seconds: a slowed or paused game clock does not stretch it.
    const double start = engine::Time::RealtimeSinceStartup();
    for (;;) {
        // The wait comes before the first Poll(), so even a very quick reply is delivered after at
        // least one wait of GetPollWait.
        co_await engine::WaitForSecondsRealtime{GetPollWait};
        const float elapsed = static_cast<float>(engine::Time::RealtimeSinceStartup() - start);
        // Polling comes before the limit test, so a reply that is complete at this poll is still
        // delivered when elapsed has already reached 10 seconds.
        if (transfer->Poll()) {
            NetLog::Write(NetLog::Debug, {std::to_string(transfer->Code())});
            if (transfer->Succeeded()) {
                if (CallLuaGet) CallLuaGet(url, transfer->Text());
            } else {
                NetLog::Write(NetLog::Debug, {std::to_string(transfer->Code())});
                if (transfer->TooLarge()) LogTooLarge(url);
            }
            co_return;
        }
        if (elapsed >= GetTimeLimit) {
            transfer.reset();   // aborts the request
            engine::Console::Log("GetRequest time out" + std::to_string(elapsed));
            co_return;
        }
    }
}
