// StartupTables: how the start-up loads (and the packer of their bundles) treat a configuration
// table by its name: the class that names it, the class the store files it under, and the route of
// an asset of the configuration bundle.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/row_type.h"

struct StartupTable {
    QuarnCore::ConfigType type = nullptr;     // the row class the table name stands for
    QuarnCore::ConfigType keyType = nullptr;  // the class the store files the table under
    // The row class's direct base is not Config: the table shares its key type with its siblings
    // and is imported with its own class as row class.
    bool battle = false;
};

class StartupTables {
public:
    // The level-value table's name and the type name it stands for.
    static constexpr std::string_view kLevelVarName = "ConfigLevelVar";
    static constexpr std::string_view kLevelVarTypeName = "QuarnCore.ConfigLevelVar";

    // The type name a table name stands for ("ConfigLevelVar" -> "QuarnCore.ConfigLevelVar";
    // every other name is itself).
    static std::string TypeName(std::string_view tableName);

    // The table's classes, or none when the name is not a configuration row class (the caller
    // logs "Config error:" + TypeName). The key type is the class itself when its direct base is
    // Config (and for the level-value table); otherwise the search starts at the direct base and
    // moves up at most three times, stopping early at the first abstract class.
    static std::optional<StartupTable> Resolve(std::string_view tableName);

    // What the bundle-mode load does with an asset of the configuration bundle.
    enum class Route {
        Skip,      // "1001", "Language", "LanguagePackage", "AnimationConfig": read elsewhere
        Text,      // "audio_cfg", "BattleCameraCfg": imported in text form
        DenyWord,  // "DenyWordConfig": the text goes to the word filter
        Binary,    // every other table: its bytes in binary form under its key type
    };
    static Route BundleRoute(std::string_view assetName);
};
