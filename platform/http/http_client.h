// IHttpClient: plain HTTP(S) GET transfers for the download jobs, one blocking call per transfer on
// the caller's thread; CurlHttpClient implements it over one libcurl easy handle per call.
//
// A transfer: the request (an optional open byte range "from-"), then OnHead once with the final
// reply's status and Content-Length (-1 when the reply announces none), then OnBody for each piece of
// the body as it arrives. Either callback returning false ends the transfer at once (Stopped).
// Replies of every status reach OnHead; what a status means is the caller's business. Redirects are
// not followed.
//
// Settings that hold for every transfer: keep-alive off (each transfer opens and closes its own
// connection), no "Expect: 100-continue", TLS peer and host verification always on, trusting the
// system's authorities plus the bundle given at construction (by default the web requests' trusted
// bundle, engine::WebRequest::TrustedCaFile()). responseTimeoutMs bounds the wait from the start to
// the reply's head, readTimeoutMs each wait for the next body bytes (0: no bound). At most
// ConnectionsPerServer() transfers run at once against one host and port (20 by default); the others
// wait for a free one. An exception thrown by a callback ends the transfer and reaches the caller of
// Get once libcurl has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace http {

struct HttpRequest {
    std::string url;
    int64_t rangeFrom = 0;  // >= 1: asks for the bytes from here to the end
    int responseTimeoutMs = 30000;
    int readTimeoutMs = 30000;
    const std::atomic<bool>* abort = nullptr;  // when it turns true the transfer ends (Stopped)
};

struct HttpHead {
    int status = 0;
    int64_t contentLength = -1;
};

struct HttpOutcome {
    enum class Kind { Completed, Stopped, TimedOut, Failed };
    Kind kind = Kind::Failed;
    bool headReceived = false;
    bool bodyCut = false;  // Failed: the connection closed before the announced length
    HttpHead head;
    std::string error;  // the transport's description when TimedOut or Failed
};

class IHttpClient {
public:
    using OnHead = std::function<bool(const HttpHead&)>;
    using OnBody = std::function<bool(std::span<const uint8_t>)>;
    virtual ~IHttpClient() = default;
    virtual HttpOutcome Get(const HttpRequest& request, const OnHead& onHead, const OnBody& onBody) = 0;
};

class CurlHttpClient : public IHttpClient {
public:
    CurlHttpClient();  // trusts engine::WebRequest::TrustedCaFile() as it is at construction
    explicit CurlHttpClient(std::string caFile);

    HttpOutcome Get(const HttpRequest& request, const OnHead& onHead, const OnBody& onBody) override;

    // The process-wide limit of simultaneous transfers per host and port; at least 1.
    static void SetConnectionsPerServer(int count);
    static int ConnectionsPerServer();

private:
    std::string caFile_;
};

}  // namespace http
