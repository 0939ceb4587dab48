// The start-up helpers that scripts use: TTemplate, MoneyUnit, SystemTime, WorldMapUtils,
// DenyWordModel and PlayerPrefsManager.
#include "core/lua_conv.h"
#include "launch/deny_word_model.h"
#include "launch/money_unit.h"
#include "launch/player_prefs_manager.h"
#include "launch/system_time.h"
#include "launch/t_template.h"
#include "launch/world_map_utils.h"

QN_LUA_CLASS(TTemplate, TTemplate, "TTemplate") {
    b.Shared()
        .Ctor<>()
        .Ctor<std::string>()
        .Method("resetContent", &TTemplate::resetContent)
        .Method("setValue", &TTemplate::setValue)
        .Method("beginLoop", &TTemplate::beginLoop)
        .Method("nextLoop", &TTemplate::nextLoop)
        .Method("endLoop", &TTemplate::endLoop)
        .Field("mContent", &TTemplate::mContent);
}

QN_LUA_CLASS(MoneyUnit, MoneyUnit, "MoneyUnit") {
    b.Static()
        .StaticMethod("MoneyToStr", &MoneyUnit::MoneyToStr)
        .StaticMethod("MoneyToStrThree", &MoneyUnit::MoneyToStrThree)
        .StaticMethod("permil", &MoneyUnit::permil)
        .StaticMethod("permilThree", &MoneyUnit::permilThree)
        .StaticMethod("UnitText", &MoneyUnit::UnitText);
    lua::bind::Enum<MoneyUnitEnum>("MoneyUnitEnum", {{"none", MoneyUnitEnum::none}, {"K", MoneyUnitEnum::K},
                                                     {"M", MoneyUnitEnum::M}, {"G", MoneyUnitEnum::G},
                                                     {"T", MoneyUnitEnum::T}, {"P", MoneyUnitEnum::P},
                                                     {"E", MoneyUnitEnum::E}, {"Z", MoneyUnitEnum::Z},
                                                     {"Y", MoneyUnitEnum::Y}});
}

QN_LUA_CLASS(SystemTime, SystemTime, "SystemTime") {
    b.Static().StaticMethod("ToDateTime", &SystemTime::ToDateTime);
}

QN_LUA_CLASS(WorldMapUtils, WorldMapUtils, "WorldMapUtils") {
    b.Static()
        .StaticMethod("UVToInt", static_cast<int32_t (*)(int32_t, int32_t)>(&WorldMapUtils::UVToInt))
        .StaticMethod("UVToInt", static_cast<int32_t (*)(const QuarnCore::Int2&)>(&WorldMapUtils::UVToInt));
}

QN_LUA_CLASS(DenyWordModel, DenyWordModel, "DenyWordModel") {
    b.Shared()
        .StaticProperty("Instance", [] { return &DenyWordModel::Instance(); })
        .Method("Init", &DenyWordModel::Init)
        .Method("HasDenyWord", &DenyWordModel::HasDenyWord)
        .Method("HasDenyWordIgnoreSpecialCharacter", &DenyWordModel::HasDenyWordIgnoreSpecialCharacter)
        .Method("IsIllegal", &DenyWordModel::IsIllegal)
        .Method("GetMaskWord", &DenyWordModel::GetMaskWord)
        .Method("ReplaceWord", &DenyWordModel::ReplaceWord)
        // the replaced text, then the mask word as an out-parameter
        .Method("ReplaceWordIgnoreSpecialCharacterAndGetMaskWord",
                [](const DenyWordModel& m, const core::NullableString& text, std::string& mask) {
                    auto r = m.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(text);
                    mask = r.second;
                    return r.first;
                })
        .Method("ReplaceWordIgnoreSpecialCharacter", &DenyWordModel::ReplaceWordIgnoreSpecialCharacter)
        .Method("IsExistSpace", &DenyWordModel::IsExistSpace)
        .Method("ReplaceSpace", &DenyWordModel::ReplaceSpace)
        .Method("HasSpecialCharcter", &DenyWordModel::HasSpecialCharcter)
        .Method("ReplaceSpecialCharcter", &DenyWordModel::ReplaceSpecialCharcter)
        .Method("CheckIsAllChienseName", &DenyWordModel::CheckIsAllChienseName);
}

QN_LUA_CLASS(PlayerPrefsManager, PlayerPrefsManager, "PlayerPrefsManager") {
    using P = PlayerPrefsManager;
    b.Shared()
        .StaticProperty("Instance", &P::Instance)
        .Method("GetMusic", &P::GetMusic)
        .Method("SetMusic", &P::SetMusic)
        .Method("GetSound", &P::GetSound)
        .Method("SetSound", &P::SetSound)
        .Method("GetBattleJumpCam", &P::GetBattleJumpCam)
        .Method("SetBattleJumpCam", &P::SetBattleJumpCam)
        .Method("GetBattleHideHp", &P::GetBattleHideHp)
        .Method("SetBattleHideHp", &P::SetBattleHideHp)
        .Method("GetBattleHideTips", &P::GetBattleHideTips)
        .Method("SetBattleHideTips", &P::SetBattleHideTips)
        .Method("GetBattleCommand", &P::GetBattleCommand)
        .Method("SetBattleCommand", &P::SetBattleCommand)
        .Method("SetLastLocalTeam", &P::SetLastLocalTeam)
        .Method("GetAutoGhostSkill", &P::GetAutoGhostSkill)
        .Method("SetAutoGhostSkill", &P::SetAutoGhostSkill);
}
