-- The demo game's entry: required and started by the Lua host with GameMain:Start(); the host
-- then calls the three per-frame globals below every frame.
GameMain = {}
local Login = require("Game.Login")
local World = require("Game.World")
local SdkLogin = require("Game.SdkLogin")
local RichText = require("Game.RichText")
local ChatLine = require("Game.ChatLine")
local Buttons = require("Game.Buttons")
local Images = require("Game.Images")
local Mail = require("Game.Mail")
local Shop = require("Game.Shop")
local NameInput = require("Game.NameInput")
local Carousel = require("Game.Carousel")
local Heroes = require("Game.Heroes")
local Video = require("Game.Video")
local Cinema = require("Game.Cinema")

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
  -- Marked nodes: the window's table holds each under its key, typed by its control.
  F.FindObjectByParnet("@_btn_login", window, 1):AddComponentE(Engine.UI.Button)
  F.FindObjectByParnet("@_text_title", window, 1):AddComponentE(Engine.UI.Text)
  F.FindObjectByParnet("@_obj_loading", window, 1)
  local screen = UIGoTable.Build(window):CreateLuaGoTable()
  UIGoTable.luaOnBtnClick = function(t, control, isOn)
    Log(string.format("demo: UI click %s %d", control:GetName(), isOn))
  end
  Log(string.format("demo: UI table btn_login=%s text_title=%s obj_loading=%s", qnbind.typeof(screen.btn_login),
    qnbind.typeof(screen.text_title), qnbind.typeof(screen.obj_loading)))
  -- Events of single objects reach one handler, tagged with the script's number and the event id.
  local Events = EventTriggerCsListener
  Events._baseEventDataEvent = function(goId, eventId, data)
    Log(string.format("demo: UI event %d:%d", goId, eventId))
  end
  Events.SetEventTriggerListenerEvent(1, screen.btn_login, 0, false)
  Events.GetEventTriggerListenerEvent(screen.btn_login):OnPointerClick()
  RichText.Show(window)
  ChatLine.Show(window)
  NameInput.Show(window)
end

function GameMain:Start()
  Log("GameMain:Start() reached")
  -- "v<app>.r<hot-update version>.<hot version>": the last number comes from the version bundle,
  -- the packaged one or the copy a hot update brought.
  Log("demo: version " .. tostring(Main.Inst.FullVersion))
  BuildLoginWindow()
  Buttons.Start()
  World.Start()
  Cinema.Start()
  Images.Start()
  Mail.Start()
  Shop.Start()
  Carousel.Start()
  Heroes.Start()
  -- The opening video plays before the login.
  Video.Start(function() SdkLogin.Start(function() Login.Start() end) end)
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
