// NetLog: the log lines of the game-server connection, written through the core log.
//
// The parts are joined with one space (none is added where a part brings its own) and go to QuarnCore::Log at their level (which adds its
// prefix and applies its own level mask). A sink installed instead (tests) receives each line with
// the prefix "Debug:", "Info:", "Waining:" or "Error:". The level mask follows the core log's
// until SetLevel overrides it. Safe on any thread: the socket threads log through it. Payload bytes
// and key material never go through it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class NetLog {
public:
    enum Level : int { Debug = 1, Info = 2, Warning = 4, Error = 8 };
    using Sink = std::function<void(int level, const std::string& line)>;

    static int GetLevel();
    static void SetLevel(int mask);   // a negative mask follows the core log's level again
    static bool IsDebug() { return (GetLevel() & Debug) != 0; }
    static bool IsInfo() { return (GetLevel() & Info) != 0; }

    // Replaces the sink (none: the core log).
    static void SetSink(Sink sink);

    static void Write(int level, std::initializer_list<std::string_view> parts);
};
