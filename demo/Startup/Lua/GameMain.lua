-- The demo game's entry: started by the Lua host with GameMain:Start().
GameMain = {}
local Util = require("Game.DemoUtil")

function GameMain:Start()
  Util.started = true
end

function GameMain.Stop() end

function Update() end
function LateUpdate() end
function FixedUpdate() end

return GameMain
