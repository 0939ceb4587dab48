// ConnectManager: the process-wide entry point of the game-server connections, ticked every frame.
#pragma once

#include <memory>

#include "net/connect_factory.h"

class ConnectManager {
public:
    // The one manager, created on the first call (with sign 1); never fails.
    static ConnectManager* manager();

    // Takes the game-server factory as the factory when none is set; later calls change nothing.
    void init();

    // Stores `time` (real seconds since start-up) in RealtimeSinceStartup, then lets the factory
    // deliver its connections' received messages. An error raised by the delivery is logged and
    // does not leave the tick.
    void Update(float time);

    // The factory whose connections are ticked; none until init.
    std::shared_ptr<ErlConnectFactory> factory;
    // Real time since start-up, in seconds, as of the last tick; the server clock reads it.
    float RealtimeSinceStartup = 0.0f;
    // Sign of the connection whose messages go to the battle callback.
    int sign = 1;
};
