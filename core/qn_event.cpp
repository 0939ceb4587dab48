#include "core/qn_event.h"

namespace QuarnCore {

namespace {

// Counts nested dispatches of one hub, so that removals inside them are deferred.
struct DispatchScope {
    explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchScope() { --depth_; }
    int& depth_;
};

}  // namespace

QNEvent::QNEvent() = default;
QNEvent::~QNEvent() = default;

int QNEvent::Find(const List& list, const EventCallBack& callBack) {
    for (int i = 0; i < list.size; ++i)
        if (list[i] && list[i] == callBack) return i;
    return -1;
}

void QNEvent::RemoveAtOrEmpty(List& list, int index) {
    if (dispatchDepth_ > 0) {
        list[index] = EventCallBack();
        compactPending_ = true;
    } else {
        list.RemoveAt(index);
    }
}

void QNEvent::EmptyAll(List& list) {
    for (int i = 0; i < list.size; ++i) list[i] = EventCallBack();
}

void QNEvent::Compact() {
    compactPending_ = false;
    for (auto& [type, list] : eventDic) {
        (void)type;
        for (int i = list->size - 1; i >= 0; --i)
            if (!(*list)[i]) list->RemoveAt(i);
    }
}

void QNEvent::AddEvent(EventType type, EventCallBack callBack) {
    ListPtr& list = eventDic[type];
    if (!list) list = std::make_shared<List>();
    const int at = Find(*list, callBack);
    if (at >= 0) RemoveAtOrEmpty(*list, at);
    list->Add(callBack);
    OnAddEvent(type, callBack);
}

void QNEvent::RemoveEvent(EventType type, const EventCallBack& callBack) {
    auto it = eventDic.find(type);
    if (it != eventDic.end()) {
        const int at = Find(*it->second, callBack);
        if (at >= 0) RemoveAtOrEmpty(*it->second, at);
    }
    OnRemoveEvent(type, callBack);
}

void QNEvent::RemoveEvent(EventType type) {
    auto it = eventDic.find(type);
    if (it == eventDic.end()) return;
    // A dispatch still walking this list must not call what was just removed.
    EmptyAll(*it->second);
    eventDic.erase(it);
}

void QNEvent::RemoveEvent() {
    for (auto& [type, list] : eventDic) {
        (void)type;
        EmptyAll(*list);
    }
    eventDic.clear();
}

void QNEvent::DispatchEvent(EventType type, const EventArgs& args) {
    auto it = eventDic.find(type);
    if (it != eventDic.end()) {
        // Holding the list keeps it alive if a listener removes the identifier meanwhile.
        const ListPtr list = it->second;
        DispatchScope scope(dispatchDepth_);
        for (int i = list->size - 1; i >= 0; --i) {
            if (i >= list->size) continue;
            const EventCallBack& cb = (*list)[i];
            if (cb) {
                const EventCallBack call = cb;  // the entry may be emptied while it runs
                call(args);
            }
        }
    }
    if (dispatchDepth_ == 0 && compactPending_) Compact();
    if (CSDispatchEventHandler) {
        const QNEventLuaHelper hook = CSDispatchEventHandler;
        hook(type, args);
    }
}

bool QNEvent::ContainedEvent(EventType type) {
    auto it = eventDic.find(type);
    if (it == eventDic.end()) return false;
    for (int i = 0; i < it->second->size; ++i)
        if ((*it->second)[i]) return true;
    return false;
}

bool QNEvent::ContainedEvent(EventType type, const EventCallBack& callBack) {
    auto it = eventDic.find(type);
    return it != eventDic.end() && Find(*it->second, callBack) >= 0;
}

int QNEvent::GetEventCount() const { return static_cast<int>(eventDic.size()); }

void QNEvent::Dispose() {
    RemoveEvent();
    {
        std::lock_guard g(asyncLock_);
        asynEventWaitList.clear();
        asyncEventParam.clear();
    }
    OnDispose();
}

void QNEvent::OnAddEvent(EventType, const EventCallBack&) {}
void QNEvent::OnRemoveEvent(EventType, const EventCallBack&) {}
void QNEvent::OnDispose() {}

void QNEvent::DispatchEventAsyn(EventType type, EventArgs args) {
    std::lock_guard g(asyncLock_);
    auto it = asyncEventParam.find(type);
    if (it == asyncEventParam.end()) {
        asynEventWaitList.push_back(type);
        asyncEventParam.emplace(type, std::move(args));
    } else {
        it->second = std::move(args);
    }
}

void QNEvent::Update() {
    std::size_t i = 0;
    for (;;) {
        std::optional<EventType> type;
        EventArgs args;
        {
            std::lock_guard g(asyncLock_);
            if (i < asynEventWaitList.size()) {
                const EventType next = asynEventWaitList[i++];
                auto it = asyncEventParam.find(next);
                // None: already dispatched by a drain that a listener's exception cut short.
                if (it == asyncEventParam.end() || !it->second) continue;
                type = next;
                args = std::move(*it->second);
                it->second.reset();  // dispatched in this drain
            } else {
                // Identifiers queued again after their dispatch in this drain wait for the next one,
                // in the order of their first queueing.
                std::vector<EventType> again;
                for (const EventType& t : asynEventWaitList) {
                    auto it = asyncEventParam.find(t);
                    if (it == asyncEventParam.end()) continue;
                    if (it->second) again.push_back(t);
                    else asyncEventParam.erase(it);
                }
                asynEventWaitList.swap(again);
                return;
            }
        }
        DispatchEvent(*type, args);
    }
}

}  // namespace QuarnCore
