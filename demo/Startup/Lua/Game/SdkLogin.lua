-- The platform SDK's login: the relay asks the channel, the SDK turns the channel's answer into a
-- session of its account service, and the game hears 111 with the account data (no tokens in it)
-- or 112. The game's own server login waits for it.
local SdkLogin = {}

function SdkLogin.Start(onDone)
  local relay = SDKManager.Inst
  if not relay then
    Engine.Debug.LogError("demo: no SDK relay")
    Engine.Application.Quit(1)
    return
  end
  local done = false
  SDKManager.LuaOnGetMessage = function(code, data)
    if code == 161 then
      -- The SDK's logout: its text comes in the SDK's language.
      Engine.Debug.Log("demo: SDK logout 161 " .. tostring(data))
      return
    end
    if done or (code ~= 111 and code ~= 112) then return end
    done = true
    if code == 111 then
      Engine.Debug.Log("demo: SDK login 111 " .. tostring(data))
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
