-- The demo's buttons and UI root: a drag knob limited to 100 units, a swipe classified, and the UI
-- root's screen adaptation.
local Buttons = {}

-- Sounds by the audio table's row ids: the click (102) as a sound, the city music (101) as music;
-- once both clips have loaded (or after 60 frames) one line says whether they play.
local function ReportAudioById(tries)
  local audio = FrameWork.AudioManager.Instance
  local click, music = audio:CheckSoundIsPlay("ui_click"), audio:IsPlaying()
  if not (click and music) and tries > 0 then
    GameUtility.DelayFrameExcute(1, function() ReportAudioById(tries - 1) end)
    return
  end
  Log(string.format("demo: audio by id: 102 ui_click playing %s, music 101 %s playing %s", tostring(click),
    audio:GetCurrentMusicPath(), tostring(music)))
end

local function PlayAudioById()
  local game = GameAudioManager.Inst
  game:PlaySoundWithConfigID(102)
  game:PlayBGMusicWithConfigID(101)
  ReportAudioById(60)
end

function Buttons.Start()
  local F = EngineObjectExtends
  local root = F.FindObjectByRoot("UIRoot")
  local knob = F.FindObjectByParnet("@_veldrag_knob", root, 1)
  knob:AddComponentE(Engine.RectTransform)
  local drag = knob:AddComponentE(VelDrag)
  drag.LimitDistance = 100
  drag.OnDragEnd = function() Log("demo: knob released") end
  local dir = GeneralModule.UIComponent.TSwipe.GetSwipeDirection(Engine.Vector2(30, -40))
  Log(string.format("demo: swipe (30, -40) goes %s", dir == GeneralModule.UIComponent.ESwipeDirection.Down and "down" or "elsewhere"))
  local model = root:AddComponentE(UIModel)
  model:RefreshUIRealSize()
  local size = model.ScreenSize
  Log(string.format("demo: UI root %.0fx%.0f wide=%s notch=%s", size.x, size.y, tostring(model.IsNeedAdapter),
    tostring(model.IsNotchScreen)))
  PlayAudioById()
end

return Buttons
