/*
 * Keeps callback lists per event number in two tables, lasting and one-shot, and calls them on a
 * dispatch. Callback equality carries the scheme: it decides what counts as a duplicate, what a
 * removal hits and what has already run. Run goes back to the table before each call, so a
 * callback may add, remove or clear events while it is running.
 */
#include "sdk/core/sdk_event.h"

#include <algorithm>
#include <exception>

#include "core/log.h"

namespace {

void Erase(std::vector<SDKEventCallBack>& list, const SDKEventCallBack& cb) {
    list.erase(std::remove(list.begin(), list.end(), cb), list.end());
}

bool Holds(const std::map<int, std::vector<SDKEventCallBack>>& table, int type, const SDKEventCallBack& cb) {
    auto it = table.find(type);
    return it != table.end() && std::find(it->second.begin(), it->second.end(), cb) != it->second.end();
}

void CallGuarded(int type, const SDKEventCallBack& cb, const core::Args& args) {
    try {
        cb(args);
    } catch (const std::exception& e) {
        QuarnCore::Log::Error("SDKEvent: a handler of event ", type, " failed: ", std::string(e.what()));
    }
}

}  // namespace

void SDKEvent::AddEvent(int type, const SDKEventCallBack& callBack, bool isOnce, bool isFirst) {
    if (!callBack) return;
    auto& list = (isOnce ? once_ : lasting_)[type];
    // Leaves at most one entry per list, so adding again also moves: with A, B registered, adding
    // A once more gives B, A.
    Erase(list, callBack);
    if (isFirst) list.insert(list.begin(), callBack);
    else list.push_back(callBack);
}

void SDKEvent::RemoveEvent(int type, const SDKEventCallBack& callBack) {
    if (auto it = lasting_.find(type); it != lasting_.end()) Erase(it->second, callBack);
    if (auto it = once_.find(type); it != once_.end()) Erase(it->second, callBack);
}

void SDKEvent::RemoveEvent(int type) {
    lasting_.erase(type);
    once_.erase(type);
}

void SDKEvent::RemoveEvent() {
    lasting_.clear();
    once_.clear();
}

bool SDKEvent::ContainedEvent(int type, const SDKEventCallBack& callBack) const { return Holds(lasting_, type, callBack); }
bool SDKEvent::ContainedOnceEvent(int type, const SDKEventCallBack& callBack) const { return Holds(once_, type, callBack); }

// Walks the live list: each round calls the first callback not yet called in this dispatch, so
// callbacks added meanwhile run too and a removal never skips its neighbour.
void SDKEvent::Run(Table& table, int type, const core::Args& args) {
    std::vector<SDKEventCallBack> called;
    for (;;) {
        // Looked up afresh each round, because the last callback may have dropped the type and
        // freed its list.
        auto it = table.find(type);
        if (it == table.end()) return;
        const SDKEventCallBack* next = nullptr;
        for (const SDKEventCallBack& cb : it->second)
            if (std::find(called.begin(), called.end(), cb) == called.end()) {
                next = &cb;
                break;
            }
        if (!next) return;
        // Copied, since a callback that removes itself would leave the pointer into the list
        // dangling.
        const SDKEventCallBack cb = *next;
        // With A, B where A removes and re-adds itself, the list becomes B, A: B runs next, then
        // the loop ends because A is already recorded.
        called.push_back(cb);
        CallGuarded(type, cb, args);
    }
}

void SDKEvent::DispatchEvent(int type, const core::Args& args) {
    if (lasting_.count(type)) Run(lasting_, type, args);
    // Tested after the lasting run, so a one-shot callback added by a lasting one still runs in
    // this dispatch.
    if (once_.count(type)) {
        Run(once_, type, args);
        if (auto it = once_.find(type); it != once_.end()) it->second.clear();
    }
}

int SDKEvent::CountEvent(int type) const {
    int n = 0;
    if (auto it = lasting_.find(type); it != lasting_.end()) n += static_cast<int>(it->second.size());
    if (auto it = once_.find(type); it != once_.end()) n += static_cast<int>(it->second.size());
    return n;
}
