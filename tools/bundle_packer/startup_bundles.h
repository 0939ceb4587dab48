// StartupBundles: packs the four start-up bundles of a game from its source folders.
//
//   "version/hotversion"                    the text asset "hotversion": the hot-version file as it is
//   "configbyte/configbyte_bundle"          every "*.txt" table below the config folder, named by its
//                                           file name without extension: "audio_cfg",
//                                           "BattleCameraCfg" and "DenyWordConfig" (and the tables the
//                                           start-up passes over: "1001", "Language",
//                                           "LanguagePackage", "AnimationConfig") as their text,
//                                           every other table in the binary table form, written by
//                                           the configuration store's row writer from the text table
//                                           and the row class the table name stands for
//   "luascriptsbyte/luascriptsbyte_bundle"  every "*.lua" script below the script folder, named by
//                                           its last name part (the file name without extension)
//   "pbdata/pbdata_bundle"                  one descriptor set a "*.proto" file below the proto
//                                           folder (`protoc --include_imports --descriptor_set_out`),
//                                           named by the file name without extension
// Assets are stored in the sorted order of their paths below their folder, so a bundle is the same
// on every machine. Each bundle is written to <out>/<bundle path><suffix>.
//
// Writing the tables uses the process's configuration store, which is reset before and after (its
// mode flags kept).
// Row classes are those linked into the program (framework start-up rows, and whatever row library
// the packing program links); a table whose name is no known row class is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/bundle_packer.h"

class StartupBundles {
public:
    struct Sources {
        std::string hotversion;  // the hot-version file; empty: no version bundle
        std::string config;      // folders; empty: that bundle is not made
        std::string lua;
        std::string proto;
        std::string suffix;            // appended to every bundle file name
        std::string protoc = "protoc";  // run without a shell, found on PATH unless a path
    };
    // A game folder's conventional layout: hotversion.txt, Config/, Lua/, Proto/ (those present).
    static Sources FromGameFolder(const std::string& gameFolder);

    // Every bundle of `sources` into `outDir`. False with `error` set on the first failure;
    // `warnings` (when given) receives what was packed but deserves a look (two scripts of one name).
    static bool Pack(const Sources& sources, const std::string& outDir, std::string& error,
                     std::vector<std::string>* warnings = nullptr);

    // The pieces, for tests and benchmarks.
    static bool VersionBundle(const std::string& file, engine::PackBundle& out, std::string& error);
    static bool ConfigBundle(const std::string& folder, engine::PackBundle& out, std::string& error);
    static bool LuaBundle(const std::string& folder, engine::PackBundle& out, std::string& error,
                          std::vector<std::string>* warnings = nullptr);
    static bool ProtoBundle(const std::string& folder, const std::string& protoc, engine::PackBundle& out,
                            std::string& error);
    // The binary form of one text table (`name` names its row class). The table's text is expected
    // in the store already (ConfigBundle imports every table first, so that references resolve).
    static bool BinaryTable(std::string_view name, std::string_view text, std::string& bytes, std::string& error);
};
