/*
 * Keeps one process-wide table from track kind names to clip factories, and works out how long a
 * timeline lasts. Kinds() takes no lock itself, so every function here that reads or changes the
 * table holds g_kinds_lock first.
 */
#include "platform/engine/timeline_track.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace engine {

namespace {
std::mutex g_kinds_lock;
std::map<std::string, TrackClipFactory, std::less<>>& Kinds() {
    static std::map<std::string, TrackClipFactory, std::less<>> m;
    return m;
}
}  // namespace

double TimelineAsset::Duration() const {
    // Clips ending at 2 and 5 give 5, and no clips give 0; muted tracks count too.
    if (fixedDuration > 0) return fixedDuration;
    double end = 0;
    for (const TrackAsset& t : tracks)
        for (const TimelineClip& c : t.clips) end = std::max(end, c.End());
    return end;
}

void RegisterTrackKind(const std::string& kind, TrackClipFactory factory) {
    std::lock_guard lock(g_kinds_lock);
    Kinds()[kind] = std::move(factory);
}

bool IsTrackKind(std::string_view kind) {
    std::lock_guard lock(g_kinds_lock);
    return Kinds().find(kind) != Kinds().end();
}

namespace detail {
// Returns a copy, so the caller runs the factory after the lock is released.
TrackClipFactory TrackKindFactory(std::string_view kind) {
    std::lock_guard lock(g_kinds_lock);
    auto it = Kinds().find(kind);
    return it == Kinds().end() ? nullptr : it->second;
}
}  // namespace detail

}  // namespace engine
