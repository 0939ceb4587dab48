/*
 * Imports four small text tables into the shared config store before each test, then checks what
 * the row types, the store's lookups and the static get give back. The fixture also puts a
 * recording log in place, so a test can show that the imports raised no error. The store and the
 * log outlive a single test, which is why both set-up and tear-down reset the store and tear-down
 * takes the recorder out again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/config_manager.h"
#include "core/log.h"
#include "launch/global_config.h"

using QuarnCore::ConfigManager;

namespace {

std::string ReadTable(const std::string& name) {
    const std::string path = std::string(QN_SOURCE_DIR) + "/tests/launch/settings/tables/" + name;
    // Binary mode hands the import the bytes as they stand on disk, without line-end translation.
    // A file that can't be opened marks the test as failed but doesn't stop it: the stream yields
    // nothing and an empty string is returned.
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Error lines of the core log, to check that the tables import cleanly.
class Errors : public LoggerUtility {
public:
    void Debug(const std::string&) override {}
    void Info(const std::string&) override {}
    void Warning(const std::string&) override {}
    void Error(const std::string& message) override { lines.push_back(message); }
    std::vector<std::string> lines;
};

class StartUpRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        errors = std::make_shared<Errors>();
        // The recorder must be in place before the imports below, or an error they log would never
        // reach errors->lines.
        QuarnCore::Log::Init(errors);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        ConfigManager::Reset();
        auto& store = ConfigManager::Instance();
        store.ImportStrInfo<GlobalConfig>(ReadTable("GlobalConfig.txt"));
        store.ImportStrInfo<GameInfoConfig>(ReadTable("GameInfoConfig.txt"));
        store.ImportStrInfo<audio_cfg>(ReadTable("audio_cfg.txt"));
        store.ImportStrInfo<battle_language_cfg>(ReadTable("battle_language_cfg.txt"));
    }
    void TearDown() override {
        ConfigManager::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
    }
    std::shared_ptr<Errors> errors;
};

}  // namespace

TEST_F(StartUpRowsTest, ANewRowHoldsOnlyDefaults) {
    audio_cfg sound;
    EXPECT_EQ(sound.id, 0);
    // Text columns are optionals, so a cell that was never set can be told from an empty one,
    // while numbers start at 0 and flags at false.
    EXPECT_FALSE(sound.note.has_value());
    EXPECT_EQ(sound.audio_type, 0);
    EXPECT_FALSE(sound.button);
    EXPECT_FALSE(sound.isLoop);
    EXPECT_FALSE(GlobalConfig().value.has_value());
    EXPECT_FALSE(battle_language_cfg().CN.has_value());
}

TEST_F(StartUpRowsTest, GetGivesTheValueColumnOfTheRow) {
    EXPECT_EQ(GlobalConfig::get(1), "30");
    EXPECT_EQ(GlobalConfig::get(2), "iPhone10&88|vivo X21&80|PAR-AL00&76");
    // get returns just the value cell, so the desc column has to be checked through the row
    // itself.
    auto row = ConfigManager::Instance().GetConfigFromDic<GlobalConfig>(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->desc, "每日体力上限");
    EXPECT_TRUE(errors->lines.empty()) << ::testing::PrintToString(errors->lines);
}

TEST_F(StartUpRowsTest, GetGivesTheEmptyTextForAMissingRowOrAnEmptyValue) {
    EXPECT_EQ(GlobalConfig::get(3), "");      // the row exists, its value cell is empty
    EXPECT_EQ(GlobalConfig::get(404), "");    // no such row
    EXPECT_EQ(GlobalConfig::get(0), "");
    ConfigManager::Reset();                   // no table at all
    EXPECT_EQ(GlobalConfig::get(1), "");
}

TEST_F(StartUpRowsTest, EveryColumnIsFilledByFieldName) {
    auto& store = ConfigManager::Instance();
    auto info = store.GetConfigFromDic<GameInfoConfig>(1);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value, "九州 🐉");
    EXPECT_EQ(info->desc, "游戏名");

    auto bgm = store.GetConfigFromDic<audio_cfg>(101);
    ASSERT_TRUE(bgm);
    EXPECT_EQ(bgm->note, "主城背景乐");
    EXPECT_EQ(bgm->audio_type, 1);
    EXPECT_EQ(bgm->audio_res, "Audio/bgm_city");
    EXPECT_FALSE(bgm->button);
    EXPECT_TRUE(bgm->isLoop);
    auto click = store.GetConfigFromDic<audio_cfg>(102);
    ASSERT_TRUE(click);
    // 8589934592 is 2^33, whose low 32 bits are all zero: a column narrowed to 32 bits would read
    // 0 here.
    EXPECT_EQ(click->audio_type, 8589934592LL);  // beyond 32 bits
    EXPECT_TRUE(click->button);
    EXPECT_FALSE(click->isLoop);

    auto crit = store.GetConfigFromDic<battle_language_cfg>(7);
    ASSERT_TRUE(crit);
    EXPECT_EQ(crit->CN, "暴击！");
    EXPECT_EQ(*store.getFieldInfoByType(QuarnCore::RowTypeOf<audio_cfg>()),
              (std::vector<std::string>{"id", "note", "audio_type", "audio_res", "button", "isLoop"}));
    EXPECT_TRUE(errors->lines.empty()) << ::testing::PrintToString(errors->lines);
    // Looked up after the check on the log, so whatever a miss may log can't disturb it.
    EXPECT_FALSE(store.GetConfigFromDic<battle_language_cfg>(9));
}
