-- The platform SDK's login: the relay asks the channel, the SDK turns the channel's answer into a
-- session of its account service, and the game hears 111 with the account data (no tokens in it)
-- or 112. The game's own server login waits for it. Once logged in, the demo reads the device as
-- the SDK sees it and opens a notice page in the web view, which the native side closes (10001).
local SdkLogin = {}

local kNoticeUrl = "https://notice.example/demo"

-- The device, the network and the SDK's switches, one line each.
local function DeviceLines()
  local U = KestSpace.KestUtils
  Engine.Debug.Log("demo: SDK device id " .. U.GetDeviceId())
  Engine.Debug.Log("demo: SDK network type " .. U.GetNetType() .. ", valid " .. tostring(U.IsNetValide()) ..
    ", IPv4 " .. tostring(U.GetIP(0)))
  Engine.Debug.Log("demo: SDK native " .. tostring(U.HasNative()) .. ", web build " .. tostring(U.IsPureMiniGame()))
end

function SdkLogin.Start(onDone)
  local relay = SDKManager.Inst
  if not relay then
    Engine.Debug.LogError("demo: no SDK relay")
    Engine.Application.Quit(1)
    return
  end
  local done = false
  SDKManager.LuaOnGetMessage = function(code, data)
    if code == 10001 then
      Engine.Debug.Log("demo: SDK web view closed 10001")
      return
    end
    if code == 161 then
      -- The SDK's logout: its text comes in the SDK's language.
      Engine.Debug.Log("demo: SDK logout 161 " .. tostring(data))
      return
    end
    if done or (code ~= 111 and code ~= 112) then return end
    done = true
    if code == 111 then
      Engine.Debug.Log("demo: SDK login 111 " .. tostring(data))
      DeviceLines()
      Engine.Debug.Log("demo: SDK web view " .. kNoticeUrl)
      relay:ShowWebview(kNoticeUrl)
      onDone()
    else
      Engine.Debug.LogError("demo: SDK login failed 112 " .. tostring(data))
      Engine.Application.Quit(1)
    end
  end
  Engine.Debug.Log("demo: SDK login through the channel")
  relay:LuaCall_LoginSDK()
end

return SdkLogin
