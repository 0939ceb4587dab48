// SDKEvent: the SDK relay's event table. Each event type has lasting callbacks and one-shot
// callbacks; a dispatch calls the lasting ones in order, then the one-shot ones, whose list it
// then empties.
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
    // The lasting callbacks of `type` in order (one may remove itself meanwhile), then the one-shot
    // ones, whose list is then emptied. A callback that throws is logged; the others still run.
    void DispatchEvent(int type, const core::Args& args);

    int CountEvent(int type) const;  // lasting and one-shot registrations

private:
    std::map<int, std::vector<SDKEventCallBack>> lasting_;
    std::map<int, std::vector<SDKEventCallBack>> once_;
};
