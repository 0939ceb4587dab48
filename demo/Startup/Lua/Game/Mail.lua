-- The demo's mail box, required as "Game.Mail": a thousand mails in a recycling vertical list
-- (ScrollLoopVertical on the engine's scroll view); a few item objects show the whole box.
local Mail = {}

local F = EngineObjectExtends
local kMails = 1000

-- A rectangle hung from its parent's top left corner.
local function Place(node, w, h)
  node:RequireComponentE(Engine.RectTransform)
  node:SetRectTransformAnchorMin(0, 1)
  node:SetRectTransformAnchorMax(0, 1)
  node:SetPivotPosition(0, 1)
  node:SetRectTransformSize(w, h)
end

function Mail.Start()
  local root = F.FindObjectByRoot("UIRoot")
  local box = F.FindObjectByParnet("@_scrollloopvectical_mail", root, 1)
  Place(box, 300, 600)
  local view = F.FindObjectByParnet("Viewport", box, 1)
  Place(view, 300, 600)
  local content = F.FindObjectByParnet("Content", view, 1)
  Place(content, 300, 0)
  local item = F.FindObjectByParnet("MailItem", root, 1)
  Place(item, 300, 100)
  item:SetActiveE(0)
  local scroll = box:RequireComponentE(Engine.UI.ScrollRect)
  scroll.horizontal = false
  scroll.vertical = true
  scroll.viewport = view:GetComponentE(Engine.RectTransform)
  scroll.content = content:GetComponentE(Engine.RectTransform)
  local list = box:RequireComponentE(ScrollLoopVertical)
  list.itemObj = item
  local first, last = nil, nil
  local function Fill(i, go)
    first = math.min(first or i, i)
    last = math.max(last or i, i)
  end
  list:InitItemData(kMails, Fill, 0, 0)
  Log(string.format("demo: mail list filled %d to %d of %d with %d items", first, last, kMails, content:GetChildCountE()))
  -- a jump half way: the window slides there entry by entry, reusing the same objects
  list:ScrollToIndex(500, 0)
  Log(string.format("demo: mail list at 500 shows up to %d with %d items", list:GetMaxShowIndex(),
    content:GetChildCountE()))
end

return Mail
