/*
 * Gathers analytics events, adds the common properties and hands them to the analytics client, or
 * to the page script in the web build. SetShushuConfig picks the app id and address, stores them
 * in the KestShushu settings, starts the client and sets mInited, which the other operations test
 * first. SDK results arrive through Intercept, which turns them into steps or login records and
 * passes them on through ToolSDK. Client failures while tracking are caught and logged, so they do
 * not reach the game.
 */
#include "sdk/adapters/shu_shu_sdk.h"

#include <chrono>

#include "platform/engine/application.h"
#include "platform/engine/application_identity.h"
#include "platform/engine/device_facts.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_js_bridge.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/adapters/shu_shu_const_configuration.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/adapters/i_channel.h"
#include "sdk/core/kest_core.h"
#include "sdk/core/kest_sdk_impl.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

namespace {

constexpr const char* kNotInited = "未初始化数数请勿调用数数相关方法";

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// True for an empty string too, as find_first_not_of then finds nothing.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

analytics::AnalyticsClient& Client() { return analytics::AnalyticsClient::Instance(); }

// The page-script call of the web build; its answer is of no interest.
void CallPage(const std::string& name, const std::string& args) {
    KestJsBridge::Call(name, args, [](const std::optional<Error>&, const core::NullableString&) {});
}

}  // namespace

// ---- KestShushu ----

analytics::AnalyticsSettings& KestShushu::Settings() {
    engine::GameObject* go = GetGameObject();
    if (auto* s = go->GetComponent<analytics::AnalyticsSettings>()) return *s;
    return *go->AddComponent<analytics::AnalyticsSettings>();
}

// Leaves at least one project in the list; SetShushuConfig reads projects[0] straight afterwards
// and relies on that.
void KestShushu::SetParams(const std::string& appId, const std::string& serverUrl, bool enableLog) {
    analytics::AnalyticsSettings& s = Settings();
    s.enableLog = enableLog;
    if (s.projects.empty()) s.projects.emplace_back();
    s.projects[0].appId = appId;
    s.projects[0].serverUrl = serverUrl;
}

// ---- ShuShuSDK ----

ShuShuSDK::ShuShuSDK() {
    analytics::AnalyticsSettings::RegisterTemplateType();
    if (KestUtils::IsPureMiniGame()) {
        const auto& ta = KestConfigManager::Instance().ConfigScriptable->taConfig;
        if (!Blank(ta.APP_ID) && !Blank(ta.SERVER_URL)) mInited = true;
    }
}

ShuShuSDK& ShuShuSDK::GetInstance() {
    static ShuShuSDK s;
    return s;
}

void ShuShuSDK::RegisterInterceptor() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &ShuShuSDK::Intercept));
}

KestListenerHandler::Interception ShuShuSDK::Intercept(const KestResult& r) {
    if (!mInited) return {false, r};
    std::string_view step;
    if (r.code == KestSDKCode::Login_Suc_To_Game || r.code == KestSDKCode::Logout_Suc) {
        InnerTrack(r.code);
    } else if (r.code == KestSDKCode::Get_Hot_Update_Info_Suc) {
        // Re-arms the one-time step for the coming download: codes 1001, 1102, 1102 give "-40101",
        // then "-40300", then nothing until another 1001.
        startDownloadHotCalled = false;
        step = ShuShuConstConfiguration::GetTrackingStep(r.code);
    } else if (r.code == KestSDKCode::Hot_Update_Ing) {
        if (!startDownloadHotCalled) {
            step = ShuShuConstConfiguration::GetTrackingStep(r.code);
            startDownloadHotCalled = true;
        }
    } else {
        step = ShuShuConstConfiguration::GetTrackingStep(r.code);
    }
    if (step.empty()) return {false, r};
    // A tracking failure is caught here so that Intercept still returns the result unchanged.
    try {
        Dict props = Dict::object();
        if (KestSDKCode::IsFailCode(r.code)) props["extend_data"] = r.ToString();
        ToolSDK::GetInstance().GameStepInfo(std::string(step), props);
    } catch (const std::exception& e) {
        Log::e("KestSDK内部打点报错，code=" + std::to_string(r.code) + " step=" + std::string(step));
        Log::e(e);
    }
    return {false, r};
}

// Reads the ids from the cache at the moment of the result. record_time is a number, unlike the
// client_time text of the common properties.
void ShuShuSDK::InnerTrack(int code) {
    try {
        ToolSDK::GetInstance().ShushuData_track("client_login_sdk_logs",
                                                {{"platform_user_id", KestSDKCache::kest_uid},
                                                 {"channel_user_id", KestSDKCache::channel_uid},
                                                 {"user_type", 1},
                                                 {"channel_id", KestSDKCache::channel_id},
                                                 {"phone_device", engine::DeviceFacts::deviceUniqueIdentifier()},
                                                 {"record_time", NowMs()},
                                                 {"log_type", code == KestSDKCode::Logout_Suc ? 1 : 0}});
    } catch (const std::exception& e) {
        Log::e("KestSDK 登出成功 内部打点报错");
        Log::e(e);
    }
}

void ShuShuSDK::SetShushuConfig(const std::string& appId, const std::string& serverUrl, bool enableLog, unsigned events) {
    KestCore& core = KestSDKImpl::GetInstance().Core();
    IChannel* channel = core.GetChannelSDK();
    std::string chosenId = channel ? channel->GetKestSDKParam("Shushu_AppId").value_or("") : "";
    std::string chosenUrl = channel ? channel->GetKestSDKParam("Shushu_ServerUrl").value_or("") : "";
    // The two values are taken as a pair: a channel with an id but a blank address falls back to
    // both arguments, so an id is not joined to an address from the other source.
    if (Blank(chosenId) || Blank(chosenUrl)) {
        if (!core.IsTestChannel()) {
            Log::w("数数SDK的 appId 或 serverUrl 未在后台进行配置！请检查后台配置！");
            Log::w("从KestSDK的0.1.12版本开始，数数SDK相关初始化参数已支持在挂接后台进行配置，并在打包工具打包时写入到包体中，"
                   "优先级高于代码设置的参数，请优先使用挂接后台配置的方案。");
            Log::w("本次将会尝试使用代码中传入的参数进行数据上报！");
        }
        if (Blank(appId) || Blank(serverUrl)) {
            Log::e("代码中传入的数数SDK的 appId 或 serverUrl 无效！");
            KestTips::ShowTips("ShushuSDK  appId or serverUrl invalide!");
            // mInited keeps its value, so a service configured earlier stays configured.
            return;
        }
        chosenId = appId;
        chosenUrl = serverUrl;
    }
    KestShushu::Instance().SetParams(chosenId, chosenUrl, enableLog);
    if (KestUtils::IsPureMiniGame()) {
        CallPage("setShushuConfig", Dict{{"appId", appId}, {"serverUrl", serverUrl}, {"enableLog", enableLog}}.dump());
    } else {
        const analytics::AnalyticsSettings& s = KestShushu::Instance().Settings();
        try {
            Client().Start(s.projects[0].appId, s.projects[0].serverUrl, s.enableLog);
            Client().EnableAutoTrack(events);
        } catch (const std::exception& e) {
            // The automatic events could not be recorded; the client itself runs.
            Log::e(e);
        }
    }
    mInited = true;
}

bool ShuShuSDK::CheckInited(bool warning) const {
    if (mInited) return true;
    if (warning) Log::w(kNotInited);
    else Log::e(kNotInited);
    return false;
}

// Compares plain ASCII ranges, so the locale plays no part and the bytes of a non-ASCII character
// fail. "step_1" passes; "1step", "_a" and a name of 51 letters do not. The empty test must come
// before key[0] is read.
bool ShuShuSDK::IsValidKey(std::string_view key) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (key.empty() || key.size() > 50 || !letter(key[0])) return false;
    for (std::size_t i = 1; i < key.size(); ++i) {
        const char c = key[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

// A null eventName checks only the keys. A null param passes, since Track fills it in later; other
// non-objects fail without a log line here, so callers write their own. Keys inside nested objects
// are not checked.
bool ShuShuSDK::CheckKeys(const Dict& param, const std::string* eventName) {
    if (eventName && !IsValidKey(*eventName)) {
        Log::e(*eventName + " 无效");
        return false;
    }
    if (param.is_null()) return true;
    if (!param.is_object()) return false;
    for (const auto& [k, v] : param.items()) {
        if (!IsValidKey(k)) {
            Log::e(k + " 无效");
            return false;
        }
    }
    return true;
}

// The same seven properties are listed again in AddCommonParams; the two lists must change
// together.
ShuShuSDK::Dict ShuShuSDK::GetCommonParam() {
    return Dict{{"phone_device", engine::DeviceFacts::deviceUniqueIdentifier()},
                {"client_time", std::to_string(NowMs())},
                {"game_name", engine::ApplicationIdentity::ProductName()},
                {"platformId", KestSDKCache::channel_id},
                {"channel_id", KestSDKCache::channel_id},
                {"versionName", engine::Application::Version()},
                {"osType", "Android"}};
}

// Takes null or an object, as get_ref throws on anything else. The callers here rule that out:
// StepTrack turns other kinds into null, and CheckKeys refuses them in Track.
ShuShuSDK::Dict& ShuShuSDK::AddCommonParams(Dict& dict) {
    if (dict.is_null()) {
        dict = GetCommonParam();
        return dict;
    }
    // Appended straight to the object's entries: each key is added only when it is not there.
    Dict::object_t& entries = dict.get_ref<Dict::object_t&>();
    entries.reserve(entries.size() + 7);
    // emplace_back does not look for duplicates, so this scan does. The caller's value wins: a
    // dict with its own channel_id keeps it and gains the six others.
    auto add = [&](const char* key, auto&& value) {
        for (const auto& e : entries)
            if (e.first == key) return;
        entries.emplace_back(key, Dict(std::forward<decltype(value)>(value)));
    };
    add("phone_device", engine::DeviceFacts::deviceUniqueIdentifier());
    add("client_time", std::to_string(NowMs()));
    add("game_name", engine::ApplicationIdentity::ProductName());
    add("platformId", KestSDKCache::channel_id);
    add("channel_id", KestSDKCache::channel_id);
    add("versionName", engine::Application::Version());
    add("osType", "Android");
    return dict;
}

// Looks at the top level only, and anything but an object gives an empty object. {"a": 0, "b": "",
// "c": null, "d": []} becomes {"a": 0, "d": []}.
ShuShuSDK::Dict ShuShuSDK::deleteEmpty(const Dict& param) {
    Dict out = Dict::object();
    if (!param.is_object()) return out;
    const Dict::object_t& in = param.get_ref<const Dict::object_t&>();
    Dict::object_t& entries = out.get_ref<Dict::object_t&>();
    entries.reserve(in.size());
    for (const auto& [k, v] : in) {
        if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) continue;
        // Keys in the source object are already unique, so appending without a lookup is enough.
        entries.emplace_back(k, v);  // numbers, booleans, arrays and objects always have a text form
    }
    return out;
}

void ShuShuSDK::StepTrack(const std::string& step, const Dict& dict) {
    if (!CheckInited(true)) return;
    if (Blank(step)) {
        Log::e(" step 无效");
        return;
    }
    // A copy, so the caller's dict stays as it was; an array, string or number is treated as null.
    Dict props = dict.is_object() ? dict : Dict(nullptr);
    AddCommonParams(props);
    // Assigned after the common properties, so step and cps replace entries of the same name that
    // came with dict.
    props["step"] = step;
    if (!KestSDKCache::cps.empty()) props["cps"] = KestSDKCache::cps;
    if (KestUtils::IsPureMiniGame()) {
        CallPage("stepTrack", deleteEmpty(props).dump());
        return;
    }
    try {
        Client().Track("app_step", deleteEmpty(props));
    } catch (const std::exception& e) {
        Log::e("数数打点失败，已丢弃: app_step " + step);
        Log::e(e);
    }
}

void ShuShuSDK::Track(const std::string& eventName, Dict& param) {
    if (!CheckInited(true)) return;
    if (!CheckKeys(param, &eventName)) {
        Log::e("事件名称 或 属性值的key 无效");
        return;
    }
    // Written into the caller's dictionary, over a cps it may already hold; AddCommonParams below
    // only fills gaps.
    if (!KestSDKCache::cps.empty()) {
        if (param.is_null()) param = Dict::object();
        param["cps"] = KestSDKCache::cps;
    }
    AddCommonParams(param);
    if (KestUtils::IsPureMiniGame()) {
        CallPage("track", deleteEmpty(Dict{{"event", eventName}, {"param", param}}).dump());
        return;
    }
    try {
        Client().Track(eventName, deleteEmpty(param));
    } catch (const std::exception& e) {
        Log::e("数数打点失败，已丢弃: " + eventName);
        Log::e(e);
    }
}

void ShuShuSDK::UserSet(Dict param) {
    if (!CheckInited(false)) return;
    // Null is refused here first, because CheckKeys would let it pass.
    if (!param.is_object() || !CheckKeys(param, nullptr)) {
        Log::e("属性值的key 无效");
        return;
    }
    // param is this method's own copy, so cps does not reach the caller.
    if (!KestSDKCache::cps.empty()) param["cps"] = KestSDKCache::cps;
    if (KestUtils::IsPureMiniGame()) {
        CallPage("userSet", deleteEmpty(param).dump());
        return;
    }
    try {
        Client().UserSet(param);
    } catch (const std::exception& e) {
        Log::e(e);
    }
}

void ShuShuSDK::ShushuData_SuperProperties(const Dict& param) {
    if (!CheckInited(false)) return;
    if (!param.is_object() || !CheckKeys(param, nullptr)) {
        Log::e("属性值的key 无效");
        return;
    }
    if (KestUtils::IsPureMiniGame()) {
        CallPage("setSuperProperties", deleteEmpty(param).dump());
        return;
    }
    try {
        Client().SetSuperProperties(param);
    } catch (const std::exception& e) {
        Log::e(e);
    }
}

void ShuShuSDK::SetAccountID(const std::string& id) {
    if (!CheckInited(false)) return;
    // The page gets the bare id, not JSON text as in the other calls.
    if (KestUtils::IsPureMiniGame()) CallPage("setAccountID", id);
    else Client().Login(id);
}

std::string ShuShuSDK::GetAccountID() {
    if (!CheckInited(false)) return kNotInited;
    // CallPage ignores the page's answer, so the web build reads the device identifier directly.
    // Neither build reads back the id given to SetAccountID.
    if (KestUtils::IsPureMiniGame()) return engine::DeviceFacts::deviceUniqueIdentifier();
    return Client().GetDeviceId();
}

void ShuShuSDK::Flush() {
    if (!CheckInited(false)) return;
    // The web build makes no page call for a flush.
    if (!KestUtils::IsPureMiniGame()) Client().Flush();
}

void ShuShuSDK::Test() {
    if (!CheckInited(false) || KestUtils::IsPureMiniGame()) return;
    Track("engine_start");
    Client().Flush();
}

// The settings on KestShushu stay as they are. The constructor does not run again for the single
// instance, so in the web build too, tracking waits for the next SetShushuConfig.
void ShuShuSDK::Reset() {
    Client().Reset();
    startDownloadHotCalled = false;
    mInited = false;
}

}  // namespace KestSpace
