/*
 * Filters, prints and keeps console lines in one state that is created on first use and guarded by
 * its mutex. Lines go through Write, which applies the enabled switch and the filter before it
 * prints or stores anything.
 */
#include "platform/engine/console.h"

#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/engine/object.h"

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    bool enabled = true;
    bool echo = true;
    LogType filter = LogType::Log;
    std::deque<LogEntry> kept;
};

State& S() {
    static State s;
    return s;
}

const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        default: return "";
    }
}

}  // namespace

void Console::LogError(std::string_view text, const Object* context) {
    Write(LogType::Error, text, context != nullptr ? context->GetInstanceID() : 0);
}

void Console::Write(LogType type, std::string_view text, int contextId) {
    State& s = S();
    // Held across printing and storing, so lines from several threads come out in the same order
    // in both places.
    std::lock_guard lock(s.mutex);
    // With the filter at Warning (1), a Log line (0) is dropped and an Error (2) passes.
    if (!s.enabled || static_cast<int>(type) < static_cast<int>(s.filter)) return;
    // The length is passed along because a string_view need not end in a null character.
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(text.size()), text.data());
    // Making room first keeps the limit exact: at 10000 kept lines the oldest goes and the new one
    // makes 10000 again.
    if (s.kept.size() >= kMaxKept) s.kept.pop_front();
    s.kept.push_back({type, std::string(text), contextId});
}

void Console::SetEnabled(bool on) { std::lock_guard l(S().mutex); S().enabled = on; }
bool Console::Enabled() { std::lock_guard l(S().mutex); return S().enabled; }
void Console::SetFilter(LogType lowest) { std::lock_guard l(S().mutex); S().filter = lowest; }
LogType Console::Filter() { std::lock_guard l(S().mutex); return S().filter; }
void Console::SetEcho(bool on) { std::lock_guard l(S().mutex); S().echo = on; }

std::vector<LogEntry> Console::Entries() {
    std::lock_guard l(S().mutex);
    // Copied under the lock, so the caller can walk the result while other threads go on writing.
    return {S().kept.begin(), S().kept.end()};
}

bool Console::Contains(LogType type, std::string_view text) {
    std::lock_guard l(S().mutex);
    for (const LogEntry& e : S().kept)
        if (e.type == type && e.text == text) return true;
    return false;
}

void Console::Clear() { std::lock_guard l(S().mutex); S().kept.clear(); }

void Console::Reset() {
    std::lock_guard l(S().mutex);
    State& s = S();
    s.enabled = true;
    s.echo = true;
    s.filter = LogType::Log;
    s.kept.clear();
}

}  // namespace engine
