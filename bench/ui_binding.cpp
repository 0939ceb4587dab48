// The node binding and event delivery to Lua: binding a screen of 200 marked nodes into its Lua
// table (goal: under 1 ms), one pointer press and release from the input module to the Lua handler
// of a bound click (goal: under 0.1 ms per event), and the per-frame cost of 500 idle listeners
// (only pressed listeners do work).
#include <benchmark/benchmark.h>

#include <string>

#include "launch/lua/lua_manager.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/ui_events.h"
#include "ui/binding/ui_go_table.h"
#include "ui/events/event_trigger_cs_listener.h"

using namespace engine;

namespace {

LuaManager* FreshHost() {
    Engine::Reset();
    Console::SetEcho(false);
    Console::SetEnabled(false);
    LuaManager::mApplicationIsQuitting = false;
    return LuaManager::Instance();
}

GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go;
}

void BM_BindScreenOf200Nodes(benchmark::State& state) {
    FreshHost();
    GameObject* templ = GameObject::Create("Screen");
    templ->SetActive(false);
    for (int i = 0; i < 200; ++i) {
        GameObject* node = Child(templ, (i % 2 ? "@_btn_" : "@_text_") + std::to_string(i));
        if (i % 2) node->AddComponent<Button>();
        else node->AddComponent<Text>();
    }
    UIGoTable::Build(templ);
    for (auto _ : state) {
        state.PauseTiming();
        GameObject* screen = Instantiate(templ);  // inactive, as its template
        UIGoTable* table = screen->GetComponent<UIGoTable>();
        state.ResumeTiming();
        screen->SetActive(true);  // wakes: its nodes collected, the table made, filled and bound
        benchmark::DoNotOptimize(table->GetLuaGoTable());
        state.PauseTiming();
        DestroyImmediate(screen);
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_BindScreenOf200Nodes)->Unit(benchmark::kMicrosecond);

void BM_PointerClickToLuaHandler(benchmark::State& state) {
    LuaManager* host = FreshHost();
    GameObject* es = GameObject::Create("EventSystem");
    es->AddComponent<EventSystem>();
    es->AddComponent<StandaloneInputModule>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    GameObject* button = Child(canvas, "Button");
    auto* r = button->AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetSizeDelta({200, 200});
    r->SetAnchoredPosition({300, 300});
    button->AddComponent<Image>();
    host->luaEnv->DoString("clicks = 0 EventTriggerCsListener._baseEventDataEvent = function(goId, id) clicks = clicks + 1 end");
    EventTriggerCsListener::SetEventTriggerListenerEvent(1, button, 0, false);
    Engine::RunFrame(1.0f / 60);
    ScriptedInput input;
    for (auto _ : state) {
        input.Press({300, 300});
        input.Release();
        Engine::RunFrame(1.0f / 60);  // down
        Engine::RunFrame(1.0f / 60);  // up, click: the Lua handler
        Engine::RunFrame(1.0f / 60);  // 0.05 s: never a double click with the next press's pause below
        Engine::RunFrame(0.3f);
    }
    state.counters["clicks"] = static_cast<double>(*host->luaEnv->Global().Get("clicks").AsInteger());
    EventTriggerCsListener::_baseEventDataEvent = {};
    Engine::Reset();
}
BENCHMARK(BM_PointerClickToLuaHandler)->Unit(benchmark::kMicrosecond);

void BM_FrameWith500IdleListeners(benchmark::State& state) {
    FreshHost();
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 500; ++i) EventTriggerListener::Get(Child(root, "L"));
    for (auto _ : state) Engine::RunFrame(1.0f / 60);
    Engine::Reset();
}
BENCHMARK(BM_FrameWith500IdleListeners)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
