#include "platform/engine/web_request.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

namespace engine {

namespace {

struct Origin {
    std::string scheme, host, port;
    bool ok = false;
};

Origin ParseOrigin(const std::string& url) {
    Origin o;
    CURLU* u = curl_url();
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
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
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return o;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    // 127.0.0.0/8 written as a dotted quad
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

bool IsSensitive(const std::string& name) {
    const std::string token = WebRequest::AuthTokenHeader;
    if (name.size() != token.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(token[i])))
            return false;
    return true;
}

}  // namespace

// One hop of the request on its own multi handle.
struct WebRequest::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string statusLine;

    Transfer() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        easy = curl_easy_init();
    }
    ~Transfer() {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    static size_t OnData(char* p, size_t size, size_t n, void* self) {
        static_cast<Transfer*>(self)->body.append(p, size * n);
        return size * n;
    }
    static size_t OnHeader(char* p, size_t size, size_t n, void* self) {
        std::string line(p, size * n);
        if (line.rfind("HTTP/", 0) == 0) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
            static_cast<Transfer*>(self)->statusLine = line;
        }
        return size * n;
    }
};

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)), current_(url_) {}

WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (!sent_) headers_.emplace_back(std::move(name), std::move(value));
}

bool WebRequest::MaySendSensitive(const std::string& origin, const std::string& url) {
    const Origin to = ParseOrigin(url);
    if (!to.ok || !(to.scheme == "https" || (to.scheme == "http" && IsLoopback(to.host)))) return false;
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
    StartHop();
}

void WebRequest::StartHop() {
    transfer_ = std::make_unique<Transfer>();
    CURL* e = transfer_->easy;
    curl_easy_setopt(e, CURLOPT_URL, current_.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is ours, to check its headers
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, transfer_.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, transfer_.get());
    const bool sensitiveOk = MaySendSensitive(url_, current_);
    for (const auto& [name, value] : headers_) {
        if (IsSensitive(name) && !sensitiveOk) continue;
        transfer_->headers = curl_slist_append(transfer_->headers, (name + ": " + value).c_str());
    }
    if (transfer_->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, transfer_->headers);
    curl_multi_add_handle(transfer_->multi, e);
    Poll();
}

bool WebRequest::IsDone() const {
    const_cast<WebRequest*>(this)->Poll();
    return AsyncOperation::IsDone();
}

void WebRequest::Poll() {
    if (!transfer_ || AsyncOperation::IsDone()) return;
    int running = 0;
    curl_multi_perform(transfer_->multi, &running);
    int left = 0;
    CURLcode result = CURLE_OK;
    bool ended = false;
    while (CURLMsg* m = curl_multi_info_read(transfer_->multi, &left)) {
        if (m->msg == CURLMSG_DONE) {
            result = m->data.result;
            ended = true;
        }
    }
    if (!ended) return;
    if (result != CURLE_OK) {
        Fail(curl_easy_strerror(result), true);
        return;
    }
    curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &code_);
    char* location = nullptr;
    curl_easy_getinfo(transfer_->easy, CURLINFO_REDIRECT_URL, &location);
    if (code_ >= 300 && code_ < 400 && location != nullptr) {
        if (++redirects_ > RedirectLimit) {
            Fail("Redirect limit exceeded", true);
            return;
        }
        current_ = location;
        StartHop();
        return;
    }
    body_ = std::move(transfer_->body);
    if (code_ >= 400) {
        http_error_ = true;
        error_ = transfer_->statusLine.empty() ? "HTTP/1.1 " + std::to_string(code_) : transfer_->statusLine;
    }
    Finish();
}

void WebRequest::Abort() {
    if (AsyncOperation::IsDone()) return;
    Fail("Request aborted", false);
}

void WebRequest::Fail(std::string error, bool network) {
    error_ = std::move(error);
    network_error_ = network;
    Finish();
}

void WebRequest::Finish() {
    transfer_.reset();
    Complete();
}

}  // namespace engine
