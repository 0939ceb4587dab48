/*
 * Turns a table name into its row class and store key through the type registry, and an asset name
 * into its route through fixed, case-sensitive lists. Nothing is kept between calls.
 */
#include "launch/startup_tables.h"

#include "config/config.h"
#include "config/config_manager.h"
#include "core/runtime.h"

std::string StartupTables::TypeName(std::string_view tableName) {
    return std::string(tableName == kLevelVarName ? kLevelVarTypeName : tableName);
}

std::optional<StartupTable> StartupTables::Resolve(std::string_view tableName) {
    const std::string name = TypeName(tableName);
    const core::TypeInfo* type = FrameWork::Runtime::GetType(name, false);
    // Only a row class can be imported: any other class of that name counts as unknown.
    if (!type || type->Kind() != core::TypeKind::Class || !type->IsSubclassOf(core::TypeOf<QuarnCore::Config>()) ||
        !QuarnCore::ConfigManager::IsConfigClass(type))
        return std::nullopt;
    StartupTable t;
    t.type = type;
    const core::TypeInfo* config = &core::TypeOf<QuarnCore::Config>();
    // The level-value table is its own key whatever its base is; battle still follows from the
    // base.
    if (type->BaseType() == config || name == kLevelVarTypeName) {
        t.keyType = type;
        t.battle = type->BaseType() != config;
        return t;
    }
    const core::TypeInfo* key = type->BaseType();
    // With concrete bases A, B, C, D going upward, three moves end at D. If B is abstract the
    // search ends at B, and an abstract A is taken without a move.
    for (int moves = 0; moves < 3 && key && !key->IsAbstract(); ++moves) {
        const core::TypeInfo* next = key->BaseType();
        if (!next) break;
        key = next;
    }
    t.keyType = key;
    t.battle = true;
    return t;
}

StartupTables::Route StartupTables::BundleRoute(std::string_view assetName) {
    if (assetName == "1001" || assetName == "Language" || assetName == "LanguagePackage" || assetName == "AnimationConfig")
        return Route::Skip;
    if (assetName == "audio_cfg" || assetName == "BattleCameraCfg") return Route::Text;
    if (assetName == "DenyWordConfig") return Route::DenyWord;
    // An unlisted name lands here too, so a new table needs no entry.
    return Route::Binary;
}
