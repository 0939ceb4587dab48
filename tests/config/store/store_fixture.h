// The store tests' fixture: a fresh store and the error lines it logs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "platform/engine/console.h"
#include "rows.h"

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        QuarnCore::ConfigManager::Reset();
        QuarnCore::ConfigManager::IsDebug = true;
    }
    void TearDown() override {
        QuarnCore::ConfigManager::Reset();
        engine::Console::Reset();
    }

    // The error lines logged since the last ClearLog.
    static std::vector<std::string> Log() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error) out.push_back(e.text);
        return out;
    }
    static void ClearLog() { engine::Console::Clear(); }

    static const std::vector<std::string>& ItemColumns() {
        static const std::vector<std::string> names = {"id", "s8", "u8", "s16", "u16", "hp", "u32", "big", "u64", "f", "power",
                                                       "flag", "letter", "name", "rarity", "skill", "tags", "grid", "cube",
                                                       "icons", "skills", "nums"};
        return names;
    }
    // The item table with the given rows, every column listed.
    static std::string ItemSheet(const std::vector<std::vector<std::string>>& rows) {
        static const std::vector<std::string> types = {"long", "sbyte", "byte", "short", "ushort", "int", "uint", "long",
                                                       "ulong", "float", "double", "bool", "char", "string", "enum",
                                                       "SkillCfg", "int[]", "int[][]", "int[][][]", "string[]",
                                                       "SkillCfg[]", "intList"};
        std::string out;
        auto line = [&](const std::vector<std::string>& cells) {
            for (size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
            out += "\r\n";
        };
        line(types);
        line(std::vector<std::string>(types.size(), "c"));
        line(ItemColumns());
        for (const auto& r : rows) line(r);
        return out;
    }
};
