// NetLog: the log lines of the game-server connection, with the core log's levels and line form.
//
// Lines are the parts joined without separator, with "Debug:", "Info:", "Waining:" or "Error:" in
// front, handed to the installed sink when the level's bit is set. Safe on any thread: the socket
// threads log through it. Payload bytes and key material never go through it.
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
    static void SetLevel(int mask);   // default Info | Warning | Error
    static bool IsDebug() { return (GetLevel() & Debug) != 0; }
    static bool IsInfo() { return (GetLevel() & Info) != 0; }

    // Replaces the sink (none: the default, which writes the line to standard error).
    static void SetSink(Sink sink);

    static void Write(int level, std::initializer_list<std::string_view> parts);
};
