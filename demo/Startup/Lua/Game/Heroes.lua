-- The demo's hero picker, required as "Game.Heroes": a depth list (MyDepthScrollList on a
-- HorizontalDepthScroll) of twelve heroes; the script fills the cells it is shown, hears which
-- heroes enter the middle band, selects one and makes room for a side panel.
local Heroes = {}

local F = EngineObjectExtends
local kHeroes = 12

-- A rectangle hung from its parent's top left corner.
local function Place(node, w, h)
  node:RequireComponentE(Engine.RectTransform)
  node:SetRectTransformAnchorMin(0, 1)
  node:SetRectTransformAnchorMax(0, 1)
  node:SetPivotPosition(0, 1)
  node:SetRectTransformSize(w, h)
end

local function Show(list, filled, middle)
  table.sort(middle)
  Log(string.format("demo: hero picker filled %d cells, middle band %s, %d middle slots", #filled,
    table.concat(middle, ","), list.UI_Scroll.VisibleCellNumber))
end

function Heroes.Start()
  local root = F.FindObjectByRoot("UIRoot")
  local picker = F.FindObjectByParnet("@_depthlist_heroes", root, 1)
  Place(picker, 560, 200)
  local scrollNode = F.FindObjectByParnet("HeroScroll", picker, 1)
  Place(scrollNode, 560, 200)
  Place(F.FindObjectByParnet("Content", scrollNode, 1), 560, 200)  -- the scroll's first child
  local cell = F.FindObjectByParnet("HeroCell", root, 1)
  Place(cell, 100, 80)
  local scroll = scrollNode:RequireComponentE(HorizontalDepthScroll)
  scroll.ShrinkAnimationTime = 0
  local list = picker:RequireComponentE(MyDepthScrollList)
  list.UI_Scroll = scroll
  list.template = cell:GetComponentE(Engine.RectTransform)
  -- the scroll takes cells once its first frame has passed
  GameUtility.DelayFrameExcute(1, function()
    local filled, middle = {}, {}
    local function Fill(trans, index) filled[#filled + 1] = index end
    local function Effect(index, inMiddle)
      if inMiddle then middle[#middle + 1] = index end
    end
    list:StartUpdateDragInfo(kHeroes, Fill, Effect, 0, "")
    Show(list, filled, middle)
    filled, middle = {}, {}
    list:MoveToIndex(5, true)
    Log(string.format("demo: hero picker selects 5: %s enter the middle band", table.concat(middle, ",")))
    local panel = F.FindObjectByParnet("HeroPanel", root, 1)
    Place(panel, 220, 200)
    list:InitLoopList(panel:GetComponentE(Engine.RectTransform))
    list:ActiveTheChildPanel(true, function(v)
      Log(string.format("demo: hero picker made room for its panel: %d middle slots of %d", v, list.rightCount))
    end)
  end)
end

return Heroes
