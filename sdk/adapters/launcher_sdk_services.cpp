/*
 * Fills the launcher's table of service callbacks with lambdas that forward to the SDK relay, the
 * device tools and the SDK's static entry points. Each lambda looks its target up when it is
 * called, so installing the table needs no relay yet; createSdkRelay has to run before the
 * services that write to the relay have an effect. Without a relay, most of those log one error
 * line and drop the call, while the queries answer false or none. Launch-layer listeners reach the
 * SDK through adapters kept in one map, which owns them from addSdkListener until
 * removeSdkListener.
 */
#include "sdk/adapters/launcher_sdk_services.h"

#include <map>
#include <memory>

#include "launch/launcher.h"
#include "sdk/core/kest_listener_handler.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_manager.h"

namespace {

// Hands the SDK's results to a listener of the launch layer.
struct ListenerAdapter final : KestSpace::KestSDKListener {
    // Not owned: the listener has to stay alive until removeSdkListener has run for it, as results
    // are passed straight to this pointer.
    ILauncherSdkListener* target = nullptr;
    void OnResult(int code, const std::string& jsonData) override { target->OnResult(code, jsonData); }
};

// Keyed by the launch layer's listener, so that removal can find the adapter the SDK was given.
// The SDK gets a raw pointer to the adapter; holding it by unique_ptr keeps that address fixed
// while the map changes.
std::map<ILauncherSdkListener*, std::unique_ptr<ListenerAdapter>>& Adapters() {
    static std::map<ILauncherSdkListener*, std::unique_ptr<ListenerAdapter>> m;
    return m;
}

// Finds the relay for a call that needs one; `what` completes the error line, as in "Launcher: no
// SDK relay for analytics". Callers skip their work on null.
SDKManager* Relay(const char* what) {
    SDKManager* m = SDKManager::Inst();
    if (!m) engine::Console::LogError(std::string("Launcher: no SDK relay for ") + what);
    return m;
}

}  // namespace

void InstallLauncherSdkServices() {
    LauncherServices& s = Launcher::Services();
    s.createSdkRelay = [](bool isDynamicUpdateOpen) {
        engine::GameObject* go = engine::GameObject::Create("AndroidSDKManager");
        SDKManager* m = go->AddComponent<SDKManager>();
        if (m) m->IsDynamicUpdateOpen = isDynamicUpdateOpen;
    };
    s.isDynamicUpdateOpen = [] { return SDKManager::Inst() && SDKManager::Inst()->IsDynamicUpdateOpen; };
    // Copies these four settings alone; whatever else the SDK's configuration object holds keeps
    // its value.
    s.copySdkSettings = [](const SDKConfigration& c) {
        auto& target = *KestConfigManager::Instance().ConfigScriptable;
        target.domain = c.domain;
        target.channelId = c.channelId;
        target.isLandscape = c.isLandscape;
        target.inHouse = c.inHouse;
    };
    s.addSdkEvent = [](int type, const LauncherSdkEventCallBack& cb) {
        if (SDKManager* m = Relay("its events")) m->AddEvent(type, cb, false, false);
    };
    // Asks for the relay directly, not through Relay(): with no relay there is nothing to
    // unsubscribe from, so this logs no error.
    s.removeSdkEvent = [](int type, const LauncherSdkEventCallBack& cb) {
        if (SDKManager* m = SDKManager::Inst()) m->RemoveEvent(type, cb);
    };
    s.initSdk = [](bool isDebug) {
        if (SDKManager* m = Relay("the SDK start")) m->Init(isDebug);
    };
    s.addNotify = [](const std::string& content, int delay, const std::string& jobId) {
        ToolSDK::GetInstance().AddNotify(content, delay, jobId);
    };
    // The default tools' notch plug-in may be missing: its failure ends the call with one line.
    s.openNotchScreen = [] {
        try {
            ToolSDK::GetInstance().OpenNotchScreen();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("Launcher: the notch could not be opened: ") + e.what());
        }
    };
    s.getNotchScreen = [] {
        try {
            ToolSDK::GetInstance().GetNotchScreen();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("Launcher: the notch could not be asked for: ") + e.what());
        }
    };
    s.setSdkDebugFlags = [] {
        KestSpace::KestSDK::IsDebug = true;
        KestSpace::Log::enable = true;
    };
    s.addSdkListener = [](ILauncherSdkListener* l) {
        if (!l) return;
        // Adding the same listener twice finds the filled slot and passes the same adapter on
        // again, so one listener never has two adapters.
        auto& slot = Adapters()[l];
        if (!slot) {
            slot = std::make_unique<ListenerAdapter>();
            slot->target = l;
        }
        KestSpace::KestSDK::SetListener(slot.get());
    };
    s.removeSdkListener = [](ILauncherSdkListener* l) {
        auto it = Adapters().find(l);
        if (it == Adapters().end()) return false;
        bool found = false;
        // The handler has to let go of the adapter before the erase below destroys it; the other
        // order would hand it a dangling pointer. The result is the handler's own answer, and a
        // listener that was never added gives false earlier.
        found = KestSpace::KestListenerHandler::Instance().RemoveListener(it->second.get());
        Adapters().erase(it);
        return found;
    };
    s.getHotUpdateInfo2 = [] { KestSpace::KestSDK::GetHotUpdateInfo2(); };
    s.startHotUpdate2 = [] { KestSpace::KestSDK::StartHotUpdate2(); };
    s.forceUpdate = [] { KestSpace::KestSDK::ForceUpdate(); };
    s.clearCache = [] { KestSpace::KestSDK::ClearCache(); };
    s.sendBiStep = [](int step) {
        if (SDKManager* m = Relay("analytics")) m->SendBiStepMsg(step);
    };
    s.setGetDynamicUpdatePath = [](bool on) {
        if (SDKManager* m = Relay("the hot-update path")) m->IsGetDynamicUpdatePath = on;
    };
    s.setUpdateResRoot = [](const std::string& root) {
        if (SDKManager* m = Relay("the hot-update root")) m->SDK_UPDATE_RESROOT = root;
    };
    s.setGameResUrl = [](const std::string& url) {
        if (SDKManager* m = Relay("the resource address")) m->SDK_GAME_RES_URL = url;
    };
    s.extraDataText = [](const std::string& key) -> std::optional<std::string> {
        SDKManager* m = SDKManager::Inst();
        if (!m || !m->extraData) return std::nullopt;
        auto it = m->extraData->find(key);
        if (it == m->extraData->end() || it->second.IsNone()) return std::nullopt;
        // A string is returned as its bare text; any other value goes through ToString(). A
        // missing key and a None value both count as no value.
        if (it->second.IsString()) return it->second.AsString();
        return it->second.ToString();
    };
}
