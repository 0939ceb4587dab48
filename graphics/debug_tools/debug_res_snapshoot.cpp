/*
 * Compares the resource manager's table of names with a copy taken when the switch goes on. Update
 * spots the change of the switch, has the copy made, then repeats the comparison on real time, so
 * a paused game clock does not hold it up.
 */
#include "graphics/debug_tools/debug_res_snapshoot.h"

#include "platform/engine/time.h"
#include "resource/resource_manager.h"

namespace {
ResourceLoad::ResourceManager* Manager() { return &ResourceLoad::ResourceManager::Instance(); }
}  // namespace

void DebugResSnapshoot::Update() {
    // The stored previous value makes this run once per change. Switching off returns here and
    // leaves the last lists readable.
    if (mStartSnapshoot != mPreStartSnapshoot) {
        mPreStartSnapshoot = mStartSnapshoot;
        if (!mStartSnapshoot) return;
        SnapshootRes();
    }
    if (!mStartSnapshoot) return;
    const float now = engine::Time::RealtimeSinceStartup();
    // Switching on does not restart this timer. With an interval of 3, a last run at 10 and a
    // switch-on at 20, the comparison runs in the same frame as the snapshot.
    if (now - mUpdateStartTime > mUpdateIntervalTime) {
        mUpdateStartTime = now;
        UpdateResInfo();
    }
}

void DebugResSnapshoot::SnapshootRes() {
    mSnapshootResMap.clear();
    if (auto* m = Manager())
        for (const auto& [name, res] : m->mResMap) mSnapshootResMap.emplace(name, name);
}

void DebugResSnapshoot::UpdateResInfo() {
    mIncreaseList.clear();
    mReduceList.clear();
    auto* m = Manager();
    if (!m) return;
    for (const auto& [name, res] : m->mResMap)
        if (!mSnapshootResMap.count(name)) mIncreaseList.push_back(name);
    for (const auto& [name, value] : mSnapshootResMap)
        if (!m->mResMap.count(name)) mReduceList.push_back(name);
}
