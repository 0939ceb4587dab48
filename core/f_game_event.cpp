/*
 * Delivers events to listeners, either at once or through a queue that UpdateEvent drains later.
 * Permanent and one-shot listeners sit in separate maps of shared lists, so a running walk keeps
 * its list alive even when a listener removes the event type. dispatchDepth_ tells the removal
 * code whether a walk may be in progress; if so, entries are blanked in place and Compact erases
 * them afterwards.
 */
#include "core/f_game_event.h"

#include <stdexcept>

#include "platform/engine/game_object.h"

namespace FrameWork {

namespace {

// Counts nested dispatches; the destructor restores the depth even when a listener throws.
struct DispatchScope {
    explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchScope() { --depth_; }
    int& depth_;
};

}  // namespace

std::recursive_mutex& FGameEvent::Locker() {
    static std::recursive_mutex m_locker;
    return m_locker;
}

void FGameEvent::Awake() {
    isDispose_ = false;
    m_AsyncEventList.clear();
    m_EventDic.clear();
    m_OnceEventDic.clear();
}

void FGameEvent::Start() {}

void FGameEvent::EventHandlerError(std::exception_ptr error) { std::rethrow_exception(error); }

// Blank entries are skipped, so a slot emptied during a dispatch never matches. Returns -1 when
// the handler is absent.
int FGameEvent::Find(const List& list, const EventCallBack& handler) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && list[i] == handler) return static_cast<int>(i);
    return -1;
}

FGameEvent::ListPtr FGameEvent::Get(Map& map, EventType type) {
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

// Erasing would shift the later entries under a walk that goes by index, so during a dispatch the
// slot is only blanked. The caller holds the lock and passes a valid index.
void FGameEvent::EmptyAt(List& list, std::size_t index) {
    if (dispatchDepth_ > 0) {
        list[index] = EventCallBack();
        compactPending_ = true;
    } else {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

void FGameEvent::EmptyAll(List& list) {
    if (dispatchDepth_ > 0) {
        for (auto& h : list) h = EventCallBack();
        compactPending_ = true;
    } else {
        list.clear();
    }
}

// Runs only at depth 0, since it moves entries. Lists that end up empty stay in their map, so
// HasEvent still reports their type.
void FGameEvent::Compact() {
    compactPending_ = false;
    for (Map* map : {&m_EventDic, &m_OnceEventDic})
        for (auto& [type, list] : *map) {
            (void)type;
            std::erase_if(*list, [](const EventCallBack& h) { return !h; });
        }
}

void FGameEvent::AddEvent(EventType type, EventCallBack handler, bool useOnce, bool isFirst) {
    std::lock_guard g(Locker());
    Map& map = useOnce ? m_OnceEventDic : m_EventDic;
    ListPtr& list = map[type];
    if (!list) list = std::make_shared<List>();
    // A handler already in this map's list keeps its old position, even if isFirst differs. The
    // other map is not checked, so one handler can be both permanent and one-shot.
    if (Find(*list, handler) >= 0) return;
    // Walks start at the end: adding A, then B, then C with isFirst gives [B, A, C], which runs C,
    // A, B.
    if (isFirst) list->push_back(std::move(handler));
    else list->insert(list->begin(), std::move(handler));
}

void FGameEvent::RemoveEvent(EventType type, const EventCallBack& handler) {
    std::lock_guard g(Locker());
    for (Map* map : {&m_EventDic, &m_OnceEventDic}) {
        if (ListPtr list = Get(*map, type)) {
            const int at = Find(*list, handler);
            if (at >= 0) EmptyAt(*list, static_cast<std::size_t>(at));
        }
    }
}

void FGameEvent::RemoveEvent(EventType type) {
    std::lock_guard g(Locker());
    for (Map* map : {&m_EventDic, &m_OnceEventDic}) {
        auto it = map->find(type);
        if (it == map->end()) continue;
        // A dispatch still walking the list must not call what was just removed.
        for (auto& h : *it->second) h = EventCallBack();
        map->erase(it);
    }
}

// Queued calls hold their own copies of the handlers, so clearing the maps does not cancel them.
void FGameEvent::ClearEvent() {
    std::lock_guard g(Locker());
    for (Map* map : {&m_EventDic, &m_OnceEventDic}) {
        for (auto& [type, list] : *map) {
            (void)type;
            for (auto& h : *list) h = EventCallBack();
        }
        map->clear();
    }
}

void FGameEvent::DispatchEvent(EventType type, const EventArgs& args) {
    std::lock_guard g(Locker());
    {
        DispatchScope scope(dispatchDepth_);
        // The copied pointer keeps the list alive if a listener erases this type from the map.
        if (const ListPtr list = Get(m_EventDic, type)) {
            for (std::size_t i = list->size(); i-- > 0;) {
                if (i >= list->size()) continue;
                if (!(*list)[i]) {
                    compactPending_ = true;  // empty entries are dropped after the dispatch
                    continue;
                }
                // Called through a copy, because the listener may blank its own slot or add
                // listeners, which can reallocate the vector.
                const EventCallBack call = (*list)[i];
                call(args);
            }
        }
        if (const ListPtr once = Get(m_OnceEventDic, type)) {
            for (std::size_t i = once->size(); i-- > 0;) {
                if (i >= once->size() || !(*once)[i]) continue;
                const EventCallBack call = (*once)[i];
                call(args);
            }
            // Still inside the scope, so the entries are blanked, not erased, and an outer walk
            // over the same list keeps valid indices.
            EmptyAll(*once);
        }
    }
    // A nested dispatch leaves compaction to the outermost one, whose walk still relies on its
    // positions.
    if (dispatchDepth_ == 0 && compactPending_) Compact();
}

void FGameEvent::DispatchAsyncEvent(EventType type, const EventArgs& args) {
    std::lock_guard g(Locker());
    const ListPtr list = Get(m_EventDic, type);
    const ListPtr once = Get(m_OnceEventDic, type);
    if (!list && !once) return;
    // The arguments are copied once and shared, so the caller's array may go away before the
    // drain.
    auto shared = std::make_shared<const EventArgs>(args);
    // Pushed from last to first and popped from the back, so [A, B] is queued as B, A and drained
    // as A, B.
    if (list)
        for (std::size_t i = list->size(); i-- > 0;) m_AsyncEventList.push_back({(*list)[i], shared});
    if (once) {
        for (std::size_t i = once->size(); i-- > 0;) m_AsyncEventList.push_back({(*once)[i], shared});
        // One-shot listeners are used up when queued, not when called, so a second dispatch before
        // the drain does not queue them again.
        EmptyAll(*once);
    }
}

bool FGameEvent::HasEvent(EventType type) {
    std::lock_guard g(Locker());
    return m_EventDic.find(type) != m_EventDic.end();
}

void FGameEvent::UpdateEvent() {
    // With 501 calls waiting, one is left for the next drain. Calls queued by a listener go to the
    // back and are taken next, within the same budget.
    for (int budget = kDrainBudget; budget > 0; --budget) {
        GameEventInfo info;
        {
            // The lock ends with this block, so the listener below runs without it.
            std::lock_guard g(Locker());
            if (m_AsyncEventList.empty()) return;
            info = std::move(m_AsyncEventList.back());
            m_AsyncEventList.pop_back();
        }
        try {
            if (!info.eventHandler) throw std::invalid_argument("FGameEvent: the queued listener is none");
            info.eventHandler(info.args ? *info.args : EventArgs{});
        } catch (...) {
            try {
                // The base handler throws the error again, which the inner catch absorbs so that
                // the remaining calls still run.
                EventHandlerError(std::current_exception());
            } catch (...) {
                // Errors never leave the drain.
            }
        }
    }
}

int FGameEvent::QueuedCount() {
    std::lock_guard g(Locker());
    return static_cast<int>(m_AsyncEventList.size());
}

void FGameEvent::Dispose() {
    {
        std::lock_guard g(Locker());
        isDispose_ = true;
        for (Map* map : {&m_OnceEventDic, &m_EventDic}) {
            for (auto& [type, list] : *map) {
                (void)type;
                // Blanking before the maps are cleared stops a walk that still holds one of these
                // lists from calling its remaining listeners.
                for (auto& h : *list) h = EventCallBack();
            }
            map->clear();
        }
        m_AsyncEventList.clear();
    }
    // Done after the lock is released, so it is not held by this call while the engine tears the
    // object down.
    if (engine::GameObject* go = GetGameObject()) engine::DestroyImmediate(go);
}

}  // namespace FrameWork
