// A scroll view for the recycling-list tests: the list's object (pivot at its top left) with a
// ScrollRect, a viewport stretched over it, the content anchored and pivoted at the viewport's top
// left (so that the content's local position is its anchored position and 0 shows the first line),
// and an inactive item template at the top of the scene.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

namespace list_scene {

using namespace engine;

struct Scene {
    GameObject* list = nullptr;  // inactive until Wake
    ScrollRect* scroll = nullptr;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    GameObject* item = nullptr;  // the template
};

inline RectTransform* MakeRect(GameObject* go, Transform* parent) {
    if (parent) go->GetTransform()->SetParent(parent, false);
    return go->AddComponent<RectTransform>();
}

// viewSize: the list's rectangle; horizontal: the scroll direction.
inline Scene Make(Vector2 viewSize, bool horizontal, Vector2 cell) {
    Scene s;
    s.list = GameObject::Create("List");
    s.list->SetActive(false);
    RectTransform* own = MakeRect(s.list, nullptr);
    own->SetPivot({0, 1});
    own->SetSizeDelta(viewSize);
    s.scroll = s.list->AddComponent<ScrollRect>();
    s.scroll->horizontal = horizontal;
    s.scroll->vertical = !horizontal;
    s.scroll->movementType = ScrollRect::MovementType::Unrestricted;  // the list tests move the content by hand
    s.scroll->inertia = false;
    GameObject* viewport = GameObject::Create("Viewport");
    s.view = MakeRect(viewport, s.list->GetTransform());
    s.view->SetAnchorMin({0, 0});
    s.view->SetAnchorMax({1, 1});
    s.view->SetPivot({0, 1});
    s.view->SetSizeDelta({0, 0});
    s.view->SetAnchoredPosition({0, 0});
    GameObject* content = GameObject::Create("Content");
    s.content = MakeRect(content, viewport->GetTransform());
    s.content->SetAnchorMin({0, 1});
    s.content->SetAnchorMax({0, 1});
    s.content->SetPivot({0, 1});
    s.content->SetSizeDelta(horizontal ? Vector2{0, viewSize.y} : Vector2{viewSize.x, 0});
    s.content->SetAnchoredPosition({0, 0});
    s.scroll->content = s.content;
    s.scroll->viewport = s.view;
    s.item = GameObject::Create("Item");
    s.item->SetActive(false);
    RectTransform* r = s.item->AddComponent<RectTransform>();
    r->SetAnchorMin({0, 1});
    r->SetAnchorMax({0, 1});
    r->SetSizeDelta(cell);
    return s;
}

// The data indices the fill callback received, and the objects, in call order.
struct Fills {
    std::vector<int> indices;
    std::vector<GameObject*> objects;
    void Clear() {
        indices.clear();
        objects.clear();
    }
};

inline std::vector<int> Range(int from, int to) {  // [from, to)
    std::vector<int> v;
    for (int i = from; i < to; ++i) v.push_back(i);
    return v;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
    }
    static void Frames(int n, float delta = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(delta);
    }
    // The content's local position (its scroll offset) is set, then one frame lets the scroll
    // view notice it and raise its value change.
    void MoveContent(RectTransform* content, Vector2 pos) {
        content->GetTransform()->SetLocalPosition({pos.x, pos.y, 0});
        Frames(1);
    }
    Fills fills;
};

}  // namespace list_scene
