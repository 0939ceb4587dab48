// A clean engine for the scene-environment tests: no custom-light manager, registry or console
// lines left from an earlier test; helpers that make lights and read the packed globals.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/custom_light_manager.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"

namespace scene_test {

using FrameWork::Graphic::CustomLight::CustomLightInfo;
using FrameWork::Graphic::CustomLight::CustomLightManager;
using engine::Color;
using engine::Vector3;
using engine::Vector4;

// Checks for a manager first, so that cleaning up does not call Instance() when there is nothing
// to dispose of.
inline void DropManager() {
    if (CustomLightManager::isExist()) CustomLightManager::Instance()->Dispose();
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // A fixed size keeps results that depend on the screen the same in every test.
        engine::Screen::SetResolution(1920, 1080);
        DropManager();
    }
    void TearDown() override {
        // The manager goes first, while the engine objects of the test still exist; the reset then
        // removes those.
        DropManager();
        engine::Engine::Reset();
        engine::Console::Reset();
    }

public:
    static void Frame(float dt = 0.02f) { engine::Engine::RunFrame(dt); }

    // A record on a new object at `pos`, set up by `set` before it is enabled.
    template <class Set>
    static CustomLightInfo* Light(const std::string& name, Vector3 pos, Set set) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetPosition(pos);
        // Inactive before the component is added, so that enabling waits until `set` has filled
        // the fields; otherwise the record would be enabled with its default values.
        go->SetActive(false);
        CustomLightInfo* l = go->AddComponent<CustomLightInfo>();
        set(*l);
        go->SetActive(true);
        return l;
    }
    static CustomLightInfo* Point(const std::string& name, Vector3 pos, Color c, float range) {
        // The captures are by reference, which holds because Light calls the function before it
        // returns.
        return Light(name, pos, [&](CustomLightInfo& l) {
            l.lightType = engine::Light::Type::Point;
            l.lightColor = c;
            l.range = range;
        });
    }
    static Vector4 G(const char* name) { return engine::ShaderGlobals::GetGlobalVector(name); }
    static float F(const char* name) { return engine::ShaderGlobals::GetGlobalFloat(name); }
    static bool HasLine(const std::string& part) {
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Counts entries, not occurrences: an entry that contains `part` twice adds one.
    static int Lines(const std::string& part) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            if (e.text.find(part) != std::string::npos) ++n;
        return n;
    }
};

// Compares each component within an absolute 1e-5, as packed values pass through float arithmetic;
// `what` names the vector in the failure message.
inline void ExpectVec(Vector4 got, Vector4 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-5f) << what;
}

}  // namespace scene_test
