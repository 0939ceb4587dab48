// The start-up helpers that scripts use: TTemplate, MoneyUnit, SystemTime, WorldMapUtils,
// DenyWordModel and PlayerPrefsManager.
#include "core/lua_conv.h"
#include "launch/deny_word_model.h"
#include "launch/money_unit.h"
#include "launch/player_prefs_manager.h"
#include "launch/system_time.h"
#include "launch/t_template.h"
#include "launch/world_map_utils.h"
#include "platform/lua/lua_bind_list.h"

// The loop calls depend on each other: beginLoop, then setValue and nextLoop for each item, then
// endLoop. getContent is not bound, so scripts read the finished text from the mContent field.
QN_LUA_CLASS(TTemplate, TTemplate, "TTemplate") {
    b.Shared()
        .Ctor<>()
        .Ctor<std::string>()
        QN_LUA_METHODS(TTemplate, resetContent, setValue, beginLoop, nextLoop, endLoop)
        .Field("mContent", &TTemplate::mContent);
}

QN_LUA_CLASS(MoneyUnit, MoneyUnit, "MoneyUnit") {
    b.Static()
        QN_LUA_STATIC_METHODS(MoneyUnit, MoneyToStr, MoneyToStrThree, permil, permilThree, UnitText);
    // The script names are spelled out by hand, so an enumerator added to MoneyUnitEnum stays
    // unknown to scripts until it gets a pair here.
    lua::bind::Enum<MoneyUnitEnum>("MoneyUnitEnum", {{"none", MoneyUnitEnum::none}, {"K", MoneyUnitEnum::K},
                                                     {"M", MoneyUnitEnum::M}, {"G", MoneyUnitEnum::G},
                                                     {"T", MoneyUnitEnum::T}, {"P", MoneyUnitEnum::P},
                                                     {"E", MoneyUnitEnum::E}, {"Z", MoneyUnitEnum::Z},
                                                     {"Y", MoneyUnitEnum::Y}});
}

// One direction only: Timestamp is not bound here.
QN_LUA_CLASS(SystemTime, SystemTime, "SystemTime") {
    b.Static().StaticMethod("ToDateTime", &SystemTime::ToDateTime);
}

QN_LUA_CLASS(WorldMapUtils, WorldMapUtils, "WorldMapUtils") {
    // Both overloads share one script name. The casts pick the overload, because the bare address
    // of UVToInt would be ambiguous. UVToInt(2, 3) gives 2 * 65536 + 3 = 131075 in either form.
    b.Static()
        .StaticMethod("UVToInt", static_cast<int32_t (*)(int32_t, int32_t)>(&WorldMapUtils::UVToInt))
        .StaticMethod("UVToInt", static_cast<int32_t (*)(const QuarnCore::Int2&)>(&WorldMapUtils::UVToInt));
}

QN_LUA_CLASS(DenyWordModel, DenyWordModel, "DenyWordModel") {
    // Instance() yields a reference, so the lambda takes its address and hands the binder a
    // pointer to the one object.
    b.Shared()
        .StaticProperty("Instance", [] { return &DenyWordModel::Instance(); })
        QN_LUA_METHODS(DenyWordModel, Init, HasDenyWord, HasDenyWordIgnoreSpecialCharacter, IsIllegal, GetMaskWord,
            ReplaceWord)
        // the replaced text, then the mask word as an out-parameter
        .Method("ReplaceWordIgnoreSpecialCharacterAndGetMaskWord",
                [](const DenyWordModel& m, const core::NullableString& text, std::string& mask) {
                    // The C++ method returns both texts as a pair. The lambda takes it apart,
                    // since the script side expects a return value and an out-parameter.
                    auto r = m.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(text);
                    mask = r.second;
                    return r.first;
                })
        QN_LUA_METHODS(DenyWordModel, ReplaceWordIgnoreSpecialCharacter, IsExistSpace, ReplaceSpace, HasSpecialCharcter,
            ReplaceSpecialCharcter, CheckIsAllChienseName);
}

QN_LUA_CLASS(PlayerPrefsManager, PlayerPrefsManager, "PlayerPrefsManager") {
    using P = PlayerPrefsManager;
    // Bound as get/set pairs, except SetLastLocalTeam, which has no getter in this list.
    b.Shared()
        .StaticProperty("Instance", &P::Instance)
        QN_LUA_METHODS(P, GetMusic, SetMusic, GetSound, SetSound, GetBattleJumpCam, SetBattleJumpCam, GetBattleHideHp,
            SetBattleHideHp, GetBattleHideTips, SetBattleHideTips, GetBattleCommand, SetBattleCommand, SetLastLocalTeam,
            GetAutoGhostSkill, SetAutoGhostSkill);
}
