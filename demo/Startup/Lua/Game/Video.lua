-- The demo's opening video: played on the UI's video layer once the video template has arrived
-- (it loads from its bundle after the start-up); the log says it started and ended, its end
-- called once. `after` runs once the video is over (or could not play), as an opening movie
-- comes before the login.
local Video = {}

local kPath = "demo_intro"
local kTries = 100 -- checks of the template, 0.05 s apart

function Video.Start(after)
  local started, ended, tries = false, 0, 0
  local function OnStart() started = true end
  local function OnEnd()
    ended = ended + 1
    if ended > 1 then return LogError("demo: video " .. kPath .. " ended again") end
    if started then
      Log("demo: video " .. kPath .. " started and ended (endAction once)")
    else
      LogError("demo: video " .. kPath .. " ended without starting")
    end
    after()
  end
  local function TryPlay()
    local videos = VideoManager.Instance
    if videos and videos.VideoCtrlPrefab then
      return videos:Play(kPath, -1, OnStart, OnEnd, false, false, false, 1, 0, 0)
    end
    tries = tries + 1
    if tries > kTries then
      LogError("demo: the video template did not arrive")
      return after()
    end
    QuarnCore.TimerManager.AddTimer(0.05, TryPlay, true, true, 0)
  end
  TryPlay()
end

return Video
