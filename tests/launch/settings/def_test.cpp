/*
 * Pins constants from launch/def.h: pool names, award keys, asset paths, tab icons, colours,
 * activity ids and script names. The tests compare them with literals, or with one another where
 * two constants have to agree. Nothing here changes state, so the tests can run in any order.
 * Strings must match character by character, odd spellings included, so a tested value can't
 * change in the header alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/def.h"

// The release test fills pools called "UIPool" and "World" by literal name, so these two values
// tie the constants to that test. "defaultPool" and "Default" are two different pools.
TEST(DefTest, PoolNamesMatchThePoolsTheReleaseEmpties) {
    EXPECT_EQ(Def::Pool_UI, "UIPool");
    EXPECT_EQ(Def::Pool_ROLE, "World");
    EXPECT_EQ(Def::Pool_Default, "defaultPool");
    EXPECT_EQ(Def::Pool_Battle_Scene, "Default");
    EXPECT_EQ(Def::Pool_Battle_Usually, "BattleUsually");
}

TEST(DefTest, AwardKeysFollowTheNamesExceptTheRenamedOnes) {
    struct Case {
        // A reference to the constant itself, so the table holds no copy of it. The comparison
        // below is by content, std::string against a C string.
        const std::string& key;
        const char* value;
    };
    // Two constants may share one key: both vipExp entries give "vip_exp" and both
    // imperialCapitalCoin entries give "ground_silver". The key can't be derived from the
    // constant's name, as arenaShopCion gives "arena_money".
    const Case cases[] = {
        {Def::PreAwardType_vipExp, "vip_exp"},
        {Def::AwardType_vipExp, "vip_exp"},
        {Def::PreAwardType_SociatyNum, "sociaty_num"},
        {Def::PreAwardType_PersonalNum, "personal_num"},
        {Def::AwardType_cardSoul, "card_soul"},
        {Def::AwardType_wood_safe, "wood_safe"},
        {Def::AwardType_treasure_draw_part, "treasure_draw_part"},
        {Def::AwardType_arenaShopCion, "arena_money"},
        {Def::AwardType_cb_arenaShopCoin, "cross_arena_money"},
        {Def::PreAwardType_imperialCapitalCoin, "ground_silver"},
        {Def::AwardType_imperialCapitalCoin, "ground_silver"},
        {Def::AwardType_treasure_blueprint, "treasure_draw"},
        {Def::AwardType_mysteriousShopCoin, "officer_silver"},
        {Def::AwardType_card_skin, "skin_money"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.key, c.value);
}

TEST(DefTest, AssetPaths) {
    EXPECT_EQ(Def::Atlas_Path_Common, "Ui/A_NewRes/Common/Common2_RGB");
    EXPECT_EQ(Def::AtlasMat_Path_Common, "Ui/A_NewRes/Common/Common2_Alpha_Mat");
    EXPECT_EQ(Def::AtlasMat_Path_Common_New, "Ui/Common_New/CommonMat_New");
    EXPECT_EQ(Def::AtlasMat_Path_MapView, "Ui/MapView/MapViewMat");
    // Each material lies beside its colour texture.
    const std::pair<const std::string&, const std::string&> pairs[] = {
        {Def::Atlas_Path_Chat, Def::AtlasMat_Path_Chat},
        {Def::Atlas_Path_LevelWindows_New, Def::AtlasMat_Path_LevelWindow_New},
        {Def::Atlas_Path_CBGuildPKMainWindow, Def::AtlasMat_Path_CBGuildPKMainWindow},
    };
    for (const auto& [rgb, mat] : pairs) {
        // A failed ASSERT leaves the whole test, so the path checks after the loop would not run
        // either.
        ASSERT_TRUE(rgb.ends_with("_RGB")) << rgb;
        // Cuts both paths at their last slash and compares the folders: "Ui/A/B_RGB" and
        // "Ui/A/B_Mat" both give "Ui/A".
        EXPECT_EQ(rgb.substr(0, rgb.rfind('/')), mat.substr(0, mat.rfind('/'))) << mat;
    }
    EXPECT_EQ(Def::Textures_Path_Arena_Activity, "Textures/A_NewRes/ActivityView/ArenaActivityWindow/");
    EXPECT_EQ(Def::Activity_FirstWeek_BG, "Textures/FirstWeekAvtive/BG");
    EXPECT_EQ(Def::Image_Name_Activity_Yilingqu, "yilingquwenzi");
    EXPECT_EQ(Def::MainGameScenePath_Day, "Scenes/jiuzhouzhucheng/zhucheng_scene_Combined");
    // Night is compared with day, so the literal above fixes both.
    EXPECT_EQ(Def::MainGameScenePath_Night, Def::MainGameScenePath_Day);
    EXPECT_EQ(Def::BuildingModelLoadBasePath_Night, Def::BuildingModelLoadBasePath_Day);
    EXPECT_EQ(Def::ArtifactScene, "Scenes/shenbing/shenbing_scene");
    EXPECT_EQ(Def::Prop_Shining_Effect_Path, "Effect/fx_c_ui/tongyongbaoxiaglingqu_effect/fx_c_baoxiaglingqu");
}

TEST(DefTest, TabIconLists) {
    // Order and repeats count in a vector comparison: the first and third icons are the same, here
    // and in the NoLight list.
    EXPECT_EQ(Def::Page_Tag_Icon_v2, (std::vector<std::string>{"Tap_2_Light", "Tap_3_Light", "Tap_2_Light"}));
    EXPECT_EQ(Def::Page_Tag_N_Icon_v2, (std::vector<std::string>{"Tap_2_NoLight", "Tap_3_NoLight", "Tap_2_NoLight"}));
}

TEST(DefTest, ColoursAndNumbers) {
    EXPECT_EQ(Def::WhiteColor, (engine::Color32{219, 219, 219, 255}));
    EXPECT_EQ(Def::GrayColor, (engine::Color32{178, 149, 98, 255}));
    EXPECT_EQ(Def::LanHintColor, (engine::Color32{2, 46, 204, 127}));
    EXPECT_EQ(Def::NeutralColor, (engine::Color32{228, 154, 89, 127}));
    // The floating-point colours are the 8-bit values over 255.
    EXPECT_EQ(engine::Color32(Def::PropertyUpColor), Def::GreenColor2);
    EXPECT_FLOAT_EQ(Def::PropertyDownColor.r, 1.0f);
    // The divisor is a float on purpose: 92 / 255 in integers would be 0, while 92 / 255.0f is
    // about 0.361.
    EXPECT_FLOAT_EQ(Def::PropertyDownColor.g, 92 / 255.0f);
    EXPECT_FLOAT_EQ(Def::ArtifactEnvironmentLight.b, 140 / 255.0f);
    EXPECT_FLOAT_EQ(Def::ArtifactEnvironmentLight.a, 1.0f);
    EXPECT_EQ(Def::INITPOINT_X, -466.0f);
    EXPECT_EQ(Def::Activity_Sid_SignIn, 1);
    EXPECT_EQ(Def::Activity_Sid_VipGift, 4);
}

TEST(DefTest, ActivityScriptNames) {
    // For these two the script name is 1000 plus the activity id, as text: id 1 gives "1001" and
    // id 4 gives "1004".
    EXPECT_EQ(Def::ActivityScriptName_SignIn, "1001");
    EXPECT_EQ(Def::ActivityScriptName_VipGift, "1004");
    EXPECT_EQ(Def::ActivityScriptName_active_corps_AnJuLeYe, "active_collect_resource_rank");
    EXPECT_EQ(Def::ActivityScriptName_Fund_Delvelopment, "active_develope_fund");
    EXPECT_EQ(Def::ActivityScriptName_MinerGift, "active_miner_gift");
    EXPECT_EQ(Def::ActivityScriptName_active_everday_cash_two, "active_everday_cash_two");
    EXPECT_EQ(Def::ActivityScriptName_month_card, "month_card");
}
