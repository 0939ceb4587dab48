// KestConfigManager: the SDK's build-time settings, the settings asset "KestConfigScriptable" of the
// built-in resources, loaded once; start-up overwrites a few fields from the launch configuration,
// a JSON text (a settings script) can update it, and it is written out as JSON for the native and
// web sides. Main thread only.
//
// The asset as the resources hold it ({"type": "KestConfigScriptable", "data": {...}}): "data" names
// the fields below by their own names, nested values likewise ("taConfig": {"APP_ID": ...},
// "channelArgs": [{"key": ..., "value": ...}], "miniGame": {"wxPay": {"ENV": 0, ...}}); members it
// does not name keep their defaults; booleans may be written as the texts True and False, the
// environment as its number or name, a mini-game text as null (none).
//
// The JSON text of UpdateFromJSON (member names differ from the fields'):
//   {"domain": "...", "roleDomain": "...", "channelId": "...", "isLandscape": true,
//    "enableSuggestionDialogs": false, "inHouse": false, "autoGenerateConfigJs": true,
//    "taConfig": {"appId": "...", "serverUrl": "...", "enableLog": false,
//                 "autoTrack": {"appShow": true, "appHide": true}},
//    "miniGame": {"wxPay": {"env": "RELEASE" or 1, "ios_pay_app_id": "...", "ios_pay_url": "...",
//                           "wx_pay_zone_id": "...", "wx_pay_offer_id": "..."}}}
// Each field is read on its own (UpdateField in the source): a missing member, a value of the wrong
// type or a null leaves its field with one console line naming the member, the others are still read.
// ToJson writes the fields in declaration order with the upper-case names inside "wxPay" and the
// environment as its number, then "mini_game_version" and "KestSDK_version".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/nullable_string.h"
#include "platform/engine/asset.h"

class KestConfigScriptable : public engine::ScriptableObject {
public:
    static constexpr const char* kTypeName = "KestConfigScriptable";

    enum class WxEnvType : std::int32_t { DEBUG = 0, RELEASE = 1 };

    // The analytics client's settings.
    struct TA_CONFIG {
        std::string APP_ID;
        std::string SERVER_URL;
        bool ENABLE_LOG = false;
        bool AUTO_TRACK_APP_SHOW = false;
        bool AUTO_TRACK_APP_HIDE = false;
    };
    struct ChannelArg {
        std::string key;
        std::string value;
    };
    // The payment settings of the mini-game build.
    struct WxPay {
        WxEnvType ENV = WxEnvType::DEBUG;
        core::NullableString IOS_PAY_APP_ID;
        core::NullableString IOS_PAY_URL;
        core::NullableString WX_PAY_ZONE_ID;
        core::NullableString WX_PAY_OFFER_ID;
    };
    struct MiniGame {
        WxPay wxPay;
    };

    // The SDK's development server (a setting of the build): the default domain and role domain.
    static std::string DevelopmentServer();

    std::string domain = DevelopmentServer();
    std::string roleDomain = DevelopmentServer();
    std::string channelId = "1";
    bool isLandscape = true;
    bool enableSuggestionDialogs = false;  // the default channel shows its dialog for 102, 112, 122
    bool inHouse = false;
    TA_CONFIG taConfig;
    bool autoGenerateConfigJs = true;
    std::vector<ChannelArg> channelArgs;
    MiniGame miniGame;

    // The real-name service's request-signing key (19 letters and digits), configured at the service
    // too. It comes with the build's settings (the stored asset's "realNameSignKey"), is never
    // logged, never written by ToJson, never read from an update and never part of the source.
    std::string realNameSignKey;

    // Updates the fields from a JSON object text (the form above); "channelArgs" is not read here.
    // A text that is not a JSON object changes nothing, with one console warning.
    void UpdateFromJSON(const std::string& data);
    // Replaces channelArgs from the member "channelArgs" of a parsed object: each element that is an
    // object with a "key" and a "value" gives one argument of their text forms, in order.
    void UpdateChannelArgs(const nlohmann::ordered_json& configDict);
    // The settings as a JSON text (see the top of this file).
    std::string ToJson() const;

    // The stored asset's fields; false (the load gives no asset) for text that is not a JSON object
    // or a member of the wrong type.
    bool FromJson(const std::string& json) override;
    // Makes the engine build this class for assets of kTypeName (idempotent).
    static void Register();
};

class KestConfigManager {
public:
    static constexpr const char* kAssetName = "KestConfigScriptable";

    // The manager, made on first use; making it loads the asset from the built-in resources (an
    // asset with the defaults, after one console warning, when they hold none).
    static KestConfigManager& Instance();
    // Drops the manager: the next Instance() loads the asset again (a new data folder, tests).
    static void Unload();

    const std::shared_ptr<KestConfigScriptable>& GetConfig() const { return ConfigScriptable; }
    void UpdateConfig(const std::string& json) { ConfigScriptable->UpdateFromJSON(json); }
    std::string GetConfigJson() const { return ConfigScriptable->ToJson(); }

    std::shared_ptr<KestConfigScriptable> ConfigScriptable;  // never null

private:
    KestConfigManager();
};
