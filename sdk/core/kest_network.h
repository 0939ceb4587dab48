// KestNetwork: the SDK's HTTP transport, one component on the persistent object
// "(kestsdk_network)". Each request runs as a routine of that component (main thread, polled once
// per frame) and ends in one callback: onSuc(reply text; a download's local path) or
// onError(error text). The transport knows nothing of the replies' meaning; onSuc runs inside a
// KestNetworkBean::ReplyScope naming the request (method and address, the query left out), which
// the error line of a reply that can't be read shows.
//
// Common parameters, in this order, each left out when its value is blank and, on a GET, when the
// URL already carries it (the caller's value wins); values URL-encoded on a GET:
//   kest_uid, kest_token, channel_uid (KestSDKCache), k_c_version (SDK version), version (the
//   application's), k_timestamp (seconds since 1970 UTC)
// then "k_sign" (KestUtils::AddSignToGet / AddSignToPost) with the channel's SDK parameter
// "Kest_App_Key", read at each signing; the key itself never travels and is never logged.
// Common headers (GET, form POST, upload), each only when non-empty, values URL-encoded:
//   x-k-uid, x-k-token, x-k-channel-uid, x-k-c-version, x-k-version
// The first three carry the session: they are credential headers of the web request, sent only to
// the request's first scheme, host and port (a redirect elsewhere goes without them) and never
// over plain http to a host other than loopback.
//
// Time-outs: GET and form POST `settings.timeout` (30 s) for the whole request, redirects
// included; JSON POSTs, uploads and downloads the connect and idle time-outs of `settings`. https
// peers are always checked, and a reply held in memory is bounded (WebRequest).
// Log lines go to the SDK log (KestSpace::Log, which hides token, ticket and sign values); maps
// and reply bodies are logged only with the SDK's debug switch (KestSDK::IsDebug).
// A download writes only below the persistent folder: a path outside it (after resolving "." and
// symbolic links) or holding ".." is refused with onError.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/web_request.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_download_job.h"

namespace KestSpace {

struct KestNetworkSettings {
    int timeout = 30;         // seconds, the whole GET or form POST (KestNetwork::timeout)
    int connectTimeout = 15;  // seconds; JSON POSTs, uploads, downloads
    int idleTimeout = 30;     // seconds without a byte; JSON POSTs, uploads, downloads
};

class KestNetwork : public engine::Behaviour {
public:
    using OnSuc = std::function<void(const std::string& result)>;
    using OnError = std::function<void(const std::string& msg)>;
    using OnProgress = std::function<void(int64_t curSize, int64_t totalSize)>;
    using Dict = KestUtils::Dict;

    static constexpr const char* kObjectName = "(kestsdk_network)";
    static constexpr int timeout = 30;  // seconds, GET and form POST (the default of settings.timeout)
    using Settings = KestNetworkSettings;
    static inline Settings settings;

    // The live component, made on first use (kept across scene loads).
    static KestNetwork* Instance();

    // hideUrl: the URL carries personal data (the real-name form): no log line shows it.
    void DoGet(const std::string& url, OnSuc onSuc, OnError onError, bool showLoading = false, bool addCommon = true,
               bool hideUrl = false);
    // paramsDic gets the common parameters and "k_sign" in place when addCommon.
    void DoPost(const std::string& url, Dict& paramsDic, OnSuc onSuc, OnError onError, bool showLoading = false,
                bool addCommon = true);
    void DoPostJson(const std::string& url, const std::string& jsonData, OnSuc onSuc, OnError onError);
    void DoPostJson(const std::string& url, const Dict& headerDict, const std::string& jsonData, OnSuc onSuc,
                    OnError onError);
    // onProgress(bytes so far, Content-Length) each frame while bytes arrive; without a numeric
    // Content-Length once at the end with (size, size). The body is written to path + ".part",
    // which replaces `path` only when it is whole (as long as the Content-Length says): a failure,
    // a stall past settings.idleTimeout or a cut body leaves an existing file at `path` untouched.
    void DoDownload(const std::string& url, const std::string& path, OnProgress onProgress, OnSuc onSuc, OnError onError);
    // Starts the job unless one is running; a refused job gets onDownloadError("当前已有下载任务，本次下载无效!").
    void MultiDownload(std::shared_ptr<KestDownloadJob> job);
    void UploadFile(const std::string& url, const std::string& filepath, OnSuc onSuc, OnError onError);
    void UploadFileBytes(const std::string& url, std::string fileBytes, OnSuc onSuc, OnError onError);
    // The file's text (a path or file URL below the application's folders), URL-encoded; "" encoded
    // when it cannot be read.
    void DoGetLocalFileContent(const std::string& filePath, OnSuc onSuc);

    // To url's query when url is given (returns the new url), else to paramsDic (returns "").
    std::string AddCommonParam(const std::string* url, Dict* paramsDic);
    void AddCommonHeaders(engine::WebRequest& request);
    void ShowLoading(const std::string& title = "", bool mask = true);
    void HideLoading();

    std::size_t RunningJobs() const { return downloadTasks_.size(); }
    // A full collection of the run's garbage-collected heap (the Lua game's), after each
    // multi-file job that succeeded; counted for tests.
    static void FullCollect();
    static inline int fullCollections = 0;
    // A URL, map or reply for a log line: secrets hidden.
    static std::string ForLog(const std::string& text);

protected:
    // The pass over the multi-file job: its finished files' callbacks; then on success the files
    // finished meanwhile and the completion, on failure the error, else a due progress report.
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine GetRoutine(std::string url, OnSuc onSuc, OnError onError, bool hideUrl);
    engine::Routine PostRoutine(std::string url, engine::WebRequest::Fields fields, std::string paramsText, OnSuc onSuc,
                                OnError onError);
    engine::Routine PostJsonRoutine(std::string url, std::vector<std::pair<std::string, std::string>> headers,
                                    std::string jsonData, OnSuc onSuc, OnError onError);
    engine::Routine DownloadRoutine(std::string url, std::string path, OnProgress onProgress, OnSuc onSuc, OnError onError);
    engine::Routine UploadRoutine(std::string url, std::string bytes, OnSuc onSuc, OnError onError);
    engine::Routine LocalFileRoutine(std::string filePath, OnSuc onSuc);
    void Finish(const engine::WebRequest& req, const OnSuc& onSuc, const OnError& onError, bool hideLoading);

    std::vector<std::shared_ptr<KestDownloadJob>> downloadTasks_;  // at most one running job
};

}  // namespace KestSpace
