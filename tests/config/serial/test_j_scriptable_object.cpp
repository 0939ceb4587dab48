/*
 * Runs a small settings class through the ways JScriptableObject takes in JSON: creation from
 * text, setup of an existing object, inner JSON applied on enable, and restoring a stored asset.
 * The inherited status decides whether inner JSON is still to be applied, so the order of enable
 * and clear calls matters. The fixture empties the console before each test, because some tests
 * count the error lines logged there.
 */
#include <gtest/gtest.h>

#include "config/j_scriptable_object.h"
#include "config/json_encoder.h"
#include "platform/engine/console.h"

namespace serial_test {

class QualitySettings : public FrameWork::JScriptableObject {
public:
    int32_t level = 1;
    std::string title = "default";
    std::vector<float> distances;

    // Fills the inherited text that OnEnable applies, as stored data would.
    void SetInner(std::string json) { _innerJsonValue = std::move(json); }
    bool IsInit() const { return _status.isInit(); }
    int clears = 0;
    // Counts the calls and passes them on. Without the base call the status would not be reset,
    // and the repeat case in the inner JSON test would fail.
    void ClearSerializeData() override {
        ++clears;
        JScriptableObject::ClearSerializeData();
    }

private:
    int32_t hidden = 0;
    // Lets the field table below reach the private member.
    QN_TYPE_FRIEND(QualitySettings)

public:
    int32_t Hidden() const { return hidden; }
};
QN_TYPE(QualitySettings, FrameWork::JScriptableObject, QN_FIELD(level), QN_FIELD(title), QN_FIELD(distances),
        QN_FIELD(hidden).NonPublic())

}  // namespace serial_test

using serial_test::QualitySettings;

namespace {
class SettingsAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    // Matches both the type and the whole text, so other console output does not disturb the
    // count.
    static size_t ErrorLines() {
        size_t n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error &&
                e.text == "*** JScriptableObject.SetupFormJson Error :: JSON Text to Object Faild")
                ++n;
        return n;
    }
};
}  // namespace

TEST_F(SettingsAssetTest, RebuiltFromItsJson) {
    auto a = std::make_shared<QualitySettings>();
    a->level = 3;
    a->title = "高";
    a->distances = {10, 20.5f};
    const std::string json = FrameWork::JSON::JSONEncoder::ToJSON(core::Value(a));
    EXPECT_EQ(json, R"({"level":3,"title":"高","distances":[10,20.5]})");  // bookkeeping left out
    auto b = FrameWork::JScriptableObject::CreateFormJson<QualitySettings>(json);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsInit());
    EXPECT_EQ(b->level, 3);
    EXPECT_EQ(b->title, "高");
    EXPECT_EQ(b->distances, a->distances);
    // int32_t is not a settings class, so the result is null and not an exception.
    EXPECT_EQ(FrameWork::JScriptableObject::CreateFormJson(json, core::TypeOf<int32_t>()), nullptr);
}

TEST_F(SettingsAssetTest, InnerJsonAppliedOnceAtFirstEnable) {
    QualitySettings s;
    s.SetInner(R"({"level":7,"hidden":5})");
    s.OnEnable();
    EXPECT_EQ(s.level, 7);
    EXPECT_EQ(s.Hidden(), 5);  // non-public fields are searched second
    EXPECT_EQ(s.clears, 1);
    // The first enable has set the status, so the second leaves this 1 alone. Clearing resets the
    // status but keeps the inner text, and the third enable brings back 7.
    s.level = 1;
    s.OnEnable();
    EXPECT_EQ(s.level, 1);
    s.ClearSerializeData();
    s.OnEnable();
    EXPECT_EQ(s.level, 7);
}

TEST_F(SettingsAssetTest, EmptyInnerJsonKeepsStoredValues) {
    QualitySettings s;
    s.level = 4;
    s.OnEnable();
    // Enabling without inner JSON still marks the object initialised, yet calls no clear.
    EXPECT_TRUE(s.IsInit());
    EXPECT_EQ(s.level, 4);
    EXPECT_EQ(s.clears, 0);
}

TEST_F(SettingsAssetTest, UnknownKeyChangesNothingAndLogsOnce) {
    QualitySettings s;
    // The valid key stands before the unknown one and still has no effect: the text is applied as
    // a whole or not at all.
    s.SetupFormJson(R"({"level":9,"nope":1})");
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(ErrorLines(), 1u);
    s.SetupFormJson(R"({"Level":9})");  // letter case matters
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(ErrorLines(), 2u);
    // An array at the root throws, whereas an unknown key is only logged.
    EXPECT_THROW(s.SetupFormJson("[1]"), core::Exception);
}

TEST_F(SettingsAssetTest, StoredAssetRestoresItsMembersThenAppliesItsInnerJsonOnce) {
    // Must come before Create, which is given nothing but the type's name.
    FrameWork::JScriptableObject::RegisterAssetType<QualitySettings>();
    auto made = engine::ScriptableObject::Create(core::TypeOf<QualitySettings>().FullName());
    auto asset = std::dynamic_pointer_cast<QualitySettings>(made);
    ASSERT_TRUE(asset);
    // Stored data: a title, no status yet, and inner JSON that sets the level.
    ASSERT_TRUE(asset->FromJson(R"({"title":"stored","_innerJsonValue":"{\"level\":8}","extra":1})"));
    // FromJson stores the title and the inner text and ignores "extra", unlike SetupFormJson with
    // its unknown keys. The inner JSON is then applied without a call to OnEnable here.
    EXPECT_EQ(asset->title, "stored");
    EXPECT_EQ(asset->level, 8);
    EXPECT_TRUE(asset->IsInit());
    // Stored with an initialised status: the inner JSON is not applied again.
    auto again = std::make_shared<QualitySettings>();
    ASSERT_TRUE(again->FromJson(R"({"_status":{"_isInit":"True"},"_innerJsonValue":"{\"level\":8}"})"));
    // Level keeps its default of 1, since the restored status already says initialised.
    EXPECT_EQ(again->level, 1);
    // For an array root FromJson reports false where SetupFormJson throws.
    EXPECT_FALSE(again->FromJson("[1]"));
}
