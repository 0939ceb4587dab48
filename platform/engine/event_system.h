// The UI event system: event data, raycasters and their results, the event system object (current
// selection, RaycastAll over every enabled raycaster, the drag threshold, the current input module)
// and the handler interfaces ExecuteEvents delivers to (ui_events.h holds ExecuteEvents and the
// input modules).
//
// RaycastAll sorts the hits of all raycasters, first to last:
//   between two raycasters: the higher event-camera depth (both with a camera), then the higher
//   sortOrderPriority, then the higher renderOrderPriority;
//   then the higher sorting layer, the higher sorting order, the higher depth (same root
//   raycaster only), the smaller distance, and finally the smaller index.
#pragma once

#include <climits>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/value_types.h"

namespace engine {

class BaseInputModule;
class BaseRaycaster;
class EventSystem;
class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the hit object
    BaseRaycaster* module = nullptr;   // the raycaster that hit it
    float distance = 0;
    float index = 0;  // its place in the raycaster's own list
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;
    bool isValid() const { return module != nullptr && gameObject != nullptr; }
    void Clear() { *this = RaycastResult{}; }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}
    virtual ~BaseEventData() = default;
    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    EventSystem* eventSystem() const { return eventSystem_; }
    GameObject* selectedObject() const;
    BaseInputModule* currentInputModule() const;

private:
    EventSystem* eventSystem_;
    bool used_ = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData final : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

class PointerEventData final : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed = 0, Released = 1, PressedAndReleased = 2, NotChanged = 3 };
    using BaseEventData::BaseEventData;

    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press (down handler, or click handler)
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;  // the object under the press, handler or not
    Ref<GameObject> pointerDrag;      // the object that takes the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<GameObject*> hovered;  // the objects entered, outermost last
    bool eligibleForClick = false;
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0;
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
};

// A raycaster: enabled ones take part in EventSystem::RaycastAll, in their enabling order.
class BaseRaycaster : public UIBehaviour {
public:
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    virtual Camera* eventCamera() const = 0;
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The outermost enabled raycaster at or above this one's object.
    BaseRaycaster* rootRaycaster() const;
    static const std::vector<BaseRaycaster*>& GetRaycasters();

protected:
    BaseRaycaster() = default;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override { root_ = nullptr; }
    void OnCanvasHierarchyChanged() override { root_ = nullptr; }

private:
    mutable BaseRaycaster* root_ = nullptr;
};

class EventSystem final : public UIBehaviour {
public:
    static EventSystem* Current();  // the last enabled one, or none
    // The selected UI element (none when nothing is selected or it was destroyed).
    GameObject* currentSelectedGameObject() const;
    // Deselects the old one (IDeselectHandler), selects the new (ISelectHandler); a change asked
    // while a selection is being made is refused with a console error.
    void SetSelectedGameObject(GameObject* go);
    void SetSelectedGameObject(GameObject* go, BaseEventData& data);
    bool alreadySelecting() const { return selecting_; }
    GameObject* firstSelectedGameObject() const { return first_selected_.Get(); }
    void SetFirstSelectedGameObject(GameObject* go) { first_selected_ = Ref<GameObject>(go); }

    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    BaseInputModule* currentInputModule() const;

    // Every enabled raycaster's hits for the pointer, sorted (see the top of this file).
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
    static bool RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);  // lhs first
    // Whether the pointer (-1: the mouse) is over an object with an event handler.
    bool IsPointerOverGameObject(int pointerId = -1) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;  // ticks the modules; the first enabled supported one processes input

private:
    Ref<GameObject> selected_;
    Ref<GameObject> first_selected_;
    Ref<BaseInputModule> module_;
    bool selecting_ = false;
};

namespace detail {
// Sorts by EventSystem::RaycastComparer, stably and without allocating (canvas.cpp).
void SortRaycastResults(std::vector<RaycastResult>& results);
}  // namespace detail

// ---- handler interfaces ----
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
#define QN_UI_HANDLER(Name, Method, Data)                 \
    class Name : public virtual IEventSystemHandler {     \
    public:                                               \
        virtual void Method(Data& eventData) = 0;         \
    };
QN_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
QN_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
QN_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
QN_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
QN_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
QN_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
QN_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
QN_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
QN_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
QN_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
QN_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
QN_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
QN_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
QN_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
QN_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
QN_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
QN_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef QN_UI_HANDLER

}  // namespace engine
