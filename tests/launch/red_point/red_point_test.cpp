// Red-point badges: counts by key, views registered while shown, −1 removals, views that leave or
// die, the badge template loaded once per item, and the facade's binding of a view to its key.
#include <lua.hpp>

#include "launch/lua_bindings.h"
#include "launch/red_point_manager.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_env.h"
#include "platform/engine/asset.h"
#include "platform/engine/instantiate.h"
#include "script_helpers/engine_object_extends.h"
#include "tests/resource/resource_fixture.h"

namespace {

using engine::GameObject;

class RedPointTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        RedPointManager::Instance()->Clear();
        PackAll({Bundle("ui/common/common_redpoint", {},
                        {engine::PackAsset::Json("GameObject", "common_redpoint", R"({"name":"common_redpoint"})")})});
    }
    void TearDown() override {
        RedPointManager::Instance()->Clear();
        ResourceTest::TearDown();
    }
    // A view with a child of its own as the badge, bound to (id, param) unless id is 0.
    static RedPointItem* View(const char* name, std::uint64_t id, std::int64_t param, bool active = true) {
        GameObject* go = GameObject::Create(name);
        GameObject* badge = GameObject::Create("badge");
        badge->GetTransform()->SetParent(go->GetTransform(), false);
        go->SetActive(active);
        auto* item = go->AddComponent<RedPointItem>();
        if (id != 0) item->Refresh(id, param);
        return item;
    }
    static bool Shown(RedPointItem* v) { return v->redPointObj && v->redPointObj->ActiveSelf(); }
    static RedPointManager& Mgr() { return *RedPointManager::Instance(); }
};

TEST_F(RedPointTest, ACountSetBeforeTheViewShowsWhenItRegisters) {
    Mgr().SetRedpointState(7, 3, -1);
    GameObject* go = GameObject::Create("late");
    GameObject::Create("badge")->GetTransform()->SetParent(go->GetTransform(), false);
    go->SetActive(false);
    auto* item = go->AddComponent<RedPointItem>();
    item->ID = 7;  // as set in the scene
    EXPECT_FALSE(Shown(item));
    go->SetActive(true);  // registers and shows the stored count
    EXPECT_TRUE(Shown(item));
    EXPECT_EQ(item->num, 3);
    EXPECT_EQ(Mgr().ViewCount(7, -1), 1);
    // counts of 0 and below hide, 1 shows
    for (const auto& [count, shown] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {-2, false}}) {
        Mgr().SetRedpointState(7, count, -1);
        EXPECT_EQ(Shown(item), shown) << count;
    }
}

TEST_F(RedPointTest, AHiddenViewIsNotCountedAndGetsTheCountBack) {
    RedPointItem* shown = View("a", 5, 1);
    RedPointItem* hidden = View("b", 5, 1);
    hidden->GetGameObject()->SetActive(false);  // leaves the key
    EXPECT_EQ(Mgr().ViewCount(5, 1), 1);
    Mgr().SetRedpointState(5, 2, 1);
    EXPECT_TRUE(Shown(shown));
    EXPECT_FALSE(Shown(hidden));
    EXPECT_EQ(hidden->num, 0);
    hidden->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Shown(hidden));
    // registered twice, updated once
    Mgr().RegistView(5, shown, 1);
    EXPECT_EQ(Mgr().ViewCount(5, 1), 2);
}

TEST_F(RedPointTest, MinusOneRemovesEveryParamOfTheId) {
    RedPointItem* p1 = View("p1", 9, 1);
    RedPointItem* p2 = View("p2", 9, 2);
    RedPointItem* p3 = View("p3", 9, 3);  // its param never gets a count
    RedPointItem* other = View("o", 10, 1);
    Mgr().SetRedpointState(9, 4, 1);
    Mgr().SetRedpointState(9, 5, 2);
    Mgr().SetRedpointState(10, 1, 1);
    p3->num = 77;
    Mgr().RemoveRedPointState(9, -1);
    EXPECT_FALSE(Shown(p1));
    EXPECT_FALSE(Shown(p2));
    EXPECT_EQ(p3->num, 77);  // not touched
    EXPECT_TRUE(Shown(other));
    EXPECT_EQ(Mgr().GetItemNum(9, 1), 0);
    EXPECT_EQ(Mgr().GetItemNum(9, 2), 0);
    EXPECT_EQ(Mgr().redPointDataDic.count(9), 0u);
    // one param alone; a param without a count changes nothing
    Mgr().SetRedpointState(10, 2, 4);
    Mgr().RemoveRedPointState(10, 4);
    EXPECT_EQ(Mgr().GetItemNum(10, 4), 0);
    EXPECT_EQ(Mgr().GetItemNum(10, 1), 1);
    Mgr().RemoveRedPointState(10, 99);
    EXPECT_TRUE(Shown(other));
}

TEST_F(RedPointTest, MovedViewsStopHearingTheOldKeyAndDeadOnesAreDropped) {
    RedPointItem* v = View("v", 1, -1);
    v->Refresh(2, -1);
    Mgr().SetRedpointState(1, 3, -1);
    EXPECT_FALSE(Shown(v));
    Mgr().SetRedpointState(2, 3, -1);
    EXPECT_TRUE(Shown(v));
    // a view bound while hidden and destroyed while hidden never unregisters: the next refresh drops it
    RedPointItem* ghost = View("ghost", 2, -1, false);
    Mgr().RegistView(2, ghost, -1);
    EXPECT_EQ(Mgr().ViewCount(2, -1), 2);
    engine::DestroyImmediate(ghost->GetGameObject());
    Mgr().SetRedpointState(2, 1, -1);
    EXPECT_EQ(Mgr().ViewCount(2, -1), 1);
    EXPECT_TRUE(Shown(v));
}

TEST_F(RedPointTest, TheTemplateIsLoadedOncePerItemAndTheFacadeBindsIt) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* ia = a->AddComponent<RedPointItem>();
    auto* ib = b->AddComponent<RedPointItem>();
    Mgr().SetRedpointState(3, 2, 8);
    EngineObjectExtends::UpdateRedPointItemIDAndParam(a, 3, 8);
    EngineObjectExtends::UpdateRedPointItemIDAndParam(a, 3, 8);
    Settle();
    for (RedPointItem* item : {ia, ib}) {
        ASSERT_TRUE(item->redPointObj) << item->GetGameObject()->Name();
        EXPECT_EQ(item->GetTransform()->ChildCount(), 1);
        EXPECT_EQ(item->redPointObj->GetTransform()->Parent(), item->GetTransform());
        EXPECT_EQ(item->redPointObj->GetTransform()->LocalPosition(), (engine::Vector3{0, 0, 0}));
    }
    EXPECT_EQ(Count("ui/common/common_redpoint/common_redpoint(ePrefab)"), 2);  // one instance each
    EXPECT_TRUE(Shown(ia));   // the count known when the badge arrived
    EXPECT_FALSE(Shown(ib));  // unbound
    EXPECT_EQ(ia->ID, 3u);
    EXPECT_EQ(ia->param, 8);
    a->SetActive(false);
    a->SetActive(true);
    Settle();
    EXPECT_EQ(a->GetTransform()->ChildCount(), 1);
    // an object without a badge component: nothing
    EngineObjectExtends::UpdateRedPointItemIDAndParam(GameObject::Create("plain"), 3, 8);
    EXPECT_EQ(Mgr().ViewCount(3, 8), 1);
}

// A template names the badge with its key; its copies register under it when they wake.
TEST_F(RedPointTest, ATemplateCarriesTheBoundKey) {
    auto tpl = engine::BuildTemplate(
        R"({"name": "tab", "components": [{"type": "RedPointItem", "ID": 12, "param": 3}], "children": [{"name": "dot"}]})",
        "tab");
    ASSERT_TRUE(tpl);
    Mgr().SetRedpointState(12, 1, 3);
    GameObject* copy = engine::Instantiate(tpl.get());
    auto* item = copy->GetComponent<RedPointItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ID, 12u);
    EXPECT_EQ(item->param, 3);
    EXPECT_TRUE(Shown(item));
    EXPECT_EQ(Mgr().ViewCount(12, 3), 1);
    engine::Console::SetEcho(false);
    EXPECT_EQ(engine::BuildTemplate(R"({"name": "bad", "components": [{"type": "RedPointItem", "ID": -4}]})", "bad"), nullptr);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Error,
                                          "RedPointItem: ID must be an unsigned integer and param an integer"));
}

// Scripts set counts through the manager and bind a view through the facade.
TEST_F(RedPointTest, ScriptsSetCountsAndBindViewsThroughTheFacade) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    RedPointItem* item = View("view", 0, -1);
    lua::bind::Conv<engine::GameObject*>::Push(env.L(), item->GetGameObject());
    lua_setglobal(env.L(), "v");
    env.DoString("RedPointManager.Instance:SetRedpointState(77, 1, 5) v:UpdateRedPointItemIDAndParam(77, 5)");
    EXPECT_TRUE(Shown(item));
    EXPECT_EQ(item->ID, 77u);
    EXPECT_EQ(item->param, 5);
    auto r = env.DoStringResults(
        "RedPointManager.Instance:RemoveRedPointState(77, -1) return RedPointManager.Instance:GetItemNum(77, 5)");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_NE(r[0].AsInteger(), nullptr);
    EXPECT_EQ(*r[0].AsInteger(), 0);
    EXPECT_FALSE(Shown(item));
}

}  // namespace
