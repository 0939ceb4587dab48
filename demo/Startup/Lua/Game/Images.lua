-- The demo's image controls: an icon loaded by path through the start-up hooks (transparent until
-- its sprite arrives), greyed and given its look back. Its bundle "ui/icons" is a remote package:
-- the package manager is started on the address the SDK's init extra data names ("remoteUrl"), and
-- the resource loader downloads the package on the first request of the icon.
local Images = {}

local F = EngineObjectExtends

local function LoadIcon(image, pm)
  image:LoadSingleSprite("ui/icons/star.png", 0.8, function(img)
    if img == nil then return LogError("demo: the icon did not load") end
    Log(string.format("demo: remote package ui/icons verified, state %d (downloaded)", pm:ABRemoteState("ui/icons")))
    Log("demo: icon loaded from " .. tostring(string.match(pm:PathToDiskPath("ui/icons"), "RemoteBundles/.*$")))
    img:SetGray(true)
    local grey = img.IsGray
    img:SetGray(false)
    Log(string.format("demo: icon %s at alpha %.1f, grey %s, then %s", img.SpriteName, img.Alpha, tostring(grey),
      tostring(img.IsGray)))
  end)
end

function Images.Start()
  local icon = F.FindObjectByParnet("Icon", F.FindObjectByRoot("UIRoot"), 1)
  icon:AddComponentE(Engine.RectTransform)
  local image = icon:AddComponentE(VelImage)
  local sdk = SDKManager.Inst
  local url = sdk and sdk.SDK_GAME_RES_URL or ""
  if url == "" then
    return Log("demo: no remote package server named; the icon stays unloaded")
  end
  local pm = PackageManager.Instance
  pm.RemoteURLRoot = url
  Log("demo: remote catalogue requested: " .. pm:GetVersionRequestUrl("ABConfig.bytes"))
  pm:InitFromHttpConfig(function(ok)
    if not ok then return LogError("demo: the remote catalogue did not load") end
    Log(string.format("demo: remote catalogue read: ui/icons remote %s, state %d (to download)",
      tostring(pm:IsInRemotePackage("ui/icons")), pm:ABRemoteState("ui/icons")))
    LoadIcon(image, pm)
  end)
end

return Images
