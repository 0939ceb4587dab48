// ShuShuSDK: the SDK's and the game's analytics, over the project's analytics client
// (platform/analytics). It configures the client from the channel's parameters or the game's
// values, sends events with the common properties, turns SDK result codes into step events through
// ShuShuConstConfiguration, logs logins and logouts as "client_login_sdk_logs", and offers user
// properties, super properties, the account id and flushing. In a web build (KestUtils::IsPureMiniGame)
// the operations call the page script through KestJsBridge instead, with a callback that ignores the
// answer. KestShushu is the one scene view carrying the client's settings component.
//
// Unconfigured until SetShushuConfig succeeds, then configured for the process. Every operation
// but SetShushuConfig first checks that and otherwise writes "未初始化数数请勿调用数数相关方法" to the
// SDK log (a warning in StepTrack and Track, an error elsewhere) and does nothing more.
// Main thread only.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/analytics/analytics_client.h"
#include "sdk/adapters/kest_ui.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

// The single view built from "KestSDK/Prefabs/Analytics", whose object carries the client's
// settings component (added when the template has none).
class KestShushu : public KestSingleUI<KestShushu> {
public:
    static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/Analytics"};
    static constexpr KestResTypeAttr kResType{KestResType::Prefab};

    void Init() {}
    // The log switch, and the first project's app id and server address (made when there is none).
    void SetParams(const std::string& appId, const std::string& serverUrl, bool enableLog);
    analytics::AnalyticsSettings& Settings();
};

class ShuShuSDK {
public:
    using Event = analytics::Event;
    using Dict = nlohmann::ordered_json;

    static ShuShuSDK& GetInstance();
    static inline bool mInited = false;  // configured: SetShushuConfig succeeded

    void RegisterInterceptor();  // for every code
    // Never delivers, never changes the result. When mInited: 113 and 161 track the event
    // "client_login_sdk_logs" (log_type 0 and 1) and no step; 1001 starts a hot update, whose first
    // 1102 only is a step; any other code is the step of ShuShuConstConfiguration, if any. A step goes
    // to ToolSDK::GameStepInfo with "extend_data" (the result's text form) for a failure code; a
    // failure there is written to the SDK log.
    KestListenerHandler::Interception Intercept(const KestResult& r);

    // The channel's "Shushu_AppId" and "Shushu_ServerUrl" when both are set, else (after three
    // warnings, skipped on a test channel) the arguments; blank arguments then write the error
    // "代码中传入的数数SDK的 appId 或 serverUrl 无效！", show the tip "ShushuSDK  appId or serverUrl
    // invalide!" and leave the service unconfigured. Otherwise: KestShushu's settings, the client
    // started with its automatic tracking (`events`, an analytics::AutoTrack flag set), configured.
    void SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog, unsigned events);

    // "app_step": the common properties added to dict (a fresh set for null), "step", "cps" when the
    // cache has one; empty values left out. A blank step writes the error " step 无效".
    void StepTrack(const std::string& step, const Dict& dict = nullptr);
    // The event name and every key must match ^[a-zA-Z][0-9a-zA-Z_]{0,49}$ (else "<key> 无效" and
    // "事件名称 或 属性值的key 无效", nothing sent). Then param gets "cps" (when the cache has one) and
    // every common property it lacks, and the client tracks it without its empty values. The
    // caller's dictionary keeps what was added. A client that fails to record or send the event:
    // the failure goes to the SDK log and the event is dropped; nothing reaches the caller.
    void Track(const std::string& eventName, Dict& param);
    void Track(const std::string& eventName, Dict&& param = Dict::object()) { Track(eventName, param); }
    // Keys checked as in Track (else "属性值的key 无效"); param gets "cps"; set as the user's properties.
    void UserSet(Dict param);
    // Keys checked as in UserSet; set as the client's super properties (no cps).
    void ShushuData_SuperProperties(const Dict& param);
    void SetAccountID(const std::string& id);  // logs the client in with that account id
    // The client's device id; unconfigured: the error above, and that same text as the answer.
    std::string GetAccountID();
    void Flush();
    void Test();  // the event "engine_start" without properties, then a flush

    // The common properties, in order: "phone_device", "client_time" (ms as text), "game_name",
    // "platformId", "channel_id", "versionName", "osType" ("Android").
    static Dict GetCommonParam();
    // dict null: a fresh set of common properties; else each one dict lacks is added to it.
    static Dict& AddCommonParams(Dict& dict);
    // The entries whose value has a non-empty text form (null values dropped).
    static Dict deleteEmpty(const Dict& param);
    static bool IsValidKey(std::string_view key);

    // What the client holds (tests).
    std::vector<Event> Recorded() const { return analytics::AnalyticsClient::Instance().Events(); }
    const Dict& UserProperties() const { return analytics::AnalyticsClient::Instance().UserProperties(); }
    const Dict& SuperProperties() const { return analytics::AnalyticsClient::Instance().SuperProperties(); }
    int Flushes() const { return analytics::AnalyticsClient::Instance().Flushes(); }
    const std::string& AppId() const { return analytics::AnalyticsClient::Instance().AppId(); }
    const std::string& ServerUrl() const { return analytics::AnalyticsClient::Instance().ServerUrl(); }
    void Reset();  // nothing recorded, not configured

private:
    ShuShuSDK();
    void InnerTrack(int code);
    bool CheckInited(bool warning) const;
    static bool CheckKeys(const Dict& param, const std::string* eventName);

    bool startDownloadHotCalled = false;
};

}  // namespace KestSpace
