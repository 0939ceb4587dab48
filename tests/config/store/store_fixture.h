// The store tests' fixture: a fresh store and the error lines it logs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_manager.h"
#include "core/log.h"
#include "rows.h"

// Keeps the error messages sent to the core log, without their prefix and trace lines.
class CapturedErrors : public LoggerUtility {
public:
    void Debug(const std::string&) override {}
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& message) override {
        // Strips a leading "Error:" and cuts at the first line break, so "Error:bad row\n at f" is
        // kept as "bad row". Without a line break, find gives npos and substr keeps the whole
        // text.
        std::string text = message.rfind("Error:", 0) == 0 ? message.substr(6) : message;
        lines.push_back(text.substr(0, text.find('\n')));
    }
    std::vector<std::string> lines;
};

class StoreTest : public ::testing::Test {
protected:
    // The logger goes in before the store is reset, so whatever the reset or the test logs lands
    // in a new, empty list.
    void SetUp() override {
        errors_ = std::make_shared<CapturedErrors>();
        QuarnCore::Log::Init(errors_);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        QuarnCore::ConfigManager::Reset();
        QuarnCore::ConfigManager::IsDebug = true;
    }
    void TearDown() override {
        QuarnCore::ConfigManager::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    }

    // The error lines logged since the last ClearLog.
    std::vector<std::string> Log() const { return errors_->lines; }
    void ClearLog() { errors_->lines.clear(); }

    // The 22 names stand in the same order as the types in ItemSheet; index i here is column i + 1
    // in the store's messages. scratch is left out because a sheet naming it is refused unless
    // DebugMode is set.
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
            // Rows are not padded: a row of one cell becomes a line without TAB, and its other
            // columns are simply absent.
            for (size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
            out += "\r\n";
        };
        line(types);
        line(std::vector<std::string>(types.size(), "c"));
        line(ItemColumns());
        for (const auto& r : rows) line(r);
        return out;
    }

private:
    std::shared_ptr<CapturedErrors> errors_;
};
