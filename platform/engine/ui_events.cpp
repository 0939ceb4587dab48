/*
 * Turns the input of a frame into pointer, scroll and navigation events, and scripts such input
 * for tests. Process serves the selected object first and then either the touches or the mouse.
 * Each pointer has a PointerEventData, kept by id between frames, which carries its press, drag
 * and hover state from one step to the next. A touch is raycast first, then pressed or released,
 * and only a touch that goes on is moved and dragged; its data is dropped on release.
 * ScriptedInput works from the other end: it tracks the held fingers and queues whole frames
 * through Input::Play.
 */
#include "platform/engine/ui_events.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

namespace engine {

// Decides whether a component may receive an event. Behaviours must be active and enabled; a
// component of another kind only has to be alive.
bool ExecuteEvents::detail::ShouldSend(Component* c) {
    if (c->IsDestroyed()) return false;
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->IsActiveAndEnabled();
    return true;
}

// Execute catches a handler's exception and passes it here, so the object's remaining handlers
// still get the event.
void ExecuteEvents::detail::LogHandlerFailure(const std::exception& e) { Console::LogError(e.what()); }

// ---- BaseInputModule ----

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

// Takes the first candidate that has an object, so the order of the list decides which hit wins.
// Without one it returns an empty result, whose null object callers read as nothing under the
// pointer.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const RaycastResult& r : candidates)
        if (r.gameObject) return r;
    return {};
}

namespace {
bool IsAncestorOrSelf(GameObject* ancestor, GameObject* go) {
    for (GameObject* g = go; g; g = detail::ParentObject(g))
        if (g == ancestor) return true;
    return false;
}
}  // namespace

// Moves the hover state from the old target to the new one, sending events only for the part of
// the hierarchy that differs. Going from Canvas/A/X to Canvas/A/Y exits X and enters Y, while A
// and Canvas stay hovered and hear nothing.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    if (!newEnterTarget || !data.pointerEnter.Get()) {
        // Leaving everything: exit from every hovered object, innermost first.
        for (std::size_t i = 0; i < data.hovered.size(); ++i) {
            GameObject* h = data.hovered[i];
            ExecuteEvents::Execute<IPointerExitHandler>(h, data, &IPointerExitHandler::OnPointerExit);
        }
        data.hovered.clear();
        if (!newEnterTarget) {
            data.pointerEnter.Reset();
            return;
        }
    }
    // A pointer that stays on its target sends no events, which is the usual case from frame to
    // frame.
    if (data.pointerEnter.Get() == newEnterTarget && newEnterTarget) return;
    // The nearest common ancestor of the old and the new target.
    GameObject* common = nullptr;
    if (GameObject* old = data.pointerEnter.Get()) {
        // Climbs from the new target until it meets the old one or one of its ancestors. If the
        // new target is a child of the old, the old one is the common object and nothing is
        // exited. In separate trees common stays null, and both chains run to their roots.
        for (GameObject* g = newEnterTarget; g; g = detail::ParentObject(g))
            if (IsAncestorOrSelf(g, old)) {
                common = g;
                break;
            }
        for (GameObject* g = old; g && g != common; g = detail::ParentObject(g)) {
            ExecuteEvents::Execute<IPointerExitHandler>(g, data, &IPointerExitHandler::OnPointerExit);
            data.hovered.erase(std::remove(data.hovered.begin(), data.hovered.end(), g), data.hovered.end());
        }
    }
    data.pointerEnter = Ref<GameObject>(newEnterTarget);
    // Enter from the new target up to (not including) the common ancestor, innermost first.
    for (GameObject* g = newEnterTarget; g && g != common; g = detail::ParentObject(g)) {
        ExecuteEvents::Execute<IPointerEnterHandler>(g, data, &IPointerEnterHandler::OnPointerEnter);
        data.hovered.push_back(g);
    }
}

// ---- PointerInputModule ----

PointerEventData* PointerInputModule::FindPointerData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.get();
}

// Finds or makes the data of a pointer. The map owns it through a unique_ptr, so the returned
// pointer stays valid while other ids come and go, until RemovePointerData is called for this id.
// created is true only when this call made the data.
PointerEventData* PointerInputModule::GetPointerData(int id, bool create, bool& created) {
    created = false;
    if (PointerEventData* d = FindPointerData(id)) return d;
    if (!create) return nullptr;
    auto d = std::make_unique<PointerEventData>(eventSystem());
    d->pointerId = id;
    created = true;
    return (pointers_[id] = std::move(d)).get();
}

void PointerInputModule::RemovePointerData(int id) { pointers_.erase(id); }

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
    bool created = false;
    PointerEventData* d = GetPointerData(touch.fingerId, true, created);
    d->Reset();
    // A finger seen for the first time counts as pressed whatever its phase, so a touch whose
    // beginning was not seen still gets a press.
    pressed = created || touch.phase == TouchPhase::Began;
    released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
    if (created) d->position = touch.position;
    // Must run before the position is overwritten, as it is the difference from the last frame:
    // from (10, 10) to (14, 13) gives (4, 3). A press has no movement.
    d->delta = pressed ? Vector2{} : touch.position - d->position;
    d->position = touch.position;
    d->button = PointerEventData::InputButton::Left;
    if (EventSystem* es = eventSystem()) {
        // A cancelled touch is over nothing, so its release finds no object to click or drop on.
        if (touch.phase == TouchPhase::Canceled) d->pointerCurrentRaycast.Clear();
        else {
            es->RaycastAll(*d, m_RaycastResultCache);
            d->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
            m_RaycastResultCache.clear();
        }
    }
    return d;
}

void PointerInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject);
}

// Compares squared lengths, which avoids a square root, and the limit itself counts: with a
// threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
bool PointerInputModule::ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
    if (!useDragThreshold) return true;
    return (pressPos - currentPos).SqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    // A pointer that rests sends no drag events, even in the middle of a drag.
    if (!data.IsPointerMoving() || !drag) return;
    EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    // The distance is measured from the press position and not from the last frame, so slow
    // movements add up. The frame that begins the drag also sends the first OnDrag below.
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag taken by another object, such as a scroll area around a button, ends the button's
    // press, and the later release does not click it. When one object takes both, the press stands
    // and a release over it can still click.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data, &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

// Clears the selection when the pressed object's select handler is not the selected object; it
// does not select the new one. Pressing a child of the selected object keeps the selection if the
// search up from the child reaches that object first.
void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& data) {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    if (handler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, data);
}

// ---- StandaloneInputModule ----

void StandaloneInputModule::Process() {
    // An update handler that uses the event holds back the move event of this frame, but not
    // submit or cancel.
    const bool usedEvent = SendUpdateEventToSelectedObject();
    if (eventSystem() && eventSystem()->sendNavigationEvents) {
        if (!usedEvent) SendMoveEventToSelectedObject();
        SendSubmitEventToSelectedObject();
    }
    // Touches come before the mouse: in a frame with a touch, the mouse is not processed.
    if (Input::TouchCount() > 0) ProcessTouchEvents();
    else if (Input::MousePresent()) ProcessMouseWheel();
}

void StandaloneInputModule::ProcessTouchEvents() {
    const int n = Input::TouchCount();
    for (int i = 0; i < n; ++i) {
        const Touch touch = Input::GetTouch(i);
        bool pressed = false, released = false;
        PointerEventData* d = GetTouchPointerEventData(touch, pressed, released);
        // The id is copied before any handler runs, for the removal below.
        const int id = d->pointerId;
        // A touch that both begins and ends in this frame gets its whole press and release in this
        // one call.
        ProcessTouchPress(*d, pressed, released);
        if (!released) {
            ProcessMove(*d);
            ProcessDrag(*d);
        } else {
            // Dropping the data makes the next touch with this finger id count as newly created,
            // and so as a press.
            RemovePointerData(id);
        }
    }
}

void StandaloneInputModule::ProcessTouchPress(PointerEventData& d, bool pressed, bool released) {
    GameObject* currentOverGo = d.pointerCurrentRaycast.gameObject;
    if (pressed) {
        d.eligibleForClick = true;
        d.delta = {};
        d.dragging = false;
        d.useDragThreshold = true;
        d.pressPosition = d.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOverGo, d);
        // The enter events go out before the down event, so a handler is hovered by the time it is
        // pressed.
        if (d.pointerEnter.Get() != currentOverGo) {
            HandlePointerExitAndEnter(d, currentOverGo);
            d.pointerEnter = Ref<GameObject>(currentOverGo);
        }
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(currentOverGo, d, &IPointerDownHandler::OnPointerDown);
        // Without a down handler the nearest click handler takes the press, so an object that
        // handles only clicks can still be clicked on release.
        if (!newPressed) newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        const float time = Time::UnscaledTime();
        if (newPressed && newPressed == d.lastPress.Get()) {
            if (time - d.clickTime < 0.3f) ++d.clickCount;
            else d.clickCount = 1;
        } else {
            d.clickCount = 1;
        }
        d.clickTime = time;
        d.pointerPress = Ref<GameObject>(newPressed);
        d.rawPointerPress = Ref<GameObject>(currentOverGo);
        // The drag handler is looked up separately and may be a parent of the pressed object. It
        // is only remembered here; ProcessDrag decides when the drag starts.
        d.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo));
        if (GameObject* drag = d.pointerDrag.Get())
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(d.pointerPress.Get(), d, &IPointerUpHandler::OnPointerUp);
        GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
        // The handler is searched again from the object now under the pointer, so a finger that
        // slid from one button to another clicks neither.
        if (d.pointerPress.Get() && d.pointerPress.Get() == upHandler && d.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(d.pointerPress.Get(), d, &IPointerClickHandler::OnPointerClick);
        // The drop comes before the drag state is cleared, so an OnDrop handler can still read
        // pointerDrag from the data.
        if (d.pointerDrag.Get() && d.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(currentOverGo, d, &IDropHandler::OnDrop);
        d.eligibleForClick = false;
        d.lastPress = d.pointerPress;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
        if (d.pointerDrag.Get() && d.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(d.pointerDrag.Get(), d, &IEndDragHandler::OnEndDrag);
        d.dragging = false;
        d.pointerDrag.Reset();
        // A null target exits everything still hovered, since a lifted finger hovers over nothing.
        HandlePointerExitAndEnter(d, nullptr);
        d.pointerEnter.Reset();
    }
}

// Drives hovering and the wheel for the mouse; it sends no press or click. Unlike a touch's data,
// the mouse's is not removed here, so the next call can work out the movement from the last
// position.
void StandaloneInputModule::ProcessMouseWheel() {
    bool created = false;
    PointerEventData* d = GetPointerData(kMouseLeftId, true, created);
    d->Reset();
    const Vector2 pos = Input::MousePosition();
    d->delta = created ? Vector2{} : pos - d->position;
    d->position = pos;
    d->scrollDelta = Input::MouseScrollDelta();
    if (EventSystem* es = eventSystem()) {
        es->RaycastAll(*d, m_RaycastResultCache);
        d->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
        m_RaycastResultCache.clear();
    }
    ProcessMove(*d);
    // The scroll event climbs from the object under the pointer, so a scroll area receives it when
    // the pointer is over one of its children.
    if (d->IsScrolling())
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(d->pointerCurrentRaycast.gameObject, *d, &IScrollHandler::OnScroll);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    BaseEventData data(es);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data, &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

// Sends at most one move a frame. With several arrows going down together the first match wins, in
// the order left, right, up, down.
bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    AxisEventData data(es);
    if (Input::GetKeyDown(KeyCode::LeftArrow)) data.moveVector = {-1, 0}, data.moveDir = MoveDirection::Left;
    else if (Input::GetKeyDown(KeyCode::RightArrow)) data.moveVector = {1, 0}, data.moveDir = MoveDirection::Right;
    else if (Input::GetKeyDown(KeyCode::UpArrow)) data.moveVector = {0, 1}, data.moveDir = MoveDirection::Up;
    else if (Input::GetKeyDown(KeyCode::DownArrow)) data.moveVector = {0, -1}, data.moveDir = MoveDirection::Down;
    else return false;
    ExecuteEvents::Execute<IMoveHandler>(sel, data, &IMoveHandler::OnMove);
    return data.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
    if (!sel) return false;
    BaseEventData data(es);
    // The two keys are tested separately, so if both go down in one frame, submit is sent first
    // and cancel follows with the same data.
    if (Input::GetKeyDown(KeyCode::Return)) ExecuteEvents::Execute<ISubmitHandler>(sel, data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape)) ExecuteEvents::Execute<ICancelHandler>(sel, data, &ICancelHandler::OnCancel);
    return data.used();
}

// ---- ScriptedInput ----

InputFrame ScriptedInput::Frame(int movedFinger, TouchPhase movedPhase) const {
    InputFrame f;
    for (const Finger& h : held_)
        f.touches.push_back(Touch{h.id, h.at, h.id == movedFinger ? movedPhase : TouchPhase::Stationary});
    return f;
}

void ScriptedInput::Press(Vector2 p, int finger) {
    for (const Finger& h : held_)
        if (h.id == finger) {
            Console::LogError("ScriptedInput: finger " + std::to_string(finger) + " is already down");
            return;
        }
    // The finger is added before the frame is built, as Frame lists only held fingers.
    held_.push_back({finger, p});
    Input::Play(Frame(finger, TouchPhase::Began));
}

void ScriptedInput::MoveTo(Vector2 q, int frames, int finger) {
    auto it = std::find_if(held_.begin(), held_.end(), [finger](const Finger& h) { return h.id == finger; });
    if (it == held_.end()) {
        Console::LogError("ScriptedInput: finger " + std::to_string(finger) + " is not down");
        return;
    }
    frames = std::max(frames, 1);
    // The start is copied because the loop overwrites the finger's position, which Frame reads.
    const Vector2 from = it->at;
    std::vector<InputFrame> out;
    for (int i = 1; i <= frames; ++i) {
        // From (0, 0) to (10, 0) in 4 frames gives x = 2.5, 5, 7.5 and 10. The last frame takes q
        // itself, so no rounding error is left in the end position.
        it->at = i == frames ? q : from + (q - from) * (static_cast<float>(i) / static_cast<float>(frames));
        out.push_back(Frame(finger, TouchPhase::Moved));
    }
    Input::Play(std::move(out));
}

void ScriptedInput::Hold(int frames) {
    for (int i = 0; i < std::max(frames, 1); ++i) Input::Play(Frame(-9999, TouchPhase::Stationary));
}

void ScriptedInput::Release(int finger) {
    auto it = std::find_if(held_.begin(), held_.end(), [finger](const Finger& h) { return h.id == finger; });
    if (it == held_.end()) {
        Console::LogError("ScriptedInput: finger " + std::to_string(finger) + " is not down");
        return;
    }
    // The frame must be built before the finger is erased, or the ending touch would be missing
    // from it.
    Input::Play(Frame(finger, TouchPhase::Ended));
    held_.erase(it);
}

void ScriptedInput::ReleaseAt(Vector2 q, int finger) {
    auto it = std::find_if(held_.begin(), held_.end(), [finger](const Finger& h) { return h.id == finger; });
    if (it == held_.end()) {
        Console::LogError("ScriptedInput: finger " + std::to_string(finger) + " is not down");
        return;
    }
    // Moving the finger first puts the ending touch at q. The module computes a delta for that
    // frame, but a released touch does not go through ProcessDrag, so the last movement brings no
    // OnDrag.
    it->at = q;
    Input::Play(Frame(finger, TouchPhase::Ended));
    held_.erase(it);
}

void ScriptedInput::Scroll(Vector2 mousePosition, Vector2 delta) {
    // Held fingers are part of this frame too, and StandaloneInputModule then handles the touches
    // and not the wheel.
    InputFrame f = Frame(-9999, TouchPhase::Stationary);
    f.mousePresent = true;
    f.mousePosition = mousePosition;
    f.mouseScrollDelta = delta;
    Input::Play(std::move(f));
}

void ScriptedInput::Key(KeyCode key, std::vector<KeyCode> modifiers) {
    InputFrame down = Frame(-9999, TouchPhase::Stationary);
    down.down = modifiers;
    down.down.push_back(key);
    InputFrame up = Frame(-9999, TouchPhase::Stationary);
    // Copies the finished list, modifiers first and the key last, so that whatever went down also
    // comes up. It must happen before down is moved away.
    up.up = down.down;
    Input::Play(std::vector<InputFrame>{std::move(down), std::move(up)});
}

}  // namespace engine
