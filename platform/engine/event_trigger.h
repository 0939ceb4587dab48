// The UI event trigger: a list of entries, each an event kind and the callbacks it runs when the
// event system delivers that kind of event to the trigger's object.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event_system.h"

namespace engine {

// The event kinds of trigger entries, numbered as scripts and templates give them.
enum class EventTriggerType {
    PointerEnter = 0, PointerExit = 1, PointerDown = 2, PointerUp = 3, PointerClick = 4, Drag = 5,
    Drop = 6, Scroll = 7, UpdateSelected = 8, Select = 9, Deselect = 10, Move = 11,
    InitializePotentialDrag = 12, BeginDrag = 13, EndDrag = 14, Submit = 15, Cancel = 16,
};

class EventTrigger final : public Behaviour,
                           public IPointerEnterHandler, public IPointerExitHandler, public IPointerDownHandler,
                           public IPointerUpHandler, public IPointerClickHandler,
                           public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler,
                           public IEndDragHandler, public IDropHandler, public IScrollHandler,
                           public IUpdateSelectedHandler, public ISelectHandler, public IDeselectHandler,
                           public IMoveHandler, public ISubmitHandler, public ICancelHandler {
public:
    using Callback = std::function<void(BaseEventData& eventData)>;
    struct Entry {
        int eventID = 0;  // an EventTriggerType
        std::vector<Callback> callback;
    };
    // The entry list; a new list replaces the old one for everyone who asks afterwards. Every entry
    // of an event's kind runs, in list order, each callback in order.
    std::shared_ptr<std::vector<Entry>> triggers = std::make_shared<std::vector<Entry>>();

    void OnPointerEnter(PointerEventData& d) override { Run(EventTriggerType::PointerEnter, d); }
    void OnPointerExit(PointerEventData& d) override { Run(EventTriggerType::PointerExit, d); }
    void OnPointerDown(PointerEventData& d) override { Run(EventTriggerType::PointerDown, d); }
    void OnPointerUp(PointerEventData& d) override { Run(EventTriggerType::PointerUp, d); }
    void OnPointerClick(PointerEventData& d) override { Run(EventTriggerType::PointerClick, d); }
    void OnInitializePotentialDrag(PointerEventData& d) override {
        Run(EventTriggerType::InitializePotentialDrag, d);
    }
    void OnBeginDrag(PointerEventData& d) override { Run(EventTriggerType::BeginDrag, d); }
    void OnDrag(PointerEventData& d) override { Run(EventTriggerType::Drag, d); }
    void OnEndDrag(PointerEventData& d) override { Run(EventTriggerType::EndDrag, d); }
    void OnDrop(PointerEventData& d) override { Run(EventTriggerType::Drop, d); }
    void OnScroll(PointerEventData& d) override { Run(EventTriggerType::Scroll, d); }
    void OnUpdateSelected(BaseEventData& d) override { Run(EventTriggerType::UpdateSelected, d); }
    void OnSelect(BaseEventData& d) override { Run(EventTriggerType::Select, d); }
    void OnDeselect(BaseEventData& d) override { Run(EventTriggerType::Deselect, d); }
    void OnMove(AxisEventData& d) override { Run(EventTriggerType::Move, d); }
    void OnSubmit(BaseEventData& d) override { Run(EventTriggerType::Submit, d); }
    void OnCancel(BaseEventData& d) override { Run(EventTriggerType::Cancel, d); }

private:
    void Run(EventTriggerType type, BaseEventData& data) {
        const auto list = triggers;  // a callback may replace the list
        if (!list) return;
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].eventID != static_cast<int>(type)) continue;
            const std::vector<Callback> calls = (*list)[i].callback;
            for (const Callback& c : calls)
                if (c) c(data);
        }
    }
};

}  // namespace engine
