-- The demo's image controls: an icon loaded by path through the start-up hooks (transparent until
-- its sprite arrives), greyed and given its look back.
local Images = {}

local F = EngineObjectExtends

function Images.Start()
  local icon = F.FindObjectByParnet("Icon", F.FindObjectByRoot("UIRoot"), 1)
  icon:AddComponentE(Engine.RectTransform)
  local image = icon:AddComponentE(VelImage)
  image:LoadSingleSprite("ui/icons/star.png", 0.8, function(img)
    if img == nil then return LogError("demo: the icon did not load") end
    img:SetGray(true)
    local grey = img.IsGray
    img:SetGray(false)
    Log(string.format("demo: icon %s at alpha %.1f, grey %s, then %s", img.SpriteName, img.Alpha, tostring(grey),
      tostring(img.IsGray)))
  end)
end

return Images
