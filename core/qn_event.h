// QNEvent: the framework's event hub; listeners under enumeration identifiers, immediate or queued dispatch.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"
#include "core/event_type.h"
#include "core/qn_list.h"
#include "core/value.h"

namespace QuarnCore {

// The arguments of one dispatch.
using EventArgs = core::ValueArray;
// A listener of both event buses; two compare equal when they bind the same target and method.
using EventCallBack = core::Delegate<void(const EventArgs&)>;
// The script hook that hears every immediate dispatch of every hub.
using QNEventLuaHelper = core::Delegate<void(EventType, const EventArgs&)>;

// Registrations: one list per identifier, created on the first registration and kept (possibly
// empty) until the identifier is removed. A dispatch walks the list newest first. While a dispatch
// runs, removals only empty their entries (the walk never sees entries shift, so no listener runs
// twice and none past the end); the emptied entries are dropped when the outermost dispatch ends.
//
// Queued dispatch may be called from any thread: the queue holds each identifier once, at the
// position of its first queueing, with the latest arguments. The drain runs on the main thread and
// reads the queue under the same lock, one identifier at a time, dispatching outside the lock.
class QNEvent {
public:
    QNEvent();
    virtual ~QNEvent();
    QNEvent(const QNEvent&) = delete;
    QNEvent& operator=(const QNEvent&) = delete;

    // Moves `callBack` to the end when already registered; then OnAddEvent.
    virtual void AddEvent(EventType type, EventCallBack callBack);
    // Removes the first equal callback; OnRemoveEvent is called in every case.
    virtual void RemoveEvent(EventType type, const EventCallBack& callBack);
    // Drops the identifier and its list.
    virtual void RemoveEvent(EventType type);
    // Drops every registration.
    virtual void RemoveEvent();
    // Calls the listeners, newest first, then the script hook when one is set.
    virtual void DispatchEvent(EventType type, const EventArgs& args);
    virtual bool ContainedEvent(EventType type);
    virtual bool ContainedEvent(EventType type, const EventCallBack& callBack);
    // Drops registrations and the queue, then OnDispose; the hub stays usable.
    virtual void Dispose();
    virtual void OnAddEvent(EventType type, const EventCallBack& callBack);
    virtual void OnRemoveEvent(EventType type, const EventCallBack& callBack);
    // Runs the queued dispatches in the order of their first queueing.
    virtual void Update();
    virtual void OnDispose();

    // Queues a dispatch for the next Update; thread-safe.
    void DispatchEventAsyn(EventType type, EventArgs args);

    // Identifiers in the map, counting those whose lists are empty.
    int GetEventCount() const;

    // The script hook (class-wide; outlives hubs).
    static inline QNEventLuaHelper CSDispatchEventHandler;

private:
    using List = QNList<EventCallBack>;
    using ListPtr = std::shared_ptr<List>;

    static int Find(const List& list, const EventCallBack& callBack);
    void RemoveAtOrEmpty(List& list, int index);
    void EmptyAll(List& list);
    void Compact();

    std::unordered_map<EventType, ListPtr, EventTypeHash> eventDic;
    int dispatchDepth_ = 0;
    bool compactPending_ = false;

    // Guarded by asyncLock_.
    std::mutex asyncLock_;
    std::vector<EventType> asynEventWaitList;
    // None marks an identifier already dispatched in the running drain.
    std::unordered_map<EventType, std::optional<EventArgs>, EventTypeHash> asyncEventParam;
};

}  // namespace QuarnCore
