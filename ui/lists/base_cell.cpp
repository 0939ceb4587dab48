#include "ui/lists/base_cell.h"

#include "platform/engine/ui.h"
#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

void BaseCell::SetData(engine::GameObject* cellprefab, std::shared_ptr<LuaBaseCell> luacell, BaseContainer* container,
                       engine::Vector2 size) {
    CellPrefab = engine::Ref<engine::GameObject>(cellprefab);
    Container = engine::Ref<BaseContainer>(container);
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->SetSizeDelta(size);
    LuaCell = std::move(luacell);
    if (LuaCell) LuaCell->SetCSBaseCell(this);
}

int BaseCell::UID() const { return LuaCell ? LuaCell->UID() : 0; }

void BaseCell::Init() {
    if (!LuaInit.IsNone()) LuaInit(UID());
}

void BaseCell::OnShow() {
    if (!LuaOnShow.IsNone()) LuaOnShow(UID());
}

void BaseCell::OnHide() {
    if (!LuaOnHide.IsNone()) LuaOnHide(UID());
}

void BaseCell::OnVisibleScroll(float value) {
    if (!LuaOnVisibleScroll.IsNone()) LuaOnVisibleScroll(UID(), value);
}

void BaseCell::OnDestroy() {
    if (!LuaOnDestroy.IsNone()) LuaOnDestroy(UID());
}

}  // namespace GeneralModule::Cell

using GeneralModule::Cell::BaseCell;

void GeneralModuleCellBaseCellLuaBaseCellBridge::Register() {
    lua::RegisterBridge(typeid(BaseCell::LuaBaseCell), "GeneralModule.Cell.BaseCell.LuaBaseCell", 10,
                        &lua::CreateBridge<GeneralModuleCellBaseCellLuaBaseCellBridge>);
}

int GeneralModuleCellBaseCellLuaBaseCellBridge::UID() { return lua::bridge::Get<int>(*this, "UID"); }

void GeneralModuleCellBaseCellLuaBaseCellBridge::SetUID(int value) { lua::bridge::Set(*this, "UID", value); }

BaseCell* GeneralModuleCellBaseCellLuaBaseCellBridge::CSBaseCell() {
    return lua::bridge::Get<BaseCell*>(*this, "CSBaseCell");
}

void GeneralModuleCellBaseCellLuaBaseCellBridge::SetCSBaseCell(BaseCell* value) {
    lua::bridge::Set(*this, "CSBaseCell", value);
}
