// WebRequest: the engine's HTTP GET, an asynchronous operation that a routine waits for.
//
//   auto req = engine::WebRequest::Get(url);
//   req->SendWebRequest();
//   co_await req;                       // done: finished, failed or aborted
//   if (req->Error().empty()) use(req->Text());
//
// The transfer runs on libcurl's multi interface and moves on only when IsDone() polls it, which a
// waiting routine does once per frame on the main thread. Only http and https addresses are
// fetched. Redirects are followed (at most RedirectLimit), each hop as a new request.
//
// Headers marked sensitive ("Auth-Token") go only where they cannot be read on the way: to an
// https address or to a loopback host (127.0.0.0/8, ::1, "localhost"), and after a redirect only
// when the new address has the same scheme, host and port as the first one.
//
// Outcome: Error() is "" on success; otherwise the reason: "HTTP/1.1 <code> <reason>" for an
// answer of 400 or above (IsHttpError), libcurl's text for a transport failure (IsNetworkError),
// "Request aborted" after Abort, "Redirect limit exceeded" past RedirectLimit.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class WebRequest final : public AsyncOperation {
public:
    static constexpr int RedirectLimit = 32;
    static constexpr const char* AuthTokenHeader = "Auth-Token";

    static std::shared_ptr<WebRequest> Get(std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before sending: adds a header (a later one of the same name is sent as well).
    void SetRequestHeader(std::string name, std::string value);
    // Starts the transfer; a second call does nothing.
    void SendWebRequest();
    // Ends an unfinished transfer now, as failed.
    void Abort();

    bool IsDone() const override;  // polls the transfer
    const std::string& Url() const { return url_; }        // the address asked for
    const std::string& FinalUrl() const { return current_; }  // after redirects
    long ResponseCode() const { return code_; }  // 0 before an answer came
    const std::string& Error() const { return error_; }
    bool IsHttpError() const { return http_error_; }
    bool IsNetworkError() const { return network_error_; }
    const std::string& Text() const { return body_; }

    // Whether a sensitive header may go to `url` when the request began at `origin`.
    static bool MaySendSensitive(const std::string& origin, const std::string& url);
    // The address without its query and fragment (for log lines).
    static std::string WithoutQuery(const std::string& url);

private:
    explicit WebRequest(std::string url);
    void StartHop();
    void Poll();
    void Fail(std::string error, bool network);
    void Finish();

    struct Transfer;
    std::string url_, current_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::unique_ptr<Transfer> transfer_;
    int redirects_ = 0;
    bool sent_ = false;
    long code_ = 0;
    std::string error_;
    bool http_error_ = false, network_error_ = false;
    std::string body_;
};

}  // namespace engine
