// Def: named constants shared with the Lua game (pool names, award type keys, asset paths, UI colours,
// activity ids and script names). The framework itself reads none of them; the scripts reach them
// through the bindings. The asset paths name assets of the bundles and must match them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/value_types.h"

// Holds static data only, so no instance is needed. The strings and the two icon lists are inline
// objects: one copy in the whole program, built during static initialisation, so another static
// initialiser that reads them must stand after the include of this header. The colours and numbers
// are constexpr and can be read at any time. A constant's name and its text often differ
// (Pool_ROLE is "World"), so go by the value when matching against data.
class Def {
public:
    // Object pool names.
    static inline const std::string Pool_Default = "defaultPool";
    static inline const std::string Pool_UI = "UIPool";
    static inline const std::string Pool_BIGMAP = "BigMapObj";
    static inline const std::string Pool_ROLE = "World";
    // A different pool from Pool_Default: this one is "Default", the other "defaultPool". The two
    // do not match even when case is ignored.
    static inline const std::string Pool_Battle_Scene = "Default";
    // Roles and effects have separate pools for each side: AtkRole and AtkEffect for the attacker,
    // DefRole and DefEffect for the defender. An object has to go back under the name it was taken
    // with, or the pools of the two sides mix.
    static inline const std::string Pool_Battle_Attacker_Role = "AtkRole";
    static inline const std::string Pool_Battle_Defender_Role = "DefRole";
    static inline const std::string Pool_Battle_Attacker_Effect = "AtkEffect";
    static inline const std::string Pool_Battle_Defender_Effect = "DefEffect";
    static inline const std::string Pool_Battle_Audience = "Audience";
    static inline const std::string Pool_Battle_Usually = "BattleUsually";

    // Award type keys, the PreAwardType_ family.
    static inline const std::string PreAwardType_exp = "exp";
    // Where both families have a constant with the same ending, the text is the same too, for
    // example "money" here and in AwardType_money. The string alone therefore does not tell which
    // family it came from, and a changed key has to be changed in both.
    static inline const std::string PreAwardType_money = "money";
    static inline const std::string PreAwardType_wood = "wood";
    static inline const std::string PreAwardType_mineral = "mineral";
    static inline const std::string PreAwardType_iron = "iron";
    static inline const std::string PreAwardType_forage = "forage";
    static inline const std::string PreAwardType_vipExp = "vip_exp";
    static inline const std::string PreAwardType_rmb = "rmb";
    // No AwardType_ constant has this text, nor "sociaty_num" or "personal_num" below. Code that
    // compares only with the AwardType_ family finds no match for these three.
    static inline const std::string PreAwardType_prop = "prop";
    static inline const std::string PreAwardType_feats = "feats";
    static inline const std::string PreAwardType_cardSoul = "card_soul";
    static inline const std::string PreAwardType_horseSoul = "horse_soul";
    static inline const std::string PreAwardType_flareSoul = "flare_soul";
    static inline const std::string PreAwardType_cardExp = "card_exp";
    // The text cannot be derived from the name: the key is "ground_silver", the same as for
    // AwardType_imperialCapitalCoin.
    static inline const std::string PreAwardType_imperialCapitalCoin = "ground_silver";
    static inline const std::string PreAwardType_SociatyNum = "sociaty_num";
    static inline const std::string PreAwardType_PersonalNum = "personal_num";

    // Award type keys, the AwardType_ family.
    static inline const std::string AwardType_exp = "exp";
    static inline const std::string AwardType_money = "money";
    static inline const std::string AwardType_wood = "wood";
    static inline const std::string AwardType_mineral = "mineral";
    static inline const std::string AwardType_iron = "iron";
    static inline const std::string AwardType_forage = "forage";
    // Wood, mineral, iron and forage each have three keys in this family: plain, with the ending
    // "_safe" and with the prefix "cb_". Compare whole strings, since a search for "wood" also
    // hits "wood_safe" and "cb_wood".
    static inline const std::string AwardType_wood_safe = "wood_safe";
    static inline const std::string AwardType_mineral_safe = "mineral_safe";
    static inline const std::string AwardType_iron_safe = "iron_safe";
    static inline const std::string AwardType_forage_safe = "forage_safe";
    static inline const std::string AwardType_vipExp = "vip_exp";
    static inline const std::string AwardType_feats = "feats";
    static inline const std::string AwardType_rmb = "rmb";
    static inline const std::string AwardType_goods = "goods";
    static inline const std::string AwardType_equipment_part = "equipment_part";
    static inline const std::string AwardType_card_part = "card_part";
    static inline const std::string AwardType_equipment = "equipment";
    static inline const std::string AwardType_treasure = "treasure";
    // This key is also the beginning of "card_part", "card_soul" and "card_exp", so a test by
    // prefix would take those for a card.
    static inline const std::string AwardType_card = "card";
    static inline const std::string AwardType_cardSoul = "card_soul";
    static inline const std::string AwardType_horseSoul = "horse_soul";
    static inline const std::string AwardType_flareSoul = "flare_soul";
    static inline const std::string AwardType_wisdom = "wisdom";
    static inline const std::string AwardType_corps_exp = "corps_exp";
    static inline const std::string AwardType_contribute = "contribute";
    static inline const std::string AwardType_cardExp = "card_exp";
    static inline const std::string AwardType_soldierExp = "soldier_exp";
    static inline const std::string AwardType_corps_money = "corps_money";
    static inline const std::string AwardType_material = "material";
    // The same text as ActivityScriptName_month_card at the end of the class. Whether "month_card"
    // means an award or an activity follows only from where the string was read.
    static inline const std::string AwardType_month_card = "month_card";
    static inline const std::string AwardType_super_card = "super_card";
    static inline const std::string AwardType_town_exp = "town_exp";
    // Name and text part ways in this group: coin is "treasure_money", materia is
    // "treasure_material" and blueprint is "treasure_draw".
    static inline const std::string AwardType_treasure_coin = "treasure_money";
    static inline const std::string AwardType_treasure_materia = "treasure_material";
    static inline const std::string AwardType_treasure_blueprint = "treasure_draw";
    static inline const std::string AwardType_mount_equipment = "mount_equipment";
    static inline const std::string AwardType_mount_materia = "mount_material";
    static inline const std::string AwardType_imperialCapitalCoin = "ground_silver";
    static inline const std::string AwardType_mysteriousShopCoin = "officer_silver";
    // Begins with the whole text of AwardType_treasure_blueprint, "treasure_draw", but is a key of
    // its own; only a full comparison keeps the two apart.
    static inline const std::string AwardType_treasure_draw_part = "treasure_draw_part";
    static inline const std::string AwardType_arenaShopCion = "arena_money";
    // The "cb_" of the name turns into "cross_" in the text, while the four keys after it keep
    // "cb_" in both. No rule leads from name to text here, so each key has to be taken from its
    // constant.
    static inline const std::string AwardType_cb_arenaShopCoin = "cross_arena_money";
    static inline const std::string AwardType_cb_forage = "cb_forage";
    static inline const std::string AwardType_cb_wood = "cb_wood";
    static inline const std::string AwardType_cb_mineral = "cb_mineral";
    static inline const std::string AwardType_cb_iron = "cb_iron";
    static inline const std::string AwardType_card_skin = "skin_money";

    // UI atlases: the colour texture ("_RGB") and the material carrying its alpha.
    static inline const std::string Atlas_Path_Common_New = "Ui/Common_New/Common_New_RGB";
    // The one texture in this group that is not named after its folder: the folder is Common, the
    // texture Common2_RGB. It is also a different atlas from Common_New above.
    static inline const std::string Atlas_Path_Common = "Ui/A_NewRes/Common/Common2_RGB";
    static inline const std::string Atlas_Path_MainPage = "Ui/MainPage/MainPage_RGB";
    static inline const std::string Atlas_Path_Mail = "Ui/Mail/Mail_RGB";
    static inline const std::string Atlas_Path_PlayerInfo = "Ui/PlayerInfo/PlayerInfo_RGB";
    static inline const std::string Atlas_Path_Attr = "Ui/Attr/Attr_RGB";
    static inline const std::string Atlas_Path_Quality = "Ui/Quality/Quality_RGB";
    static inline const std::string Atlas_Path_Artifact = "Ui/Artifact/Artifact_RGB";
    // Not to be confused with Atlas_Path_LongyuanPavilionWindow further down, which names another
    // folder. This atlas has a material constant below, the other has none.
    static inline const std::string Atlas_Path_LongyuanPavilion = "Ui/LongyuanPavilion/LongyuanPavilion_RGB";
    static inline const std::string Atlas_Path_SearchWindow = "Ui/SearchWindow/SearchWindow_RGB";
    static inline const std::string Atlas_Path_OnlineGiftAtlas = "Ui/OnlineGiftAtlas/OnlineGiftAtlas_RGB";
    static inline const std::string Atlas_Path_MapTagIcon = "Ui/MapTagIcon/MapTagIcon_RGB";
    static inline const std::string Atlas_Path_LoginGift = "Ui/LoginGift/LoginGift_RGB";
    static inline const std::string Atlas_Path_TagIcon = "Ui/TagIcon/TagIcon_RGB";
    static inline const std::string Atlas_Path_MainTagIcon = "Ui/MainTagIcon/MainTagIcon_RGB";
    static inline const std::string Atlas_Path_Formation = "Ui/Formation/Formation_RGB";
    static inline const std::string Atlas_Path_Chat = "Ui/Chat/Chat_RGB";
    static inline const std::string Atlas_Path_MapView = "Ui/MapView/MapView_RGB";
    static inline const std::string Atlas_Path_MapView_New = "Ui/MapView_New/MapView_New_RGB";
    // Has no AtlasMat_Path_ partner below. The same holds for SociatyFlag, BuildingUpgrade,
    // BattleView, CrossBattle, Recharge, Technology, Activity, Activity_New, MonthCard, Monarch,
    // LongyuanPavilionWindow, Arena and FormationMethod. Code that goes through textures and
    // materials in pairs has to allow for a texture without a material constant, and cannot match
    // the two groups by position from here on.
    static inline const std::string Atlas_Path_Worship = "Ui/Worship/Worship_RGB";
    static inline const std::string Atlas_Path_SociatyFlag = "Ui/SociatyFlag/SociatyFlag_RGB";
    static inline const std::string Atlas_Path_Sociaty = "Ui/Sociaty/Sociaty_RGB";
    static inline const std::string Atlas_Path_MainView = "Ui/MainView/MainView_RGB";
    static inline const std::string Atlas_Path_BuildingUpgrade = "Ui/BuildingUpgrade/BuildingUpgrade_RGB";
    static inline const std::string Atlas_Path_BattleView = "Ui/BattleView/BattleView_RGB";
    static inline const std::string Atlas_Path_UserLvUp = "Ui/UserLvUp/UserLvUp_RGB";
    static inline const std::string Atlas_Path_LevelWindows_New = "Ui/LevelWindows_New/LevelWindows_New_RGB";
    static inline const std::string Atlas_Path_CrossBattle = "Ui/CrossBattle/CrossBattle_RGB";
    static inline const std::string Atlas_Path_CrossBattleSeason = "Ui/CrossBattleSeason/CrossBattleSeason_RGB";
    static inline const std::string Atlas_Path_Recharge = "Ui/Recharge/Recharge_RGB";
    static inline const std::string Atlas_Path_Technology = "Ui/Technology/Technology_RGB";
    static inline const std::string Atlas_Path_CardQuality = "Ui/CardQuality/CardQuality_RGB";
    static inline const std::string Atlas_Path_FormationNew = "Ui/FormationNew/FormationNew_RGB";
    static inline const std::string Atlas_Path_MapMini = "Ui/MapMini/MapMini_RGB";
    static inline const std::string Atlas_Path_Activity = "Ui/Activity/Activity_RGB";
    static inline const std::string Atlas_Path_Activity_New = "Ui/Activity_New/Activity_New_RGB";
    static inline const std::string Atlas_Path_RankList = "Ui/RankList/RankList_RGB";
    static inline const std::string Atlas_Path_HeroWindow = "Ui/HeroWindow/HeroWindow_RGB";
    static inline const std::string Atlas_Path_HeroIllustration = "Ui/HeroIllustration/HeroIllustration_RGB";
    static inline const std::string Atlas_Path_GameStory = "Ui/GameStory/GameStory_RGB";
    static inline const std::string Atlas_Path_MonthCard = "Ui/MonthCard/MonthCard_RGB";
    static inline const std::string Atlas_Path_DramaChallenge = "Ui/DramaChallenge/DramaChallenge_RGB";
    static inline const std::string Atlas_Path_Monarch = "Ui/Monarch/Monarch_RGB";
    static inline const std::string Atlas_Path_CBGuildPKMainWindow = "Ui/CBGuildPKMainWindow/CBGuildPKMainWindow_RGB";
    static inline const std::string Atlas_Path_LongyuanPavilionWindow = "Ui/LongyuanPavilionWindow/LongyuanPavilionWindow_RGB";
    static inline const std::string Atlas_Path_Arena = "Ui/Arena/Arena_RGB";
    static inline const std::string Atlas_Path_FormationMethod = "Ui/FormationMethod/FormationMethod_RGB";
    // Departs from the usual ending: swapping "_RGB" for "_Alpha_Mat" in the texture path would
    // give "Ui/Common_New/Common_New_Alpha_Mat", which is not this path.
    static inline const std::string AtlasMat_Path_Common_New = "Ui/Common_New/CommonMat_New";
    static inline const std::string AtlasMat_Path_Common = "Ui/A_NewRes/Common/Common2_Alpha_Mat";
    static inline const std::string AtlasMat_Path_MainPage = "Ui/MainPage/MainPage_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Mail = "Ui/Mail/Mail_Alpha_Mat";
    static inline const std::string AtlasMat_Path_PlayerInfo = "Ui/PlayerInfo/PlayerInfo_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Attr = "Ui/Attr/Attr_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Quality = "Ui/Quality/Quality_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Artifact = "Ui/Artifact/Artifact_Alpha_Mat";
    static inline const std::string AtlasMat_Path_LongyuanPavilion = "Ui/LongyuanPavilion/LongyuanPavilion_Alpha_Mat";
    static inline const std::string AtlasMat_Path_SearchWindow = "Ui/SearchWindow/SearchWindow_Alpha_Mat";
    static inline const std::string AtlasMat_Path_OnlineGiftAtlas = "Ui/OnlineGiftAtlas/OnlineGiftAtlas_Alpha_Mat";
    static inline const std::string AtlasMat_Path_MapTagIcon = "Ui/MapTagIcon/MapTagIcon_Alpha_Mat";
    static inline const std::string AtlasMat_Path_LoginGift = "Ui/LoginGift/LoginGift_Alpha_Mat";
    static inline const std::string AtlasMat_Path_TagIcon = "Ui/TagIcon/TagIcon_Alpha_Mat";
    static inline const std::string AtlasMat_Path_MainTagIcon = "Ui/MainTagIcon/MainTagIcon_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Formation = "Ui/Formation/Formation_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Chat = "Ui/Chat/Chat_Alpha_Mat";
    // The second exception to the "_Alpha_Mat" ending: the material is MapViewMat. The MapView_New
    // atlas in the next line follows the usual form again.
    static inline const std::string AtlasMat_Path_MapView = "Ui/MapView/MapViewMat";
    static inline const std::string AtlasMat_Path_MapView_New = "Ui/MapView_New/MapView_New_Alpha_Mat";
    static inline const std::string AtlasMat_Path_Sociaty = "Ui/Sociaty/Sociaty_Alpha_Mat";
    static inline const std::string AtlasMat_Path_MainView = "Ui/MainView/MainView_Alpha_Mat";
    static inline const std::string AtlasMat_Path_UserLvUp = "Ui/UserLvUp/UserLvUp_Alpha_Mat";
    // The constant says LevelWindow, its texture partner Atlas_Path_LevelWindows_New says
    // LevelWindows. Both paths point into the same folder, so only a search by constant name
    // misses the pair.
    static inline const std::string AtlasMat_Path_LevelWindow_New = "Ui/LevelWindows_New/LevelWindows_New_Alpha_Mat";
    static inline const std::string AtlasMat_Path_CrossBattleSeason = "Ui/CrossBattleSeason/CrossBattleSeason_Alpha_Mat";
    static inline const std::string AtlasMat_Path_CardQuality = "Ui/CardQuality/CardQuality_Alpha_Mat";
    static inline const std::string AtlasMat_Path_FormationNew = "Ui/FormationNew/FormationNew_Alpha_Mat";
    static inline const std::string AtlasMat_Path_MapMini = "Ui/MapMini/MapMini_Alpha_Mat";
    static inline const std::string AtlasMat_Path_RankList = "Ui/RankList/RankList_Alpha_Mat";
    static inline const std::string AtlasMat_Path_HeroWindow = "Ui/HeroWindow/HeroWindow_Alpha_Mat";
    static inline const std::string AtlasMat_Path_HeroIllustration = "Ui/HeroIllustration/HeroIllustration_Alpha_Mat";
    static inline const std::string AtlasMat_Path_GameStory = "Ui/GameStory/GameStory_Alpha_Mat";
    static inline const std::string AtlasMat_Path_DramaChallenge = "Ui/DramaChallenge/DramaChallenge_Alpha_Mat";
    static inline const std::string AtlasMat_Path_CBGuildPKMainWindow = "Ui/CBGuildPKMainWindow/CBGuildPKMainWindow_Alpha_Mat";

    // Texture folders, backgrounds and image names.
    static inline const std::string Textures_Path_Recharge = "Textures/Recharge/";
    // The Textures_Path_ constants are folders and end in a slash, so a texture name is appended
    // directly: Textures_Path_Common + "WarningBG" gives the path in CityWarning_BG. Without the
    // slash the folder and the name would run together. Some folders lie under A_NewRes and some,
    // such as Recharge and Arena, directly under Textures; the constant's name does not show
    // which.
    static inline const std::string Textures_Path_Technology = "Textures/A_NewRes/TechnologyWindow/";
    static inline const std::string Textures_Path_Arena = "Textures/Arena/";
    static inline const std::string Textures_Path_Arena_Activity = "Textures/A_NewRes/ActivityView/ArenaActivityWindow/";
    static inline const std::string Textures_Path_SelectRole = "Textures/A_NewRes/RoleSelectView/";
    static inline const std::string Textures_Path_SeekHegemonyWindow = "Textures/A_NewRes/SeekHegemonyWindow/";
    static inline const std::string Textures_Path_GameStory = "Textures/A_NewRes/GameStory/";
    static inline const std::string Textures_Path_Common = "Textures/A_NewRes/Common/";
    // From here to Icon_Circle_Bg the values are complete texture paths, not folders, so nothing
    // is appended to them.
    static inline const std::string Common_BG = "Textures/bg_Common_1";
    static inline const std::string Common_MapBG = "Textures/bg_Common_2";
    static inline const std::string Common_ArtifactBG = "Textures/bg_Artifact";
    // A third background next to "bg_Common_1" and "bg_Common_2" above: the text without a number
    // is a full name, not a stem to which a number is added.
    static inline const std::string Common_Activity_BG = "Textures/bg_Common";
    static inline const std::string Activity_FirstWeek_BG = "Textures/FirstWeekAvtive/BG";
    static inline const std::string Formation_BG = "Textures/A_NewRes/Bg/bg_formation";
    static inline const std::string Formation_BG_Little = "Textures/A_NewRes/Bg/bg_formationLittle";
    static inline const std::string CityDefence_Instrument = "Textures/A_NewRes/Bg/bg_instrument";
    // Lies in the folder of Textures_Path_Common, as FriendHelp_BG does, but the folder is written
    // out again in each. If the folder moves, all three constants have to change.
    static inline const std::string CityWarning_BG = "Textures/A_NewRes/Common/WarningBG";
    static inline const std::string FriendHelp_BG = "Textures/A_NewRes/Common/FriendHelpBG";
    static inline const std::string JoinSociatyAward_BG = "Textures/A_NewRes/Bg/sxwm_board";
    static inline const std::string Icon_Circle_Bg = "Textures/A_NewRes/Bg/Info_IconBg";
    // This and the next two are bare image names. They hold no folder, so they cannot stand in for
    // the paths above; the user of the name has to know where the image belongs.
    static inline const std::string Image_Name_Activity_Lingqu = "lingqu";
    static inline const std::string Image_Name_Activity_Qianwang = "qianwang";
    static inline const std::string Image_Name_Activity_Yilingqu = "yilingquwenzi";

    // Templates, scenes and effects.
    static inline const std::string AwaitEnterEffectPath = "Effect/fx_c_ui/dengdaijinru_effect/fx_c_dengdaijinru";
    static inline const std::string Common_Path_PropBase = "Ui/Template/PropBase";
    static inline const std::string Common_Path_RoleBase = "Ui/Template/RoleBase";
    // The three model constants are folders with a closing slash, to be completed with a model's
    // name. The Ui/Template constants around them are complete paths.
    static inline const std::string OBJECT_MODEL = "Model/Object/";
    static inline const std::string ROLE_MODEL = "Model/Role/";
    static inline const std::string ARMY_MODEL = "Model/Army/";
    static inline const std::string CommonTitleView = "Ui/Template/CommonTitleView";
    static inline const std::string CommonBgView = "Ui/Template/CommonBgView";
    static inline const std::string Prop_Shining_Effect_Path = "Effect/fx_c_ui/tongyongbaoxiaglingqu_effect/fx_c_baoxiaglingqu";
    static inline const std::string Card_Piece_Effect_Path = "Effect/fx_c_ui/kapaisuipian_effect/fx_c_kapaisuipian";
    static inline const std::string BuildingModelLoadBasePath_Day = "Scenes/jiuzhouzhucheng/Building/";
    // The same folder as the _Day constant, so a choice between day and night ends at the same
    // building models. Night models of their own need a change in this line only; moving the
    // shared folder needs both.
    static inline const std::string BuildingModelLoadBasePath_Night = "Scenes/jiuzhouzhucheng/Building/";
    // A folder again, with its closing slash, unlike the two complete effect paths above
    // (Prop_Shining_Effect_Path and Card_Piece_Effect_Path).
    static inline const std::string BuildingResourcesEffectPath = "Effect/fx_c_building/ziyuanshouqu_effect/";
    static inline const std::string MainGameScenePath_Day = "Scenes/jiuzhouzhucheng/zhucheng_scene_Combined";
    // Equal to MainGameScenePath_Day. Comparing a loaded scene's path with these two constants
    // therefore cannot tell day from night.
    static inline const std::string MainGameScenePath_Night = "Scenes/jiuzhouzhucheng/zhucheng_scene_Combined";
    static inline const std::string ArtifactScene = "Scenes/shenbing/shenbing_scene";
    static inline const std::string Flourish_Low = "Effect/fx_c_scene/fanhua_effect/fx_c_fanhua_low";

    // Tab icons, lit and unlit.
    static inline const std::vector<std::string> Page_Tag_Icon_v2 = {"Tap_2_Light", "Tap_3_Light", "Tap_2_Light"};
    // Runs parallel to Page_Tag_Icon_v2: the same index gives the same tab in its other state, for
    // example index 1 with "Tap_3_Light" and "Tap_3_NoLight". Both lists need the same length and
    // order. Index 0 and index 2 share an icon, so an icon name does not lead back to a single
    // tab.
    static inline const std::vector<std::string> Page_Tag_N_Icon_v2 = {"Tap_2_NoLight", "Tap_3_NoLight", "Tap_2_NoLight"};

    // UI colours.
    static constexpr engine::Color32 WhiteColor{219, 219, 219, 255};
    // Color32 values are whole numbers from 0 to 255 in the order red, green, blue, alpha; an
    // alpha of 255 is fully opaque.
    static constexpr engine::Color32 GreenColor{127, 176, 94, 255};
    // The same red, green and blue as PropertyUpColor below, there written as fractions. To keep
    // the two greens alike, change them together.
    static constexpr engine::Color32 GreenColor2{144, 213, 100, 255};
    static constexpr engine::Color32 RedColor{250, 78, 78, 255};
    static constexpr engine::Color32 YellowColor{255, 227, 99, 255};
    static constexpr engine::Color32 YellowColor2{255, 181, 108, 255};
    // Not a neutral grey: the three channels differ (178, 149, 98), which gives a brownish tone.
    // Likewise WhiteColor, with 219 in each channel, is a little darker than full white.
    static constexpr engine::Color32 GrayColor{178, 149, 98, 255};
    // Color takes fractions from 0 to 1, so each channel is divided by 255: 108 becomes about
    // 0.42, 118 about 0.46 and 140 about 0.55. The divisor has to stay a float, since 108 / 255 in
    // whole numbers would be 0 and the colour black.
    static constexpr engine::Color ArtifactEnvironmentLight{108 / 255.0f, 118 / 255.0f, 140 / 255.0f, 1};
    // The five colours from here to NeutralColor have an alpha of 127, about half of 255, so what
    // lies behind them shows through. Used in place of one of the opaque colours above, they look
    // paler or darker depending on the background.
    static constexpr engine::Color32 ZhongHintColor{180, 133, 6, 127};
    static constexpr engine::Color32 LanHintColor{2, 46, 204, 127};
    static constexpr engine::Color32 WanHintColor{48, 147, 0, 127};
    static constexpr engine::Color32 YueHintColor{185, 27, 27, 127};
    static constexpr engine::Color32 NeutralColor{228, 154, 89, 127};
    static constexpr engine::Color PropertyUpColor{144 / 255.0f, 213 / 255.0f, 100 / 255.0f, 1};
    // The plain 1 for red is already the full channel, equal to 255 / 255. The colour is thus 255,
    // 92, 60 in whole numbers, which is not RedColor (250, 78, 78).
    static constexpr engine::Color PropertyDownColor{1, 92 / 255.0f, 60 / 255.0f, 1};

    // Numbers.
    static constexpr float INITPOINT_X = -466;
    // The four ids run in the same order as the first four script names below: id 1 goes with
    // "1001" and id 4 with "1004". The other activities have a script name here but no id
    // constant.
    static constexpr int64_t Activity_Sid_SignIn = 1;
    static constexpr int64_t Activity_Sid_GiftCodeExchange = 2;
    static constexpr int64_t Activity_Sid_RewardTheTroops = 3;
    static constexpr int64_t Activity_Sid_VipGift = 4;

    // Activity script names.
    static inline const std::string ActivityScriptName_SignIn = "1001";
    // The digits are text, not a number: the value is compared and passed on as a string, and the
    // int64_t id of the same activity is a separate constant (2 for this one).
    static inline const std::string ActivityScriptName_GiftCodeExchange = "1002";
    static inline const std::string ActivityScriptName_RewardTheTroops = "1003";
    static inline const std::string ActivityScriptName_VipGift = "1004";
    // From here on the names are words, and the constant is no guide to the text: this one stands
    // for "active_collect_resource_rank", and active_palace_treasure two lines down for
    // "active_seek_precious".
    static inline const std::string ActivityScriptName_active_corps_AnJuLeYe = "active_collect_resource_rank";
    static inline const std::string ActivityScriptName_active_total_cash = "active_cumulative_cash";
    static inline const std::string ActivityScriptName_active_palace_treasure = "active_seek_precious";
    static inline const std::string ActivityScriptName_active_arena = "active_competitive";
    // The text is "active_day_cash". It is a different activity name from "active_everday_cash"
    // and "active_everday_cash_two" further down, so the three must not be exchanged for one
    // another.
    static inline const std::string ActivityScriptName_active_daily_cash = "active_day_cash";
    // This text, "active_login", is also the beginning of "active_login_recharge" below, so a test
    // by prefix would confuse the two.
    static inline const std::string ActivityScriptName_active_action_login = "active_login";
    // One of two word names without the prefix "active_"; the other is "month_card" at the end. A
    // filter on that prefix would drop both, and the four numeric names as well.
    static inline const std::string ActivityScriptName_active_grow_up_fund = "grow_up_fund";
    static inline const std::string ActivityScriptName_Seek_Hegemony = "active_town_fight";
    static inline const std::string ActivityScriptName_Fund_Jiuzhou = "active_jiuzhou_fund";
    // The constant and its text are spelled differently; "active_develope_fund" is what a
    // comparison sees, so it has to be kept letter for letter.
    static inline const std::string ActivityScriptName_Fund_Delvelopment = "active_develope_fund";
    static inline const std::string ActivityScriptName_LoginRecharge = "active_login_recharge";
    static inline const std::string ActivityScriptName_FirstWeek = "active_first_week";
    static inline const std::string ActivityScriptName_MinerGift = "active_miner_gift";
    static inline const std::string ActivityScriptName_active_addition = "active_addition";
    static inline const std::string ActivityScriptName_active_ld = "active_ld";
    static inline const std::string ActivityScriptName_active_consume_target = "active_consume_target";
    static inline const std::string ActivityScriptName_active_monster_score = "active_monster_score";
    static inline const std::string ActivityScriptName_active_plunder_score = "active_plunder_score";
    // Differs from "active_corps_town_score" below only in its last word; the rank and the score
    // are two separate names.
    static inline const std::string ActivityScriptName_active_corps_town_rank = "active_corps_town_rank";
    static inline const std::string ActivityScriptName_active_feats = "active_feats";
    static inline const std::string ActivityScriptName_active_duplicate_star_rank = "active_duplicate_star_rank";
    static inline const std::string ActivityScriptName_active_castle_rank = "active_castle_rank";
    static inline const std::string ActivityScriptName_active_corps_level = "active_corps_level";
    static inline const std::string ActivityScriptName_active_corps_town_score = "active_corps_town_score";
    static inline const std::string ActivityScriptName_active_monster_drop = "active_monster_drop";
    static inline const std::string ActivityScriptName_active_duplicate_drop = "active_duplicate_drop";
    static inline const std::string ActivityScriptName_active_exchange = "active_exchange";
    static inline const std::string ActivityScriptName_active_one_cash = "active_one_cash";
    static inline const std::string ActivityScriptName_active_corps_boss = "active_corps_boss";
    static inline const std::string ActivityScriptName_active_cash_award = "active_cash_award";
    static inline const std::string ActivityScriptName_active_everday_cash = "active_everday_cash";
    static inline const std::string ActivityScriptName_active_everday_cash_two = "active_everday_cash_two";
    static inline const std::string ActivityScriptName_active_sign_in = "active_sign_in";
    // The ranking and the plain "active_collect_target" in the next line are separate names, and
    // the longer one contains the shorter. "active_season_collect_target" further down is a third.
    static inline const std::string ActivityScriptName_active_collect_target_rank = "active_collect_target_rank";
    static inline const std::string ActivityScriptName_active_collect_target = "active_collect_target";
    static inline const std::string ActivityScriptName_active_old_role = "active_old_role";
    static inline const std::string ActivityScriptName_active_season_collect_target = "active_season_collect_target";
    static inline const std::string ActivityScriptName_active_channel_question = "active_channel_question";
    static inline const std::string ActivityScriptName_active_limitedtime_dailytask = "active_limitedtime_dailytask";
    static inline const std::string ActivityScriptName_active_big_wheel = "active_big_wheel";
    // The shortest of the collect names and the beginning of "active_collect_resource_rank",
    // "active_collect_target" and "active_collect_target_rank". When names are told apart by
    // prefix, the longer ones have to be tested first; a full comparison avoids the question. The
    // same goes for "active_consume" and "active_consume_target".
    static inline const std::string ActivityScriptName_active_collect = "active_collect";
    static inline const std::string ActivityScriptName_active_consume = "active_consume";
    static inline const std::string ActivityScriptName_month_card = "month_card";
};
