-- The demo's explorable scene: a unit walks the navigation mesh of two rooms joined by a door,
-- corner by corner with move tweens, and a badge on a UI button shows the rooms it has entered.
local World = {}
local Weather = require("Game.Weather")

local F = EngineObjectExtends
local kBadgeId = 1001

-- Room A (z 0..10) and room B (z 12..22), x 0..10, the door at x 8..10.
local kMesh = [==[{"vertices": [[0,0,0],[8,0,0],[10,0,0],[0,0,10],[8,0,10],[10,0,10],
  [0,0,12],[8,0,12],[10,0,12],[0,0,22],[8,0,22],[10,0,22]],
  "polygons": [[0,1,4,3], [1,2,5,4], [4,5,8,7], [6,7,10,9], [7,8,11,10]]}]==]

local function Corners(text)
  local list = {}
  for part in string.gmatch(text, "[^|]+") do
    local x, y, z = string.match(part, "([^#]+)#([^#]+)#([^#]+)")
    list[#list + 1] = {tonumber(x), tonumber(y), tonumber(z)}
  end
  return list
end

-- The world's template, taken from the "World" pool under "WorldRoot", carries the scene's
-- environment record; showing it pushes its fog into the engine's render settings.
local function ShowEnvironment()
  local root = EngineObjectExtends.FindObjectByRoot("WorldRoot")
  FrameWork.FPoolManager.Instance:LoadObjectFromPool("World/DemoWorld", root, function(path, node)
    if not node then
      LogError("demo: the world template " .. path .. " did not load")
      return Engine.Application.Quit(1)
    end
    local env = FrameWork.Environment.EnvironmentSetting.GetCurrentEnvironmentSetting()
    local RS = Engine.RenderSettings
    if not env or RS.fog ~= env.FogEnable or RS.fogMode ~= env.FogMode or RS.fogStartDistance ~= env.FogStart
        or RS.fogEndDistance ~= env.FogEnd then
      LogError("demo: the world's fog did not reach the render settings")
      return Engine.Application.Quit(1)
    end
    Log(string.format("demo: world environment %s: fog %s, mode %d, %g to %g; render settings fog %s, %g to %g",
      env:GetName(), tostring(env.FogEnable), env.FogMode, env.FogStart, env.FogEnd, tostring(RS.fog),
      RS.fogStartDistance, RS.fogEndDistance))
    Weather.Start(node, root)
  end, "World", false)
end

-- The demo camera (the scene's "DemoCamera": Transposer and Composer through the director) follows
-- the unit; read back through the main camera a few frames after the walk: the unit's screen point,
-- counted from the top as the composer counts, lies in the dead zone around (0.5, 0.6).
local kScreenX, kScreenY, kDeadZone = 0.5, 0.6, 0.1

local function CameraLine(unit)
  local director = F.FindSceneObjectByRoot("GraphicsManager")
  local main = director and F.FindObjectByParnet("MainCamera", director, 0)
  local camera = main and main:GetComponentE(Engine.Camera)
  if camera == nil then return LogError("demo: the camera director has no main camera") end
  local x, y, z = unit:GetPosition()
  local sx, sy = F.WorldToScreenPointE(camera, x, y, z)
  local w, h = camera.pixelWidth, camera.pixelHeight
  local top = h - sy
  Log(string.format("demo: camera follows DemoUnit with a composer: unit on screen at (%d, %d) of (%d, %d)",
    math.floor(sx + 0.5), math.floor(top + 0.5), w, h))
  if math.abs(sx / w - kScreenX) > kDeadZone / 2 or math.abs(top / h - kScreenY) > kDeadZone / 2 then
    LogError("demo: the unit left the composer's dead zone")
  end
end

function World.Start()
  ShowEnvironment()
  if not Engine.AI.NavMesh.LoadJson(kMesh) then return LogError("demo: the navigation mesh does not load") end
  local unit = F.FindObjectByRoot("DemoUnit")
  F.SamplePosition(unit:GetTransform(1), 1, 0.4, 1)
  local badge = F.FindObjectByParnet("Badge", F.FindObjectByRoot("UIRoot"), 1)
  badge:RequireComponentE(RedPointItem)
  badge:UpdateRedPointItemIDAndParam(kBadgeId, -1)

  local text = F.CalculatePathString(1, 0, 1, 1, 0, 21)
  local corners = Corners(text)
  Log("demo: path " .. text)
  local i = 1
  local function NextCorner()
    i = i + 1
    if i > #corners then
      local x, y, z = unit:GetPosition()
      RedPointManager.Instance:SetRedpointState(kBadgeId, 2, -1)
      local shown = badge:GetChildCountE() == 1 and badge:GetChildE(0):GetActiveSelf() == 1
      Log(string.format("demo: the unit walked %d corners to %g,%g,%g; badge count %d, shown %s", #corners, x, y, z,
        RedPointManager.Instance:GetItemNum(kBadgeId, -1), tostring(shown)))
      GameUtility.DelayFrameExcute(3, function() CameraLine(unit) end)
      return
    end
    local c = corners[i]
    unit:DoMove(c[1], c[2], c[3], NextCorner, 0.15, 0)
  end
  NextCorner()
end

return World
