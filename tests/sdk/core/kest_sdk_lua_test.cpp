// Scripts reach the result codes, the failure list and the facade's switch.
#include <gtest/gtest.h>

#include "launch/lua_bindings.h"
#include "platform/engine/engine.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "sdk/core/kest_sdk.h"

namespace {

// Runs a script in a fresh Lua environment and checks that it reads the same static codes and list
// as C++ and that its write to IsDebug arrives on the C++ side.
TEST(KestSdkLua, CodesFailureListAndDebugSwitch) {
    engine::Engine::Reset();
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    // The static list may have been filled by another test already. For the same reason its length
    // is compared below with the live list and not with a fixed number.
    if (KestSpace::KestSDKCode::Fail_Code_List.empty()) KestSpace::KestSDKCode::CollectFailCode();
    // The list is indexed from 0 and has a Length field, unlike a plain Lua table, so element 0 is
    // the first failure code, 102.
    auto r = env.DoStringResults(
        "local C = KestSpace.KestSDKCode "
        "KestSpace.KestSDK.IsDebug = true "
        "return C.Init_Fail, C.Get_Game_Res_Download_List_Fail, C.INTERNAL_ERROR, C.Fail_Code_List.Length, C.Fail_Code_List[0]");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(*r[0].AsInteger(), 102);
    EXPECT_EQ(*r[1].AsInteger(), 1803);
    EXPECT_EQ(*r[2].AsInteger(), 9999);
    EXPECT_EQ(*r[3].AsInteger(), static_cast<std::int64_t>(KestSpace::KestSDKCode::Fail_Code_List.size()));
    EXPECT_EQ(*r[4].AsInteger(), 102);
    EXPECT_TRUE(KestSpace::KestSDK::IsDebug);
    // IsDebug is static, so the script's change is undone for later tests.
    KestSpace::KestSDK::IsDebug = false;
}

TEST(KestSdkLua, FacadeCallsCheckTheirArguments) {
    engine::Engine::Reset();
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    auto r = env.DoStringResults(R"(return KestSpace.KestSDK.ExtendFuncWithJson('{"funcName": ""}'),
                                          KestSpace.KestSDK.ExtendFuncWithJson('not json'))");
    // The second result is nil but still counts, so two values are expected.
    ASSERT_EQ(r.size(), 2u);
    // Valid JSON with an empty funcName gives the text "{}", while text that is not JSON gives
    // nil; a script can tell the two cases apart.
    EXPECT_EQ(*r[0].AsString(), "{}") << "an empty function name answers {}";
    EXPECT_TRUE(r[1].IsNil()) << "a parse failure answers nothing";
    engine::Engine::Reset();
}

}  // namespace
