/*
 * Runs the SDK's web requests as coroutines and reports their outcome through callbacks. A public
 * call checks its input, prepares parameters where needed and starts a routine, which configures
 * the request, sends it, waits, and passes the reply on, mostly through Finish. Headers, time-outs
 * and the download target are set before the send. Multi-file jobs take another path:
 * MultiDownload starts one and Update polls it each frame until it succeeds or fails. The routines
 * share the static settings, and the session values come from KestSDKCache.
 */
#include "sdk/core/kest_network.h"

#include "launch/lua/lua_manager.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_cache.h"

namespace KestSpace {
namespace {

namespace fs = std::filesystem;

// An empty string counts as blank, since all_of is true for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative values, which bytes of UTF-8 text can be as
// plain char.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Uses the steady clock, so changing the device's time does not disturb speed or progress
// intervals. The value has no calendar meaning; compare it only with other values from here.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Holds the cached component for Instance, which looks it up again when Get gives null; OnDestroy
// resets it.
engine::Ref<KestNetwork>& Current() {
    static engine::Ref<KestNetwork> r;
    return r;
}

// The common parameters in their order: (name, value).
std::vector<std::pair<const char*, std::string>> CommonParams() {
    // k_timestamp must stay last, because AddCommonParam takes the signing time from the end of
    // this list.
    return {{"kest_uid", KestSDKCache::kest_uid},
            {"kest_token", KestSDKCache::kest_token},
            {"channel_uid", KestSDKCache::channel_uid},
            {"k_c_version", KestGlobal::GetKestSDKVersion()},
            {"version", engine::Application::Version()},
            {"k_timestamp", std::to_string(KestUtils::GetTimestampWithSeconds())}};
}

// Whether path stays below the persistent folder (no "..", symbolic links resolved).
bool InsidePersistent(const std::string& path, fs::path& resolved) {
    // Without a known root nothing can be judged as inside it, so the path is refused.
    const std::string& root = engine::Application::PersistentDataPath();
    if (root.empty() || path.empty()) return false;
    fs::path p(path);
    // Checked on the path as given, before resolving would fold the parts away: "a/../b" is
    // refused although it would end up inside the root.
    for (const auto& part : p)
        if (part == "..") return false;
    // A relative path is taken from the persistent folder, not from the process's working
    // directory.
    if (p.is_relative()) p = fs::path(root) / p;
    std::error_code ec;
    // The root is resolved too, so that both sides are compared in the same form even if the root
    // itself contains a symbolic link.
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // weakly_canonical accepts a path whose last parts do not exist yet, which is usual for a new
    // download.
    resolved = fs::weakly_canonical(p, ec);
    if (ec) return false;
    // Compares whole path components, not characters. With root /data/app, /data/app/x.bin passes,
    // while /data/app2/x.bin differs at the second name and is refused.
    auto [ri, pi] = std::mismatch(r.begin(), r.end(), resolved.begin(), resolved.end());
    // The second condition refuses the root itself, so a target has at least one component below
    // it.
    return ri == r.end() && pi != resolved.end();
}

// A request for a log line: its method and address without the query (which carries the session).
std::string RequestForLog(const engine::WebRequest& req) {
    const std::string& url = req.Url();
    // When there is neither a query nor a fragment, find_first_of returns npos and substr keeps
    // the whole address.
    return req.Method() + " " + url.substr(0, url.find_first_of("?#"));
}

// The reply's Content-Length; -1 while it is unknown or not a number.
int64_t ContentLength(const engine::WebRequest& req) {
    const std::string length = req.GetResponseHeader("Content-Length");
    // At most 18 digits are accepted, which always fits in int64_t (its maximum has 19), so stoll
    // cannot throw out of range. A sign, a space or a letter gives -1 as well.
    if (length.empty() || length.size() > 18 || !std::all_of(length.begin(), length.end(), ::isdigit)) return -1;
    return std::stoll(length);
}

}  // namespace

KestNetwork* KestNetwork::Instance() {
    if (KestNetwork* n = Current().Get()) return n;
    // With no cached component, an object of that name may still exist in the scene; it is reused,
    // and given the component if it lacks one, rather than duplicated.
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    KestNetwork* n = go ? go->GetComponent<KestNetwork>() : nullptr;
    if (!n) {
        if (!go) {
            go = engine::GameObject::Create(kObjectName);
            // Keeps the object through scene changes; the routines and the job list belong to its
            // component.
            engine::DontDestroyOnLoad(go);
        }
        n = go->AddComponent<KestNetwork>();
    }
    Current() = engine::Ref<KestNetwork>(n);
    return n;
}

std::string KestNetwork::ForLog(const std::string& text) { return Log::Redact(text); }

// Both arguments are ignored: the view has one form here.
void KestNetwork::ShowLoading(const std::string&, bool) { KestLoading::Instance().show(); }
// Asks for an existing view instead of Instance, so that hiding does nothing when there is none.
void KestNetwork::HideLoading() {
    if (KestLoading* l = KestLoading::Existing()) l->hide();
}

// ---- common parameters, headers, signature ----

std::string KestNetwork::AddCommonParam(const std::string* url, Dict* paramsDic) {
    const std::string appKey = KestSDK::GetKestSDKParam("Kest_App_Key");
    const auto params = CommonParams();
    // The last entry is k_timestamp, so signing uses the same text as the parameter added here.
    const std::string& timestamp = params.back().second;
    if (url) {
        std::string out = *url;
        for (const auto& [name, value] : params) {
            const std::string n(name);
            // The leading "?" or "&" makes the whole name match. In "?k_c_version=3" a bare search
            // for "version=" would succeed, and the application's version would be left out.
            if (out.find("?" + n + "=") != std::string::npos || out.find("&" + n + "=") != std::string::npos) continue;
            if (IsBlank(value)) continue;
            // The separator is chosen anew for each value. With only uid 7 and version 2 set,
            // "/list" first becomes "/list?kest_uid=7" and then gains "&version=2".
            out += out.find('?') != std::string::npos ? "&" : "?";
            out += n + "=" + KestUtils::UrlEncode(value);
        }
        // Signing comes last, once the common parameters are in the URL.
        return KestUtils::AddSignToGet(out, timestamp, appKey);
    }
    if (!paramsDic) return "";
    // A null value becomes an empty object; an array or a scalar is replaced, and its content is
    // lost.
    if (!paramsDic->is_object()) *paramsDic = Dict::object();
    // A name the caller has already set keeps its value, as on a GET.
    for (const auto& [name, value] : params)
        if (!IsBlank(value) && !paramsDic->contains(name)) (*paramsDic)[name] = value;
    KestUtils::AddSignToPost(*paramsDic, timestamp, appKey);
    return "";
}

void KestNetwork::AddCommonHeaders(engine::WebRequest& request) {
    struct Header {
        const char* name;
        std::string value;
        bool session;  // a credential: kept to the request's origin
    };
    // The flag marks the three values that identify the session. A new header that carries a
    // credential needs true here to go through SetCredentialHeader.
    const Header headers[] = {{"x-k-uid", KestSDKCache::kest_uid, true},
                              {"x-k-token", KestSDKCache::kest_token, true},
                              {"x-k-channel-uid", KestSDKCache::channel_uid, true},
                              {"x-k-c-version", KestGlobal::GetKestSDKVersion(), false},
                              {"x-k-version", engine::Application::Version(), false}};
    for (const Header& h : headers) {
        if (h.value.empty()) continue;
        if (h.session) request.SetCredentialHeader(h.name, KestUtils::UrlEncode(h.value));
        else request.SetRequestHeader(h.name, KestUtils::UrlEncode(h.value));
    }
}

// ---- requests ----

void KestNetwork::Finish(const engine::WebRequest& req, const OnSuc& onSuc, const OnError& onError, bool hideLoading) {
    // Common ending of the GET, form POST and upload routines: exactly one of the two callbacks is
    // chosen, and either may be empty.
    if (!req.Error().empty()) {
        Log::i(req.Error());
        if (hideLoading) HideLoading();
        if (onError) onError(req.Error());
        return;
    }
    if (KestSDK::IsDebug) Log::i(ForLog(req.Text()));
    // The view is hidden before the callback runs, so a callback that starts another request with
    // loading shown does not have its view closed again.
    if (hideLoading) HideLoading();
    // The scope must be a named local: it has to last through onSuc, where the reply is read.
    const KestNetworkBean::ReplyScope scope(RequestForLog(req));  // names the request of a reply that can't be read
    if (onSuc) onSuc(req.Text());
}

void KestNetwork::DoGet(const std::string& url, OnSuc onSuc, OnError onError, bool showLoading, bool addCommon,
                        bool hideUrl) {
    Log::i("DoGet request url:" + (hideUrl ? std::string("(not shown)") : ForLog(url)));
    if (IsBlank(url)) {
        // The loading view is hidden even though this call has not shown it, so one left by the
        // caller does not remain after the refusal.
        HideLoading();
        if (onError) onError("url is null");
        return;
    }
    try {
        if (showLoading) ShowLoading();
        // The caller's URL is not changed; the extended and signed one is a new string.
        std::string full = addCommon ? AddCommonParam(&url, nullptr) : url;
        StartRoutine(GetRoutine(std::move(full), std::move(onSuc), std::move(onError), hideUrl));
    } catch (const std::exception& e) {
        engine::Console::LogError(e.what());
        if (onError) onError(e.what());
    }
}

// Parameters are taken by value because the coroutine outlives the call that starts it: its frame
// keeps copies, while references to the caller's strings could dangle after the first suspension.
// The other routines follow the same rule.
engine::Routine KestNetwork::GetRoutine(std::string url, OnSuc onSuc, OnError onError, bool hideUrl) {
    if (!hideUrl) Log::i(ForLog(url));
    auto req = engine::WebRequest::Get(url);
    req->SetTimeout(settings.timeout);
    // Must come before SendWebRequest, so that the headers are part of what is sent.
    AddCommonHeaders(*req);
    req->SendWebRequest();
    // Suspends until the request has finished, failed ones included; Finish then tells the two
    // apart by the error text.
    co_await req;
    Finish(*req, onSuc, onError, true);
}

void KestNetwork::DoPost(const std::string& url, Dict& paramsDic, OnSuc onSuc, OnError onError, bool showLoading,
                         bool addCommon) {
    Log::i("DoPost request url:" + ForLog(url));
    // Logged before the common parameters are added; the debug line in PostRoutine shows the map
    // with them.
    if (KestSDK::IsDebug) Log::i("DoPost request param:" + ForLog(paramsDic.dump()));
    if (IsBlank(url)) {
        HideLoading();
        if (onError) onError("url is null");
        return;
    }
    try {
        if (showLoading) ShowLoading();
        // Changes the caller's map, so a map reused for a second POST already holds the earlier
        // common values, which are then kept.
        if (addCommon) AddCommonParam(nullptr, &paramsDic);
        // The form is a flat list of names and texts: each value goes through TextOf, and a map
        // that is not an object gives an empty form.
        engine::WebRequest::Fields fields;
        if (paramsDic.is_object())
            for (const auto& [k, v] : paramsDic.items()) fields.emplace_back(k, KestUtils::TextOf(v));
        // The dumped text serves the debug log only; the body is built from the fields.
        StartRoutine(PostRoutine(url, std::move(fields), paramsDic.is_null() ? "{}" : paramsDic.dump(), std::move(onSuc),
                                 std::move(onError)));
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("Post reult exception:") + e.what());
        if (onError) onError(e.what());
    }
}

engine::Routine KestNetwork::PostRoutine(std::string url, engine::WebRequest::Fields fields, std::string paramsText,
                                         OnSuc onSuc, OnError onError) {
    Log::i("Post request url:" + ForLog(url));
    auto req = engine::WebRequest::PostForm(url, fields);
    if (KestSDK::IsDebug) Log::i("request request param:" + ForLog(paramsText));
    req->SetTimeout(settings.timeout);
    AddCommonHeaders(*req);
    req->SendWebRequest();
    co_await req;
    Finish(*req, onSuc, onError, true);
}

void KestNetwork::DoPostJson(const std::string& url, const std::string& jsonData, OnSuc onSuc, OnError onError) {
    // An empty object means no extra headers.
    DoPostJson(url, Dict::object(), jsonData, std::move(onSuc), std::move(onError));
}

// Sends the JSON text as given: no common parameters, signature or common headers are added, so
// whatever the server needs must be in headerDict or the body.
void KestNetwork::DoPostJson(const std::string& url, const Dict& headerDict, const std::string& jsonData, OnSuc onSuc,
                             OnError onError) {
    if (IsBlank(url)) {
        HideLoading();
        if (onError) onError("url is null");
        return;
    }
    try {
        std::vector<std::pair<std::string, std::string>> headers;
        if (headerDict.is_object())
            for (const auto& [k, v] : headerDict.items()) headers.emplace_back(k, KestUtils::TextOf(v));
        StartRoutine(PostJsonRoutine(url, std::move(headers), jsonData, std::move(onSuc), std::move(onError)));
    } catch (const std::exception& e) {
        engine::Console::LogError(e.what());
        if (onError) onError(e.what());
    }
}

engine::Routine KestNetwork::PostJsonRoutine(std::string url, std::vector<std::pair<std::string, std::string>> headers,
                                             std::string jsonData, OnSuc onSuc, OnError onError) {
    auto req = engine::WebRequest::Post(url, std::move(jsonData), "application/json;charset=utf-8");
    for (auto& [k, v] : headers) req->SetRequestHeader(k, v);
    // Connect and idle limits instead of one total, so a slow exchange may go on for as long as
    // bytes keep arriving.
    req->SetConnectTimeout(settings.connectTimeout);
    req->SetIdleTimeout(settings.idleTimeout);
    req->SendWebRequest();
    co_await req;
    // Ends the request itself instead of calling Finish, because this path leaves the loading view
    // alone and logs at trace level.
    if (!req->Error().empty()) {
        Log::t(req->Error());
        if (onError) onError(req->Error());
        co_return;
    }
    if (KestSDK::IsDebug) Log::t(ForLog(req->Text()));
    const KestNetworkBean::ReplyScope scope(RequestForLog(*req));
    if (onSuc) onSuc(req->Text());
}

void KestNetwork::DoDownload(const std::string& url, const std::string& path, OnProgress onProgress, OnSuc onSuc,
                             OnError onError) {
    if (IsBlank(url)) {
        HideLoading();
        if (onError) onError("url is null");
        return;
    }
    Log::i(ForLog(url));
    // Receives the resolved path. The routine writes to this one, not to the text the caller
    // passed, and onSuc reports it too.
    fs::path target;
    if (!InsidePersistent(path, target)) {
        Log::e("file download refused: the path is outside the persistent folder: " + path);
        if (onError) onError("path is outside the persistent folder");
        return;
    }
    StartRoutine(DownloadRoutine(url, target.string(), std::move(onProgress), std::move(onSuc), std::move(onError)));
}

engine::Routine KestNetwork::DownloadRoutine(std::string url, std::string path, OnProgress onProgress, OnSuc onSuc,
                                             OnError onError) {
    // The body goes to "<path>.part" and replaces `path` only once it is whole: a failed or cut
    // download leaves an older file at `path` as it was (the request removes the part file).
    const std::string part = path + ".part";
    auto req = engine::WebRequest::Get(url);
    std::error_code ec;
    // Creates missing parent folders, since neither the part file nor the rename can make them.
    fs::create_directories(fs::path(path).parent_path(), ec);
    req->SetDownloadFile(part);
    req->SetConnectTimeout(settings.connectTimeout);
    req->SetIdleTimeout(settings.idleTimeout);
    req->SendWebRequest();
    int64_t total = -1;  // Content-Length, once known
    // Polls once per frame instead of awaiting the request, because progress has to be reported
    // while the body arrives.
    while (!req->IsDone()) {
        const int64_t got = req->DownloadedBytes();
        // Tried again each frame until the header is there, then kept for the rest of the loop.
        if (total < 0) total = ContentLength(*req);
        // Reports only with a positive total, so a callback may divide by it.
        if (got > 0 && onProgress && total > 0) onProgress(got, total);
        co_await engine::NextFrame{};
    }
    std::string error = req->Error();
    if (error.empty()) {
        // The last answer's own length (a redirect's headers may have been read above).
        const int64_t length = ContentLength(*req);
        // A negative length means unknown, and the check is skipped. With 1000 announced and 600
        // received, the download fails with "the body ended after 600 of 1000 bytes".
        if (length >= 0 && req->DownloadedBytes() != length) {
            error = "the body ended after " + std::to_string(req->DownloadedBytes()) + " of " + std::to_string(length) + " bytes";
        } else {
            // The rename replaces an existing file in one step. Both names are in the same folder,
            // so no copy between file systems is needed.
            fs::rename(part, path, ec);
            if (ec) error = "Cannot write file: " + path + ": " + ec.message();
        }
        // Covers a short body and a failed rename. Reusing ec is harmless, because the error text
        // has already been built.
        if (!error.empty()) fs::remove(part, ec);
    }
    if (!error.empty()) {
        Log::i("file download failed:" + error);
        if (onError) onError(error);
        co_return;
    }
    // Without a usable length this is the single progress call. With a known length none is made
    // here, so the last report may stay below the total and onSuc is the sign of completion.
    if (total <= 0 && onProgress) onProgress(req->DownloadedBytes(), req->DownloadedBytes());
    if (onSuc) onSuc(path);
}

void KestNetwork::MultiDownload(std::shared_ptr<KestDownloadJob> job) {
    if (!job) return;
    // Jobs that have already reported their end are dropped first, so they do not block a new one.
    std::erase_if(downloadTasks_, [](const std::shared_ptr<KestDownloadJob>& j) { return !j || j->IsCallbacked(); });
    if (!downloadTasks_.empty()) {
        static const char* refused = "当前已有下载任务，本次下载无效!";
        Log::e(refused);
        // The refused job is told directly; it is neither stored nor started.
        job->OnDownloadError(refused);
        return;
    }
    downloadTasks_.push_back(job);
    job->Start();
    // Gives the caller a report at zero straight away, before the first Update.
    job->OnDownloadIng(0, job->TotalSize(), 0, job->GetTotalCount(), 0);
    job->SetLastCallbackTimeStamp(NowMs());  // the first speed sample measures from the start
}

void KestNetwork::FullCollect() {
    // The run's garbage-collected heap is the Lua game's: a finished job has left large buffers
    // and tables behind it.
    ++fullCollections;
    // Either the Lua host or its environment may be absent, and then there is nothing to collect;
    // the counter has gone up all the same.
    if (LuaManager* host = LuaManager::mInstance.Get())
        if (const auto& env = host->GetLuaEnv()) env->FullGc();
}

// Takes a job from running to reported. Success is tested before failure, and failure before
// progress, so a job gets at most one of these three per pass.
void KestNetwork::Update() {
    if (downloadTasks_.empty()) return;
    // Jobs that ended in this pass are gathered and erased after the loop, because erasing inside
    // it would invalidate the iteration.
    std::vector<KestDownloadJob*> delList;
    const int64_t now = NowMs();
    for (const auto& job : downloadTasks_) {
        if (!job) continue;
        const KestDownloadJob::PollState state = job->Poll(now);  // one hold of the job's lock
        if (state.callbacked) continue;
        // Callbacks of single finished files run first, whichever outcome the job has in this
        // pass.
        if (state.haveFinished) job->operationFinishFile();
        if (state.suc) {
            Log::i("下载成功");
            // The last files may have finished since the drain above, together with the success:
            // their callbacks come before the completion.
            if (job->isHaveFinishFileOperation()) job->operationFinishFile();
            // Marked before the callback: if OnDownloadSuc throws, the erase below is not reached,
            // but the mark remains and the end is not reported twice.
            job->SetCallbacked();
            delList.push_back(job.get());
            job->OnDownloadSuc(job->SaveDir());
            FullCollect();
        } else if (state.error || state.webException) {
            Log::i("下载出错");
            // Marked first for the same reason as on success.
            job->SetCallbacked();
            delList.push_back(job.get());
            job->OnDownloadError(job->GetMsg());
        } else if (state.needCallback) {
            // Read once, so the size reported is also the size recorded as the last one.
            const int64_t size = job->GetDownloadedSize();
            // The speed is held at zero or above, so the callback does not receive a negative one.
            job->OnDownloadIng(size, job->TotalSize(), job->GetDownloadCount(), job->GetTotalCount(),
                               std::max<int64_t>(0, job->GetSpeed(now)));
            job->SetLastCallbackSize(size);
            // Set only after GetSpeed(now) has been called, because this time is the start of the
            // next sample.
            job->SetLastCallbackTimeStamp(now);
        }
    }
    std::erase_if(downloadTasks_, [&](const std::shared_ptr<KestDownloadJob>& j) {
        return std::find(delList.begin(), delList.end(), j.get()) != delList.end();
    });
}

void KestNetwork::OnDestroy() {
    // Jobs are stopped explicitly: they are shared, so clearing the list alone need not end one
    // that is held elsewhere.
    for (auto& job : downloadTasks_)
        if (job) job->Stop();
    downloadTasks_.clear();
    // Resets the cache only if it still points to this component, so a newer one is not forgotten.
    if (Current().Get() == this) Current() = engine::Ref<KestNetwork>();
}

void KestNetwork::UploadFile(const std::string& url, const std::string& filepath, OnSuc onSuc, OnError onError) {
    std::ifstream in(filepath, std::ios::binary);
    // The regular-file test is needed besides the stream, since on some platforms a directory can
    // be opened as one.
    if (filepath.empty() || !fs::is_regular_file(filepath) || !in) {
        if (onError) onError("file not exists");
        return;
    }
    std::ostringstream ss;
    // Reads the whole file into memory, so its size is limited by what the device can hold. An
    // empty file gives an empty body, which is still sent.
    ss << in.rdbuf();
    UploadFileBytes(url, ss.str(), std::move(onSuc), std::move(onError));
}

void KestNetwork::UploadFileBytes(const std::string& url, std::string fileBytes, OnSuc onSuc, OnError onError) {
    // Also covers UploadFile, which does not test the URL itself; there the file is read first.
    if (IsBlank(url)) {
        if (onError) onError("url is null");
        return;
    }
    StartRoutine(UploadRoutine(url, std::move(fileBytes), std::move(onSuc), std::move(onError)));
}

engine::Routine KestNetwork::UploadRoutine(std::string url, std::string bytes, OnSuc onSuc, OnError onError) {
    auto req = engine::WebRequest::Post(url, std::move(bytes), "application/octet-stream");
    // Uploads carry the common headers but no common parameters or signature; a server that needs
    // those must find them in the URL as passed.
    AddCommonHeaders(*req);
    req->SetConnectTimeout(settings.connectTimeout);
    req->SetIdleTimeout(settings.idleTimeout);
    req->SendWebRequest();
    co_await req;
    // Passes false because an upload shows no loading view, and one shown by another request
    // should stay.
    Finish(*req, onSuc, onError, false);
}

void KestNetwork::DoGetLocalFileContent(const std::string& filePath, OnSuc onSuc) {
    StartRoutine(LocalFileRoutine(filePath, std::move(onSuc)));
}

engine::Routine KestNetwork::LocalFileRoutine(std::string filePath, OnSuc onSuc) {
    auto req = engine::WebRequest::ReadLocal(filePath);
    req->SendWebRequest();
    co_await req;
    // A failed read is not reported as an error: onSuc gets the encoded empty string, just as for
    // an empty file, so the caller cannot tell the two apart.
    const std::string encoded = KestUtils::UrlEncode(req->Error().empty() ? req->Text() : std::string());
    Log::i("get " + filePath + " content:" + ForLog(encoded));
    if (onSuc) onSuc(encoded);
}

}  // namespace KestSpace
