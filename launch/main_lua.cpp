// Main for scripts: the one instance, its version strings and script-facing fields, the input
// relays, the time scale, the UI mask events, logout and the release commands, the focus and pause
// relay; the game's event-name enumerations. Main's own members follow its declaration; those it
// inherits from the application root are listed after them, on Main itself (the root is no type of
// its own for scripts).
#include "core/lua_conv.h"
#include "core/qn_event.h"
#include "launch/main.h"

QN_LUA_CLASS(Main, Main, "Main") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return Main::Inst.Get(); })
        // the input relays the scripts install
        .StaticField("GlobalClickHandler", &Main::GlobalClickHandler)
        .StaticField("GlobalStandbyHandler", &Main::GlobalStandbyHandler)
        .StaticField("SelectSystemCurrent", &Main::SelectSystemCurrent)
        .StaticField("AndroidBackInput", &Main::AndroidBackInput)
        .Field("ShowMediaPrefab", &Main::ShowMediaPrefab)
        .Property("VideoShowRoot", [](Main& m) { return m.VideoShowRoot(); })
        .StaticMethod("OpenTestView", &Main::OpenTestView)
        .Method("InitAudio", &Main::InitAudio)
        // version strings
        .Field("FullVersion", &Main::FullVersion)
        .Field("AssetBundleHotVersion", &Main::AssetBundleHotVersion)
        .Field("HotVersion", &Main::HotVersion)
        .StaticMethod("GetFullVersion", &Main::GetFullVersion)
        .Method("GetHotVersion", &Main::GetHotVersion)
        .Method("GetVersion", [](const Main& m) { return m.GetVersion(); })
        // fields kept for the scripts
        .Field("IsLoginSucceed", &Main::IsLoginSucceed)
        .Field("EscDeltaTime", &Main::EscDeltaTime)
        .Field("EscWaitTime", &Main::EscWaitTime)
        .Field("DeviceName", &Main::DeviceName)
        // the protocol descriptors by name (nil until they are loaded)
        .Property("ProtoDataCache", [](const Main& m) { return m.ProtoDataCache(); })
        .StaticProperty("GameSpeed", &Main::GameSpeed, &Main::SetGameSpeed)
        // commands
        .StaticMethod("OpenUIMask", &Main::OpenUIMask)
        .StaticMethod("CloseUIMask", &Main::CloseUIMask)
        .Method("InitNet", &Main::InitNet)
        .Method("InitModel", &Main::InitModel)
        .Method("LoginOut", &Main::LoginOut)
        .Method("ReleaseGame", &Main::ReleaseGame)
        .StaticField("GameFocusAndPauseState", &Main::GameFocusAndPauseState)
        // inherited from the application root
        .Property("GlobalEvent", [](const Main& m) { return m.GlobalEvent; })
        .Property("UsedAssetBundle", [](const Main& m) { return m.UsedAssetBundle; })
        .Method("GetTime", &Main::GetTime)
        .Method("GetUnscaledTime", &Main::GetUnscaledTime);
    lua::bind::Enum<eName>("eName", {{"OnEscClicked", eName::OnEscClicked}});
    lua::bind::Enum<eNameUI>("eNameUI", {{"OnUserLoginOut", eNameUI::OnUserLoginOut},
                                         {"OpenUIMask", eNameUI::OpenUIMask},
                                         {"CloseUIMask", eNameUI::CloseUIMask}});
}
