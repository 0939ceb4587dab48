// The story-role components from template descriptions: fields read, a damaged field refusing the
// template, and copies that wake, run a frame and go without a scene around them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "story/dialogue_3d_show.h"
#include "story/dialogue_role_ex.h"
#include "story/role_point.h"
#include "story/role_target_camera.h"

namespace {

// Builds templates from JSON text, instantiates a copy and compares the component fields with the
// description, then runs and destroys that copy with no scene or camera set up. A second test
// feeds one damaged field at a time and expects no template at all. Engine and console are reset
// around both.
class RoleReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }
};

// The values are chosen for the checks below. RolePos_1 is left out on purpose of reading a
// default, and the child "Point_Head" gives RolePoint something to find.
const char* kRole = R"({"name":"role","components":[{"type":"RolePoint"},{"type":"ModifyRoleMaterial"},
    {"type":"RoleTimeline"},{"type":"RoleTimelineManager","RandomPlaySpecial":4,"isRandomSpecial":false},
    {"type":"RoleTargetCamera","inScreenRate":0.4,"inScreenRateY":-0.2,"eRotateType":2,"isMoveY":false},
    {"type":"TalkRoleTopRender"},{"type":"RoleEditorData"}],
  "children":[{"name":"Point_Head"},
    {"name":"bg","components":[{"type":"StoryFullScreenBG","TestOn":true},{"type":"StoryBlurScreenBG"}]},
    {"name":"picture","components":[{"type":"RectTransform"},{"type":"RawImage"},
      {"type":"Dialogue3DShow","RoleRootPos":[-500,-600,-700],"RolePos":[0,-1,3],"RoleRot":[0,90,0]}]}]})";

TEST_F(RoleReadersTest, EveryComponentIsReadAndACopyLivesThroughFrames) {
    auto t = engine::BuildTemplate(kRole, "role");
    ASSERT_NE(t, nullptr);
    // The checks read the instantiated copy, so they cover both the parsing and the copying of
    // each field.
    engine::GameObject* role = engine::Instantiate(t.get());
    ASSERT_NE(role, nullptr);
    auto* m = role->GetComponent<RoleTimelineManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->RandomPlaySpecial, 4);
    EXPECT_FALSE(m->isRandomSpecial);
    auto* c = role->GetComponent<RoleTargetCamera>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->InScreenRate(), 0.4f);
    EXPECT_FLOAT_EQ(c->InScreenRateY(), -0.2f);
    // The enum is written as a number in the description, and 2 must arrive as this value.
    EXPECT_EQ(c->eRotateType, RoleTargetCamera::ERotateType::eSameAsCamera);
    EXPECT_FALSE(c->isMoveY);
    // These components have no fields set in the description, so just their presence is checked.
    for (bool present : {role->GetComponent<RolePoint>() != nullptr, role->GetComponent<ModifyRoleMaterial>() != nullptr,
                         role->GetComponent<RoleTimeline>() != nullptr, role->GetComponent<TalkRoleTopRender>() != nullptr,
                         role->GetComponent<RoleEditorData>() != nullptr})
        EXPECT_TRUE(present);
    auto* bg = role->GetTransform()->Find("bg")->GetGameObject();
    ASSERT_NE(bg->GetComponent<StoryFullScreenBG>(), nullptr);
    EXPECT_TRUE(bg->GetComponent<StoryFullScreenBG>()->TestOn);
    EXPECT_NE(bg->GetComponent<StoryBlurScreenBG>(), nullptr);
    auto* show = role->GetTransform()->Find("picture")->GetGameObject()->GetComponent<Game::Dialogue::Dialogue3DShow>();
    ASSERT_NE(show, nullptr);
    EXPECT_FLOAT_EQ(show->RoleRootPos.y, -600);
    EXPECT_FLOAT_EQ(show->RolePos.z, 3);
    EXPECT_FLOAT_EQ(show->RoleRot.y, 90);
    EXPECT_FLOAT_EQ(show->RolePos_1.y, -0.8f);  // not named: the default
    // The lookup also works on a copy, finding the child by name within the copy's own hierarchy.
    role->GetComponent<RolePoint>()->FindAll();
    EXPECT_TRUE(role->GetComponent<RolePoint>()->Point_Head);
    for (int i = 0; i < 3; ++i) engine::Engine::RunFrame(0.1f);
    engine::Destroy(role);
    // Destruction takes effect at the end of a frame, so one more frame runs it while the test is
    // still watching.
    engine::Engine::RunFrame(0.1f);
}

TEST_F(RoleReadersTest, DamagedFieldsRefuseTheTemplate) {
    // One case for each kind of damage: an enum number out of range, a number for a boolean, a
    // fraction for an integer, two numbers for a three-part vector and a string for a boolean.
    // Values are refused, not converted: 1 does not become true, and 2.5 is not rounded.
    for (const char* component : {R"({"type":"RoleTargetCamera","eRotateType":5})", R"({"type":"RoleTargetCamera","isMoveY":1})",
                                  R"({"type":"RoleTimelineManager","RandomPlaySpecial":2.5})",
                                  R"({"type":"Dialogue3DShow","RolePos":[0,1]})", R"({"type":"StoryFullScreenBG","TestOn":"yes"})"}) {
        // Each description holds a single component with a single bad field, so one such field is
        // enough to refuse the whole template.
        const std::string text = std::string(R"({"name":"bad","components":[)") + component + "]}";
        EXPECT_EQ(engine::BuildTemplate(text, "bad"), nullptr) << component;
    }
}

}  // namespace
