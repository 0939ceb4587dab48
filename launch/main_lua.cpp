// Main for scripts: the members the game's scripts use (the one instance, the protocol
// descriptors, the login flag, logout, the focus and pause relay, the game speed, the versions).
#include "core/lua_conv.h"
#include "launch/main.h"

QN_LUA_CLASS(Main, Main, "Main") {
    b.Base<engine::Behaviour>()
        .StaticProperty("Inst", [] { return Main::Inst.Get(); })
        .Property("ProtoDataCache", [](const Main& m) { return m.ProtoDataCache(); })
        .Field("IsLoginSucceed", &Main::IsLoginSucceed)
        .Method("LoginOut", &Main::LoginOut)
        .StaticField("GameFocusAndPauseState", &Main::GameFocusAndPauseState)
        .StaticProperty("GameSpeed", &Main::GameSpeed, &Main::SetGameSpeed)
        .StaticMethod("GetFullVersion", &Main::GetFullVersion)
        .Method("GetHotVersion", &Main::GetHotVersion)
        .Method("GetVersion", [](const Main& m) { return m.GetVersion(); });
}
