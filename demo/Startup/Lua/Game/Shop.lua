-- The demo's shop, required as "Game.Shop": 200 goods as cell records in a vertical grid of three
-- a row; only the goods in view take an instance from the grid's pool, and moving to a good
-- brings its row to the top.
local Shop = {}

local F = EngineObjectExtends
local Cell = GeneralModule.Cell
local kGoods = 200

-- A rectangle hung from its parent's top left corner.
local function Place(node, w, h)
  node:RequireComponentE(Engine.RectTransform)
  node:SetRectTransformAnchorMin(0, 1)
  node:SetRectTransformAnchorMax(0, 1)
  node:SetPivotPosition(0, 1)
  node:SetRectTransformSize(w, h)
end

function Shop.Start()
  local root = F.FindObjectByRoot("UIRoot")
  local box = F.FindObjectByParnet("@_vgcontainer_shop", root, 1)
  box:SetActiveE(0)  -- set up once configured
  Place(box, 330, 230)
  Place(F.FindObjectByParnet("Content", box, 1), 330, 0)
  local good = F.FindObjectByParnet("ShopGood", root, 1)
  Place(good, 100, 100)
  good:SetActiveE(0)
  local grid = box:RequireComponentE(Cell.VerticalGridContainer)
  grid.mNumCellPerRow = 3
  box:SetActiveE(1)
  local shown, inits = {}, 0
  Cell.BaseCell.LuaInit = function(uid) inits = inits + 1 end
  Cell.BaseCell.LuaOnVisibleScroll = function(uid, value) shown[uid] = value end
  Cell.BaseCell.LuaOnHide = function(uid) shown[uid] = nil end
  local cells = {}
  for i = 1, kGoods do
    cells[i] = Cell.CellUtilities.CreateNormalCell(good, grid, {UID = i}, 0, 0)
  end
  grid:SetCellDatas(cells)
  grid:ForceUpdateDisplay(false)
  local function Count()
    local n, first = 0, nil
    for uid in pairs(shown) do
      n = n + 1
      first = math.min(first or uid, uid)
    end
    return n, first
  end
  local n, first = Count()
  Log(string.format("demo: shop of %d goods in %d rows shows %d from good %d", grid.CellCount, grid.mTotalNumRow, n, first))
  -- good 151 (index 150) sits in row 50: its row comes to the top, showing goods 151 to 156;
  -- the rebuild completes the move at once, the display step then follows it
  grid:MoveToIndex(150, 0)
  grid:ForceUpdateDisplay(true)
  grid:Display(false)
  n, first = Count()
  Log(string.format("demo: shop at good 151 shows %d from good %d; %d cells took an instance in all", n, first, inits))
end

return Shop
