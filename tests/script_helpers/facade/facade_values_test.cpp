// Transform and rectangle values, draw order and parents through the facade's C++ forms.
#include <cmath>

#include "core/failures.h"
#include "platform/engine/canvas.h"
#include "platform/engine/screen.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/ui.h"
#include "tests/script_helpers/facade/facade_fixture.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using X = EngineObjectExtends;

class FacadeValues : public FacadeFixture {
protected:
    // A parent turned 90 degrees about y, scaled 2, moved to (1, 2, 3).
    GameObject* TurnedParent() {
        GameObject* p = Make("Parent");
        p->GetTransform()->SetPosition({1, 2, 3});
        p->GetTransform()->SetEulerAngles({0, 90, 0});
        p->GetTransform()->SetLocalScale({2, 2, 2});
        return p;
    }
};

void ExpectNear3(float x, float y, float z, Vector3 want) {
    EXPECT_NEAR(x, want.x, 1e-5);
    EXPECT_NEAR(y, want.y, 1e-5);
    EXPECT_NEAR(z, want.z, 1e-5);
}

TEST_F(FacadeValues, WorldAndLocalValuesThroughATurnedScaledParent) {
    GameObject* child = Make("Child", TurnedParent());
    float x, y, z, w;
    X::SetLocalPosition(child, 1, 0, 0);  // along the parent's x, which points to world -z
    X::GetPosition(child->GetTransform(), x, y, z);
    ExpectNear3(x, y, z, {1, 2, 1});
    X::SetPosition(child, 5, 6, 7);
    X::GetLocalPosition(child, x, y, z);
    ExpectNear3(x, y, z, {-2, 2, 2});
    X::GetPosition(child->GetTransform()->GetComponent<Transform>(), x, y, z);
    ExpectNear3(x, y, z, {5, 6, 7});
    X::SetLocalEulerAngles(child, 0, 30, 0);
    X::GetEulerAngles(child, x, y, z);
    ExpectNear3(x, y, z, {0, 120, 0});
    X::GetRotation(Make("Rest"), x, y, z, w);
    EXPECT_EQ((std::vector<float>{x, y, z, w}), (std::vector<float>{0, 0, 0, 1}));
    // ResetPRS leaves the child's world values equal to the parent's
    X::SetLocalScale(child, 3, 4, 5);
    X::ResetPRS(child);
    const Transform* p = child->GetTransform()->Parent();
    X::GetPosition(child, x, y, z);
    ExpectNear3(x, y, z, p->Position());
    X::GetEulerAngles(child, x, y, z);
    ExpectNear3(x, y, z, p->EulerAngles());
    // world scale through the local scale
    X::SetworldScaleXYZ(child->GetTransform(), 1);
    X::GetLocalScale(child, x, y, z);
    ExpectNear3(x, y, z, {0.5f, 0.5f, 0.5f});
    X::AddLocalPosition(child, 0, 0, 0);
    X::GetLocalPosition(child, x, y, z);
    ExpectNear3(x, y, z, {0, 0, 0});
}

TEST_F(FacadeValues, CopiesNeedBothObjects) {
    GameObject* a = Make("A");
    GameObject* b = Make("B", TurnedParent());
    X::SetPosition(b, 4, 5, 6);
    GameObject* gone = Make("Gone");
    engine::DestroyImmediate(gone);
    X::SyncTrans(a, gone);
    X::SetPositionByTarget(a, nullptr);
    float x, y, z;
    X::GetPosition(a, x, y, z);
    ExpectNear3(x, y, z, {0, 0, 0});
    X::SyncTrans(a->GetTransform(), b->GetTransform());
    X::GetPosition(a, x, y, z);
    ExpectNear3(x, y, z, {4, 5, 6});
    X::SetPositionAddY(a->GetTransform(), b->GetTransform(), 2);
    X::GetPosition(a, x, y, z);
    ExpectNear3(x, y, z, {4, 7, 6});
}

TEST_F(FacadeValues, RectangleValuesAndTheRectangleView) {
    GameObject* plain = Make("Plain");
    float x = 1, y = 1, w = 1, h = 1;
    X::GetRectTransformWidthHeight(plain, x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 0}));
    X::SetRectTransformSize(plain, 5, 5);  // nothing to write to
    EXPECT_THROW(X::SetRectTransformOffset(plain, 0, 0, 0, 0), core::NullReferenceException);

    GameObject* parent = Make("Parent");
    parent->AddComponent<engine::RectTransform>()->SetSizeDelta({400, 300});
    GameObject* el = Make("El", parent);
    auto* rect = el->AddComponent<engine::RectTransform>();
    X::SetRectTransformSize(rect, 200, 100);
    X::SetPivotPosition(el, 0, 1);
    X::SetAnchorPosition(el->GetTransform(), 7, 8);
    X::GetRectTransformRectInfo(el, w, h, x, y);
    EXPECT_EQ((std::vector<float>{w, h, x, y}), (std::vector<float>{200, 100, 200, 100}));
    for (EngineTarget t : {EngineTarget(rect), EngineTarget(el), EngineTarget(el->GetTransform())}) {
        X::GetPivotPosition(t, x, y);
        EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 1}));
        X::GetAnchorPosition(t, x, y);
        EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{7, 8}));
    }
    // stretched: the size delta adds to the anchor area
    X::SetRectTransformAnchor(el, 0, 0, 1, 1);
    X::SetRectTransformSize(el, -20, -10);
    X::GetRectTransformSize(el, x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{380, 290}));
    X::SetRectOffSetToZero(el);
    X::GetRectTransformSize(el, x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{400, 300}));
    X::GetRectTransformSizeDelta(el, x, y);
    EXPECT_EQ((std::vector<float>{x, y}), (std::vector<float>{0, 0}));
    X::ForceRebuildLayoutImmediate(el);
    EXPECT_EQ(engine::LayoutRebuilder::LastRebuilt(), rect);
}

TEST_F(FacadeValues, ScreenPointsOntoARectanglePlane) {
    GameObject* el = Make("El");
    auto* rect = el->AddComponent<engine::RectTransform>();
    el->GetTransform()->SetPosition({100, 50, 0});
    float lx = 1, ly = 1;
    X::ScreenPointToLocalPointInRectangle(rect, 130, 40, nullptr, lx, ly);
    EXPECT_EQ((std::vector<float>{lx, ly}), (std::vector<float>{30, -10}));
    // a plane seen edge-on cannot be met
    el->GetTransform()->SetEulerAngles({0, 90, 0});
    X::ScreenPointToLocalPointInRectangle(rect, 130, 40, nullptr, lx, ly);
    EXPECT_EQ((std::vector<float>{lx, ly}), (std::vector<float>{0, 0}));
    // through a camera looking along +z at a plane 10 ahead: the screen centre is the plane's origin
    GameObject* camGo = Make("Cam");
    auto* cam = camGo->AddComponent<engine::Camera>();
    camGo->GetTransform()->SetPosition({100, 50, -10});
    el->GetTransform()->SetEulerAngles({0, 0, 0});
    X::ScreenPointToLocalPointInRectangle(rect, engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f, cam, lx, ly);
    EXPECT_NEAR(lx, 0, 1e-4);
    EXPECT_NEAR(ly, 0, 1e-4);
    camGo->GetTransform()->SetPosition({100, 50, 10});  // the plane is behind the camera
    X::ScreenPointToLocalPointInRectangle(rect, 640, 360, cam, lx, ly);
    EXPECT_EQ((std::vector<float>{lx, ly}), (std::vector<float>{0, 0}));
}

TEST_F(FacadeValues, SortChildByZOrdersActiveChildrenAndEmptiesItsList) {
    GameObject* p = Make("P");
    const float zs[] = {1, 0, 3, 2};
    std::vector<GameObject*> kids;
    for (float z : zs) {
        kids.push_back(Make("c", p));
        kids.back()->GetTransform()->SetPosition({0, 0, z});
    }
    kids[1]->SetActive(false);
    X::SortChildByZ(p);
    const Transform* t = p->GetTransform();
    EXPECT_EQ((std::vector<const Transform*>{t->GetChild(0), t->GetChild(1), t->GetChild(2), t->GetChild(3)}),
              (std::vector<const Transform*>{kids[2]->GetTransform(), kids[3]->GetTransform(), kids[0]->GetTransform(),
                                             kids[1]->GetTransform()}));
    ASSERT_NE(X::SortList, nullptr);
    EXPECT_TRUE(X::SortList->empty());
    EXPECT_GE(X::SortList->capacity(), 16u);
    EXPECT_EQ(X::ComparZ(kids[2]->GetTransform(), kids[0]->GetTransform()), -1);
    EXPECT_EQ(X::ComparZ(kids[0]->GetTransform(), kids[0]->GetTransform()), 1);
}

TEST_F(FacadeValues, ParentsSiblingsAndShowingByPosition) {
    GameObject* p = TurnedParent();
    GameObject* o = Make("O");
    o->GetTransform()->SetPosition({3, 3, 3});
    X::SetParentE(o, p->GetTransform(), 1);
    float x, y, z;
    X::GetPosition(o, x, y, z);
    ExpectNear3(x, y, z, {3, 3, 3});
    X::SetParentE(o, nullptr, 0);
    ASSERT_EQ(errors, (std::vector<std::string>{"O parent is nil"}));
    EXPECT_EQ(X::GetParent(o), nullptr);
    GameObject* a = Make("A", p);
    Make("B", p);
    X::SetAsLastSiblingE(a);
    EXPECT_EQ(X::GetSiblingIndexE(a), 1);
    X::SetSiblingIndexE(a->GetTransform(), 0);
    EXPECT_EQ(X::GetSiblingIndexE(a->GetTransform()), 0);
    // hide then show returns to the former x; hiding twice moves once
    X::SetLocalPosition(a, 10, 1, 2);
    X::SetActivePosition(a, 0);
    X::SetActivePosition(a, 0);
    X::GetLocalPosition(a, x, y, z);
    ExpectNear3(x, y, z, {5010, 1, 2});
    X::SetActivePosition(a, 1);
    X::GetLocalPosition(a, x, y, z);
    ExpectNear3(x, y, z, {10, 1, 2});
    X::SetLocalPosition(a, 2000, 0, 0);
    X::SetActivePosition(a, 0);
    X::SetActivePosition(a, 1);
    X::GetLocalPosition(a, x, y, z);
    EXPECT_EQ(x, 2000);
    X::ChangeSortingOrder(a, 12, true);
    ASSERT_NE(a->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(a->GetComponent<engine::Canvas>()->SortingOrder(), 12);
}

}  // namespace

namespace {

// The members the facade replaces are not offered by the engine's bound classes (a class that is
// not bound offers nothing).
TEST_F(FacadeFixture, TheExclusionListsMembersTheBindingDoesNotOffer) {
    ASSERT_FALSE(EngineObjectExtends::blackList.empty());
    for (const auto& entry : EngineObjectExtends::blackList) {
        ASSERT_GE(entry.size(), 2u);
        const lua::bind::ClassInfo* cls = lua::bind::FindClass(entry[0]);
        if (!cls) continue;
        for (const lua::bind::ClassInfo* c = cls; c; c = c->base)
            EXPECT_EQ(c->Find(entry[1]), nullptr) << entry[0] << "." << entry[1] << " found on " << c->fullName;
    }
}

}  // namespace
