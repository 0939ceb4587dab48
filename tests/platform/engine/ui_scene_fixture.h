// The usual scene of the UI tests: an event system with the standalone input module, and a root
// canvas that raycasts.
#pragma once

#include "platform/engine/canvas.h"
#include "platform/engine/event_system.h"
#include "platform/engine/ui_events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"

// Makes the event system and the canvas; returns the canvas object.
inline engine::GameObject* CreateEventSystemAndCanvas() {
    engine::GameObject* es = engine::GameObject::Create("EventSystem");
    es->AddComponent<engine::EventSystem>();
    es->AddComponent<engine::StandaloneInputModule>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    return canvas;
}
