/*
 * Builds a cell record for a template: it settles the size first, then takes a record from the
 * shared pool and binds it to the template, script cell and container.
 */
#include "ui/lists/cell_utilities.h"

#include "core/math/math_ex.h"
#include "platform/engine/ui.h"
#include "resource/pool/object_pool.h"

namespace GeneralModule::Cell {

std::shared_ptr<BaseCell> CellUtilities::CreateNormalCell(engine::GameObject* cellprefab, BaseContainer* container,
                                                          std::shared_ptr<BaseCell::LuaBaseCell> luacell, float width,
                                                          float height) {
    // A pointer can be non-null and still refer to a destroyed object, so both are tested.
    if (!cellprefab || cellprefab->IsDestroyed()) return nullptr;
    engine::Vector2 size(width, height);
    const bool zeroW = FrameWork::MathEx::Approximately(width, 0.0f);
    const bool zeroH = FrameWork::MathEx::Approximately(height, 0.0f);
    // Width and height fall back separately: (0, 40) with a 120 x 60 template gives 120 x 40.
    if (zeroW || zeroH) {
        const auto* rect = cellprefab->GetComponent<engine::RectTransform>();
        const engine::Vector2 own = rect ? rect->GetRect().Size() : engine::Vector2();
        if (zeroW) size.x = own.x;
        if (zeroH) size.y = own.y;
    }
    std::shared_ptr<BaseCell> cell = GeneralModule::Pool::ObjectPool::Singleton().Pop<BaseCell>();
    cell->SetData(cellprefab, std::move(luacell), container, size);
    return cell;
}

}  // namespace GeneralModule::Cell
