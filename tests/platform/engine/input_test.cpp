// Scripted input played one frame at a time as behaviours see it, the device facts and their reset,
// audio sources ending by themselves, and materials made from a shader.
#include "engine_fixture.h"
#include "platform/engine/asset.h"
#include "platform/engine/audio.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"

namespace {

using engine::Input;
using engine::KeyCode;

// Records, each frame, the touches and keys its Update sees.
class InputProbe : public engine::Behaviour {
public:
    // Belongs to the test and has to be set before the first frame, as Update writes through it
    // unchecked.
    std::vector<std::string>* seen = nullptr;

protected:
    // Builds one entry per frame: the touch count, "@" with the first touch's whole x if there is
    // one, then the Escape changes. A touch at (5, 6) with Escape going down gives "1@5 escDown".
    void Update() override {
        std::string s = std::to_string(Input::TouchCount());
        if (Input::TouchCount() > 0) s += "@" + std::to_string(int(Input::GetTouch(0).position.x));
        if (Input::GetKeyDown(KeyCode::Escape)) s += " escDown";
        if (Input::GetKeyUp(KeyCode::Escape)) s += " escUp";
        seen->push_back(s);
    }
};

class InputTest : public EngineTest {};

}  // namespace

TEST_F(InputTest, ScriptedFramesArePlayedInOrderThenNothing) {
    std::vector<std::string> seen;
    engine::GameObject::Create("Probe")->AddComponent<InputProbe>()->seen = &seen;
    Frames(1);  // the probe starts
    engine::InputFrame a, b;
    a.touches.push_back({0, {5, 6}, engine::TouchPhase::Began});
    a.down.push_back(KeyCode::Escape);
    b.up.push_back(KeyCode::Escape);
    Input::Play({a, b});
    EXPECT_EQ(Input::PendingFrames(), 2u);
    Frames(3);
    // One entry from the starting frame, two from the script and one after it ran out. The touch
    // and the key press last for their own frame and don't carry over.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "1@5 escDown", "0 escUp", "0"}));
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);  // out of range: a default touch
    // Leaves a frame queued, so the reset has something to discard.
    Input::Play(a);
    engine::Engine::Reset();
    EXPECT_EQ(Input::PendingFrames(), 0u);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SystemInfoValuesAndReset) {
    engine::SystemInfoValues v;
    v.processorCount = 16;
    v.deviceType = engine::DeviceType::Console;
    engine::SystemInfo::Set(v);
    EXPECT_EQ(engine::SystemInfo::processorCount(), 16);
    EXPECT_EQ(engine::SystemInfo::DeviceTypeName(engine::SystemInfo::deviceType()), "Console");
    EXPECT_STREQ(engine::SystemInfo::unsupportedIdentifier, "n/a");
    engine::Engine::Reset();
    // Compared with a default-constructed value, so the test holds whatever the default count is.
    EXPECT_EQ(engine::SystemInfo::processorCount(), engine::SystemInfoValues{}.processorCount);
}

TEST_F(InputTest, AudioSourceEndsAfterItsClipAndMaterialFromShader) {
    auto* src = engine::GameObject::Create("S")->AddComponent<engine::AudioSource>();
    src->Play();  // no clip: nothing
    EXPECT_FALSE(src->IsPlaying());
    src->clip = std::make_shared<engine::AudioClip>();
    src->clip->length = 0.5f;
    src->SetVolume(3);
    // The volume is capped at 1, so 3 is stored as 1.
    EXPECT_FLOAT_EQ(src->Volume(), 1);
    src->Play();
    EXPECT_TRUE(src->IsPlaying());
    // Four frames of the default 0.125 s reach the clip's length exactly, and that is enough to
    // end it.
    Frames(4);  // 0.5 s
    EXPECT_FALSE(src->IsPlaying());
    src->loop = true;
    src->Play();
    // 1.25 s is two and a half times the clip's length, so a source that didn't loop would have
    // stopped.
    Frames(10);
    EXPECT_TRUE(src->IsPlaying());

    engine::Shader shader;
    shader.SetName("UI/Default");
    engine::Material m(shader);
    EXPECT_EQ(m.shaderName, "UI/Default");
}
