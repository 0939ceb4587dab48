// FGameEvent: the game event bus, a scene behaviour with permanent and one-shot listeners and a
// queue drained with a budget of 500 calls.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/event_type.h"
#include "core/qn_event.h"
#include "platform/engine/component.h"

namespace FrameWork {

using QuarnCore::EventArgs;
using QuarnCore::EventCallBack;
using QuarnCore::EventType;

class IGameEvent {
public:
    virtual ~IGameEvent() = default;
    virtual void RemoveEvent(EventType type) = 0;
    virtual void ClearEvent() = 0;
    virtual void DispatchEvent(EventType type, const EventArgs& args) = 0;
    virtual void DispatchAsyncEvent(EventType type, const EventArgs& args) = 0;
    virtual bool HasEvent(EventType type) = 0;
    virtual void Dispose() = 0;
    virtual bool IsDispose() const = 0;
};

// One queued listener call. Entries of one queued dispatch share its argument array.
struct GameEventInfo {
    EventCallBack eventHandler;
    std::shared_ptr<const EventArgs> args;

    friend bool operator==(const GameEventInfo& a, const GameEventInfo& b) {
        return a.eventHandler == b.eventHandler && a.args == b.args;
    }
};

// Listener lists are kept position 0 first; a dispatch walks them from the last position down, so
// listeners added with isFirst (appended) run before older ones and the others (inserted at 0)
// after all. One class-wide lock guards registration, removal and both dispatches of every bus;
// listeners of an immediate dispatch run under it, so they may register on the same thread (it is
// re-entered). While a dispatch runs, removals only empty entries, which are dropped once the
// outermost dispatch ends: no listener runs twice and no walk reads past the end.
// The drain takes one entry at a time, newest first, under the lock and calls it outside the lock.
class FGameEvent : public engine::Behaviour, public IGameEvent {
public:
    static constexpr int kDrainBudget = 500;

    bool IsDispose() const override { return isDispose_; }
    virtual void SetIsDispose(bool value) { isDispose_ = value; }

    // Called by the drain with a listener's exception; the base throws it again.
    virtual void EventHandlerError(std::exception_ptr error);

    virtual void AddEvent(EventType type, EventCallBack handler, bool useOnce = false, bool isFirst = false);
    virtual void RemoveEvent(EventType type, const EventCallBack& handler);
    void RemoveEvent(EventType type) override;
    void DispatchEvent(EventType type, const EventArgs& args) override;
    void DispatchAsyncEvent(EventType type, const EventArgs& args) override;
    // Whether the permanent map holds the identifier (its list may be empty).
    bool HasEvent(EventType type) override;
    // Runs at most 500 queued calls, newest first; listener errors go to EventHandlerError.
    virtual void UpdateEvent();
    // Sets IsDispose, empties both maps and the queue, then destroys the bus's object at once.
    void Dispose() override;
    void ClearEvent() override;

    // Queued calls waiting for a drain.
    int QueuedCount();

protected:
    void Awake() override;
    void Start() override;

private:
    using List = std::vector<EventCallBack>;
    using ListPtr = std::shared_ptr<List>;
    using Map = std::unordered_map<EventType, ListPtr, QuarnCore::EventTypeHash>;

    static std::recursive_mutex& Locker();
    static int Find(const List& list, const EventCallBack& handler);
    void EmptyAt(List& list, std::size_t index);
    void EmptyAll(List& list);
    void Compact();
    static ListPtr Get(Map& map, EventType type);

    bool isDispose_ = false;
    std::vector<GameEventInfo> m_AsyncEventList;
    Map m_EventDic;
    Map m_OnceEventDic;
    int dispatchDepth_ = 0;
    bool compactPending_ = false;
};

}  // namespace FrameWork
