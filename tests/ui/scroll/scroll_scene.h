// The scene of the scroll-part tests: an event system with the standalone input module, a canvas
// drawn over the screen (world x, y are screen pixels) and scripted touches played at 60 frames a
// second with a fixed step of one frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/ui_scene_fixture.h"

namespace scroll_scene {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        Time::SetFixedDeltaTime(kFrame);
        canvas = CreateEventSystemAndCanvas();
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        Screen::Reset();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(kFrame);
    }
    // A rect of `size` under `parent` (the canvas when none), anchored at its parent's lower left
    // with its centre at `at`; inactive when asked, so that fields can be set before it wakes.
    GameObject* Rect(const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr, bool active = true) {
        GameObject* go = GameObject::Create(name);
        if (!active) go->SetActive(false);
        go->GetTransform()->SetParent(parent ? parent : canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return go;
    }
    // The same, centred on its parent's centre (anchored position 0 is the parent's centre).
    GameObject* Centred(const std::string& name, Vector2 at, Vector2 size, Transform* parent, bool active = true) {
        GameObject* go = Rect(name, at, size, parent, active);
        auto* r = go->GetComponent<RectTransform>();
        r->SetAnchorMin({0.5f, 0.5f});
        r->SetAnchorMax({0.5f, 0.5f});
        r->SetAnchoredPosition(at);
        return go;
    }
    static Vector2 Anchored(GameObject* go) { return go->GetComponent<RectTransform>()->AnchoredPosition(); }
    static int Errors(const std::string& text) {
        int n = 0;
        for (const auto& e : Console::Entries()) n += e.type == LogType::Error && e.text == text;
        return n;
    }

    GameObject* canvas = nullptr;
    ScriptedInput input;
};

}  // namespace scroll_scene
