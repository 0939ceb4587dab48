/*
 * Connects the SDK facade to the launcher and the Lua scripts. Awake publishes the one relay, and
 * Init fills a table of handlers by result code before it starts the SDK. Results then come
 * through the listener to OnGetMessage, which calls the script hook and the handler of the code.
 * Init success requests the extra data, whose arrival or failure raises the event the launch waits
 * for. Answers to extension calls take a second step, through a table keyed by method name.
 */
#include "sdk/core/sdk_manager.h"

#include <nlohmann/json.hpp>

#include "core/log.h"
#include "launch/launcher.h"
#include "platform/analytics/analytics_client.h"
#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_lang_code.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_listener_handler.h"

namespace {

using json = nlohmann::json;
using Json = SDKManager::Json;

engine::Ref<SDKManager>& Current() {
    static engine::Ref<SDKManager> r;
    return r;
}

bool Debug() { return Launcher::Inst && Launcher::Inst->AppSetting_DEBUG; }

// The integer test must come before the general number test, which integers pass too: 3 becomes an
// integer, 3.5 a double, and {"a":1} the string {"a":1}.
core::Value ValueOf(const json& v) {
    if (v.is_string()) return core::Value(v.get<std::string>());
    if (v.is_boolean()) return core::Value(v.get<bool>());
    if (v.is_number_integer()) return core::Value(v.get<std::int64_t>());
    if (v.is_number()) return core::Value(v.get<double>());
    if (v.is_null()) return core::Value();
    return core::Value(v.dump());  // nested objects and lists keep their JSON text
}

// Reads a flag that may come in several forms: true, 1, "1" and "TRUE" count as true, while "yes",
// null and a floating-point 1.0 count as false.
bool Truthy(const core::Value& v) {
    if (v.GetKind() == core::Value::Kind::Bool) return v.AsBool();
    if (v.IsInteger()) return v.AsInt64() != 0;
    if (v.IsString()) {
        std::string s = v.AsString();
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s == "true" || s == "1";
    }
    return false;
}

// Gives nothing both for unreadable text and for valid JSON of another kind, such as [1], so
// callers need a single test before they look up keys.
std::optional<Json> ObjectOf(const std::string& text) {
    Json j = engine::TryParseJson<Json>(text);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

void EmptyTokens(Json& j) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            // The length test keeps size() - 5 from wrapping around on short keys. "access_token"
            // matches at offset 7 and "token" itself at 0, while "token_type" does not match and
            // is walked further. A matching value is replaced whole, even when it is an object or
            // list.
            if (k.size() >= 5 && k.compare(k.size() - 5, 5, "token") == 0) it.value() = "";
            else EmptyTokens(it.value());
        }
    } else if (j.is_array()) {
        for (Json& e : j) EmptyTokens(e);
    }
}

}  // namespace

SDKManager* SDKManager::Inst() { return Current().Get(); }

SDKManager::~SDKManager() = default;

void SDKManager::Awake() {
    Current() = engine::Ref<SDKManager>(this);
    engine::DontDestroyOnLoad(GetGameObject());
    if (Debug()) engine::Console::Log("SDKManager Awake Over");
}

void SDKManager::OnDestroy() {
    Unlisten();
    // Another relay may have taken the slot in its own Awake, so this one clears it just when it
    // still holds it.
    if (Current().Raw() == this) Current().Reset();
}

// The listener is registered by raw pointer, so it has to be taken out before listener_ is freed.
// Without an earlier Init there is nothing to take out.
void SDKManager::Unlisten() {
    if (!listener_) return;
    auto& h = KestSpace::KestListenerHandler::Instance();
    if (h.HasListener(listener_.get())) h.RemoveListener(listener_.get());
}

std::string SDKManager::ForLog(const std::string& jsonData) {
    engine::JsonReadError error;
    Json j = engine::TryParseJson<Json>(jsonData, &error);
    // Tested first, because a text nested too deep is discarded as well and would otherwise reach
    // Redact, which handles whatever is not an object or list.
    if (j.is_discarded() && error.tooDeep) return "(JSON " + error.Describe() + ", not shown)";
    if (j.is_discarded() || (!j.is_object() && !j.is_array())) return KestSpace::Log::Redact(jsonData);
    EmptyTokens(j);
    return j.dump();
}

void SDKManager::Listener::OnResult(int code, const std::string& jsonData) {
    // Looks the relay up on each result instead of keeping a pointer to it, so a result that
    // arrives while none exists is dropped.
    if (SDKManager* m = SDKManager::Inst()) m->OnGetMessage(code, jsonData);
}

// The listener and the handlers are in place before KestSDK::Init, so a result raised during that
// call already finds them. Calling this again reuses the listener and overwrites the codes set
// here; codes added through AddResponse stay unless they are among these. The handlers capture
// this, which holds because the table is a member of the same object.
void SDKManager::Init(bool isDebug, std::function<void()> callback) {
    mInitSucAction = std::move(callback);
    if (!listener_) listener_ = std::make_unique<Listener>();
    KestSpace::KestSDK::SetListener(listener_.get());
    using Code = KestSpace::KestSDKCode;
    mResponses[Code::Init_Suc] = [this](const std::string& d) { OnInitSuccess(d); };
    mResponses[Code::Init_Fail] = [this](const std::string& d) {
        QuarnCore::Log::Error("初始化失败:", ForLog(d));
        ExitGame();
    };
    mResponses[Code::Get_App_Info_Suc] = [this](const std::string& d) {
        appInfo = ObjectOf(d);
        if (appInfo && appInfo->contains("app_version")) appVersion = KestSpace::KestUtils::TextOf((*appInfo)["app_version"]);
    };
    // An entry without a handler keeps the code registered, so this failure passes without the
    // warning for unknown codes.
    mResponses[Code::Get_App_Info_Fail] = nullptr;
    mResponses[Code::Get_Init_Extra_Data_Suc] = [this](const std::string& d) { OnInitExtraData(d); };
    mResponses[Code::Get_Init_Extra_Data_Fail] = [this](const std::string& d) {
        // The launcher gets the same event as on success, with both flags false, so a failed
        // request does not hold up the launch.
        DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
        QuarnCore::Log::Error("获取初始化扩展数据失败:", ForLog(d));
    };
    mResponses[ToolSDK::NOTCH_SUC] = [this](const std::string& d) { DispatchEvent(eSDKMngEvent::GetNotchScreen, core::MakeArgs(d)); };
    mResponses[Code::Extend_Fuc_Suc] = [this](const std::string& d) { ParseExtendData(true, d); };
    mResponses[Code::Extend_Fuc_Fail] = [this](const std::string& d) { ParseExtendData(false, d); };
    KestSpace::KestSDK::Init(isDebug, "");
}

void SDKManager::OnGetMessage(int code, const std::string& jsonData) {
    if (Debug()) QuarnCore::Log::Debug("SDKManager result ", code, " ", ForLog(jsonData));
    if (LuaOnGetMessage) LuaOnGetMessage(code, jsonData);
    // Searched after the Lua hook has run, so a handler the hook adds or removes already counts
    // for this result.
    auto it = mResponses.find(code);
    if (it == mResponses.end()) {
        QuarnCore::Log::Warning("sdk【", code, "】未注册，返回信息：", ForLog(jsonData));
        return;
    }
    if (it->second) {
        const Response handler = it->second;  // the table may change inside
        handler(jsonData);
    }
}

void SDKManager::OnInitSuccess(const std::string& data) {
    initData = ObjectOf(data);
    isInitSdk = true;
    KestSpace::KestSDK::InitAnalytics();
    if (const auto& cfg = KestConfigManager::Instance().ConfigScriptable) {
        const auto& ta = cfg->taConfig;
        // The two settings go together: if either is blank, both are passed blank with logging
        // off. Without a config object the call is not made at all.
        if (ta.APP_ID.empty() || ta.SERVER_URL.empty()) ToolSDK::GetInstance().SetShushuConfig("", "", false, analytics::AutoTrack::All);
        else ToolSDK::GetInstance().SetShushuConfig(ta.APP_ID, ta.SERVER_URL, ta.ENABLE_LOG, analytics::AutoTrack::All);
    }
    KestSpace::KestSDK::GetInitExtraData();
    KestSpace::KestSDK::GetAppInfo();
    if (mInitSucAction) {
        // Taken out and cleared before the call, so a second init success does not run it again,
        // and a new callback set by an Init call from inside done() is not wiped afterwards. The
        // explicit nullptr is needed because a moved-from std::function has no specified content.
        std::function<void()> done = std::move(mInitSucAction);
        mInitSucAction = nullptr;
        done();
    }
}

// Turns the extra data into flags and stores it. On unusable text it returns before touching
// extraData, so values from an earlier answer stay.
void SDKManager::OnInitExtraData(const std::string& text) {
    json j = engine::TryParseJson<json>(text);
    if (j.is_discarded() || !j.is_object()) {
        // Unusable extra data counts as a failed request: the launch goes on without it.
        QuarnCore::Log::Error("获取初始化扩展数据失败:", "the extra data is not a JSON object: ", ForLog(text));
        DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(false, false));
        return;
    }
    std::map<std::string, core::Value> data;
    for (const auto& [k, v] : j.items()) data[k] = ValueOf(v);
    extraData = std::move(data);
    bool isTiShen = false;
    // A missing key or an empty string leaves the flag false; otherwise "1", 1 or true sets it and
    // 0 or "false" does not.
    if (auto it = extraData->find("isTiShen"); it != extraData->end() && !(it->second.IsString() && it->second.AsString().empty()))
        isTiShen = Truthy(it->second);
    bool debugConsole = false;
    if (!engine::Application::IsEditor() && Launcher::Inst) {
        auto it = extraData->find("debugLevel");
        // The level must arrive as a string, so a bare number is ignored, and InitLogLevel must
        // accept it before the console is considered.
        if (it != extraData->end() && it->second.IsString() && Launcher::Inst->InitLogLevel(it->second.AsString())) {
            // Set before the template is loaded: the flag reports that the level was accepted,
            // even if the console object cannot be created.
            debugConsole = true;
            // An object already present under this name is kept, so extra data that arrives again
            // does not add a second console.
            if (!engine::GameObject::Find("debugger_pro(Clone)")) {
                if (auto tpl = engine::Resources::Load<engine::GameObject>("debugger_pro")) engine::Instantiate(tpl.get());
                else QuarnCore::Log::Warning("SDKManager: the built-in template \"debugger_pro\" is missing");
            }
        }
    }
    // Raised last, so listeners can already read extraData and find the log level applied.
    DispatchEvent(eSDKMngEvent::InitExtraDataFinish, core::MakeArgs(isTiShen, debugConsole));
}

void SDKManager::ExtendFunc(const std::string& methodName, const std::optional<Json>& dic, ExtendResponse onAction) {
    // Stored before the call goes out, so an answer given during it finds its response. There is
    // one slot per method name: a second call made before the first answer replaces the first
    // response, and both answers then go to the newer one.
    mExtendResponses[methodName] = std::move(onAction);
    std::map<std::string, std::string> map;
    if (dic && dic->is_object())
        for (auto it = dic->begin(); it != dic->end(); ++it) map[it.key()] = KestSpace::KestUtils::TextOf(it.value());
    // Without dic the SDK gets a null map; with an empty object, or JSON that is not an object, it
    // gets an empty map.
    KestSpace::KestSDK::ExtendFunc(core::NullableString(methodName), dic ? &map : nullptr);
}

// Finds the response by the method name inside the answer, since all extension calls share the
// same two result codes. The entry stays after use, so later answers of the same method reach it
// too.
void SDKManager::ParseExtendData(bool isSuc, const std::string& jsonData) {
    const std::optional<Json> j = ObjectOf(jsonData);
    if (!j) {
        QuarnCore::Log::Warning("sdk扩展方法解析失败，返回信息：", ForLog(jsonData));
        return;
    }
    std::string name;
    // "methodName" wins when both keys are present; "func_name" is read just when the first is
    // absent.
    if (j->contains("methodName")) name = KestSpace::KestUtils::TextOf((*j)["methodName"]);
    else if (j->contains("func_name")) name = KestSpace::KestUtils::TextOf((*j)["func_name"]);
    else {
        QuarnCore::Log::Warning("sdk扩展方法解析失败，找不到methodName，返回信息：", ForLog(jsonData));
        return;
    }
    auto it = mExtendResponses.find(name);
    if (it == mExtendResponses.end()) {
        QuarnCore::Log::Warning("sdk扩展方法【" + name + "】未注册，返回信息：" + ForLog(jsonData));
        return;
    }
    // An empty response counts as registered and ends here silently, which is how answers to
    // SendMsg calls pass without a warning.
    if (it->second) {
        // Copied because the response may call ExtendFunc for the same method, which would
        // overwrite the function while it runs.
        const ExtendResponse handler = it->second;
        handler(isSuc, jsonData);
    }
}

void SDKManager::SendBiStepMsg(int step) { KestSpace::KestSDK::SendEvent(std::to_string(step)); }

void SDKManager::SendShuShuStepMsg(eBIStepEx step) {
    // The object is kept between calls and its one key overwritten, so Startup sends
    // {"step":"-1995"} and the next step replaces that value.
    mShuShuStepDic["step"] = std::to_string(static_cast<int>(step));
    ToolSDK::GetInstance().ShushuData_track("app_step", mShuShuStepDic);
}

void SDKManager::SendMsg(const std::string& msg, const std::vector<core::Value>* args) {
    if (Debug()) {
        std::string list;
        if (args)
            for (const core::Value& a : *args) list += (list.empty() ? "" : ", ") + a.ToString();
        engine::Console::Log("SDK消息标识>>>>>>>>>>>>>>" + msg);
        engine::Console::Log(list);
        engine::Console::Log("以上是SDK消息内容>>>>>>>>>>>>>>>");
    }
    std::optional<Json> dic;
    if (args) {
        dic = Json::object();
        // Each argument serves as both key and value: 5 and "x" give {"5":"5","x":"x"}, and equal
        // texts collapse into one entry. A null args leaves dic unset, while an empty list gives
        // an empty object.
        for (const core::Value& a : *args) (*dic)[a.ToString()] = a.ToString();
    }
    engine::Console::Log("sdk接口未注册");
    ExtendFunc(msg, dic, nullptr);
}

void SDKManager::ExitGame() {
    if (!KestSpace::KestSDK::Exit()) KestSpace::KestSDK::ShowExitDialog();
}

// ---- entries of the Lua game ----

void SDKManager::LuaCall_InitSDK() {
    // The debug flag comes from the launcher's log level and is false without a launcher. This
    // entry sets neither listener nor handlers, so it relies on Init for results to reach the
    // relay.
    const bool debug = Launcher::Inst && (Launcher::Inst->LogLevel == LogLevelShow::All || Launcher::Inst->LogLevel == LogLevelShow::Debug);
    KestSpace::KestSDK::Init(debug, "");
}
// The forwarding entries from here on return nothing to the script; what the SDK reports back as a
// result arrives through OnGetMessage and its Lua hook.
void SDKManager::LuaCall_LoginSDK() { KestSpace::KestSDK::LoginChannel(); }
void SDKManager::LuaCall_LoginOut() { KestSpace::KestSDK::Logout(); }
void SDKManager::LuaCall_GetAppInfo() { KestSpace::KestSDK::GetAppInfo(); }
void SDKManager::LuaCall_GetServerList() { KestSpace::KestSDK::GetServerList(true); }
void SDKManager::LuaCall_LoginGame(const std::string& serverid) { KestSpace::KestSDK::LoginServer(core::NullableString(serverid)); }
// Asks in the language the SDK currently uses and passes no currency.
void SDKManager::LuaCall_GetChargeList() { KestSpace::KestSDK::GetProductList(core::NullableString(KestSpace::KestSDK::GetLanguage())); }
void SDKManager::Lua_GetDeviceInfo() { ToolSDK::GetInstance().GetDeviceInfo(); }

void SDKManager::Lua_GetGameNotices(const std::string& langCode) {
    if (langCode.empty()) {
        KestSpace::KestSDK::GetGameNotices(101);  // zh_CN
        return;
    }
    // An enumeration name ("zh_CN") names the code "zh-CN"; a name of no language goes on as it is
    // and the facade warns of it.
    std::string code = langCode;
    for (char& c : code)
        if (c == '_') c = '-';
    // Compares the hyphenated copy with the code texts, and the match is passed on as its number,
    // using the integer overload.
    for (const auto& [value, text] : KestSpace::KestLangCode::GetLangCodeMap())
        if (text == code) {
            KestSpace::KestSDK::GetGameNotices(static_cast<int>(value));
            return;
        }
    KestSpace::KestSDK::GetGameNotices(core::NullableString(langCode));
}

void SDKManager::Lua_ReportRoleInfo(const std::string& jsonData) { KestSpace::KestSDK::ReportRoleInfo(jsonData); }
void SDKManager::Pay(const std::string& payInfo) { KestSpace::KestSDK::Pay(payInfo); }
void SDKManager::LuaCall_SendBiStepMsg(const std::string& step) { ToolSDK::GetInstance().GameStepInfo(step); }

void SDKManager::LuaCall_SendShuShuStepMsg(const std::string& eventName, const std::string& jsonData) {
    const std::optional<Json> props = ObjectOf(jsonData);
    // Text that is not a JSON object does not stop the event; it is sent with null properties.
    ToolSDK::GetInstance().ShushuData_track(eventName, props ? *props : Json(nullptr));
}

void SDKManager::AddNotify(const std::string& content, int delay, const std::string& jobId) {
    ToolSDK::GetInstance().AddNotify(content, delay, jobId);
}

// Every page opens with the same fixed layout, and the address is the one thing a caller can
// choose. The window is non-modal with its bar hidden; back, forward and cancel are switched on
// and refresh is switched off.
void SDKManager::ShowWebview(const std::string& url) {
    WebViewManager::Config::Builder b;
    b.SetUrl(url)
        .IsModal(false)
        .SetOrientation(WebViewManager::ContentLandscape)
        .SetSize(900, 1000)
        .SetPercentage(0.8, 0.9)
        .SetPresetSizeMode(WebViewManager::Medium)
        .ShowBar(false)
        .SetTittle("")
        .ShowBtnBack(true)
        .ShowBtnForWard(true)
        .ShoeBtnRefresh(false)
        .ShowBtnCancel(true)
        .SetTransparent(false);
    ToolSDK::GetInstance().ShowWebview(*b.Build()).Create();
}
