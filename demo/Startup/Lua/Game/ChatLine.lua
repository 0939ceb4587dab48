-- A chat line on the login window: a VelTextIncSprites with an inline sprite (a quad tag) and a
-- link; the link tags leave the drawn text, the quad tag becomes a sprite record.
local ChatLine = {}

function ChatLine.Show(window)
  local F = EngineObjectExtends
  local node = F.FindObjectByParnet("@_velTexetIS_chat", window, 1)
  node:AddComponentE(Engine.RectTransform)
  local text = node:AddComponentE(VelTextIncSprites)
  text:AssignDefaultFont()
  text.fontSize = 20
  text.supportSpriteGraphic = true
  text.text = "指挥官 <quad name=medal size=20 /> found <a href=item42>a sword</a>"
  text:AddHrefClickListener(function(href)
    Log("demo: chat link " .. href)
  end)
  Log(string.format("demo: chat line %q, %d sprite, width %d", text.text, text.spriteCount,
    math.floor(text.preferredWidth)))
end

return ChatLine
