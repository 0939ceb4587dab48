#include "launch/global_config.h"

#include "config/config_manager.h"

std::string GlobalConfig::get(int64_t id) {
    std::shared_ptr<GlobalConfig> row = QuarnCore::ConfigManager::Instance().GetConfigFromDic<GlobalConfig>(id);
    if (!row || !row->value) return "";
    return *row->value;
}
