// CellUtilities: making list cells for scripts. CellPool keeps cells that lists gave back, per
// template, for the next cell of that template.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

class CellPool {
public:
    // A cell of `cellprefab` under `parent`: one given back earlier (activated again), or a new
    // clone of the template with a BaseCell (added when the template has none). Null for a missing
    // template.
    static BaseCell* Take(engine::GameObject* cellprefab, engine::Transform* parent);
    // Keeps `cell` (deactivated) for the next Take of its template.
    static void Give(BaseCell* cell);
    // Drops every kept cell (tests, scene changes).
    static void Clear();

private:
    static std::unordered_map<const engine::GameObject*, std::vector<engine::Ref<BaseCell>>>& Idle();
};

class CellUtilities {
public:
    // A cell from the pool, under the container, with SetData(template, luacell, container, size):
    // a width or height of 0 takes the template's (its RectTransform's size). Null for a missing
    // template.
    static BaseCell* CreateNormalCell(engine::GameObject* cellprefab, BaseContainer* container,
                                      std::shared_ptr<BaseCell::LuaBaseCell> luacell, float width, float height);
};

}  // namespace GeneralModule::Cell
