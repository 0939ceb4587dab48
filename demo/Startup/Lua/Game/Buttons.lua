-- The demo's buttons and UI root: a drag knob limited to 100 units, a swipe classified, and the UI
-- root's screen adaptation.
local Buttons = {}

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
end

return Buttons
