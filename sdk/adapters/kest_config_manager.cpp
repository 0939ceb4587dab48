#include "sdk/adapters/kest_config_manager.h"

KestConfigManager& KestConfigManager::Instance() {
    static KestConfigManager m;
    return m;
}
