// SDKManager: the game-side SDK relay. It starts the SDK, keeps its init extra data, and turns the
// SDK's results into its own events: InitExtraDataFinish once the extra data arrived or failed,
// GetNotchScreen when the device tools answer the notch question.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/value.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_event.h"

// The relay's event types.
enum class eSDKMngEvent { InitExtraDataFinish = 0, GetNotchScreen = 10 };

// Analytics start-up steps.
enum class eBIStepEx {
    StartReqUpdateRes = -1996,
    ReceiveResSize = -1997,
    ReceiveStartDown = -1999,
    ReceiveDownComplate = -2000,
};

class SDKManager : public SDKEvent {
public:
    static SDKManager* Inst();  // set when the component is created; none once it is destroyed

    bool IsDynamicUpdateOpen = false;   // hot update on
    bool IsGetDynamicUpdatePath = false;
    std::string SDK_UPDATE_RESROOT;     // hot-update root
    std::string SDK_GAME_RES_URL;       // remote resource address
    // The SDK's init extra data; none until received.
    std::optional<std::map<std::string, core::Value>> extraData;

    // Filled by the scripts: called with every SDK result (code, data). A payment's 121 is what the
    // store said on this device: grant goods only once the game server confirms the order.
    static inline std::function<void(int, const std::string&)> LuaOnGetMessage;

    // Registers the relay's listener, installs its response table and starts the SDK. On init
    // success (101) it configures analytics, asks for the init extra data and the application
    // information, and calls `callback`.
    void Init(bool isDebug, std::function<void()> callback = nullptr);
    // The step number, as text, as an analytics step event without properties.
    void SendBiStepMsg(int step);
    void SendBiStepMsg(eBIStepEx step) { SendBiStepMsg(static_cast<int>(step)); }
    void ExitGame();

    void AddEvent(eSDKMngEvent type, const SDKEventCallBack& cb, bool isOnce = false, bool isFirst = false) {
        SDKEvent::AddEvent(static_cast<int>(type), cb, isOnce, isFirst);
    }
    void RemoveEvent(eSDKMngEvent type, const SDKEventCallBack& cb) { SDKEvent::RemoveEvent(static_cast<int>(type), cb); }
    void DispatchEvent(eSDKMngEvent type, const core::Args& args) { SDKEvent::DispatchEvent(static_cast<int>(type), args); }
    using SDKEvent::AddEvent;
    using SDKEvent::DispatchEvent;
    using SDKEvent::RemoveEvent;

    // One SDK result through the response table (the relay's listener calls this).
    void OnSdkResult(const KestSpace::KestResult& result);

    ~SDKManager() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Listener final : KestSpace::KestSDKListener {
        SDKManager* owner = nullptr;
        void OnResult(int code, const std::string& jsonData) override;
        void OnResult(const KestSpace::KestResult& result) override;
    };

    void OnInitSuccess(const KestSpace::KestResult& r);
    void OnInitExtraData(const KestSpace::KestResult& r);
    void OnInitExtraDataFail(const KestSpace::KestResult& r);
    void OnNotch(const KestSpace::KestResult& r);
    void Unlisten();

    std::unique_ptr<Listener> listener_;
    std::map<int, void (SDKManager::*)(const KestSpace::KestResult&)> responses_;
    std::function<void()> initCallback_;
};
