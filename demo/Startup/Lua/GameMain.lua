-- The demo game's entry: required and started by the Lua host with GameMain:Start(); the host
-- then calls the three per-frame globals below every frame.
GameMain = {}
local Login = require("Game.Login")
local World = require("Game.World")

-- The log functions the framework expects of the scripts.
function Log(text)
  Engine.Debug.Log(tostring(text))
end

function LogError(text)
  Engine.Debug.LogError(tostring(text))
end

-- The login window's place in the UI tree, made through the engine object facade.
local function BuildLoginWindow()
  local F = EngineObjectExtends
  local root = F.FindObjectByRoot("UIRoot")
  local window = F.FindObjectByParnet("LoginWindow", root, 1)
  window:AddComponentE(Engine.RectTransform)
  window:SetRectTransformSize(640, 360)
  window:ChangeSortingOrder(10, false)
  local w, h = window:GetRectTransformWidthHeight()
  Log(string.format("demo: UI %s %dx%d", GameUtility.GetPath(window), w, h))
end

function GameMain:Start()
  Log("GameMain:Start() reached")
  BuildLoginWindow()
  World.Start()
  Login.Start()
end

function GameMain.Stop()
  Login.Stop()
end

function Update(deltaTime, unscaledDeltaTime)
  Login.Update()
end

function LateUpdate() end

function FixedUpdate(fixedDeltaTime) end

return GameMain
