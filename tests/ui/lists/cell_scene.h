// A scene for the cell-container tests: a container object (its rect the viewport, pivot at the
// top left) whose first child is the content, set up (woken) after the test configured it; an
// inactive cell template; cells with C++ partners; the per-cell callbacks recorded as
// "init:UID", "show:UID", "scroll:UID=value", "hide:UID", "destroy:UID", "bind:UID", "unbind:UID".
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "resource/pool/object_pool.h"
#include "ui/lists/base_cell.h"
#include "ui/lists/base_container.h"
#include "ui/lists/cell_utilities.h"

namespace cell_scene {

using namespace engine;
using GeneralModule::Cell::BaseCell;
using GeneralModule::Cell::BaseContainer;
using GeneralModule::Cell::CellUtilities;
using CellPtr = std::shared_ptr<BaseCell>;
using CellList = BaseContainer::CellList;

// A partner implemented in C++ (the Lua tables are tested in cell_test.cpp).
struct Partner final : BaseCell::LuaBaseCell {
    explicit Partner(int uid_) : uid(uid_) {}
    int UID() override { return uid; }
    void SetUID(int v) override { uid = v; }
    BaseCell* CSBaseCell() override { return cs; }
    void SetCSBaseCell(BaseCell* v) override { cs = v; }
    int uid;
    BaseCell* cs = nullptr;
};

class CellsTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        auto rec = [this](const char* what) {
            return BaseCell::LuaHook([this, what](int uid) { log.push_back(std::string(what) + ":" + std::to_string(uid)); });
        };
        BaseCell::LuaInit = rec("init");
        BaseCell::LuaOnShow = rec("show");
        BaseCell::LuaOnHide = rec("hide");
        BaseCell::LuaOnDestroy = rec("destroy");
        BaseCell::LuaOnVisibleScroll = BaseCell::LuaScrollHook([this](int uid, float v) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "scroll:%d=%g", uid, static_cast<double>(v));
            log.emplace_back(buf);
            lastScroll = v;
        });
        BaseContainer::LuaBindLuaCellCall = BaseContainer::LuaCellCall(
            [this](std::shared_ptr<BaseCell::LuaBaseCell> c) { log.push_back("bind:" + std::to_string(c->UID())); });
        BaseContainer::LuaUnbindLuaCellCall = BaseContainer::LuaCellCall(
            [this](std::shared_ptr<BaseCell::LuaBaseCell> c) { log.push_back("unbind:" + std::to_string(c->UID())); });
        MakePrefab();
    }
    void MakePrefab() {
        prefab = GameObject::Create("CellTemplate");
        prefab->SetActive(false);
        prefab->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    }
    // A new scene for the next row of a table: no objects, no log lines, a new template.
    void Fresh() {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        log.clear();
        MakePrefab();
    }
    void TearDown() override {
        BaseCell::LuaInit = {};
        BaseCell::LuaOnShow = {};
        BaseCell::LuaOnHide = {};
        BaseCell::LuaOnDestroy = {};
        BaseCell::LuaOnVisibleScroll = {};
        BaseContainer::LuaBindLuaCellCall = {};
        BaseContainer::LuaUnbindLuaCellCall = {};
        Engine::Reset();
        GeneralModule::Pool::ObjectPool::Singleton().ClearAll();
        Console::Reset();
    }

    // A container of type C with a viewport of `view`, configured before its set-up.
    template <class C>
    C* Make(Vector2 view, const std::function<void(C&)>& configure = {}) {
        GameObject* go = GameObject::Create("Container");
        go->SetActive(false);
        RectTransform* own = go->AddComponent<RectTransform>();
        own->SetPivot({0, 1});
        own->SetSizeDelta(view);
        GameObject* content = GameObject::Create("Content");
        content->GetTransform()->SetParent(go->GetTransform(), false);
        content->AddComponent<RectTransform>();
        C* c = go->AddComponent<C>();
        if (configure) configure(*c);
        go->SetActive(true);
        Frames(1);  // Start: the container listens to the scroll view
        return c;
    }

    // Cells of the template with partners of UIDs first, first + 1, ...; sizes (0: the template's).
    CellList Cells(BaseContainer* c, const std::vector<Vector2>& sizes, int first = 1) {
        CellList out;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            out.push_back(CellUtilities::CreateNormalCell(prefab, c, std::make_shared<Partner>(first + static_cast<int>(i)),
                                                          sizes[i].x, sizes[i].y));
        return out;
    }
    CellList Cells(BaseContainer* c, int n, Vector2 size, int first = 1) {
        return Cells(c, std::vector<Vector2>(static_cast<std::size_t>(n), size), first);
    }

    static void Frames(int n, float delta = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Engine::RunFrame(delta);
    }
    // The indices of the cells that own an instance.
    static std::vector<int> Shown(const BaseContainer* c) {
        std::vector<int> out;
        for (int i = 0; i < c->CellCount(); ++i)
            if (c->GetCellWithIndex(i)->Instance()) out.push_back(i);
        return out;
    }
    std::string Log() const {
        std::string s;
        for (const auto& e : log) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    static int Errors() {
        int n = 0;
        for (const auto& e : Console::Entries()) n += e.type == LogType::Error;
        return n;
    }
    static Vector2 ContentPos(const BaseContainer* c) { return c->RectContentTrasform()->AnchoredPosition(); }

    GameObject* prefab = nullptr;
    std::vector<std::string> log;
    float lastScroll = 0;
};

}  // namespace cell_scene
