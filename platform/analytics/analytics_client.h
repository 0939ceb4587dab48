// analytics::AnalyticsClient: the project's own analytics client, started with an app id, a server
// address and a log switch. It keeps every call in memory (Records), appends every event as one JSON
// line to the events file in the writable folder, and, when the server address is an http or https
// address of a loopback host, posts the events it holds there in batches on Flush.
//
// Events file: "<persistent folder>/Analytics/events.jsonl" (a fixed name: nothing a caller passes
// reaches the path); none when the engine has no writable folder. One JSON object a line:
//   {"type": "track" | "user_set", "event": name (track only), "time": ms since 1970 UTC,
//    "app_id": ..., "distinct_id": the device id, "account_id": the login's id or "",
//    "properties": {the super properties (track only), then the call's own}}
// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes, so a line always reads back.
//
// Posting: Flush sends at most kBatch held lines as one POST whose body is
//   {"app_id": ..., "data": [line, line, ...]}
// and reads the reply for its status only: a 2xx answer drops the batch; any other outcome writes one
// console warning and keeps the batch, in order, for the next Flush. One batch is in flight at a time;
// at most kMaxHeld lines are held (the oldest are dropped past that, with a warning). A server
// address of another host is never posted to: its events stay in the file.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace engine {
class WebRequest;
}

namespace analytics {

// The events the client tracks on its own, as a flag set.
struct AutoTrack {
    static constexpr unsigned AppStart = 1;
    static constexpr unsigned AppEnd = 2;
    static constexpr unsigned AppCrash = 16;
    static constexpr unsigned AppInstall = 32;
    static constexpr unsigned SceneLoad = 64;
    static constexpr unsigned SceneUnload = 128;
    static constexpr unsigned All = AppStart | AppEnd | AppCrash | AppInstall | SceneLoad | SceneUnload;  // 243
};

struct Event {
    std::string name;
    nlohmann::ordered_json properties;  // as the caller gave them (no super properties)
};

// One call to the client, as kept in memory (the latest kMaxRecords at most).
struct Record {
    enum class Op { Start, AutoTrack, Track, UserSet, SuperProperties, Login, Flush };
    Op op;
    std::string text;  // Start: the app id; Track: the event; Login: the account id; else ""
    nlohmann::ordered_json properties;  // Track, UserSet, SuperProperties: the call's; AutoTrack: the flags
};

class AnalyticsClient {
public:
    static constexpr std::size_t kBatch = 50;
    static constexpr std::size_t kMaxHeld = 10000;
    static constexpr std::size_t kMaxRecords = 10000;  // past that the older half of Records goes
    static constexpr const char* kFolder = "Analytics";
    static constexpr const char* kFile = "events.jsonl";

    static AnalyticsClient& Instance();

    // Takes the settings (a later Start replaces them); the events from now on carry this app id.
    void Start(const std::string& appId, const std::string& serverUrl, bool enableLog);
    bool Started() const { return started_; }
    // Tracks what the flags ask for that a headless client sees: "app_install" once per writable
    // folder (AppInstall), then "app_start" (AppStart). The other kinds have nothing to observe here.
    void EnableAutoTrack(unsigned events);

    // Records the event, appends its line and holds it for posting. Refused with
    // std::logic_error before Start, std::invalid_argument for properties that are no JSON object,
    // std::runtime_error when the line cannot be appended to the events file (nothing recorded then).
    void Track(const std::string& eventName, const nlohmann::ordered_json& properties);
    void Track(const std::string& eventName, nlohmann::ordered_json&& properties);  // the same, taking them over
    // Merges the properties into the user's (a "user_set" line); refused as Track.
    void UserSet(const nlohmann::ordered_json& properties);
    // Merges the properties into the super properties, which every later event carries.
    void SetSuperProperties(const nlohmann::ordered_json& properties);
    void Login(const std::string& accountId);
    std::string GetDeviceId() const;  // the engine's unique device id
    // Posts the next batch (see the top); without a loopback server only records the call.
    void Flush();

    // "<persistent>/Analytics/events.jsonl", or "" when the engine has no writable folder.
    static std::string EventsFile();
    std::vector<Event> Events() const;  // the tracked events, in order
    const std::vector<Record>& Records() const { return records_; }
    const nlohmann::ordered_json& UserProperties() const { return userProperties_; }
    const nlohmann::ordered_json& SuperProperties() const { return superProperties_; }
    const std::string& AccountId() const { return accountId_; }
    const std::string& AppId() const { return appId_; }
    const std::string& ServerUrl() const { return serverUrl_; }
    bool EnableLog() const { return enableLog_; }
    std::size_t Held() const { return held_.size(); }  // lines waiting to be posted
    bool Posting() const;                                // a batch is in flight
    int Flushes() const { return flushes_; }

    // Whether a server address names a loopback host (127.0.0.0/8, ::1, "localhost") over http(s).
    static bool IsLoopbackServer(const std::string& url);

    void Reset();  // not started, nothing recorded or held; a batch in flight is dropped

private:
    void Append(const char* type, const std::string& eventName, const nlohmann::ordered_json& properties);
    void Keep(Record record);
    void OnBatchDone(bool accepted, const std::string& why);

    bool started_ = false;
    std::string appId_, serverUrl_;
    bool enableLog_ = false;
    bool post_ = false;  // serverUrl_ is a loopback server
    std::vector<Record> records_;
    nlohmann::ordered_json userProperties_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json superProperties_ = nlohmann::ordered_json::object();
    std::string accountId_;
    std::deque<std::string> held_;
    std::shared_ptr<engine::WebRequest> inFlight_;  // kept until the next batch replaces it
    std::size_t inFlightCount_ = 0;                 // the first lines of held_ being posted
    unsigned generation_ = 0;                       // a reply of an earlier generation is ignored
    int flushes_ = 0;
};

// The component a scene object carries to hold the client's settings: the log switch and its
// projects (the first one is the one the client starts with). A template names it
// {"type": "AnalyticsSettings", "enableLog": false, "projects": [{"appId": "...", "serverUrl": "..."}]}.
class AnalyticsSettings : public engine::Behaviour {
public:
    struct Project {
        std::string appId, serverUrl;
    };
    bool enableLog = false;
    std::vector<Project> projects;

    // Makes templates know the component (idempotent).
    static void RegisterTemplateType();
};

}  // namespace analytics
