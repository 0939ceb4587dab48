// The cell records and cell containers for scripts: the records with their five callbacks, the
// container base with its data operations and bind callbacks, the four containers with their
// layout fields, the enumerations (values from 1) and the factory.
#include "core/lua_conv.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"
#include "ui/lists/cell_utilities.h"
#include "ui/lists/horizontal_container.h"
#include "ui/lists/horizontal_grid_container.h"
#include "ui/lists/vertical_container.h"
#include "ui/lists/vertical_grid_container.h"

using namespace GeneralModule::Cell;
using engine::Vector2;

namespace {

// A template as scripts name it: a scene object, or any of its components (a transform from the
// facade's searches).
engine::GameObject* TemplateOf(engine::Object* o) {
    // A component is tried first and swapped for the scene object it sits on, so a script may pass
    // a transform it found and still name the whole template.
    if (auto* c = dynamic_cast<engine::Component*>(o)) return c->GetGameObject();
    // A dynamic_cast of null gives null, so a null argument, like an object that is neither a
    // component nor a scene object, comes out as null; callers pass that on unchecked.
    return dynamic_cast<engine::GameObject*>(o);
}

}  // namespace

// Cells are bound as shared because the container's list holds them by shared_ptr: a record lives
// on while either a script or a list still refers to it.
QN_LUA_CLASS(BaseCell, BaseCell, "GeneralModule.Cell.BaseCell") {
    // The five hooks are static, so assigning one from a script replaces it for every cell. The
    // properties below have getters only; a script changes a cell through SetData and the other
    // methods.
    b.Shared()
        QN_LUA_STATIC_FIELDS(BaseCell, LuaInit, LuaOnShow, LuaOnVisibleScroll, LuaOnHide, LuaOnDestroy)
        .Property("CellIndex", [](BaseCell& c) { return c.CellIndex; })
        .Property("LuaCell", [](BaseCell& c) { return c.LuaCell; })
        .Property("OwnerContainer", [](BaseCell& c) { return c.OwnerContainer.Get(); })
        .Property("CellGO", [](BaseCell& c) { return c.Instance(); })
        .Property("UID", &BaseCell::UID)
        .Method("SetData", [](BaseCell& c, engine::Object* prefab, std::shared_ptr<BaseCell::LuaBaseCell> luacell,
                              BaseContainer* container) { c.SetData(TemplateOf(prefab), std::move(luacell), container); })
        .Method("SetData", [](BaseCell& c, engine::Object* prefab, std::shared_ptr<BaseCell::LuaBaseCell> luacell,
                              BaseContainer* container, Vector2 size) {
            // Same as the three-argument form, with the size given by the script.
            c.SetData(TemplateOf(prefab), std::move(luacell), container, size);
        })
        QN_LUA_METHODS(BaseCell, SetRect, SetAnchor, GetSize, GetPos, GetAbsPos, UpdateAutoSize, ChangeSize, IsVisible,
            Clear);
}

QN_LUA_CLASS(BaseContainerEScrollDir, BaseContainer::EScrollDir, "GeneralModule.Cell.BaseContainer.EScrollDir") {
    using E = BaseContainer::EScrollDir;
    // Numbering starts at 1, so None is truthy and never equals 0; scripts must compare with the
    // constant.
    b.Const("None", E::None).Const("ScrollLeft", E::ScrollLeft).Const("ScrollRight", E::ScrollRight)
        .Const("ScrollUp", E::ScrollUp).Const("ScrollDown", E::ScrollDown);
}

QN_LUA_CLASS(BaseContainerEDragDirection, BaseContainer::EDragDirection, "GeneralModule.Cell.BaseContainer.EDragDirection") {
    using E = BaseContainer::EDragDirection;
    // These are plain values, not bit flags: Horizontal (2) or-ed with Vertical (3) gives 3, which
    // is Vertical again, while All is 4.
    b.Const("None", E::None).Const("Horizontal", E::Horizontal).Const("Vertical", E::Vertical).Const("All", E::All);
}

// Display, UpdateScrollable and UpdateScrollDir are pure virtual here, so binding them once on the
// base reaches the concrete container's override.
QN_LUA_CLASS(BaseContainer, BaseContainer, "GeneralModule.Cell.BaseContainer") {
    // EventBubbleContainerParent goes through its setter rather than the plain field list, because
    // the setter also takes the parent's scroll view; writing the member alone would leave that
    // out. MaskRect hands out a copy, so editing it in a script does not move the viewport.
    b.Base<engine::Behaviour>()
        QN_LUA_STATIC_FIELDS(BaseContainer, LuaBindLuaCellCall, LuaUnbindLuaCellCall)
        QN_LUA_FIELDS(BaseContainer, IsAllowedScroll, IsAllowedInsideScroll, IsAutoScrollInteruptable,
            CorrectCellPostionSwitch, CorrectVelocityThredHold, CorrectCellTime)
        .Property("EventBubbleContainerParent", [](BaseContainer& c) { return c.EventBubbleContainerParent.Get(); },
                  [](BaseContainer& c, BaseContainer* p) { c.SetEventBubbleContainerParent(p); })
        .Property("ContainerScrollView", &BaseContainer::ContainerScrollView, &BaseContainer::SetContainerScrollView)
        .Property("MaskRect", [](BaseContainer& c) { return c.MaskRect(); })
        .Property("CurrentScrollIndexValue", &BaseContainer::CurrentScrollIndexValue,
                  &BaseContainer::SetCurrentScrollIndexValue)
        .Property("RectContentTrasform", &BaseContainer::RectContentTrasform)
        .Property("CellCount", &BaseContainer::CellCount)
        .Method("SetCellDatas", [](BaseContainer& c, std::optional<BaseContainer::CellList> cells) {
            // The default position of the C++ method is not visible through a binding, hence two
            // overloads. This one starts at the list's start; an absent list leaves the container
            // without one.
            c.SetCellDatas(std::move(cells));
        })
        .Method("SetCellDatas", [](BaseContainer& c, std::optional<BaseContainer::CellList> cells, Vector2 position) {
            // Each axis is clamped to [0, 1], so (1.5, -0.2) is used as (1, 0).
            c.SetCellDatas(std::move(cells), position);
        })
        QN_LUA_METHODS(BaseContainer, ClearCellDatas, AddCellDataWithIndex, AddCellDataToStart, AddCellDataToEnd,
            RemoveCellWithIndex, GetCellWithIndex, GetScrollNormalizedPosition, GetSize, MoveToIndex,
            ForceUpdateDisplay, RefreshDisplay, Display, UpdateScrollable, UpdateScrollDir, BindLuaCell, UnbindLuaCell);
}

QN_LUA_CLASS(HorizontalContainerEHorizontalLayoutDirection, HorizontalContainer::EHorizontalLayoutDirection,
             "GeneralModule.Cell.HorizontalContainer.EHorizontalLayoutDirection") {
    using E = HorizontalContainer::EHorizontalLayoutDirection;
    b.Const("LeftToRight", E::LeftToRight).Const("RightToLeft", E::RightToLeft);
}

QN_LUA_CLASS(VerticalContainerEVerticalLayoutDirection, VerticalContainer::EVerticalLayoutDirection,
             "GeneralModule.Cell.VerticalContainer.EVerticalLayoutDirection") {
    using E = VerticalContainer::EVerticalLayoutDirection;
    b.Const("TopToBottom", E::TopToBottom).Const("BottomToTop", E::BottomToTop);
}

namespace {

// BaseContainer declares none of these three fields, so the member pointers have to be formed from
// the concrete class C.
template <class C>
void LayoutFields(lua::bind::ClassBuilder<C>& b) {
    // Plain member writes: setting one does not lay anything out by itself. A script that changes
    // them under a displayed list calls ForceUpdateDisplay to see the effect.
    b.Field("LayoutDirection", &C::LayoutDirection).Field("BeginOffset", &C::BeginOffset).Field("CellSpace", &C::CellSpace);
}

template <class C>
void GridFields(lua::bind::ClassBuilder<C>& b) {
    // Only mNumCellPerRow can be written by scripts; the other three can just be read.
    b.Field("mNumCellPerRow", &C::mNumCellPerRow)
        QN_LUA_READONLY_FIELDS(C, mTotalNumRow, mTotalNumColume, mTemplateCellSize);
}

}  // namespace

QN_LUA_CLASS(HorizontalContainer, HorizontalContainer, "GeneralModule.Cell.HorizontalContainer") {
    b.template Base<BaseContainer>();
    LayoutFields(b);
}

QN_LUA_CLASS(VerticalContainer, VerticalContainer, "GeneralModule.Cell.VerticalContainer") {
    b.template Base<BaseContainer>();
    LayoutFields(b);
}

QN_LUA_CLASS(HorizontalGridContainer, HorizontalGridContainer, "GeneralModule.Cell.HorizontalGridContainer") {
    // The base is the row container, not BaseContainer, which is how the grid gets the layout
    // fields without registering them again.
    b.template Base<HorizontalContainer>();
    GridFields(b);
}

QN_LUA_CLASS(VerticalGridContainer, VerticalGridContainer, "GeneralModule.Cell.VerticalGridContainer") {
    b.template Base<VerticalContainer>();
    GridFields(b);
}

QN_LUA_CLASS(CellUtilities, CellUtilities, "GeneralModule.Cell.CellUtilities") {
    // The container comes before the Lua cell here, the reverse of SetData's order.
    b.Static().StaticMethod("CreateNormalCell", lua::bind::AcceptsMissing([](engine::Object* prefab, BaseContainer* container,
                                                   std::shared_ptr<BaseCell::LuaBaseCell> luacell, float width, float height) {
        // The prefab is resolved as in SetData, so a component works here too.
        return CellUtilities::CreateNormalCell(TemplateOf(prefab), container, std::move(luacell), width, height);
    }));
}
