// ConnectFactory: the registry of game-server connections, drained once per frame by ConnectManager.
#pragma once

#include <memory>

// Keeps the open connections; `run` delivers the messages they have received.
class ConnectFactory {
public:
    virtual ~ConnectFactory() = default;

    // The per-tick delivery of received messages, last listed connection first.
    virtual void run();
};

// The game-server connection factory; one per process.
class ErlConnectFactory : public ConnectFactory {
public:
    // Created on the first call.
    static std::shared_ptr<ErlConnectFactory> GetInstance();
};
