// ConnectFactory: the registry of game-server connections, drained once per frame by ConnectManager.
//
// The list holds connections in the order listed (oldest first) and shares them with the game;
// leaving the list does not close a connection. A connection counts as live when Active(). Look-ups
// prune the entries they pass that are neither live nor still connecting. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/connect.h"
#include "net/erl_packet_codec.h"

class PortHandler;

class ConnectFactory {
public:
    virtual ~ConnectFactory() = default;

    // The live connection of that address and port, walking from the last listed; dead entries met
    // on the way are disposed and removed (with a warning).
    std::shared_ptr<Connect> checkInstance(const std::string& localAddress, int localPort);
    // The live connection of that sign; dead entries met on the way are removed (not disposed).
    std::shared_ptr<Connect> checkInstance(int sign);
    std::shared_ptr<Connect> getConnect(const std::string& localAddress, int localPort);
    std::shared_ptr<Connect> GetConnect(int sign) { return checkInstance(sign); }
    // Makes a connection through openConnect and lists it (once).
    std::shared_ptr<Connect> CreateConnect(const std::string& localAddress, int localPort);
    // Base: a plain Connect, opened at once and not listed.
    virtual std::shared_ptr<Connect> openConnect(const std::string& localAddress, int localPort);
    void removeConnect(const std::shared_ptr<Connect>& connect);
    // Closes and removes the live connection of that address and port; unlists every dead one.
    void closeConnect(const std::string& localAddress, int localPort);
    void closeAllConnects();

    // The per-tick delivery of received messages, last listed connection first.
    virtual void run();

    std::vector<std::shared_ptr<Connect>> connectArray;
};

// The game-server connection factory; one per process.
class ErlConnectFactory : public ConnectFactory {
public:
    // Created on the first call.
    static std::shared_ptr<ErlConnectFactory> GetInstance();

    // Closes any live connection to that address and port, then makes and lists an ErlConnect
    // wired to `port`. It is not opened: the caller gives it its sign and opens it.
    std::shared_ptr<Connect> openConnect(const std::string& localAddress, int localPort) override;

    // Settings given to the connections it makes (key profile, body limit).
    ErlConnectSettings settings;
    // The message port its connections hand received messages to: DataAccess, which registers
    // itself here at start-up (net/net_hooks.cpp).
    std::shared_ptr<PortHandler> port;
};
