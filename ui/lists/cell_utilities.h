// CellUtilities: the factory through which scripts make cell records.
#pragma once

#include <memory>

#include "platform/engine/game_object.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"

namespace GeneralModule::Cell {

class CellUtilities {
public:
    // A record from ObjectPool bound by SetData(template, luacell, container, size): a width or
    // height of 0 (approximately) takes the template rect's. Null for a missing template.
    static std::shared_ptr<BaseCell> CreateNormalCell(engine::GameObject* cellprefab, BaseContainer* container,
                                                      std::shared_ptr<BaseCell::LuaBaseCell> luacell, float width,
                                                      float height);
};

}  // namespace GeneralModule::Cell
