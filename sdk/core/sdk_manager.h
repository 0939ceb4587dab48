// SDKManager: the game-side SDK relay on "AndroidSDKManager". It registers its listener with the
// facade, hands every SDK result first to the Lua hook LuaOnGetMessage and then to the response
// handler of its code (a code without one: the warning "sdk【code】未注册，返回信息：data"), keeps what
// the SDK reported at start-up and raises its events for the launcher: InitExtraDataFinish once the
// extra data arrived or failed, GetNotchScreen when the device tools answer the notch question.
// The Lua game reaches login, servers, payment, notices, role reports, analytics, notifications,
// web pages and exit through its LuaCall_/Lua_ entries. Every result text it logs has the values
// of keys ending in "token" emptied. Result texts are read within the engine's nesting bound
// (engine::JsonLimits): a deeper one reads as no JSON object and is never printed. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "core/value.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_event.h"

// The relay's event types (those without a raiser are declared for scripts).
enum class eSDKMngEvent {
    InitExtraDataFinish = 0,
    GetDynamicUpdateSuccess = 1,
    DynamicUpdate = 2,
    DynamicUpdateFailed = 3,
    DynamicUpdatePath = 4,
    GetDynamicUpdateSuccessZIP = 5,
    DynamicUpdateZIP = 6,
    DynamicUpdateFailedZIP = 7,
    DynamicUpdatePathZIP = 8,
    UpdateFileSuccess = 9,
    GetNotchScreen = 10,
    GetPhoneInfo = 11,
    GetBattery = 12,
    GetAppInfo = 13,
    GatewaySuccenss = 14,
    InitFinish = 15,
    GetDynamicUpdateNo = 16,
    GetNewDynamicUrl = 17,
};

// Analytics start-up steps.
enum class eBIStepEx {
    Startup = -1995,
    StartReqUpdateRes = -1996,
    ReceiveResSize = -1997,
    ReqDownRes = -1998,
    ReceiveStartDown = -1999,
    ReceiveDownComplate = -2000,
    StarCG = -2001,
    StarCGOver = -2002,
};

class SDKManager : public SDKEvent {
public:
    using Json = nlohmann::ordered_json;
    using Response = std::function<void(const std::string& jsonData)>;
    using ExtendResponse = std::function<void(bool isSuc, const std::string& jsonData)>;

    static SDKManager* Inst();  // set when the component is created; none once it is destroyed

    bool IsDynamicUpdateOpen = false;   // hot update on
    bool IsGetDynamicUpdatePath = false;
    std::string SDK_UPDATE_RESROOT;     // hot-update root
    std::string SDK_ZIP_UPDATE_RESROOT;
    std::string SDK_GAME_RES_URL;       // remote resource address
    std::string SDK_GAME_Update_URL;
    bool isInitSdk = false, isLoginSdk = false, isGetServerList = false;  // kept for scripts
    std::optional<Json> initData, appInfo;  // none until received (or when not an object)
    // The SDK's init extra data; none until received.
    std::optional<std::map<std::string, core::Value>> extraData;
    std::string appVersion;
    std::string NotchScreenMsg = "-1", BatteryMsg = "-1";

    // Filled by the scripts: called with every SDK result (code, data) before its handler. A
    // payment's 121 is what the store said on this device: grant goods only once the game server
    // confirms the order.
    static inline core::Delegate<void(int, const std::string&)> LuaOnGetMessage;

    // Registers the relay's listener, rebuilds its response table and starts the SDK (empty init
    // URL). On init success (101) it configures analytics, asks for the init extra data and the
    // application information, and calls `callback` once.
    void Init(bool isDebug, std::function<void()> callback = nullptr);
    // One result: the Lua hook, then the handler of its code or the warning.
    void OnGetMessage(int code, const std::string& jsonData);
    // Sets or replaces a code's handler; an empty one silences the code.
    void AddResponse(int code, Response handler) { mResponses[code] = std::move(handler); }
    void RemoveResponse(int code) { mResponses.erase(code); }
    bool HasResponse(int code) const { return mResponses.count(code) != 0; }
    void ExtendFunc(const std::string& methodName, const std::optional<Json>& dic, ExtendResponse onAction);
    void AddExtendResponse(const std::string& methodName, ExtendResponse onAction) { mExtendResponses[methodName] = std::move(onAction); }
    void ParseExtendData(bool isSuc, const std::string& jsonData);

    // The step number, as text, as an analytics step event without properties.
    void SendBiStepMsg(int step);
    void SendBiStepMsg(eBIStepEx step) { SendBiStepMsg(static_cast<int>(step)); }
    void SendShuShuStepMsg(eBIStepEx step);
    void SendMsg(const std::string& msg, const std::vector<core::Value>* args);
    // KestSDK::Exit; when the platform side does not take the exit, the SDK's exit dialog.
    void ExitGame();
    void InitNotchScreenInfo(const std::string& args) { NotchScreenMsg = args; }
    void InitBetteryInfo(const std::string& args) { BatteryMsg = args; }
    const std::string& GetSDKUpdatePath() const { return SDK_UPDATE_RESROOT; }
    const std::string& GetSDKUpdateUrl() const { return SDK_GAME_Update_URL; }
    const std::string& GetSDKGameResUrl() const { return SDK_GAME_RES_URL; }

    // ---- entries of the Lua game ----
    void LuaCall_InitSDK();
    void LuaCall_LoginSDK();
    void LuaCall_LoginOut();
    void LuaCall_GetAppInfo();
    void LuaCall_GetServerList();
    void LuaCall_LoginGame(const std::string& serverid);
    void LuaCall_GetChargeList();
    void Lua_GetDeviceInfo();
    void Lua_GetGameNotices(const std::string& langCode);  // an enumeration name ("zh_CN"); "" → zh_CN
    void Lua_ReportRoleInfo(const std::string& jsonData);
    void Pay(const std::string& payInfo);
    void LuaCall_SendBiStepMsg(const std::string& step);
    void LuaCall_SendShuShuStepMsg(const std::string& eventName, const std::string& jsonData);
    void AddNotify(const std::string& content, int delay, const std::string& jobId);
    void ShowWebview(const std::string& url);

    void AddEvent(eSDKMngEvent type, const SDKEventCallBack& cb, bool isOnce = false, bool isFirst = false) {
        SDKEvent::AddEvent(static_cast<int>(type), cb, isOnce, isFirst);
    }
    void RemoveEvent(eSDKMngEvent type, const SDKEventCallBack& cb) { SDKEvent::RemoveEvent(static_cast<int>(type), cb); }
    void DispatchEvent(eSDKMngEvent type, const core::Args& args) { SDKEvent::DispatchEvent(static_cast<int>(type), args); }
    using SDKEvent::AddEvent;
    using SDKEvent::DispatchEvent;
    using SDKEvent::RemoveEvent;

    // A result text for a log line: values of keys ending in "token" emptied; a text nested past the
    // bound as "(JSON nested deeper than N levels at byte B, not shown)".
    static std::string ForLog(const std::string& jsonData);

    ~SDKManager() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // SDKListner: hands every result to the relay.
    struct Listener final : KestSpace::KestSDKListener {
        void OnResult(int code, const std::string& jsonData) override;
        void OnResult(const KestSpace::KestResult& result) override { OnResult(result.code, result.DataText()); }
    };

    void OnInitSuccess(const std::string& data);
    void OnInitExtraData(const std::string& data);
    void Unlisten();

    std::unique_ptr<Listener> listener_;
    std::map<int, Response> mResponses;
    std::map<std::string, ExtendResponse> mExtendResponses;
    std::function<void()> mInitSucAction;
    Json mShuShuStepDic = Json::object();
};
