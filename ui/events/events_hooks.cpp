// The event classes join the framework's lists that the Lua host installs.
#include "graphics/scene/world_touch.h"
#include "launch/lua_bindings.h"
#include "ui/events/event_trigger_listener.h"
#include "ui/events/lua_bindings.h"

namespace {

// The constant exists for its initialiser, which runs at static initialisation and only puts the
// function on the list; the binding itself happens when the list is used.
[[maybe_unused]] const bool registered = [] {
    AddFrameworkLuaList(&RegisterUiEventsLua);
    return true;
}();

// The world touch pad's children take their pointer events from listeners.
[[maybe_unused]] const bool worldTouchListeners = [] {
    WorldTouch::Hooks& hooks = WorldTouch::ListenerHooks();
    hooks.attach = [](engine::GameObject* go, WorldTouch* pad) {
        EventTriggerListener* listener = EventTriggerListener::Get(go);
        if (!listener || !pad) return;
        // The handlers stay in the slots after this call, so they hold a Ref and test it: a pad
        // destroyed before its child is skipped instead of being called.
        const engine::Ref<WorldTouch> ref(pad);
        listener->onClick = [ref](engine::GameObject*, engine::PointerEventData* e) {
            if (ref && e) ref->OnClick(*e);
        };
        listener->onDragBegin = [ref](engine::GameObject*, engine::PointerEventData* e) {
            if (ref && e) ref->OnBeginDrag(*e);
        };
        listener->onDrag = [ref](engine::GameObject*, engine::PointerEventData* e) {
            if (ref && e) ref->OnDrag(*e);
        };
        // Ending a drag needs no event data, so unlike the other three it goes through with null
        // as well.
        listener->onDragEnd = [ref](engine::GameObject*, engine::PointerEventData*) {
            if (ref) ref->EndDrag();
        };
    };
    // Get adds a missing listener, so even a call with false leaves the object with one, disabled.
    hooks.enable = [](engine::GameObject* go, bool enable) {
        if (EventTriggerListener* listener = EventTriggerListener::Get(go)) listener->SetEnabled(enable);
    };
    return true;
}();

}  // namespace
