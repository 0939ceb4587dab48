// What the launcher needs of the higher layers (the SDK relay and device tools, the quality
// manager, the game's release): each layer fills its members when the client starts (see
// InstallLauncherSdkServices in sdk/adapters/ and GraphicsQualityManager::InstallLauncherService in
// graphics/camera/). A member left empty is skipped with a console error naming it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/delegate.h"
#include "core/value.h"

class SDKConfigration;
namespace engine {
class GameObject;
}

// The callback type of the SDK relay's events (its arguments as one array).
using LauncherSdkEventCallBack = core::Delegate<void(const core::Args&)>;

// A listener of the SDK's results (the loading window): code and data of every result.
class ILauncherSdkListener {
public:
    virtual ~ILauncherSdkListener() = default;
    virtual void OnResult(int code, const std::string& jsonData) = 0;
};

struct LauncherServices {
    // Makes the scene object "AndroidSDKManager" with the SDK relay, hot update on or off.
    std::function<void(bool isDynamicUpdateOpen)> createSdkRelay;
    // The relay's hot-update switch (false without a relay).
    std::function<bool()> isDynamicUpdateOpen;
    // Copies domain, channelId, isLandscape and inHouse into the SDK settings object.
    std::function<void(const SDKConfigration&)> copySdkSettings;
    // The relay's events: lasting handlers, added at the end; removal by identity.
    std::function<void(int type, const LauncherSdkEventCallBack&)> addSdkEvent;
    std::function<void(int type, const LauncherSdkEventCallBack&)> removeSdkEvent;
    // Starts the SDK through the relay (no completion action).
    std::function<void(bool isDebug)> initSdk;
    // The device tools: a local notification (delay in seconds), the notch area and its description.
    std::function<void(const std::string& content, int delay, const std::string& jobId)> addNotify;
    std::function<void()> openNotchScreen;
    std::function<void()> getNotchScreen;
    // Stores the screen's resolution as the quality manager's default.
    std::function<void()> updateCurrentResolution;
    // Switches on the SDK layer's debug mode and its log output.
    std::function<void()> setSdkDebugFlags;
    // Adds the on-device gesture reporter to the launcher's object (art builds).
    std::function<void(engine::GameObject*)> addReporter;
    // Releases the running game and destroys its root object (before a restart).
    std::function<void()> releaseGame;

    // ---- for the loading window ----
    // Adds or removes a listener of the SDK's results (removal: whether it was registered).
    std::function<void(ILauncherSdkListener*)> addSdkListener;
    std::function<bool(ILauncherSdkListener*)> removeSdkListener;
    // The SDK's hot-update calls.
    std::function<void()> getHotUpdateInfo2, startHotUpdate2, forceUpdate, clearCache;
    // An analytics start-up step.
    std::function<void(int step)> sendBiStep;
    // The relay's hot-update state.
    std::function<void(bool)> setGetDynamicUpdatePath;
    std::function<void(const std::string&)> setUpdateResRoot;
    std::function<void(const std::string&)> setGameResUrl;
    // A value of the SDK's init extra data as text; none without extra data or without the key.
    std::function<std::optional<std::string>(const std::string& key)> extraDataText;
};
