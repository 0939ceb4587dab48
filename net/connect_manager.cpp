/*
 * Ties the connection factory to the application's frame loop and holds the battle registration.
 * The root calls init() once to adopt the factory, then Update() each frame to deliver what has
 * arrived.
 */
#include "net/connect_manager.h"

#include <exception>
#include <string>

#include "core/root_services.h"
#include "net/net_log.h"

ConnectManager* ConnectManager::manager() {
    static ConnectManager* const instance = new ConnectManager();  // lives for the whole process
    return instance;
}

void ConnectManager::init() {
    if (!factory) factory = ErlConnectFactory::GetInstance();
}

void ConnectManager::Update(float time) {
    // Stored before the factory check, so the clock advances even with no factory.
    RealtimeSinceStartup = time;
    if (!factory) return;
    try {
        // An exception ends this pass; connections not yet reached keep their messages for the
        // next tick.
        factory->run();
    } catch (const std::exception& e) {
        NetLog::Write(NetLog::Error, {e.what()});
    } catch (...) {
        NetLog::Write(NetLog::Error, {"unknown error"});
    }
}

void ConnectManager::RegisterWithRoot() {
    FrameWork::RootService service;
    service.create = [] { manager()->init(); };
    service.frame = [](float realTime) { manager()->Update(realTime); };
    FrameWork::RootServices::Register("connections", FrameWork::RootStage::Connections, std::move(service));
}

void ConnectManager::RegisterFight(StartFight callback, int msign) {
    FightCallBack = std::move(callback);
    RegisterNumber = true;
    sign = msign;
}

void ConnectManager::CancellFight() {
    FightCallBack = nullptr;
    RegisterNumber = false;
    // Cancelling leaves 0 here, not the initial 1.
    sign = 0;
}
