// WebRequest: the engine's web requests, asynchronous operations that a routine waits for.
//
//   auto req = engine::WebRequest::Get(url);   // or PostForm, Post, ReadLocal
//   req->SetTimeout(30);
//   req->SendWebRequest();
//   co_await req;                       // done: finished, failed or aborted
//   if (req->Error().empty()) use(req->Text());
//
// The transfer runs on libcurl's multi interface and moves on only when IsDone() polls it, which a
// waiting routine does once per frame on the main thread. Only http and https addresses are
// fetched; certificates and host names of https peers are always checked (against the system's
// authorities, plus the bundle of SetTrustedCaFile). A GET follows redirects (at most
// RedirectLimit), each hop as a new request; other methods hand a redirect back as their answer.
//
// Credential headers (SetCredentialHeader, and "Auth-Token" whichever way it was set) go only where
// they cannot be read on the way: to an https address or to a loopback host (127.0.0.0/8, ::1,
// "localhost"), and after a redirect only when the new address has the same scheme, host and port
// as the first one. Other headers go to every hop.
//
// Outcome: Error() is "" on success; otherwise the reason: "HTTP/1.1 <code> <reason>" for an
// answer of 400 or above (IsHttpError), libcurl's text for a transport failure or a time-out
// (IsNetworkError), "Request aborted" after Abort, "Redirect limit exceeded" past RedirectLimit,
// "Reply too large: <address without query> passes the limit of <n> bytes" (IsNetworkError) for
// a text reply past its limit.
//
// Time-outs (seconds, 0 = none): SetTimeout bounds the whole request from SendWebRequest on,
// redirects included (each hop gets what remains), SetConnectTimeout each hop's connection,
// SetIdleTimeout a stall (no byte received for that long).
//
// Bodies: Text() holds the reply, unless SetDownloadFile streamed it into a file (written as it
// arrives; removed again when the request fails). DownloadedBytes() counts the reply's bytes so far.
// A reply held in memory has a size limit (SetMaxTextReply, else WebRequest::Settings()'s
// maxTextReply, 16 MiB): an announced Content-Length past it is refused before any byte of the
// body is taken, a body that grows past it ends the request; the buffer never exceeds the limit.
// A body streamed into a file has no such limit.
//
// GetAudioClip is a GET whose reply becomes an AudioClip (AudioClipContent) once done. The stand-in
// decodes and plays nothing: the clip keeps the reply's size and, from a WAV header, its channels,
// frequency and length (ReadWavHeader, audio.h). An empty reply fails as a network error "Audio
// clip download is empty", a reply that is no WAV when WAV was asked as "Audio clip is not a WAV
// file"; a failed request has no clip.
//
// GetAssetBundle is a GET whose reply, once done, is opened as an asset bundle from memory with
// AssetBundle::LoadFromMemory (AssetBundleContent); the bytes are not kept as text. Bytes that are no
// bundle leave the request successful (the transfer worked) without a bundle: the console has the
// bundle's error and BundleError() says why. The bundle belongs to the engine once opened (unload it
// as any other); the request only points at it.
//
// A receive handler (SetReceiveHandler) takes the body of a successful (2xx) answer piece by piece
// as it arrives, inside the poll that reads it, instead of Text() or the download file (so the text
// limit does not bound it); the body of any other answer stays in Text(). A handler that returns false or throws ends the request as a
// data-processing error.
//
// Completion: handlers given to AddCompleted run once, when the request finishes (in the poll or
// the Abort that finishes it; at once when it is already done). The frame loop polls every sent
// request that has completion handlers once per frame (PollSubscribed), so a subscriber needs no
// routine of its own. Result() sorts the outcome: in progress, success, a connection error (a
// transport failure, a time-out, an abort), a protocol error (an HTTP error answer), a data-
// processing error (the receive handler refused the data).
//
// ReadLocal reads a file of the application (a path or "file://" address below the data,
// streaming-assets or persistent folder); it completes at its first poll, a missing or outside
// file, or one larger than the text limit, as a network error with an empty text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/routine.h"

namespace engine {

class AudioClip;
class AssetBundle;

// The sound formats an audio-clip download may ask for.
enum class AudioType { UNKNOWN = 0, WAV = 20 };

// Engine-wide limits of the web requests (WebRequest::Settings()).
struct WebRequestSettings {
    // The most bytes of a reply a request holds in memory (Text()); 0 = no limit.
    int64_t maxTextReply = int64_t{16} << 20;
};

class WebRequest final : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress = 0, Success = 1, ConnectionError = 2, ProtocolError = 3, DataProcessingError = 4 };
    using ReceiveHandler = std::function<bool(std::span<const uint8_t>)>;
    using CompletedHandler = std::function<void(WebRequest&)>;

    static constexpr int RedirectLimit = 32;
    static constexpr const char* AuthTokenHeader = "Auth-Token";
    using Fields = std::vector<std::pair<std::string, std::string>>;

    static WebRequestSettings& Settings();

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A form POST (application/x-www-form-urlencoded), fields in the given order.
    static std::shared_ptr<WebRequest> PostForm(std::string url, const Fields& fields);
    // A POST of a raw body; contentType empty: "application/octet-stream".
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType = "");
    static std::shared_ptr<WebRequest> ReadLocal(std::string pathOrFileUrl);
    static std::shared_ptr<WebRequest> GetAudioClip(std::string url, AudioType type);
    static std::shared_ptr<WebRequest> GetAssetBundle(std::string url);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before sending: adds a header (a later one of the same name is sent as well).
    void SetRequestHeader(std::string name, std::string value);
    // Before sending: adds a header that carries a credential (a session token, a user id): sent
    // as SetRequestHeader's, but only where MaySendSensitive allows it.
    void SetCredentialHeader(std::string name, std::string value);
    void SetTimeout(int seconds) { timeout_ = seconds; }
    void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    void SetIdleTimeout(int seconds) { idleTimeout_ = seconds; }
    // Streams the reply's body into this file (created or truncated at send).
    void SetDownloadFile(std::string path) { downloadPath_ = std::move(path); }
    // The size limit of a reply held in memory, for this request (0 = none); unset: the settings'.
    void SetMaxTextReply(int64_t bytes) { maxTextReply_ = bytes; }
    int64_t MaxTextReply() const { return maxTextReply_ >= 0 ? maxTextReply_ : Settings().maxTextReply; }
    // Before sending: the body of a 2xx answer goes to this handler, chunk by chunk.
    void SetReceiveHandler(ReceiveHandler handler) { receiveHandler_ = std::move(handler); }
    // Runs `handler` once when the request is done (now, when it already is).
    void AddCompleted(CompletedHandler handler);
    // Polls every sent, unfinished request that has completion handlers (the frame loop's step).
    static void PollSubscribed();
    // Starts the transfer; a second call does nothing.
    void SendWebRequest();
    // Ends an unfinished transfer now, as failed.
    void Abort();

    bool IsDone() const override;  // polls the transfer
    const std::string& Url() const { return url_; }        // the address asked for
    const std::string& FinalUrl() const { return current_; }  // after redirects
    const std::string& Method() const { return method_; }
    long ResponseCode() const;  // the answer's status as soon as its head came; 0 before
    Result GetResult() const;
    // Bytes received over the announced size: 0 while unknown, 1 once done successfully.
    float DownloadProgress() const;
    const std::string& Error() const { return error_; }
    bool IsHttpError() const { return http_error_; }
    bool IsNetworkError() const { return network_error_; }
    const std::string& Text() const { return body_; }
    // The clip of a finished audio-clip download; none before, on failure, and for other requests.
    const std::shared_ptr<AudioClip>& AudioClipContent() const { return clip_; }
    // The bundle of a finished asset-bundle request; null before, on failure, when the bytes were no
    // bundle, and for other requests. Not cleared when the bundle is unloaded: ask the bundle.
    AssetBundle* AssetBundleContent() const { return bundle_; }
    // Why a finished asset-bundle request has no bundle; "" otherwise.
    const std::string& BundleError() const { return bundleError_; }
    // A header of the (final) answer, "" when absent; the name in any case.
    std::string GetResponseHeader(const std::string& name) const;
    int64_t DownloadedBytes() const;

    // Extra certificate authorities (a PEM bundle) trusted beside the system's; "" for none.
    static void SetTrustedCaFile(std::string path);
    static const std::string& TrustedCaFile();
    // Whether a credential header may go to `url` when the request began at `origin`.
    static bool MaySendSensitive(const std::string& origin, const std::string& url);
    // The address without its query and fragment (for log lines).
    static std::string WithoutQuery(const std::string& url);

private:
    WebRequest(std::string method, std::string url);
    void StartHop();
    void Poll();
    void ReadLocalFile();
    void Fail(std::string error, bool network);
    void RemoveDownload();
    void Finish();
    void MakeClip();  // the audio-clip download's result, or its failure
    void OpenBundle();  // the asset-bundle request's result
    void Watch();

    std::string TooLarge(int64_t limit) const;

    struct Transfer;
    struct Header {
        std::string name, value;
        bool credential;
    };
    std::string method_;
    std::string url_, current_;
    std::string requestBody_;
    std::vector<Header> headers_;
    std::unique_ptr<Transfer> transfer_;
    int redirects_ = 0;
    int timeout_ = 0, connectTimeout_ = 0, idleTimeout_ = 0;
    int64_t deadlineMs_ = 0;  // steady clock, when the whole request times out (timeout_ > 0)
    int64_t maxTextReply_ = -1;
    bool sent_ = false;
    bool local_ = false;
    long code_ = 0;
    std::string error_;
    bool http_error_ = false, network_error_ = false;
    std::string body_;
    std::string downloadPath_;
    std::FILE* downloadFile_ = nullptr;
    int64_t received_ = 0;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;  // names in lower case
    bool audio_ = false;  // an audio-clip download
    AudioType audioType_ = AudioType::UNKNOWN;
    std::shared_ptr<AudioClip> clip_;
    bool assetBundle_ = false;
    AssetBundle* bundle_ = nullptr;
    std::string bundleError_;
    bool data_error_ = false;
    ReceiveHandler receiveHandler_;
    std::vector<CompletedHandler> completed_;
    bool watched_ = false;
};

}  // namespace engine
