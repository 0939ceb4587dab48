// Event delivery: ExecuteEvents (handlers of one object, or the first handler up the hierarchy)
// and the input modules that turn the frame's input into pointer, scroll and navigation events.
//
// StandaloneInputModule, each frame (from EventSystem::Update): the update event to the selected
// object; navigation (arrow keys: a move; Return: submit; Escape: cancel) to the selected object;
// then every touch in index order, else the mouse's wheel. For one touch:
//   press:   enter (exit/enter down the hover chain), down (or else the click handler takes the
//            press), initialize-potential-drag on the drag handler;
//   release: up on the pressed object, click when the pointer is released over the object that
//            took the press and it is still eligible, drop on the handler under the pointer while
//            dragging, end-drag, then exit from everything hovered;
//   else:    exit/enter as the pointer moves, begin-drag once the pointer moved past the event
//            system's drag threshold from the press position, then (while dragging) up on the
//            pressed object if the drag went to another one, and drag.
#pragma once

#include <map>
#include <vector>

#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"

namespace engine {

namespace ExecuteEvents {

namespace detail {
bool ShouldSend(Component* c);
void LogHandlerFailure(const std::exception& e);
}  // namespace detail

// Calls `fn` on every enabled handler H of `target` (in component order); true when there was one.
template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
    if (!target || target->IsDestroyed()) return false;
    H* inline_list[8];
    std::vector<H*> more;
    int n = 0;
    for (int i = 0; i < target->ComponentCount(); ++i) {
        Component* c = target->ComponentAt(i);
        if (auto* h = dynamic_cast<H*>(c); h && detail::ShouldSend(c)) {
            if (n < 8) inline_list[n++] = h;
            else more.push_back(h);
        }
    }
    const int total = n + static_cast<int>(more.size());
    for (int i = 0; i < total; ++i) {
        H* h = i < 8 ? inline_list[i] : more[static_cast<std::size_t>(i - 8)];
        try {
            if (i > 0 && dynamic_cast<Component*>(h)->IsDestroyed()) continue;
            (h->*fn)(data);
        } catch (const std::exception& e) {
            detail::LogHandlerFailure(e);
        }
    }
    return total > 0;
}

template <class H>
bool CanHandleEvent(GameObject* go) {
    if (!go) return false;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        Component* c = go->ComponentAt(i);
        if (dynamic_cast<H*>(c) && detail::ShouldSend(c)) return true;
    }
    return false;
}

// The first object from `root` up to the top that has an enabled handler H; none when none.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* go = root; go; go = engine::detail::ParentObject(go))
        if (CanHandleEvent<H>(go)) return go;
    return nullptr;
}

// Executes on the first object up from `root` that handles H; returns it (none when none).
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
    GameObject* go = GetEventHandler<H>(root);
    if (go) Execute<H>(go, data, fn);
    return go;
}

}  // namespace ExecuteEvents

class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return IsActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // Exit from what the pointer leaves and enter into what it reaches, along the hover chain.
    void HandlePointerExitAndEnter(PointerEventData& currentPointerData, GameObject* newEnterTarget);

protected:
    BaseInputModule() = default;
    EventSystem* eventSystem() const;
    std::vector<RaycastResult> m_RaycastResultCache;
};

class PointerInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    PointerInputModule() = default;
    PointerInputModule(const PointerInputModule& o) : BaseInputModule(o) {}  // a clone starts with no pointers
    // The data of a pointer id; null when none (and not made).
    PointerEventData* GetPointerData(int id, bool create, bool& created);
    PointerEventData* FindPointerData(int id) const;
    int PointerCount() const { return static_cast<int>(pointers_.size()); }

protected:
    PointerEventData* GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void RemovePointerData(int id);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

private:
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
};

class StandaloneInputModule final : public PointerInputModule {
public:
    void Process() override;
    float inputActionsPerSecond = 10;

private:
    void ProcessTouchPress(PointerEventData& data, bool pressed, bool released);
    void ProcessTouchEvents();
    void ProcessMouseWheel();
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
};

// Kept for scenes that name it; it processes nothing (StandaloneInputModule takes touches).
class TouchInputModule final : public Behaviour {};

// Scripted pointers for tests and tools: each call queues input frames (Input::Play) that the
// frames then play, one a frame.
//   input.Press(p); input.MoveTo(q, frames); input.Release();
// A press is one frame (the touch begins at p); MoveTo spreads the way to q over `frames` frames
// (at least one), ending at q; Release is one frame (the touch ends where it is). Several fingers
// move together when pressed with different ids; frames of one call hold every finger held.
class ScriptedInput {
public:
    void Press(Vector2 p, int finger = 0);
    void MoveTo(Vector2 q, int frames = 1, int finger = 0);
    void Hold(int frames = 1);  // frames in which every held finger stays where it is
    void Release(int finger = 0);
    // One frame in which the finger moves to `q` and lifts (a flick's last movement).
    void ReleaseAt(Vector2 q, int finger = 0);
    void Scroll(Vector2 mousePosition, Vector2 delta);  // one frame of the wheel
    // One frame with `key` going down (with the modifiers going down in the same frame) and one
    // with all of them going up.
    void Key(KeyCode key, std::vector<KeyCode> modifiers = {});
    int HeldCount() const { return static_cast<int>(held_.size()); }

private:
    struct Finger {
        int id;
        Vector2 at;
    };
    InputFrame Frame(int movedFinger, TouchPhase movedPhase) const;
    std::vector<Finger> held_;
};

}  // namespace engine
