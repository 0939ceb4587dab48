-- The demo's weather, required as "Game.Weather": the world's "Ground" is marked for rain and the
-- time of day; the rain template from the "World" pool becomes the weather at intensity 0.5, and
-- the world's time-of-day control is switched on.
local Weather = {}

local F = EngineObjectExtends
local Sys = FrameWork.Graphic.WeatherControlSys

local function Fail(text)
  LogError("demo: " .. text)
  return Engine.Application.Quit(1)
end

-- `world`: the world template's instance (its "Ground" carries the mark); the pool hands transforms.
function Weather.Start(world, root)
  FrameWork.FPoolManager.Instance:LoadObjectFromPool("World/Rain", root, function(path, node)
    local sys = Sys.Current()
    if not node then return Fail("the weather template " .. path .. " did not load") end
    if not sys then return Fail("the graphics manager has no weather system") end
    sys:SwitchWeather(node.gameObject)
    sys:SetWeatherIntensity(0.5)
    local tod = F.FindObjectByParnet("TimeOfDay", world, 0)
    if not tod then return Fail("the world has no time-of-day control") end
    F.SetActiveE(tod, true)
    -- The control registers with the weather system when it starts, in the next frame.
    GameUtility.DelayFrameExcute(2, function()
      local wet = sys:MaterialsWithKeyword("RAINRIPPLE_ON")
      local graded = sys:MaterialsWithKeyword("CUSTOM_COLOR_GRADING_ON")
      if wet ~= 1 or graded ~= 1 then
        return Fail(string.format("the marked material has RAINRIPPLE_ON on %d, CUSTOM_COLOR_GRADING_ON on %d", wet, graded))
      end
      Log(string.format("demo: weather rain %g (RAINRIPPLE_ON on %d material, _WaterIntensity %g), time of day on (CUSTOM_COLOR_GRADING_ON)",
        sys:GetWeatherIntensity(), wet, Sys.GetGlobalFloat("_WaterIntensity")))
    end)
  end, "World", false)
end

return Weather
