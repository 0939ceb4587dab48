-- A rich-text notice on the login window: a VelText2 with a break tag and a link, measured through
-- its output text (the link becomes coloured text and a link record).
local RichText = {}

function RichText.Show(window)
  local F = EngineObjectExtends
  local node = F.FindObjectByParnet("@_veltext2_notice", window, 1)
  node:AddComponentE(Engine.RectTransform)
  local text = node:AddComponentE(VelText2)
  text:AssignDefaultFont()
  text.fontSize = 20
  text.text = "Welcome, 指挥官<br>Read the <a href=rules>rules</a> first"
  text:AddHrefClickListener(function(href)
    Log("demo: rich text link " .. href)
  end)
  Log(string.format("demo: rich text %dx%d, %d link", math.floor(text.preferredWidth), math.floor(text.preferredHeight),
    text.hrefCount))
end

return RichText
