// Walks the framework's own types that scripts reach by full name: every type that exists is bound
// under that name and reachable in a Lua state; every one still missing names the issue that brings
// it (0: bound now). Binding a listed type without updating this table fails the test.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "launch/lua_bindings.h"
#include "platform/lua/lua_bind.h"

namespace {

struct Entry {
    const char* name;
    int issue;  // 0: bound now; otherwise the issue that adds the type
};

// The own types of the export list (66), then the ones that other parts offer to the scripts
// (added to the list), then the marked facade types.
const std::vector<Entry> kOwnTypes = {
    // framework runtime
    {"QuarnCore.TimeKit", 0}, {"QuarnCore.QNEvent", 0}, {"QuarnCore.Int2", 0}, {"RoutineHostBase", 0},
    // resources
    {"FrameWork.AssetBundleManager", 0}, {"FrameWork.FPoolManager", 0}, {"ResourceLoad.ResRef", 0},
    // game-server connection
    {"QuarnCore.ByteBuffer", 0}, {"Connect", 0}, {"ErlConnect", 0}, {"ConnectFactory", 0},
    {"ErlConnectFactory", 0}, {"ConnectManager", 0}, {"DataAccess", 0},
    // start-up and script host
    {"LuaManager", 0}, {"LuaBehaviour", 0}, {"QNEventLuaHelper", 0}, {"RedPointManager", 0},
    // engine object facade
    {"TransformExtends", 0}, {"SceneObjectExtends", 0}, {"GameUtility", 0}, {"AnimatorExtends", 0},
    {"TextUtils", 0},
    // UI controls and rich text
    {"VelImage", 0}, {"VelRawImage", 0}, {"VelInputField", 0}, {"VelText", 0}, {"VelText2", 0},
    {"VelTextIncSprites", 0}, {"VelImageText", 0}, {"ExtendText", 0}, {"FrameWork.VelUI.effects.Gradient", 34},
    {"UIParticleOrderChange", 0}, {"UIParticleScale", 0},
    // UI events, lists and containers
    {"VelButton", 0}, {"VelDrag", 0}, {"VelGraphicRaycaster", 0}, {"UIUtils", 0}, {"EventTriggerListener", 0},
    {"EventTriggerCsListener", 0}, {"UIGoTable", 0}, {"ScrollLoopVertical", 0}, {"ScrollLoopHorizontal", 0},
    {"GeneralModule.Cell.CellUtilities", 0}, {"GeneralModule.Cell.HorizontalContainer", 0},
    {"GeneralModule.Cell.HorizontalGridContainer", 0}, {"GeneralModule.Cell.VerticalContainer", 0},
    {"GeneralModule.Cell.VerticalGridContainer", 0},
    // platform SDK
    {"KestSpace.KestSDK", 0}, {"KestSpace.KestSDKCode", 0},
    // cameras and quality
    {"GraphicsQualityManager", 0}, {"RenderToTextureManager", 0}, {"RenderToTexture", 0},
    // scene environment and effects
    {"FrameWork.Environment.EnvironmentSetting", 0}, {"WorldSetting", 0}, {"WorldCameraControl", 0},
    {"WorldTouch", 0}, {"WorldItemControl", 0}, {"EffectScript_DissolveDirection", 0},
    // cut-scenes, story and media
    {"Game.Dialogue.Dialogue3DShow", 0}, {"RoleAnimatorController", 0}, {"RoleTargetCamera", 0},
    {"RoleTargetCameraSO", 0}, {"RolePoint", 0}, {"DoDynamicPath", 0}, {"StoryFullScreenBG", 0},
};

const std::vector<Entry> kAdditions = {
    {"Main", 0},         {"Lang", 0},          {"TTemplate", 0},          {"MoneyUnit", 0},   {"SystemTime", 0},
    {"WorldMapUtils", 0}, {"DenyWordModel", 0}, {"PlayerPrefsManager", 0}, {"CanvasUtils", 0},
    {"EngineObjectExtends", 0}, {"EngineObjectExtention", 0}, {"SociatyVelGraphicRaycaster", 0},
    {"RedPointItem", 0}, {"AnimationExtends", 0}, {"TweenEx", 0},
    {"FrameWork.AudioManager", 0}, {"GameAudioManager", 0}, {"AudioEnablePlayer", 0}, {"AudioPlayer", 0},
    // weather and time of day
    {"FrameWork.Graphic.WeatherControlSys", 0}, {"FrameWork.Graphic.WeatherControl", 0},
    {"FrameWork.Graphic.WeatherMark", 0}, {"FrameWork.Graphic.TestWeatherSwitch", 0},
    {"FrameWork.Graphic.TimeOfDayControl", 0},
};

// The value at the dotted path from the global table; pushed.
void PushPath(lua_State* L, const std::string& path) {
    lua_pushglobaltable(L);
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

TEST(BindingWalkTest, EveryExistingOwnTypeIsBoundUnderItsFullName) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    lua_State* L = env.L();
    ASSERT_EQ(kOwnTypes.size(), 66u);
    std::vector<Entry> all = kOwnTypes;
    all.insert(all.end(), kAdditions.begin(), kAdditions.end());
    for (const Entry& e : all) {
        const lua::bind::ClassInfo* cls = lua::bind::FindClass(e.name);
        if (e.issue != 0) {
            EXPECT_EQ(cls, nullptr) << e.name << " is bound now: mark it 0 in the table";
            continue;
        }
        ASSERT_NE(cls, nullptr) << e.name << " is not bound";
        PushPath(L, e.name);
        EXPECT_TRUE(lua_istable(L, -1)) << e.name << " is not reachable by its full name";
        EXPECT_EQ(lua::bind::ClassOfTable(L, -1), cls) << e.name;
        lua_pop(L, 1);
        PushPath(L, std::string("QN.") + e.name);
        EXPECT_EQ(lua::bind::ClassOfTable(L, -1), cls) << e.name << " is not below the root table";
        lua_pop(L, 1);
        EXPECT_FALSE(cls->members.empty() && cls->constants.empty()) << e.name << " has no members";
    }
}

// The callback types scripts fill: each takes a Lua function (the adapter is generic).
TEST(BindingWalkTest, HookFieldsTakeLuaFunctions) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    const std::vector<std::string> hooks = {
        "DataAccess.ReceiveSendHandler",        "QNEventLuaHelper.CSDispatchEventToLuaHandler",
        "luaComponent.luaAwake",                "luaComponent.luaStart",
        "luaComponent.luaOnEnable",             "luaComponent.luaDisable",
        "luaComponent.luaOnDestory",            "luaComponent.luaOnTriggerEnter",
        "luaComponent.luaOnTriggerExit",        "luaComponent.GetLuaTableById",
        "luaComponent.GetViewTable",            "LuaManager.LuaReimport",
        "FrameWork.AssetBundleManager.ConstLuaCallBack", "QuarnCore.QNEvent.CSDispatchEventHandler",
        "GeneralModule.Cell.BaseCell.LuaInit",  "GeneralModule.Cell.BaseCell.LuaOnShow",
        "GeneralModule.Cell.BaseCell.LuaOnHide", "GeneralModule.Cell.BaseCell.LuaOnDestroy",
        "GeneralModule.Cell.BaseCell.LuaOnVisibleScroll", "GeneralModule.Cell.BaseContainer.LuaBindLuaCellCall",
        "GeneralModule.Cell.BaseContainer.LuaUnbindLuaCellCall", "MyScrollList.luaOnRefresh",
        "MyScrollList.InitItemEvent", "MyDepthScrollList.InitItemEvent", "UIGoTable.luaOnBtnClick",
        "GameAudioManager.CallLuaCSPlayAudioByAudioCfgID",
    };
    for (const std::string& h : hooks) {
        auto r = env.DoStringResults(h + " = function() end local set = " + h + " ~= nil " + h + " = nil return set, " + h + " == nil");
        EXPECT_TRUE(*r[0].AsBool()) << h;
        EXPECT_TRUE(*r[1].AsBool()) << h;
    }
}

}  // namespace
