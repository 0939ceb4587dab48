-- The demo's cut-scene: the clip template "Cinema/demo_clip" plays through the cinema system; its
-- animation raises a camera shake, a fade out and in, a sound and its own destruction, which the
-- standard responder carries out. The event types are logged in the order they first fired.
local Cinema = {}

local kTypes = {"CameraShake", "FadeInOut", "PlayAudio", "DestoryClip"}

function Cinema.Start()
  local fired, seen = {}, {}
  CinemaSystem.RegisterDefaultResponser()
  for _, kind in ipairs(kTypes) do
    CinemaSystem.AddEventListener(kind, function(clip, message)
      if not seen[kind] then
        seen[kind] = true
        fired[#fired + 1] = kind
      end
    end)
  end
  local function Done(clip, message)
    CinemaSystem.RemoveEventListener("OnDestroy", Done)
    Log("demo: cut-scene demo_clip: " .. table.concat(fired, ", "))
  end
  CinemaSystem.AddEventListener("OnDestroy", Done)
  CinemaClip.Load("Cinema/demo_clip", function(clip)
    if clip == nil then LogError("demo: the cut-scene demo_clip did not load") end
  end)
end

return Cinema
