// SDKEvent: the SDK relay's event table. Each event type has lasting callbacks and one-shot
// callbacks; a dispatch calls the lasting ones in order, then the one-shot ones, whose list it
// then empties. The lists are read live during a dispatch: a callback added meanwhile is called in
// the same dispatch, and one removed meanwhile never makes the dispatch skip the callback after it.
#pragma once

#include <map>
#include <vector>

#include "launch/launcher_services.h"
#include "platform/engine/component.h"

// Takes the event's arguments as one array.
using SDKEventCallBack = LauncherSdkEventCallBack;

class SDKEvent : public engine::Behaviour {
public:
    // Registers `callBack` for `type` in the lasting table (isOnce false) or the one-shot table,
    // after removing an earlier registration of the same callback there; at the front when
    // isFirst, else at the end.
    void AddEvent(int type, const SDKEventCallBack& callBack, bool isOnce = false, bool isFirst = false);
    // Removes `callBack` for `type` from both tables; nothing when it is not registered.
    void RemoveEvent(int type, const SDKEventCallBack& callBack);
    void RemoveEvent(int type);  // the lists of `type` dropped from both tables
    void RemoveEvent();          // both tables emptied
    void Dispose() { RemoveEvent(); }
    // The lasting callbacks of `type` in order, then the one-shot ones, whose list is then emptied.
    // A callback that throws is logged; the others still run.
    void DispatchEvent(int type, const core::Args& args);

    bool ContainedEvent(int type) const { return lasting_.count(type) != 0; }  // an empty list counts
    bool ContainedOnceEvent(int type) const { return once_.count(type) != 0; }
    bool ContainedEvent(int type, const SDKEventCallBack& callBack) const;
    bool ContainedOnceEvent(int type, const SDKEventCallBack& callBack) const;
    int CountEvent(int type) const;  // lasting and one-shot registrations

private:
    using Table = std::map<int, std::vector<SDKEventCallBack>>;
    void Run(Table& table, int type, const core::Args& args);
    Table lasting_;
    Table once_;
};
