/*
 * Turns pointer events on one item into either scrolling or an item drag. OnPointerDown records
 * the press, Update runs the hold test, and isDragItem then decides whether OnDrag reports to Lua
 * through OnItemDrag or forwards the event with HandOn. Start looks up the view table and the Lua
 * functions that those reports call. On pointer up FindTarget picks the item dropped on; indices
 * sent to Lua are 1-based.
 */
#include "ui/scroll/item_on_drag.h"

#include <lua.hpp>

#include <charconv>

#include "core/failures.h"
#include "launch/lua/lua_behaviour.h"
#include "launch/lua/lua_manager.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"

using namespace engine;

namespace {

Vector3 At(Vector2 p) { return {p.x, p.y, 0}; }

// t[key] = v for a value the binding copies (a vector).
template <class T>
void SetValue(const lua::LuaTable& t, const char* key, const T& v) {
    if (!t.Push()) return;
    lua_State* L = t.State();
    lua::bind::Conv<T>::Push(L, v);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

// A strict decimal integer (an optional sign, then digits only).
int ParseIndexName(const std::string& name) {
    int v = 0;
    const char* b = name.data();
    const char* e = b + name.size();
    if (b != e && *b == '+') ++b;
    auto [p, ec] = std::from_chars(b, e, v);
    // std::from_chars takes a minus but no plus, hence the skip above. The p != e test rejects
    // trailing text: "12" gives 12, while "12a" stops at the a and throws, as do an empty name and
    // a number too large for int.
    if (b == e || ec != std::errc() || p != e)
        throw core::FormatException("The input string '" + name + "' was not in a correct format.");
    return v;
}

// A new table of the Lua host; an invalid one without the host.
lua::LuaTable NewTable() {
    LuaManager* host = LuaManager::Instance();
    return host ? host->CreateNewTable() : lua::LuaTable();
}

}  // namespace

void ItemOnDrag::Start() {
    Ctrls.clear();
    if (Transform* root = CtrlRoot.Get()) {
        Transform* own = GetTransform()->Parent();
        for (int i = 0; i < root->ChildCount(); ++i) {
            Transform* c = root->GetChild(i);
            // A Point item leaves its own slot out, so in precise mode a drop back on that slot
            // finds no target there.
            if (FromFlag == DargFromType::Point && c == own) continue;
            Ctrls.emplace_back(c->GetGameObject()->GetComponent<RectTransform>());
        }
    }
    RectSelf = Ref<RectTransform>(GetComponent<RectTransform>());
    if (!UIRoot) {
        Console::LogError("UIRoot == null");
        return;
    }
    if (LuaBehaviour* lb = LuaBehaviour::GetLuaBehaviour(UIRoot->GetGameObject()); lb && lb->lua_component)
        ViewLuaTable = lb->lua_component->GetViewTableByName(UIRoot->Name());
    if (!ViewLuaTable) {
        Console::LogError("ViewLuaTable == null");
        return;
    }
    // A name without its function is logged once here; the other functions are still fetched and
    // the reports without a function are skipped.
    auto fetch = [this](const std::string& name, lua::LuaFunction& fn, const char* missing) {
        if (name.empty()) return;
        lua::LuaValue v = ViewLuaTable.Get(name);
        if (const lua::LuaFunction* f = v.AsFunction()) fn = *f;
        else Console::LogError(missing);
    };
    fetch(DragFuncName, OnDragLuaFunc, "OnDragLuaFunc == null");
    fetch(EndDragFuncName, OnEndDragLuaFunc, "OnEndDragLuaFunc == null");
    fetch(ScrollBeginDragFuncName, OnScrollBeginDrag, "OnScrollDragLuaFunc == null");
}

void ItemOnDrag::Update() {
    if (!mIsDown) return;
    mCurTime += Time::DeltaTime();
    if (mCurTime < mTotalTime) return;
    mCurTime = 0;
    // The distance is checked only when the timer runs out. With the defaults, a pointer 3 pixels
    // away at 0.5 s fails, but mIsDown stays set and the test repeats about 0.5 s later, passing
    // if the pointer is back within 0.5 pixels.
    if (Vector3::Distance(mPrevPos, mCurPos) <= mBorderDis) {
        mIsDown = false;
        isDragItem = true;
        OnItemDrag();
    }
}

void ItemOnDrag::OnPointerDown(PointerEventData& eventData) {
    isDragItem = false;
    mPrevPos = mCurPos = At(eventData.position);
    mIsDown = true;
    mCurTime = 0;  // every press waits the whole hold time
    // Kept for OnItemDrag, which Update can call without any event data to take a camera from.
    if (!UIEventCamera) UIEventCamera = Ref<Camera>(eventData.pressEventCamera());
    // Offset keeps the item from jumping to the pointer: pressed at world x 100 with the item at
    // 130 it is 30, so a pointer at 150 later reports 180.
    if (IsPrecision && RectSelf) {
        Vector3 point;
        if (RectTransformUtility::ScreenPointToWorldPointInRectangle(RectSelf.Get(), eventData.position,
                                                                     eventData.pressEventCamera(), point))
            Offset = GetTransform()->Position() - point;
    }
}

// A ScrollRect implements H by its type, while mDepthScroll is a plain Behaviour and needs the
// cast; one that lacks the handler is skipped.
template <class H>
void ItemOnDrag::HandOn(PointerEventData& eventData, void (H::*fn)(PointerEventData&)) {
    if (ScrollRect* s = mScrollRect.Get()) (s->*fn)(eventData);
    if (Behaviour* d = mDepthScroll.Get())
        if (H* h = dynamic_cast<H*>(d)) (h->*fn)(eventData);
}

void ItemOnDrag::OnDrag(PointerEventData& eventData) {
    mCurPos = At(eventData.position);
    if (isDragItem) OnItemDrag();
    else HandOn<IDragHandler>(eventData, &IDragHandler::OnDrag);
}

void ItemOnDrag::OnBeginDrag(PointerEventData& eventData) {
    // Begin and end are forwarded even during an item drag, so the scroll views get both; only the
    // moves between are held back.
    HandOn<IBeginDragHandler>(eventData, &IBeginDragHandler::OnBeginDrag);
    if (OnScrollBeginDrag) OnScrollBeginDrag.Call({ViewLuaTable});
}

void ItemOnDrag::OnEndDrag(PointerEventData& eventData) {
    isDragItem = false;
    HandOn<IEndDragHandler>(eventData, &IEndDragHandler::OnEndDrag);
}

void ItemOnDrag::OnPointerUp(PointerEventData& eventData) {
    // Must precede the resets, because a cleared isDragItem makes it return without reporting the
    // drop.
    OnItemEndDrag(eventData);
    mPrevPos = mCurPos = Vector3{};
    mIsDown = false;
    isDragItem = false;
}

bool ItemOnDrag::ItemWorldPosition(Vector2 screen, Vector3& world) const {
    if (!RectSelf) return false;
    Vector3 point;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(RectSelf.Get(), screen, UIEventCamera.Get(), point))
        return false;
    world = point + Offset;
    return true;
}

int ItemOnDrag::ParentSiblingIndex() const {
    Transform* p = GetTransform()->Parent();
    return p ? p->GetSiblingIndex() : 0;
}

void ItemOnDrag::OnItemDrag() {
    lua::LuaTable t = NewTable();
    if (!t) return;
    if (FromFlag == DargFromType::Point) {
        t.Set("Index", lua::LuaValue(ParentSiblingIndex() + 1));
    } else if (Transform* p = GetTransform()->Parent()) {
        // The parent's name is read as a 0-based index: "4" reports Index 5, and a name that is no
        // integer throws.
        if (mScrollRect) t.Set("Index", lua::LuaValue(ParseIndexName(p->Name()) + 1));
        // With both scroll views set, a depth index of 0 or more replaces the one from the name;
        // -1 leaves it.
        if (mDepthScroll && GetDepthCellIndex) {
            const int i = GetDepthCellIndex(p->GetGameObject());
            if (i >= 0) t.Set("Index", lua::LuaValue(i + 1));
        }
    }
    if (IsPrecision) {
        Vector3 world;
        if (ItemWorldPosition({mCurPos.x, mCurPos.y}, world)) SetValue(t, "Position", world);
    } else {
        SetValue(t, "Position", mCurPos);
    }
    t.Set("From", lua::LuaValue(FromName(FromFlag)));
    if (OnDragLuaFunc) OnDragLuaFunc.Call({ViewLuaTable, t});
}

ItemOnDrag* ItemOnDrag::FindTarget(PointerEventData& eventData) const {
    if (IsPrecision) {
        Vector3 world;
        if (!ItemWorldPosition(eventData.position, world)) return nullptr;
        // The slots are tested against the item's offset position, not the pointer itself; the
        // first slot that contains it decides, even when it holds no item.
        const Vector2 screen = RectTransformUtility::WorldToScreenPoint(UIEventCamera.Get(), world);
        for (const auto& slot : Ctrls) {
            RectTransform* r = slot.Get();
            if (r && RectTransformUtility::RectangleContainsScreenPoint(r, screen, UIEventCamera.Get()))
                return r->GetGameObject()->GetComponentInChildren<ItemOnDrag>(true);
        }
        return nullptr;
    }
    EventSystem* es = EventSystem::Current();
    if (!es) return nullptr;
    std::vector<RaycastResult> hits;
    es->RaycastAll(eventData, hits);
    ItemOnDrag* target = nullptr;
    // There is no break, so the last hit that belongs to another item wins: hits on this item, A
    // and B in that order give B.
    for (const RaycastResult& h : hits) {
        if (!h.gameObject) continue;
        ItemOnDrag* d = h.gameObject->GetComponentInParent<ItemOnDrag>(true);
        if (d && d != this) target = d;
    }
    return target;
}

void ItemOnDrag::OnItemEndDrag(PointerEventData& eventData) {
    if (!isDragItem) return;
    ItemOnDrag* target = FindTarget(eventData);
    lua::LuaTable t = NewTable();
    if (!t) return;
    // Without a target the table goes out empty, so the script still learns that the drag ended.
    // Otherwise sibling order counts: from slot 2 to slot 0 reports FromIndex 3 and ToIndex 1.
    if (target) {
        t.Set("FromIndex", lua::LuaValue(ParentSiblingIndex() + 1));
        t.Set("ToIndex", lua::LuaValue(target->ParentSiblingIndex() + 1));
        t.Set("From", lua::LuaValue(FromName(FromFlag)));
        t.Set("To", lua::LuaValue(FromName(target->FromFlag)));
    }
    if (OnEndDragLuaFunc) OnEndDragLuaFunc.Call({ViewLuaTable, t});
}
