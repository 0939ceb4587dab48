// Main for scripts: the one instance, its version strings and script-facing fields, the input
// relays, the time scale, the UI mask events, logout and the release commands, the focus and pause
// relay; the game's event-name enumerations. Main's own members follow its declaration; those it
// inherits from the application root are listed after them, on Main itself (the root is no type of
// its own for scripts).
#include "core/lua_conv.h"
#include "core/qn_event.h"
#include "launch/main.h"
#include "platform/lua/lua_bind_list.h"

QN_LUA_CLASS(Main, Main, "Main") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return Main::Inst.Get(); })
        // the input relays the scripts install
        QN_LUA_STATIC_FIELDS(Main, GlobalClickHandler, GlobalStandbyHandler, SelectSystemCurrent, AndroidBackInput)
        .Field("ShowMediaPrefab", &Main::ShowMediaPrefab)
        .Property("VideoShowRoot", [](Main& m) { return m.VideoShowRoot(); })
        .StaticMethod("OpenTestView", &Main::OpenTestView)
        .Method("InitAudio", &Main::InitAudio)
        // version strings
        QN_LUA_FIELDS(Main, FullVersion, AssetBundleHotVersion, HotVersion)
        .StaticMethod("GetFullVersion", &Main::GetFullVersion)
        .Method("GetHotVersion", &Main::GetHotVersion)
        .Method("GetVersion", [](const Main& m) { return m.GetVersion(); })
        // fields kept for the scripts
        QN_LUA_FIELDS(Main, IsLoginSucceed, EscDeltaTime, EscWaitTime, DeviceName)
        // the protocol descriptors by name (nil until they are loaded)
        .Property("ProtoDataCache", [](const Main& m) { return m.ProtoDataCache(); })
        .StaticProperty("GameSpeed", &Main::GameSpeed, &Main::SetGameSpeed)
        // commands
        QN_LUA_STATIC_METHODS(Main, OpenUIMask, CloseUIMask)
        QN_LUA_METHODS(Main, InitNet, InitModel, LoginOut, ReleaseGame)
        .StaticField("GameFocusAndPauseState", &Main::GameFocusAndPauseState)
        // inherited from the application root
        .Property("GlobalEvent", [](const Main& m) { return m.GlobalEvent; })
        .Property("UsedAssetBundle", [](const Main& m) { return m.UsedAssetBundle; })
        QN_LUA_METHODS(Main, GetTime, GetUnscaledTime);
    lua::bind::Enum<eName>("eName", {{"OnEscClicked", eName::OnEscClicked}});
    lua::bind::Enum<eNameUI>("eNameUI", {{"OnUserLoginOut", eNameUI::OnUserLoginOut},
                                         {"OpenUIMask", eNameUI::OpenUIMask},
                                         {"CloseUIMask", eNameUI::CloseUIMask}});
}
