/*
 * Runs HTTP requests on libcurl without a thread of its own: a transfer moves only when something
 * polls it. SendWebRequest starts a hop, Poll drives it, and the libcurl callbacks pass the bytes
 * to a receive handler, a file or memory. A redirect starts a new hop with a fresh Transfer; any
 * other end goes through Finish, directly or by way of Fail. Finish saves what the Transfer held,
 * builds the audio clip or bundle, marks the request done and calls the handlers. Getters
 * therefore read the Transfer while it exists and the saved fields afterwards.
 */
#include "platform/engine/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine/application.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/console.h"

namespace engine {

namespace {

// The parts of a URL that decide whether two addresses belong to the same server. The strings mean
// something only when ok is true; a URL that does not parse leaves it false.
struct Origin {
    std::string scheme, host, port;
    bool ok = false;
};

// Uses libcurl's own parser, the library that also makes the connection. Scheme and host are
// lowercased, as they ignore case, so the results can be compared with ==.
Origin ParseOrigin(const std::string& url) {
    Origin o;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        // CURLU_DEFAULT_PORT fills in the port a URL leaves out, so an https URL without a port
        // and one with :443 give equal origins.
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            o.scheme = scheme;
            o.host = host;
            o.port = port;
            for (char& c : o.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : o.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            o.ok = true;
        }
        // curl_free accepts null, so this also covers the case where only some of the parts were
        // obtained.
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return o;
}

// Tells whether a host names this machine, judged by its text without a DNS lookup. IPv6 is
// accepted with and without brackets.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 written as a dotted quad
    if (host.rfind("127.", 0) != 0) return false;
    // The prefix alone is not enough, because a DNS name can begin with "127." too. Only digits
    // and exactly three dots pass.
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

// Compares without regard to case, because HTTP header names ignore it; a differently capitalised
// name must not escape the credential rule in StartHop.
bool IsSensitive(const std::string& name) {
    const std::string token = WebRequest::AuthTokenHeader;
    if (name.size() != token.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(token[i])))
            return false;
    return true;
}

std::string& TrustedCa() {
    static std::string path;
    return path;
}

// The steady clock never jumps when the system time is set, so deadlines measured with it stay
// correct. The value has meaning only as a difference.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A Content-Length value as a byte count (saturating); -1 when it is not a number.
int64_t ParseLength(const std::string& text) {
    if (text.empty()) return -1;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        // Checks before multiplying, so n cannot overflow. Once n reaches INT64_MAX, each further
        // digit keeps it there, and an absurdly long number still compares as larger than any
        // limit.
        n = n > (INT64_MAX - 9) / 10 ? INT64_MAX : n * 10 + (c - '0');
    }
    return n;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whether `path` lies below one of the application's folders.
bool InsideAppFolders(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Resolves ".." and symbolic links in the part that exists, so paths are compared by where
    // they lead and not by how they are written.
    const fs::path p = fs::weakly_canonical(path, ec);
    if (ec) return false;
    for (const std::string* root : {&Application::DataPath(), &Application::StreamingAssetsPath(),
                                    &Application::PersistentDataPath()}) {
        if (root->empty()) continue;
        const fs::path r = fs::weakly_canonical(*root, ec);
        if (ec) continue;
        // Compares whole path components. A text prefix test would place /data/application below
        // /data/app; here the components "app" and "application" differ.
        auto [ri, pi] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
        // Every component of the root must match and at least one must follow, so the root folder
        // itself does not count as inside.
        if (ri == r.end() && pi != p.end()) return true;
    }
    return false;
}

}  // namespace

// One hop of the request on its own multi handle.
struct WebRequest::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;           // never longer than `limit` (when set)
    std::FILE* file = nullptr;  // the download's file (not owned), else the body takes the bytes
    const WebRequest::ReceiveHandler* handler = nullptr;  // takes the body of a 2xx answer (not owned)
    // This flag, writeFailed and tooLarge record why a callback stopped the transfer. libcurl
    // itself reports only a general write error, so Poll reads them to choose the message.
    bool handlerRefused = false;
    std::string handlerError;
    long status = 0;            // of the answer whose head came last
    int64_t limit = 0;          // the most bytes `body` may hold; 0 = none (files have none)
    int64_t contentLength = -1; // the answer's announced size, -1 while unknown
    bool writeFailed = false;
    bool tooLarge = false;      // the answer passed `limit`: the transfer was stopped
    // Counts the bytes accepted on this hop, whether they went to the handler, the file or the
    // body. A redirect starts again from 0.
    int64_t received = 0;
    std::string statusLine;
    std::vector<std::pair<std::string, std::string>> replyHeaders;

    Transfer() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
    // the header list goes last because the easy handle points at it without a copy.
    ~Transfer() {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    // Takes one chunk of the answer's body. Returning anything but the number of bytes offered
    // makes libcurl end the transfer with an error, which Poll then picks up.
    static size_t OnData(char* p, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * n;
        // Only the body of a 2xx answer reaches the handler. With a handler set no file is opened,
        // so the body of a redirect or error answer is collected in memory under the limit.
        if (t->handler && *t->handler && t->status >= 200 && t->status < 300) {
            bool taken = false;
            // An exception must not travel through libcurl's C code, so it is kept as text and
            // counts as a refusal.
            try {
                taken = (*t->handler)(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(p), bytes));
            } catch (const std::exception& e) {
                t->handlerError = e.what();
            } catch (...) {
                t->handlerError = "unknown failure";
            }
            if (!taken) {
                t->handlerRefused = true;
                return 0;  // ends the transfer
            }
        } else if (t->file) {
            if (std::fwrite(p, 1, bytes, t->file) != bytes) {
                t->writeFailed = true;
                return 0;
            }
        } else {
            const std::size_t need = t->body.size() + bytes;
            if (t->limit > 0 && need > static_cast<uint64_t>(t->limit)) {
                t->tooLarge = true;
                return 0;  // ends the transfer: the body is not taken
            }
            if (need > t->body.capacity()) {
                // the announced size at once, else doubling; never more room than the limit
                std::size_t room = t->contentLength >= static_cast<int64_t>(need)
                                       ? static_cast<std::size_t>(t->contentLength)
                                       : std::max(need, 2 * t->body.capacity());
                // Example: capacity 1000, need 1500 and no announced size give a room of 2000; a
                // limit of 1800 cuts that to 1800. The check above has already made sure that need
                // is within the limit.
                if (t->limit > 0) room = std::max(need, std::min(room, static_cast<std::size_t>(t->limit)));
                t->body.reserve(room);
            }
            t->body.append(p, bytes);
        }
        t->received += static_cast<int64_t>(bytes);
        return bytes;
    }
    // libcurl calls this once for each header line, the status line included. The text is not
    // null-terminated, so its length has to come from size * n.
    static size_t OnHeader(char* p, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        std::string line(p, size * n);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // A status line opens a new answer, so everything remembered from an earlier one is reset
        // here.
        if (line.rfind("HTTP/", 0) == 0) {
            t->statusLine = line;
            // "HTTP/1.1 206 Partial Content": the number after the first space
            t->status = 0;
            // Reads at most three digits, so 206 builds up as 2, 20, 206. A line without a number
            // leaves the status at 0.
            if (const std::size_t sp = line.find(' '); sp != std::string::npos)
                for (std::size_t i = sp + 1; i < line.size() && i < sp + 4 && line[i] >= '0' && line[i] <= '9'; ++i)
                    t->status = t->status * 10 + (line[i] - '0');
            t->replyHeaders.clear();  // a new answer (after "100 Continue")
            t->contentLength = -1;
        } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            std::size_t v = colon + 1;
            while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
            // Names are stored in lower case because GetResponseHeader lowers the name it is asked
            // for and compares exactly.
            std::string name = Lower(line.substr(0, colon));
            if (name == "content-length") {
                std::string value = line.substr(v);
                while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
                t->contentLength = ParseLength(value);
                // A 2xx body that the receive handler takes is not held: no limit for it.
                const bool handled = t->handler && *t->handler && t->status >= 200 && t->status < 300;
                // An oversized answer is refused on its announced size alone. An answer without
                // Content-Length gets past this point, and OnData applies the limit as the bytes
                // arrive.
                if (!t->file && !handled && t->limit > 0 && t->contentLength > t->limit) {
                    t->tooLarge = true;
                    return 0;  // refused before the body
                }
            }
            // Repeated headers are all kept in order of arrival; a lookup returns the first.
            t->replyHeaders.emplace_back(std::move(name), line.substr(v));
        }
        return size * n;
    }
};

// The factories return a shared_ptr because Watch and Finish use weak_from_this, which needs a
// request owned that way. Nothing is sent until SendWebRequest.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::GetAudioClip(std::string url, AudioType type) {
    std::shared_ptr<WebRequest> r(new WebRequest("GET", std::move(url)));
    // The flag takes effect in Finish, which turns the downloaded body into a clip; the transfer
    // itself is an ordinary GET.
    r->audio_ = true;
    r->audioType_ = type;
    return r;
}

std::shared_ptr<WebRequest> WebRequest::GetAssetBundle(std::string url) {
    std::shared_ptr<WebRequest> r(new WebRequest("GET", std::move(url)));
    r->assetBundle_ = true;
    return r;
}

std::shared_ptr<WebRequest> WebRequest::PostForm(std::string url, const Fields& fields) {
    std::shared_ptr<WebRequest> r(new WebRequest("POST", std::move(url)));
    static std::once_flag once;
    // Escaping comes before this request has a Transfer, so libcurl is set up here as well.
    // libcurl counts repeated global initialisations, so doing both is harmless.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    auto escape = [](const std::string& text) {
        char* e = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        std::string out = e ? e : "";
        curl_free(e);
        return out;
    };
    // The fields {a, "1 2"} and {b, "x&y"} become a=1%202&b=x%26y. Escaping names and values keeps
    // a literal & or = from being read as a separator.
    for (const auto& [name, value] : fields) {
        if (!r->requestBody_.empty()) r->requestBody_ += '&';
        r->requestBody_ += escape(name) + "=" + escape(value);
    }
    r->headers_.push_back({"Content-Type", "application/x-www-form-urlencoded", false});
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    std::shared_ptr<WebRequest> r(new WebRequest("POST", std::move(url)));
    r->requestBody_ = std::move(body);
    // The last value marks the header as no credential, so it goes along on each hop.
    r->headers_.push_back({"Content-Type", contentType.empty() ? "application/octet-stream" : std::move(contentType), false});
    return r;
}

std::shared_ptr<WebRequest> WebRequest::ReadLocal(std::string pathOrFileUrl) {
    std::shared_ptr<WebRequest> r(new WebRequest("GET", std::move(pathOrFileUrl)));
    // Skips libcurl altogether: SendWebRequest only marks the request as sent, and the next Poll
    // reads the file in one go.
    r->local_ = true;
    return r;
}

// url_ keeps the address first asked for, while current_ follows redirects. StartHop compares the
// two to decide about credentials.
WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)), url_(std::move(url)), current_(url_) {}

WebRequest::~WebRequest() {
    // The transfer goes first because it holds a plain pointer to the file that is closed next.
    transfer_.reset();
    if (downloadFile_) std::fclose(downloadFile_);
}

WebRequestSettings& WebRequest::Settings() {
    static WebRequestSettings settings;
    return settings;
}

void WebRequest::SetTrustedCaFile(std::string path) { TrustedCa() = std::move(path); }
const std::string& WebRequest::TrustedCaFile() { return TrustedCa(); }

std::string WebRequest::GetResponseHeader(const std::string& name) const {
    const std::string key = Lower(name);
    const auto& list = transfer_ ? transfer_->replyHeaders : responseHeaders_;
    for (const auto& [n, v] : list)
        if (n == key) return v;
    return "";
}

// Polls first, so a caller that only watches this number still moves the transfer along. That poll
// can finish the request and drop the transfer, so transfer_ is tested afterwards.
int64_t WebRequest::DownloadedBytes() const {
    const_cast<WebRequest*>(this)->Poll();
    return transfer_ ? transfer_->received : received_;
}

void WebRequest::ReadLocalFile() {
    std::string path = url_;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    std::ifstream in;
    if (!path.empty() && InsideAppFolders(path)) in.open(path, std::ios::binary);
    if (!in) {
        Fail("Cannot read file: " + url_, true);
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checks the size before reading, so an oversized file is never loaded. A limit of 0 or less
    // means none, and an unknown size lets the read go ahead.
    if (const int64_t limit = MaxTextReply(); limit > 0 && !ec && size > static_cast<uint64_t>(limit)) {
        Fail(TooLarge(limit), true);
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    body_ = ss.str();
    received_ = static_cast<int64_t>(body_.size());
    code_ = 200;
    Finish();
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    // Headers are read at the start of every hop, so they are frozen once the request is sent;
    // later calls are ignored.
    if (!sent_) headers_.push_back({std::move(name), std::move(value), false});
}

void WebRequest::SetCredentialHeader(std::string name, std::string value) {
    // Marked as a credential, the header is left out of hops that MaySendSensitive refuses.
    if (!sent_) headers_.push_back({std::move(name), std::move(value), true});
}

// The query is dropped from the address because it can carry private values that do not belong in
// an error text.
std::string WebRequest::TooLarge(int64_t limit) const {
    return "Reply too large: " + WithoutQuery(current_) + " passes the limit of " + std::to_string(limit) + " bytes";
}

// Decides whether credentials may go to `url` when the request began at `origin`. The target must
// use https, or http on this machine, and must share scheme, host and port with the start. A
// redirect to another port of the same host therefore loses them.
bool WebRequest::MaySendSensitive(const std::string& origin, const std::string& url) {
    const Origin to = ParseOrigin(url);
    if (!to.ok || !(to.scheme == "https" || (to.scheme == "http" && IsLoopback(to.host)))) return false;
    // This is the first hop, where only the target's own scheme and host matter.
    if (origin == url) return true;
    const Origin from = ParseOrigin(origin);
    return from.ok && from.scheme == to.scheme && from.host == to.host && from.port == to.port;
}

std::string WebRequest::WithoutQuery(const std::string& url) {
    const std::size_t cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

void WebRequest::SendWebRequest() {
    if (sent_) return;
    sent_ = true;
    // Handlers added before sending did not put the request on the watch list, so it is done here.
    // Without it, nothing but the caller's own polling would bring them their call.
    if (!completed_.empty()) Watch();
    if (local_) return;  // read at the first poll
    if (timeout_ > 0) deadlineMs_ = NowMs() + int64_t{1000} * timeout_;
    // May complete the request before returning, for example when the download file cannot be
    // opened.
    StartHop();
}

void WebRequest::StartHop() {
    // the whole request shares one deadline: a hop gets what the earlier ones left
    int64_t remainingMs = 0;
    if (timeout_ > 0) {
        // With a timeout of 10 seconds and 4 already spent on an earlier hop, 6000 ms remain. A
        // result of 0 must not reach libcurl, which takes 0 as no timeout at all.
        remainingMs = deadlineMs_ - NowMs();
        if (remainingMs <= 0) {
            Fail(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT), true);
            return;
        }
    }
    // Replaces the Transfer of the previous hop and frees its handles, so nothing from the old one
    // may be used after this.
    transfer_ = std::make_unique<Transfer>();
    transfer_->handler = &receiveHandler_;
    if (!downloadPath_.empty() && !receiveHandler_) {
        // each hop starts the file afresh
        if (downloadFile_) std::fclose(downloadFile_);
        downloadFile_ = std::fopen(downloadPath_.c_str(), "wb");
        if (!downloadFile_) {
            Fail("Cannot write file: " + downloadPath_, true);
            return;
        }
        transfer_->file = downloadFile_;
    } else {
        // Applies with a receive handler as well, since answers outside 2xx still collect in
        // memory.
        transfer_->limit = std::max<int64_t>(0, MaxTextReply());
    }
    CURL* e = transfer_->easy;
    curl_easy_setopt(e, CURLOPT_URL, current_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Keeps a redirect from leading to another protocol that libcurl knows, such as file or ftp.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl require that the certificate matches the host name; the option
    // above checks only the certificate chain.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!TrustedCa().empty()) curl_easy_setopt(e, CURLOPT_CAINFO, TrustedCa().c_str());
    if (method_ == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // libcurl keeps this pointer and does not copy the data, so requestBody_ must stay
        // unchanged until the transfer is gone. The explicit size below lets the body contain zero
        // bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, requestBody_.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        // Any other method is sent like a POST, body included, with just the name replaced.
        if (method_ != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method_.c_str());
    }
    if (timeout_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(remainingMs));
    if (connectTimeout_ > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
    if (idleTimeout_ > 0) {
        // Together with the next option: less than 1 byte per second over idleTimeout_ seconds
        // ends the transfer, while a slow but steady download goes on.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(idleTimeout_));
    }
    // no "Expect: 100-continue" wait on POST bodies
    transfer_->headers = curl_slist_append(transfer_->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is ours, to check its headers
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer_.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, transfer_.get());
    // Worked out anew for each hop, because current_ changes with every redirect.
    const bool credentialsOk = MaySendSensitive(url_, current_);
    for (const Header& h : headers_) {
        if ((h.credential || IsSensitive(h.name)) && !credentialsOk) continue;
        transfer_->headers = curl_slist_append(transfer_->headers, (h.name + ": " + h.value).c_str());
    }
    // libcurl uses the list without copying it, so the list has to live as long as the easy
    // handle; the Transfer owns both.
    if (transfer_->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer_->headers);
    curl_multi_add_handle(transfer_->multi, e);
    // Gets the connection going at once instead of at the caller's next poll. Poll may call
    // StartHop again for a redirect, a recursion bounded by RedirectLimit.
    Poll();
}

// Polls before answering, so a loop that waits on IsDone also drives the transfer.
bool WebRequest::IsDone() const {
    const_cast<WebRequest*>(this)->Poll();
    return AsyncOperation::IsDone();
}

void WebRequest::Poll() {
    // Asks the base class, because this class's IsDone calls Poll and the two would recurse
    // without end.
    if (AsyncOperation::IsDone()) return;
    if (local_) {
        if (sent_) ReadLocalFile();
        return;
    }
    if (!transfer_) return;
    int running = 0;
    curl_multi_perform(transfer_->multi, &running);
    int left = 0;
    CURLcode result = CURLE_OK;
    bool ended = false;
    // Empties the message queue. The result is copied out at once, as the message belongs to the
    // multi handle.
    while (CURLMsg* m = curl_multi_info_read(transfer_->multi, &left)) {
        if (m->msg == CURLMSG_DONE) {
            result = m->data.result;
            ended = true;
        }
    }
    if (!ended) return;
    if (result != CURLE_OK) {
        // The flags set by the callbacks are examined before libcurl's own text, which would name
        // only a failed write. A refusal counts as a data error, the others as network errors.
        if (transfer_->handlerRefused) {
            data_error_ = true;
            Fail(transfer_->handlerError.empty() ? "Receive handler refused the data" : "Receive handler failed: " + transfer_->handlerError,
                 false);
        } else if (transfer_->tooLarge) Fail(TooLarge(transfer_->limit), true);
        else Fail(transfer_->writeFailed ? "Cannot write file: " + downloadPath_ : curl_easy_strerror(result), true);
        return;
    }
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &code_);
    char* location = nullptr;
    curl_easy_getinfo(transfer_->easy, CURLINFO_REDIRECT_URL, &location);
    // Only GET follows redirects. A 3xx answer to a POST ends the request as an ordinary answer,
    // without an error.
    if (method_ == "GET" && code_ >= 300 && code_ < 400 && location != nullptr) {
        // Counts first and compares afterwards: with a limit of 3, the third redirect is followed
        // and the fourth fails.
        if (++redirects_ > RedirectLimit) {
            Fail("Redirect limit exceeded", true);
            return;
        }
        // The location string belongs to the easy handle, which StartHop destroys, so it has to be
        // copied first.
        current_ = location;
        StartHop();
        return;
    }
    body_ = std::move(transfer_->body);
    // An HTTP error keeps its body in memory, where it may explain the failure, but a download
    // file is removed because it holds the error page and not the wanted content.
    if (code_ >= 400) {
        http_error_ = true;
        error_ = transfer_->statusLine.empty() ? "HTTP/1.1 " + std::to_string(code_) : transfer_->statusLine;
        RemoveDownload();
    }
    Finish();
}

void WebRequest::Abort() {
    if (AsyncOperation::IsDone()) return;
    // Without a protocol or data error set, GetResult reports an aborted request as
    // ConnectionError.
    Fail("Request aborted", false);
}

// The common end for failures. error_ is set before Finish, which then skips building a clip or
// bundle; the partial file is removed before any handler runs.
void WebRequest::Fail(std::string error, bool network) {
    error_ = std::move(error);
    network_error_ = network;
    RemoveDownload();
    Finish();
}

// Runs inside Finish, so it sets the error fields itself; calling Fail would enter Finish a second
// time.
void WebRequest::MakeClip() {
    if (body_.empty()) {
        error_ = "Audio clip download is empty";
        network_error_ = true;
        return;
    }
    auto clip = std::make_shared<AudioClip>();
    const bool wav = ReadWavHeader(body_, *clip);
    // Only a request that asked for WAV insists on a valid header. For other types the clip is
    // made anyway, with its data size and name.
    if (audioType_ == AudioType::WAV && !wav) {
        error_ = "Audio clip is not a WAV file";
        network_error_ = true;
        return;
    }
    clip->dataSize = body_.size();
    std::string name = WithoutQuery(current_);
    // The clip is named after the last path segment: sounds/hit.wav?v=2 gives hit.wav.
    if (const auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    clip->SetName(name);
    clip_ = std::move(clip);
}

void WebRequest::OpenBundle() {
    bundle_ = AssetBundle::LoadFromMemory(body_);
    // Kept apart from error_, so the request still counts as a success when the data is no bundle.
    if (!bundle_) bundleError_ = "The downloaded data is not an asset bundle: " + WithoutQuery(current_);
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(body_);
}

long WebRequest::ResponseCode() const { return transfer_ ? transfer_->status : code_; }

// The order of the tests matters: ConnectionError is what remains once the other causes are ruled
// out.
WebRequest::Result WebRequest::GetResult() const {
    if (!IsDone()) return Result::InProgress;
    if (error_.empty()) return Result::Success;
    if (http_error_) return Result::ProtocolError;
    if (data_error_) return Result::DataProcessingError;
    return Result::ConnectionError;
}

float WebRequest::DownloadProgress() const {
    if (IsDone()) return error_.empty() ? 1.0f : 0.0f;
    // Without an announced size no fraction can be given, so progress stays 0 until the end. With
    // 50 of 200 bytes the result is 0.25.
    if (!transfer_ || transfer_->contentLength <= 0) return 0;
    return static_cast<float>(static_cast<double>(transfer_->received) / static_cast<double>(transfer_->contentLength));
}

namespace {
// Holds weak references, so waiting for completion does not keep a request alive that its owners
// have dropped.
std::vector<std::weak_ptr<WebRequest>>& WatchList() {
    static std::vector<std::weak_ptr<WebRequest>> list;
    return list;
}
}  // namespace

void WebRequest::Watch() {
    // watched_ keeps a request from being listed twice, however many handlers it gets.
    if (watched_ || AsyncOperation::IsDone()) return;
    watched_ = true;
    WatchList().push_back(weak_from_this());
}

void WebRequest::AddCompleted(CompletedHandler handler) {
    if (!handler) return;
    // A handler added after the end is called right here, so no caller misses the completion.
    if (AsyncOperation::IsDone()) {
        handler(*this);
        return;
    }
    completed_.push_back(std::move(handler));
    if (sent_) Watch();
}

void WebRequest::PollSubscribed() {
    // A copy: completion handlers may send and watch new requests meanwhile.
    const std::vector<std::weak_ptr<WebRequest>> now = WatchList();
    for (const auto& w : now)
        if (std::shared_ptr<WebRequest> r = w.lock()) r->Poll();
    // Fetched again after polling, so requests that handlers added meanwhile are part of the
    // clean-up and stay if unfinished.
    auto& list = WatchList();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::weak_ptr<WebRequest>& w) {
                                  std::shared_ptr<WebRequest> r = w.lock();
                                  // The base class's IsDone does not poll. Polling here could run
                                  // handlers that change the list while it is being filtered.
                                  return !r || r->AsyncOperation::IsDone();
                              }),
               list.end());
}

void WebRequest::RemoveDownload() {
    if (downloadPath_.empty()) return;
    // Closed before removal, since some platforms refuse to delete an open file. The transfer's
    // copy of the pointer is cleared as well, so it cannot be written through.
    if (downloadFile_) std::fclose(downloadFile_);
    downloadFile_ = nullptr;
    if (transfer_) transfer_->file = nullptr;
    std::error_code ec;
    std::filesystem::remove(downloadPath_, ec);
}

// Every request ends here. Results, saved headers and the closed file are all in place before
// Complete, so whoever sees the request as done can read them.
void WebRequest::Finish() {
    if (transfer_) {
        received_ = transfer_->received;
        responseHeaders_ = std::move(transfer_->replyHeaders);
    }
    if (audio_ && error_.empty()) MakeClip();
    if (assetBundle_ && error_.empty()) OpenBundle();
    transfer_.reset();
    // Closing writes out buffered data, so handlers find the whole file on disk.
    if (downloadFile_) std::fclose(downloadFile_);
    downloadFile_ = nullptr;
    Complete();
    if (completed_.empty()) return;
    // A handler may drop the last reference to this request.
    std::shared_ptr<WebRequest> keep = weak_from_this().lock();
    std::vector<CompletedHandler> handlers;
    // The list is taken out first, so the loop runs over a local copy that handlers cannot change.
    handlers.swap(completed_);
    for (const CompletedHandler& h : handlers) {
        // A handler that throws a standard exception is logged, and the remaining ones still get
        // their call.
        try {
            h(*this);
        } catch (const std::exception& e) {
            Console::LogError(std::string("web request completion handler failed: ") + e.what());
        }
    }
}

}  // namespace engine
