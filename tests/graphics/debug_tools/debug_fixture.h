// Fixture of the debug tools' tests: a fresh engine on a manual clock, the device folders of a
// temporary layout (persistent folder four levels deep, so that the picture folder lies inside the
// layout), and helpers for scripted touches and the console.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "graphics/debug_tools/texture_util.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/imgui.h"
#include "platform/engine/screen.h"

namespace fs = std::filesystem;

class DebugToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(getenv("QN_ECHO") != nullptr);
        TextureUtil::Reset();
        root = fs::temp_directory_path() / ("qn_dbg_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "app/data");
        engine::Application::SetPersistentDataPath((root / "app/a/b/c/persist").string());
        engine::Application::SetDataPath((root / "app/data").string());
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        TextureUtil::Reset();
        fs::remove_all(root);
    }
    static void Frame(float dt = 0.1f) { engine::Engine::RunFrame(dt); }
    static bool Logged(engine::LogType type, const std::string& text) { return engine::Console::Contains(type, text); }
    static bool ErrorStartsWith(const std::string& prefix) {
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Error && e.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static void Touch(float x, float y, engine::TouchPhase phase) {
        engine::InputFrame f;
        f.touches.push_back(engine::Touch{0, engine::Vector2(x, y), phase});
        engine::Input::Play(std::move(f));
    }

    fs::path root;
};
