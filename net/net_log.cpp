/*
 * Filters a line by level, joins its parts and passes it to the installed sink or, without one, to
 * the core log. The level check comes first, so a filtered line builds no string and takes no
 * lock. One mutex covers both replacing the sink and calling it, so the sink gets one line at a
 * time.
 */
#include "net/net_log.h"

#include <atomic>
#include <mutex>

#include "core/log.h"

namespace {

std::atomic<int> gLevel{-1};   // negative: the core log's level

std::mutex& SinkLock() {
    static std::mutex m;
    return m;
}

NetLog::Sink& CurrentSink() {
    static NetLog::Sink sink;
    return sink;
}

const char* Prefix(int level) {
    switch (level) {
        case NetLog::Debug: return "Debug:";
        case NetLog::Info: return "Info:";
        case NetLog::Warning: return "Waining:";
        default: return "Error:";
    }
}

}  // namespace

int NetLog::GetLevel() {
    const int own = gLevel.load(std::memory_order_relaxed);
    return own >= 0 ? own : static_cast<int>(QuarnCore::Log::Level.load(std::memory_order_relaxed));
}
void NetLog::SetLevel(int mask) { gLevel.store(mask, std::memory_order_relaxed); }

void NetLog::SetSink(Sink sink) {
    std::lock_guard lock(SinkLock());
    CurrentSink() = std::move(sink);
}

void NetLog::Write(int level, std::initializer_list<std::string_view> parts) {
    // Levels are bits: a mask of 12 passes Warning (4) and Error (8) and drops the rest.
    if ((GetLevel() & level) == 0) return;
    std::string line = Prefix(level);
    // Marks the end of the prefix, so the first part gets no space: "a" and "b" give "Debug:a b".
    const size_t start = line.size();
    for (std::string_view p : parts) {
        if (p.empty()) continue;
        // One space between fields, unless one side brings its own.
        if (line.size() > start && line.back() != ' ' && p.front() != ' ') line.push_back(' ');
        line.append(p);
    }
    // Held while the sink runs and not recursive, so a sink must not log through NetLog or call
    // SetSink.
    std::lock_guard lock(SinkLock());
    try {
        if (CurrentSink()) {
            CurrentSink()(level, line);
            return;
        }
        const std::string text = line.substr(std::string_view(Prefix(level)).size());
        switch (level) {
            case Debug: QuarnCore::Log::Debug(text); break;
            case Info: QuarnCore::Log::Info(text); break;
            case Warning: QuarnCore::Log::Warning(text); break;
            default: QuarnCore::Log::Error(text); break;
        }
    } catch (...) {
        // A failing sink never reaches the connection.
    }
}
