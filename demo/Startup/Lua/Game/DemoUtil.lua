-- Small helpers of the demo scripts, required as "Game.DemoUtil".
local DemoUtil = { started = false }

function DemoUtil.Greeting(name)
  return "Welcome, " .. name .. "!"
end

return DemoUtil
