-- The demo's carousels, required as "Game.Carousel": an endless ring of five items centred on the
-- third, and a selector that moves from its middle child to the last one and reports it.
local Carousel = {}

local F = EngineObjectExtends

-- A row of `n` children under "Content" below a new node of the UI root.
local function Row(name, n)
  local root = F.FindObjectByRoot("UIRoot")
  local node = F.FindObjectByParnet(name, root, 1)
  node:RequireComponentE(Engine.RectTransform)
  node:SetRectTransformSize(1280, 300)
  local content = F.FindObjectByParnet("Content", node, 1)
  content:RequireComponentE(Engine.RectTransform)
  content:SetRectTransformSize(1280, 300)
  for i = 0, n - 1 do
    local item = F.FindObjectByParnet("Item" .. i, content, 1)
    item:RequireComponentE(Engine.RectTransform)
  end
  return node, content
end

function Carousel.Start()
  local ring = Row("@_obj_artloop", 5)
  local loop = ring:RequireComponentE(SystemArtLoop)
  loop:SetCallBack(function(i) Log("demo: carousel item " .. i .. " clicked") end,
    function(i) Log("demo: carousel centred " .. i) end,
    function(i) end)
  loop:SetData(2)
  local content = F.FindObjectByParnet("Content", ring, 1)
  local xs = {}
  for i = 0, 4 do
    local x = F.FindObjectByParnet("Item" .. i, content, 1):GetRectTransformAnchoredPosition()
    xs[#xs + 1] = string.format("%.0f", x)
  end
  Log("demo: carousel centres item " .. loop.curIndex .. ", items at x = " .. table.concat(xs, " "))

  local node, row = Row("@_obj_selector", 5)
  local selector = node:RequireComponentE(SelectMidScroll)
  selector.Content = row:GetComponentE(Engine.RectTransform)
  selector:Init(2)
  selector.OnSelectMid = function(i) Log("demo: selector settled on child " .. i) end
  selector:Select(4)
end

return Carousel
