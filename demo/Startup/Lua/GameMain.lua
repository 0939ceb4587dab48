-- The demo game's entry: required and started by the Lua host with GameMain:Start(); the host
-- then calls the three per-frame globals below every frame.
GameMain = {}
local Login = require("Game.Login")

-- The log functions the framework expects of the scripts.
function Log(text)
  Engine.Debug.Log(tostring(text))
end

function LogError(text)
  Engine.Debug.LogError(tostring(text))
end

function GameMain:Start()
  Log("GameMain:Start() reached")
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
