// ConnectManager: the process-wide entry point of the game-server connections, ticked every frame.
#pragma once

#include <atomic>
#include <memory>

#include "core/delegate.h"
#include "net/byte_buffer.h"
#include "net/connect_factory.h"

class ConnectManager {
public:
    // The battle callback: (serial number, payload).
    using StartFight = core::Delegate<void(int, const QuarnCore::ByteBuffer::Array&)>;

    // The one manager, created on the first call (with sign 1); never fails.
    static ConnectManager* manager();

    // Takes the game-server factory as the factory when none is set; later calls change nothing.
    void init();

    // Registers the manager with the application root (RootServices): init at the root's creation
    // (at once when a root is up), Update each frame after the timers with the real time since
    // start-up. net/net_hooks.cpp does it at start-up; registering again changes nothing.
    static void RegisterWithRoot();

    // Stores `time` (real seconds since start-up) in RealtimeSinceStartup, then lets the factory
    // deliver its connections' received messages. An error raised by the delivery is logged and
    // does not leave the tick.
    void Update(float time);

    // Messages of the connection with sign `msign` also go to `callback`.
    void RegisterFight(StartFight callback, int msign);
    void CancellFight();

    // Test-disconnect mode: 1 drops what arrives, 2 holds back sends and connects, 3 both, 4 and
    // above like 2. Read by the socket threads; the connections hold it (Connect::TestDisconnect).
    static inline std::atomic<int>& TestDisconnect = Connect::TestDisconnect;

    // The factory whose connections are ticked; none until init.
    std::shared_ptr<ErlConnectFactory> factory;
    // Real time since start-up, in seconds, as of the last tick; the server clock reads it.
    float RealtimeSinceStartup = 0.0f;
    StartFight FightCallBack;
    bool RegisterNumber = false;
    // Sign of the connection whose messages go to the battle callback.
    int sign = 1;
};
