-- The demo's login, required as "Game.Login": one connection to the game server that the SDK's
-- init extra data names ("gameServer" = "HOST:PORT"), a login on its certification notice, a
-- logout (Main.Inst:LoginOut(), and the SDK's logout), a second login on the same connection one frame later
-- (GameUtility.DelayFrameExcute), then quit with status 0.
-- A step that fails, or that does not finish within its time limit (a timer on the root's clock),
-- quits with status 1 and the reason.
local Login = {}

local pb = require("pb")

local kSign = 1
local kCmdLogin, kCmdLoginReply = 201, 202
local kRequest, kReply = "login.LoginRequest", "login.LoginReply"
local kAccount = "demo player"
local kLimit = 5 -- seconds a step may take

local state = { step = "idle", stepId = 0, logins = 0, connect = nil, where = "" }

local function Quit(code, reason)
  if state.step == "done" then return end
  state.step = "done"
  if code == 0 then
    Log("demo: " .. reason)
  else
    LogError("demo: " .. reason)
  end
  Engine.Application.Quit(code)
end

-- Enters a step; it fails unless a later step has begun within the time limit. The timers go with
-- a logout (the release removes every timer), so each step sets its own.
local function Step(name)
  state.step = name
  state.stepId = state.stepId + 1
  local id = state.stepId
  QuarnCore.TimerManager.AddTimer(kLimit, function()
    if state.stepId == id and state.step == name then
      Quit(1, name .. " did not finish within " .. kLimit .. " s (server " .. state.where .. ")")
    end
  end, true, true, 0)
end

local function ServerAddress()
  local sdk = SDKManager.Inst
  local data = sdk and sdk.extraData
  local entry = data and data["gameServer"]
  if type(entry) ~= "string" then return nil end
  local host, port = entry:match("^(.+):(%d+)$")
  return host, tonumber(port)
end

local function SendLogin()
  state.logins = state.logins + 1
  local body = pb.encode(kRequest, { account = kAccount, token = "demo-token", zone = 1, attempt = state.logins })
  local serial = ErlConnect.SerialNumber()
  Log("demo: -> login " .. state.logins .. " (cmd " .. kCmdLogin .. ", serial " .. serial .. ", " .. #body .. " bytes)")
  Step("login " .. state.logins)
  DataAccess.AccessByLua(kCmdLogin, serial, body, kSign)
end

local function OnReply(serial, payload)
  local reply = pb.decode(kReply, payload or "")
  -- Fields left at their defaults are not on the wire.
  reply.code = reply.code or 0
  reply.attempt = reply.attempt or 0
  reply.message = reply.message or ""
  Log("demo: <- login reply " .. tostring(reply.attempt) .. " (serial " .. serial .. "): code " .. tostring(reply.code) ..
      ", " .. tostring(reply.message) .. ", role " .. tostring(reply.roleId) .. " " .. tostring(reply.roleName))
  if reply.code ~= 0 then return Quit(1, "the server refused login " .. state.logins .. ": " .. tostring(reply.message)) end
  if reply.attempt ~= state.logins then return Quit(1, "a reply to login " .. tostring(reply.attempt) .. " came for login " .. state.logins) end
  Main.Inst.IsLoginSucceed = true
  if state.logins == 1 then
    Log("demo: logging out")
    Main.Inst:LoginOut()
    -- The SDK's account logs out too; its answer (161) reaches the game in the SDK's language.
    local sdk = SDKManager.Inst
    if sdk then sdk:LuaCall_LoginOut() end
    Main.Inst.IsLoginSucceed = false
    -- the second login goes out on the next frame, through the framework's frame delay
    if GameUtility.DelayFrameExcute(1, SendLogin) == nil then SendLogin() end  -- no launcher: now
  else
    Quit(0, "logged in, out and in again; quitting")
  end
end

local function OnMessage(cmd, serial, payload, sign)
  if sign ~= kSign or state.step == "done" then return end
  if cmd == 0 then
    Log("demo: certified by " .. state.where)
    SendLogin()
  elseif cmd == kCmdLoginReply then
    OnReply(serial, payload)
  else
    Log("demo: <- cmd " .. cmd .. " (serial " .. serial .. "): " .. tostring(payload))
  end
end

function Login.Start()
  local cache = Main.Inst.ProtoDataCache
  local descriptors = cache and cache["login"]
  if not descriptors then return Quit(1, "Main.ProtoDataCache holds no \"login\" descriptors") end
  local ok, why = pcall(pb.load, descriptors)
  if not ok then return Quit(1, "the login descriptors do not load: " .. tostring(why)) end
  local host, port = ServerAddress()
  if not host then return Quit(1, "the SDK's init extra data names no game server") end
  state.where = host .. ":" .. port
  Main.GameFocusAndPauseState = function(kind, on)
    Log("demo: focus and pause " .. kind .. " " .. tostring(on))
  end
  DataAccess.ReceiveSendHandler = OnMessage
  Log("demo: connecting to " .. state.where)
  Step("certification")
  state.connect = ErlConnectFactory.GetInstance():openConnect(host, port)
  state.connect.ConnetSign = kSign
  state.connect:OpenConnet()
end

function Login.Update()
  local c = state.connect
  if c == nil or state.step == "done" then return end
  if not c.Active and not c.IsConnecting then
    Quit(1, "the connection to " .. state.where .. " ended during " .. state.step)
  end
end

function Login.Stop()
  DataAccess.ReceiveSendHandler = nil
  Main.GameFocusAndPauseState = nil
  if state.connect then state.connect:CloseConnect() end
  state.connect = nil
end

return Login
