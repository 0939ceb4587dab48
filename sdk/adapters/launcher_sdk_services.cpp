#include "sdk/adapters/launcher_sdk_services.h"

#include "launch/launcher.h"
#include "platform/engine/game_object.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/tool_sdk.h"
#include "sdk/core/kest_sdk.h"
#include "sdk/core/sdk_manager.h"

namespace {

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
    s.removeSdkEvent = [](int type, const LauncherSdkEventCallBack& cb) {
        if (SDKManager* m = SDKManager::Inst()) m->RemoveEvent(type, cb);
    };
    s.initSdk = [](bool isDebug) {
        if (SDKManager* m = Relay("the SDK start")) m->Init(isDebug);
    };
    s.addNotify = [](const std::string& content, int delay, const std::string& jobId) {
        ToolSDK::GetInstance().AddNotify(content, delay, jobId);
    };
    s.openNotchScreen = [] { ToolSDK::GetInstance().OpenNotchScreen(); };
    s.getNotchScreen = [] { ToolSDK::GetInstance().GetNotchScreen(); };
    s.setSdkDebugFlags = [] {
        KestSpace::KestSDK::IsDebug = true;
        KestSpace::Log::enable = true;
    };
}
