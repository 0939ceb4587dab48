// KestConfigManager: the SDK settings manager and its settings asset, which the launcher fills from
// the launch configuration at start.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/asset.h"

class KestConfigScriptable : public engine::ScriptableObject {
public:
    std::string domain;
    std::string channelId;
    bool isLandscape = false;
    bool inHouse = false;
    bool showSuggestionDialog = false;  // the fallback channel shows its dialog for 102, 112, 122
    // The real-name service's request-signing key (19 letters and digits), configured at the service
    // too; it comes with the build's settings, is never logged and never part of the source.
    std::string realNameSignKey;
    // The analytics client's settings.
    struct TaConfig {
        std::string APP_ID;
        std::string SERVER_URL;
        bool ENABLE_LOG = false;
    } taConfig;
};

class KestConfigManager {
public:
    static KestConfigManager& Instance();  // made on first use

    std::shared_ptr<KestConfigScriptable> ConfigScriptable = std::make_shared<KestConfigScriptable>();

private:
    KestConfigManager() = default;
};
