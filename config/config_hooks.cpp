// The configuration store's registration with the application root: a fresh store at the root's
// creation (after the connection manager's init), and the root's bundle flag copied into it.
#include "config/config_manager.h"
#include "core/root_services.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    FrameWork::RootService service;
    service.create = [] { QuarnCore::ConfigManager::Reset(); };
    service.usedAssetBundle = [](bool onoff) { QuarnCore::ConfigManager::Instance().UsedAssetBundle = onoff; };
    FrameWork::RootServices::Register("configuration", FrameWork::RootStage::Configuration, std::move(service));
    return true;
}();

}  // namespace
