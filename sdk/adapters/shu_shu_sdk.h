// ShuShuSDK: the analytics client, as a recording stand-in: it keeps what it was asked (its
// configuration, the steps and events it would send) and sends nothing. Its interceptor sees every
// result and never delivers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class ShuShuSDK {
public:
    struct Event {
        std::string name;
        nlohmann::ordered_json properties;
    };

    static ShuShuSDK& GetInstance();
    static inline bool mInited = false;  // true once the analytics service has been configured

    void RegisterInterceptor();  // for every code
    // Never delivers, never changes the result. When mInited: 113 and 161 track the event
    // "client_login_sdk_logs" (log_type 0 and 1) and no step; 1001 starts a hot update, whose first
    // 1102 only is a step; any other code is the step of ShuShuConstConfiguration, if any. A step goes
    // to ToolSDK::GameStepInfo with "extend_data" (the result's text form) for a failure code; a
    // failure there is written to the SDK log.
    KestListenerHandler::Interception Intercept(const KestResult& r);

    void Configure(std::string appId, std::string serverUrl, bool enableLog, std::vector<std::string> autoTrack);
    void Track(std::string eventName, nlohmann::ordered_json properties = nlohmann::ordered_json::object());
    // The step event "app_step": the properties (none: an empty set) with "step". Unconfigured, or
    // for a blank step, nothing is recorded.
    void StepTrack(const std::string& step, const nlohmann::ordered_json& dict = nullptr);
    void UserSet(const nlohmann::ordered_json& properties);
    void ShushuData_SuperProperties(const nlohmann::ordered_json& properties);
    void SetAccountID(const std::string& id);
    std::string GetAccountID() const;  // the account id set last (empty before)
    void Flush();
    const std::vector<Event>& Recorded() const { return events_; }
    const nlohmann::ordered_json& UserProperties() const { return userProperties_; }
    const nlohmann::ordered_json& SuperProperties() const { return superProperties_; }
    int Flushes() const { return flushes_; }
    const std::string& AppId() const { return appId_; }
    const std::string& ServerUrl() const { return serverUrl_; }
    void Reset();  // nothing recorded, not configured

private:
    void InnerTrack(int code);
    std::vector<Event> events_;
    std::string appId_, serverUrl_;
    bool enableLog_ = false;
    std::vector<std::string> autoTrack_;
    bool hotUpdateProgressSent_ = false;
    nlohmann::ordered_json userProperties_ = nlohmann::ordered_json::object();
    nlohmann::ordered_json superProperties_ = nlohmann::ordered_json::object();
    std::string accountId_;
    int flushes_ = 0;
};

}  // namespace KestSpace
