// A depth scroll on an overlay canvas for the tests: the view's top left at screen (100, 600),
// its content as first child, a raycast image so that scripted touches reach it, and an inactive
// cell template (with an alpha group) at the top of the scene. Frames run at 60 per second.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "ui/depth/depth_base_cell.h"
#include "ui/depth/depth_scroll.h"
#include "tests/platform/engine/ui_scene_fixture.h"

namespace depth_scene {

using namespace engine;

// Hook calls of the test view, "hook:cell index".
inline std::vector<std::string>* g_trace = nullptr;

class TraceView : public DepthBaseCellView {
public:
    TraceView() = default;
    TraceView(const TraceView& o) : DepthBaseCellView(o) {}
    void OnEnterCenter() override { Note("center"); }
    void OnEnterEdge() override { Note("edge"); }
    void OnShow() override { Note("show"); }

private:
    void Note(const char* hook) {
        if (g_trace && DepthCell()) g_trace->push_back(std::string(hook) + ":" + std::to_string(DepthCell()->CellIndex()));
    }
};
QN_TYPE(TraceView, DepthBaseCellView)

// Framework log lines by level.
struct Lines : LoggerUtility {
    std::vector<std::string> info, warning, error;
    void Debug(const std::string&) override {}
    void Info(const std::string& m) override { info.push_back(m); }
    void Warning(const std::string& m) override { warning.push_back(m); }
    void Error(const std::string& m) override { error.push_back(m); }
    static bool Has(const std::vector<std::string>& v, const std::string& text) {
        for (const auto& l : v) {  // "Level:" + text + "\n" + trace
            const std::size_t colon = l.find(':');
            if (colon != std::string::npos && l.compare(colon + 1, text.size() + 1, text + "\n") == 0) return true;
        }
        return false;
    }
};

constexpr float kDt = 1.0f / 60;
constexpr Vector2 kViewCorner{100, 600};  // the view's top left on the screen

class DepthTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        lines = std::make_shared<Lines>();
        QuarnCore::Log::Init(lines);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        g_trace = &trace;
        canvas = CreateEventSystemAndCanvas();
        prefab = GameObject::Create("Cell");
        prefab->SetActive(false);
        prefab->AddComponent<RectTransform>()->SetSizeDelta({100, 80});
        prefab->AddComponent<CanvasGroup>();
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        g_trace = nullptr;
    }

    // A scroll of `size` (a row, or a column when vertical), started by one frame.
    template <class S = HorizontalDepthScroll>
    S* MakeScroll(Vector2 size) {
        GameObject* root = GameObject::Create("Depth");
        root->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = root->AddComponent<RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(kViewCorner);
        root->AddComponent<Image>();
        GameObject* content = GameObject::Create("Content");
        content->GetTransform()->SetParent(root->GetTransform(), false);
        content->AddComponent<RectTransform>();
        S* s = root->AddComponent<S>();
        Frames(1);
        return s;
    }
    // n cells on the template, each carrying its index, shown through TraceView.
    std::vector<DepthBaseCell::Ptr> MakeCells(DepthScroll* s, int n) {
        std::vector<DepthBaseCell::Ptr> cells;
        for (int i = 0; i < n; ++i) cells.push_back(DepthBaseCell::CreateCell<TraceView>(prefab, s, {core::Value(i)}));
        return cells;
    }
    template <class S = HorizontalDepthScroll>
    S* MakeFilled(Vector2 size, int n) {
        S* s = MakeScroll<S>(size);
        EXPECT_TRUE(s->SetDatas(MakeCells(s, n)));
        s->Display();
        return s;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(kDt);
    }
    static Vector3 Local(const DepthBaseCell& c) {
        return c.CellGO() ? c.CellGO()->GetTransform()->LocalPosition() : Vector3{-9999, -9999, -9999};
    }
    static float Pos(const DepthScroll* s) { return s->CurrentScrollPos().x; }
    // A screen point inside the view (its middle, 100 below the top).
    static Vector2 Inside() { return {kViewCorner.x + 200, kViewCorner.y - 100}; }

    std::shared_ptr<Lines> lines;
    std::vector<std::string> trace;
    GameObject* canvas = nullptr;
    GameObject* prefab = nullptr;
    ScriptedInput input;
};

}  // namespace depth_scene
