/*
 * Turns analytics calls into JSON lines and in-memory records, and posts the lines to a loopback
 * server. Track and UserSet pass through Append, which checks the call, writes the line to the
 * file and queues it in held_, and then through Keep, which adds the call to records_. Flush sends
 * lines from the front of held_, and OnBatchDone, run from the request's completion callback,
 * removes them or leaves them there. inFlightCount_ marks how many front lines are being posted,
 * and generation_ tells a late reply from a current one. Start must come before anything that
 * writes an event line; Login and SetSuperProperties work earlier.
 */
#include "platform/analytics/analytics_client.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/game_object.h"
#include "platform/engine/web_request.h"

namespace analytics {

namespace {

using json = nlohmann::ordered_json;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Indent -1 gives a single line, since line breaks inside strings are escaped. With the default
// strict handler, dump would throw on invalid UTF-8.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string InstallMarker() {
    const std::string& folder = engine::Application::PersistentDataPath();
    if (folder.empty()) return "";
    return (std::filesystem::path(folder) / AnalyticsClient::kFolder / "installed").string();
}

}  // namespace

AnalyticsClient& AnalyticsClient::Instance() {
    static AnalyticsClient c;
    return c;
}

void AnalyticsClient::Start(const std::string& appId, const std::string& serverUrl, bool enableLog) {
    appId_ = appId;
    serverUrl_ = serverUrl;
    enableLog_ = enableLog;
    post_ = IsLoopbackServer(serverUrl);
    started_ = true;
    Keep(Record{Record::Op::Start, appId, json::object()});
    if (enableLog_) engine::Console::Log("[analytics] started for " + appId + (post_ ? ", posting to " + serverUrl : ""));
}

void AnalyticsClient::EnableAutoTrack(unsigned events) {
    // The flags are kept as a bare JSON number, not as an object.
    Keep(Record{Record::Op::AutoTrack, "", json(events)});
    if (events & AutoTrack::AppInstall) {
        const std::string marker = InstallMarker();
        std::error_code ec;
        if (!marker.empty() && !std::filesystem::exists(marker, ec)) {
            // Track comes before the marker for two reasons: Append creates the folder, which
            // ofstream would not do, and if Track throws, no marker is left, so a later run tries
            // again. With flags 33 (32 + 1), a first run tracks app_install and then app_start;
            // once the marker exists, only app_start.
            Track("app_install", json::object());
            std::ofstream(marker, std::ios::binary) << NowMs();
        }
    }
    if (events & AutoTrack::AppStart) Track("app_start", json::object());
}

std::string AnalyticsClient::EventsFile() {
    const std::string& folder = engine::Application::PersistentDataPath();
    if (folder.empty()) return "";
    return (std::filesystem::path(folder) / kFolder / kFile).string();
}

// Both checks run before any effect, and a failed file write throws before the line reaches held_,
// so a refused call is neither queued nor, as the callers run Keep afterwards, recorded.
void AnalyticsClient::Append(const char* type, const std::string& eventName, const json& properties) {
    if (!started_) throw std::logic_error("the analytics client is not started");
    if (!properties.is_object()) throw std::invalid_argument("analytics properties must be a JSON object");
    const std::string file = EventsFile();
    if (file.empty() && !post_ && !enableLog_) return;  // memory only: no line to make
    json line = json::object();
    line["type"] = type;
    if (!eventName.empty()) line["event"] = eventName;
    line["time"] = NowMs();
    line["app_id"] = appId_;
    line["distinct_id"] = GetDeviceId();
    line["account_id"] = accountId_;
    // ordered_json stores its members in a vector, so adding another key to line could leave this
    // reference dangling. "properties" therefore has to be the last key added.
    json& props = line["properties"] = json::object();
    if (std::string_view(type) == "track")
        for (const auto& [k, v] : superProperties_.items()) props[k] = v;
    // Runs after the super properties so that the call's own value wins: a super property level =
    // 1 and a call with level = 2 give 2.
    for (const auto& [k, v] : properties.items()) props[k] = v;
    const std::string text = Dump(line);
    if (!file.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::app);
        // The explicit flush brings a buffered write error to light here, while the call can still
        // be refused.
        if (!out || !(out << text << '\n') || !out.flush())
            throw std::runtime_error("can't append to the analytics events file " + file);
    }
    if (enableLog_) engine::Console::Log("[analytics] " + text);
    if (!post_) return;
    held_.push_back(text);
    // OnBatchDone erases inFlightCount_ lines from the front, so dropping one of those here would
    // make it erase a line that was not sent. With 50 in flight and 10001 held, index 50 goes;
    // with none in flight, index 0.
    if (held_.size() > kMaxHeld) {
        // The oldest line not in flight goes.
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(std::min(inFlightCount_, held_.size() - 1)));
        engine::Console::LogWarning("[analytics] more than " + std::to_string(kMaxHeld) + " events held; the oldest was dropped");
    }
}

void AnalyticsClient::Keep(Record record) {
    // Dropping 5000 records at once keeps the costly shift of a vector's front rare; erasing one
    // per call would move the whole list each time.
    if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    records_.push_back(std::move(record));
}

void AnalyticsClient::Track(const std::string& eventName, const json& properties) {
    Append("track", eventName, properties);
    Keep(Record{Record::Op::Track, eventName, properties});
}

void AnalyticsClient::Track(const std::string& eventName, json&& properties) {
    Append("track", eventName, properties);
    // The move has to follow Append, which still reads the properties.
    Keep(Record{Record::Op::Track, eventName, std::move(properties)});
}

void AnalyticsClient::UserSet(const json& properties) {
    Append("user_set", "", properties);
    for (const auto& [k, v] : properties.items()) userProperties_[k] = v;
    Keep(Record{Record::Op::UserSet, "", properties});
}

void AnalyticsClient::SetSuperProperties(const json& properties) {
    if (!properties.is_object()) throw std::invalid_argument("analytics properties must be a JSON object");
    // Merges at the top level only: a nested object under an existing key is replaced whole.
    for (const auto& [k, v] : properties.items()) superProperties_[k] = v;
    Keep(Record{Record::Op::SuperProperties, "", properties});
}

void AnalyticsClient::Login(const std::string& accountId) {
    accountId_ = accountId;
    Keep(Record{Record::Op::Login, accountId, json::object()});
}

std::string AnalyticsClient::GetDeviceId() const { return engine::DeviceFacts::deviceUniqueIdentifier(); }

// Asks the count and not inFlight_, because that pointer stays set after the reply has come.
bool AnalyticsClient::Posting() const { return inFlightCount_ > 0; }

// The call is recorded and counted even when nothing is sent. With 120 lines held and each batch
// accepted before the next call, three flushes send 50, 50 and 20.
void AnalyticsClient::Flush() {
    Keep(Record{Record::Op::Flush, "", json::object()});
    ++flushes_;
    if (!post_ || held_.empty() || Posting()) return;
    const std::size_t n = std::min(kBatch, held_.size());
    std::string body = "{\"app_id\":" + Dump(json(appId_)) + ",\"data\":[";
    for (std::size_t i = 0; i < n; ++i) {
        if (i) body += ',';
        // Held lines are already serialized JSON, so they are joined as they are; only the app id
        // needs Dump for its quoting.
        body += held_[i];
    }
    body += "]}";
    inFlightCount_ = n;
    const unsigned generation = ++generation_;
    inFlight_ = engine::WebRequest::Post(serverUrl_, std::move(body), "application/json");
    inFlight_->SetTimeout(15);
    inFlight_->AddCompleted([this, generation](engine::WebRequest& r) {
        // The callback holds its generation by value, so after Reset has raised the member it
        // returns before touching newer state.
        if (generation != generation_) return;  // reset meanwhile
        const long status = r.ResponseCode();
        OnBatchDone(r.Error().empty() && status >= 200 && status < 300,
                    r.Error().empty() ? "status " + std::to_string(status) : r.Error());
    });
    inFlight_->SendWebRequest();
}

void AnalyticsClient::OnBatchDone(bool accepted, const std::string& why) {
    const std::size_t n = std::min(inFlightCount_, held_.size());
    // Cleared for either outcome, or Posting would stay true and block every later Flush. Lines
    // queued during the post lie behind the first n, so a refused batch stays ahead of them.
    inFlightCount_ = 0;
    if (accepted) {
        held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(n));
        return;
    }
    engine::Console::LogWarning("[analytics] the server refused a batch of " + std::to_string(n) + " events (" + why +
                                "); they are kept for the next flush");
}

// Built from records_, so events that Keep has trimmed are missing here.
std::vector<Event> AnalyticsClient::Events() const {
    std::vector<Event> out;
    for (const Record& r : records_)
        if (r.op == Record::Op::Track) out.push_back(Event{r.text, r.properties});
    return out;
}

bool AnalyticsClient::IsLoopbackServer(const std::string& url) {
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t start;
    if (lower.rfind("http://", 0) == 0) start = 7;
    else if (lower.rfind("https://", 0) == 0) start = 8;
    else return false;
    const std::size_t end = lower.find_first_of("/?#", start);
    const std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (authority.find('@') != std::string::npos) return false;  // no user part: it could hide the host
    std::string host;
    // An IPv6 host contains colons itself, so it is cut at the closing bracket, not at the first
    // colon as below.
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        in6_addr a6{};
        return inet_pton(AF_INET6, host.c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
    }
    host = authority.substr(0, authority.find(':'));
    if (host == "localhost") return true;
    in_addr a4{};
    // inet_pton takes only a full dotted address, so a name that merely begins with 127 is
    // refused. ntohl puts the first part in the top byte, which the shift by 24 leaves alone.
    return inet_pton(AF_INET, host.c_str(), &a4) == 1 && (ntohl(a4.s_addr) >> 24) == 127;
}

void AnalyticsClient::Reset() {
    // Raised before Abort, so a completion callback that runs during the abort already counts as
    // stale.
    ++generation_;
    if (inFlight_ && !inFlight_->IsDone()) inFlight_->Abort();
    inFlight_.reset();
    inFlightCount_ = 0;
    started_ = false;
    appId_.clear();
    serverUrl_.clear();
    enableLog_ = false;
    post_ = false;
    records_.clear();
    userProperties_ = json::object();
    superProperties_ = json::object();
    accountId_.clear();
    held_.clear();
    flushes_ = 0;
}

void AnalyticsSettings::RegisterTemplateType() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::RegisterTemplateComponent("AnalyticsSettings", [](engine::GameObject* go, const std::string& fields) {
            // With exceptions off, malformed text gives a discarded value, which is not an object
            // and so fails the next check.
            const nlohmann::json j = nlohmann::json::parse(fields, nullptr, false);
            if (!j.is_object()) return false;
            auto* s = go->AddComponent<AnalyticsSettings>();
            if (j.contains("enableLog")) {
                if (!j["enableLog"].is_boolean()) return false;
                s->enableLog = j["enableLog"].get<bool>();
            }
            if (j.contains("projects")) {
                if (!j["projects"].is_array()) return false;
                for (const auto& p : j["projects"]) {
                    if (!p.is_object()) return false;
                    Project project;
                    // A missing or non-string field leaves an empty string and the project is
                    // still added, so list positions match the template.
                    if (p.contains("appId") && p["appId"].is_string()) project.appId = p["appId"].get<std::string>();
                    if (p.contains("serverUrl") && p["serverUrl"].is_string()) project.serverUrl = p["serverUrl"].get<std::string>();
                    s->projects.push_back(std::move(project));
                }
            }
            return true;
        });
    });
}

}  // namespace analytics
