#include "net/connect_manager.h"

#include <exception>
#include <iostream>
#include <string>

namespace {

void LogDeliveryError(const std::string& text) {
    // HOOK: to go through the core log facade's Error once it is on main.
    std::cerr << "Error:" << text << '\n';
}

}  // namespace

ConnectManager* ConnectManager::manager() {
    static ConnectManager* const instance = new ConnectManager();  // lives for the whole process
    return instance;
}

void ConnectManager::init() {
    if (!factory) factory = ErlConnectFactory::GetInstance();
}

void ConnectManager::Update(float time) {
    RealtimeSinceStartup = time;
    if (!factory) return;
    try {
        factory->run();
    } catch (const std::exception& e) {
        LogDeliveryError(e.what());
    } catch (...) {
        LogDeliveryError("unknown error");
    }
}
