#include "ui/lists/cell_utilities.h"

#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

namespace GeneralModule::Cell {

std::unordered_map<const engine::GameObject*, std::vector<engine::Ref<BaseCell>>>& CellPool::Idle() {
    static std::unordered_map<const engine::GameObject*, std::vector<engine::Ref<BaseCell>>> idle;
    return idle;
}

BaseCell* CellPool::Take(engine::GameObject* cellprefab, engine::Transform* parent) {
    if (!cellprefab || cellprefab->IsDestroyed()) return nullptr;
    auto& idle = Idle();
    if (auto it = idle.find(cellprefab); it != idle.end()) {
        while (!it->second.empty()) {
            BaseCell* cell = it->second.back().Get();
            it->second.pop_back();
            if (!cell || !cell->GetGameObject()) continue;
            cell->GetTransform()->SetParent(parent, false);
            cell->GetGameObject()->SetActive(true);
            return cell;
        }
    }
    engine::GameObject* clone = engine::Instantiate(cellprefab, parent, false);
    if (!clone) return nullptr;
    clone->SetActive(true);
    BaseCell* cell = clone->GetComponent<BaseCell>();
    return cell ? cell : clone->AddComponent<BaseCell>();
}

void CellPool::Give(BaseCell* cell) {
    if (!cell || cell->IsDestroyed() || !cell->GetGameObject()) return;
    engine::GameObject* prefab = cell->CellPrefab.Get();
    if (!prefab) return;
    cell->GetGameObject()->SetActive(false);
    Idle()[prefab].emplace_back(cell);
}

void CellPool::Clear() { Idle().clear(); }

BaseCell* CellUtilities::CreateNormalCell(engine::GameObject* cellprefab, BaseContainer* container,
                                          std::shared_ptr<BaseCell::LuaBaseCell> luacell, float width, float height) {
    engine::Transform* parent = container ? container->GetTransform() : nullptr;
    BaseCell* cell = CellPool::Take(cellprefab, parent);
    if (!cell) return nullptr;
    engine::Vector2 size(width, height);
    if (width == 0 || height == 0) {
        const auto* rect = cellprefab->GetComponent<engine::RectTransform>();
        const engine::Vector2 own = rect ? rect->SizeDelta() : engine::Vector2();
        if (width == 0) size.x = own.x;
        if (height == 0) size.y = own.y;
    }
    cell->SetData(cellprefab, std::move(luacell), container, size);
    return cell;
}

}  // namespace GeneralModule::Cell
