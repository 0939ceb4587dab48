// The foldable three-level list: the part tree copied from a hierarchy (levels, templates,
// duplicate names, the summed heights of the sub-parts), folding and unfolding with the relayout
// of the containers, the one selected part of the program, the search unfold, and part sets made
// per data index.
#include <string>
#include <vector>

#include "platform/engine/layout.h"
#include "tests/ui/scroll/scroll_scene.h"
#include "ui/scroll/scroll_loop_ui_manger.h"

namespace {

using namespace scroll_scene;

// Fixture for the fold list: Build makes a manager, three part templates and a source hierarchy,
// and leaves the call that copies the hierarchy into parts to each test. Parts and Subs then walk
// the resulting containers, so the tests reach parts by their order in the tree.
class FoldListTest : public SceneTest {
protected:
    void TearDown() override {
        // The selection and the last click time are static and outlive a scene. Without the reset,
        // the next test would start with a stale selected part and a click time other than 0.
        ScrollLoopBaseLevelPartObj::CurSelectedBLPO = {};
        ScrollLoopBaseLevelPartObj::TimeLastClick = 0;
        SceneTest::TearDown();
    }
    static GameObject* Child(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    // An inactive part template `height` high with its fold icons, count badge and sub-part
    // container (a content-size fitter).
    ScrollLoopBaseLevelPartObj* Template(const std::string& name, float height) {
        GameObject* go = Rect(name, {0, 0}, {300, height}, nullptr, false);
        GameObject* unfold = Child(go, "Unfold");
        GameObject* fold = Child(go, "Fold");
        GameObject* count = Child(go, "Count");
        GameObject* sub = Rect("Sub", {0, 0}, {300, 0}, go->GetTransform());
        sub->AddComponent<ContentSizeFitter>();
        auto* part = go->AddComponent<ScrollLoopBaseLevelPartObj>();
        // Index 0 holds the icon shown while the part is open and index 1 the one shown while it
        // is folded, so the order here matters to the checks on Shown.
        part->ImageBtnFold = {Ref<Image>(unfold->AddComponent<Image>()), Ref<Image>(fold->AddComponent<Image>())};
        part->Obj_Count = Ref<Transform>(count->GetTransform());
        return part;
    }
    void Build() {
        GameObject* go = GameObject::Create("Manager");
        manager = go->AddComponent<ScrollLoopUIManger>();
        // The order sets the level: the first template serves first-level parts, and so on. The
        // heights 100, 80 and 60 differ, so a sum built from the wrong template shows up in the
        // tests.
        manager->PrefabsPartObj = {Ref<ScrollLoopBaseLevelPartObj>(Template("First", 100)),
                                   Ref<ScrollLoopBaseLevelPartObj>(Template("Second", 80)),
                                   Ref<ScrollLoopBaseLevelPartObj>(Template("Third", 60))};
        GameObject* list = Rect("FirstLevel", {640, 360}, {300, 0});
        // This one fitter is both the container of the first-level parts and the component that
        // folding switches off and on.
        manager->ParentPartFirstLevel = Ref<ContentSizeFitter>(list->AddComponent<ContentSizeFitter>());
        // Levels are counted from the top of the scene, so giving this object a parent would shift
        // them all. A sits at hierarchy level 2 and becomes a first-level part, A1 at level 3 a
        // second-level one.
        tree = GameObject::Create("Tree");  // at the scene's top: its children are level 2
        GameObject* a = Child(tree, "A");
        GameObject* a1 = Child(a, "A1");
        Child(a1, "A1a");
        Child(a1, "A1b");
        Child(a, "A2");
        Child(Child(tree, "B"), "B1");
        Child(Child(tree, "A"), "Z");  // a second "A" at the same level
        manager->ReadObj = Ref<Transform>(tree->GetTransform());
    }
    // The parts under a container, in order.
    static std::vector<ScrollLoopBaseLevelPartObj*> Parts(Transform* container) {
        // Children without a part component are skipped, so an index here can differ from the
        // child index in the container.
        std::vector<ScrollLoopBaseLevelPartObj*> out;
        for (int i = 0; i < container->ChildCount(); ++i)
            if (auto* p = container->GetChild(i)->GetGameObject()->GetComponent<ScrollLoopBaseLevelPartObj>()) out.push_back(p);
        return out;
    }
    static std::vector<ScrollLoopBaseLevelPartObj*> Subs(ScrollLoopBaseLevelPartObj* p) {
        return Parts(p->M_SubObjParentObj()->GetTransform());
    }
    static bool Shown(const Ref<Image>& i) { return i->GetGameObject()->ActiveSelf(); }
    Transform* FirstLevel() const { return manager->ParentPartFirstLevel->GetTransform(); }

    ScrollLoopUIManger* manager = nullptr;
    GameObject* tree = nullptr;
};

TEST_F(FoldListTest, TheHierarchyBecomesAPartTreeWithEachHeightCountedOnce) {
    Build();
    manager->InitItemData();
    // The logged level is that of the parts, where A is at 1, not the hierarchy's, where it is at
    // 2.
    EXPECT_EQ(Errors("ScrollLoopUIManger: duplicate part name \"A\" at level 1; left out"), 1);
    const auto first = Parts(FirstLevel());
    ASSERT_EQ(first.size(), 2u);  // A and B; the second A and its Z are left out
    // Still two, A1 and A2: the child of the second A must not be merged into the first.
    ASSERT_EQ(Subs(first[0]).size(), 2u);
    ASSERT_EQ(Subs(first[1]).size(), 1u);
    ScrollLoopBaseLevelPartObj* a1 = Subs(first[0])[0];
    ScrollLoopBaseLevelPartObj* a2 = Subs(first[0])[1];
    ASSERT_EQ(Subs(a1).size(), 2u);
    struct Row {
        ScrollLoopBaseLevelPartObj* part;
        PartsLevel level;
        ScrollLoopBaseLevelPartObj* parent;
        float height;       // the sum of its sub-parts
        bool foldedIcon;    // it has sub-parts
    };
    // A height sums the direct sub-parts only: A has two second-level parts, 2 × 80 = 160, without
    // the 120 of A1, which is 2 × 60. Parts without sub-parts have 0 and show neither icon.
    const Row rows[] = {
        {first[0], PartsLevel::First, nullptr, 160, true},
        {first[1], PartsLevel::First, nullptr, 80, true},
        {a1, PartsLevel::Second, first[0], 120, true},
        {a2, PartsLevel::Second, first[0], 0, false},
        {Subs(a1)[0], PartsLevel::Third, a1, 0, false},
    };
    Frames(2);  // the parts' start adds nothing more
    for (const Row& r : rows) {
        SCOPED_TRACE(r.part->Name());
        EXPECT_EQ(r.part->M_Level(), r.level);
        EXPECT_EQ(r.part->M_MyParetnObj(), r.parent);
        EXPECT_FLOAT_EQ(r.part->M_HeightAllSubItems(), r.height);
        EXPECT_EQ(Shown(r.part->ImageBtnFold[1]), r.foldedIcon);
        EXPECT_FALSE(Shown(r.part->ImageBtnFold[0]));
        EXPECT_TRUE(r.part->M_IsFold());
        EXPECT_EQ(r.part->uimanger.Get(), manager);
    }
    EXPECT_EQ(Subs(a1)[0]->GetTransform()->Parent(), a1->M_SubObjParentObj()->GetTransform());
    EXPECT_FALSE(first[0]->M_SubObjParentObj()->GetGameObject()->ActiveSelf());  // folded at first
}

TEST_F(FoldListTest, FoldingShowsTheSubPartsAndLaysTheContainerOutAgain) {
    Build();
    manager->InitItemData();
    Frames(1);
    ScrollLoopBaseLevelPartObj* a = Parts(FirstLevel())[0];
    ContentSizeFitter* outer = manager->ParentPartFirstLevel.Get();
    struct Row {
        bool fold;
    };
    // Parts start folded, so the first row is a real change, and the last leaves A open for the
    // size checks after the loop.
    for (const Row& r : {Row{false}, Row{true}, Row{false}}) {
        SCOPED_TRACE(r.fold);
        a->Btn_FoldSubList(r.fold);
        EXPECT_EQ(a->M_IsFold(), r.fold);
        EXPECT_EQ(Shown(a->ImageBtnFold[0]), !r.fold);
        EXPECT_EQ(Shown(a->ImageBtnFold[1]), r.fold);
        EXPECT_EQ(a->Obj_Count->GetGameObject()->ActiveSelf(), r.fold);
        EXPECT_EQ(a->M_SubObjParentObj()->GetGameObject()->ActiveSelf(), !r.fold);
        // The fitter must be off right after the call; switching it off and back on is what
        // triggers the new layout.
        EXPECT_FALSE(outer->Enabled());
        Frames(1);
        EXPECT_TRUE(outer->Enabled());  // on again the next frame: laid out anew
    }
    a->SubItemFoldAddHeight(0);
    // Own height plus sub-parts plus the extra: 100 + 160 + 0 = 260, and with 40 more, 300. The
    // width stays at 300.
    EXPECT_EQ(a->M_MySelfRectT()->SizeDelta(), (Vector2{300, 260}));
    a->SubItemFoldAddHeight(40);
    EXPECT_EQ(a->M_MySelfRectT()->SizeDelta(), (Vector2{300, 300}));
    EXPECT_TRUE(outer->Enabled());
}

TEST_F(FoldListTest, OnePartIsSelectedForTheWholeProgramAndTheSearchUnfoldsAncestors) {
    Build();
    manager->InitItemData();
    Frames(1);
    ScrollLoopBaseLevelPartObj* a = Parts(FirstLevel())[0];
    ScrollLoopBaseLevelPartObj* b = Parts(FirstLevel())[1];
    ScrollLoopBaseLevelPartObj* a1 = Subs(a)[0];
    // Pressing selects; the next press on b must clear the flag on a1 as well as move the static
    // reference, or two parts would count as selected.
    a1->Btn_PointDown();
    EXPECT_EQ(ScrollLoopBaseLevelPartObj::CurSelectedBLPO.Get(), a1);
    b->Btn_PointDown();
    EXPECT_FALSE(a1->M_IsBeSelected());
    EXPECT_TRUE(b->M_IsBeSelected());
    EXPECT_EQ(ScrollLoopBaseLevelPartObj::CurSelectedBLPO.Get(), b);
    Frames(3);
    a1->Btn_PointClick();  // not selected: no time kept
    // Relies on the reset in TearDown, since an earlier test's click would otherwise leave a time
    // here.
    EXPECT_FLOAT_EQ(ScrollLoopBaseLevelPartObj::TimeLastClick, 0);
    b->Btn_PointClick();
    EXPECT_FLOAT_EQ(ScrollLoopBaseLevelPartObj::TimeLastClick, Time::GameTime());

    // Called on A1b, two levels down: both ancestors, A1 and A, must open while the unrelated B
    // stays folded. The call itself returns false.
    EXPECT_FALSE(Subs(a1)[1]->SearcherSelectedUnFlod());
    EXPECT_FALSE(a1->M_IsFold());
    EXPECT_FALSE(a->M_IsFold());
    EXPECT_TRUE(b->M_IsFold());
    EXPECT_TRUE(a->M_SubObjParentObj()->GetGameObject()->ActiveSelf());
    b->SearcherSelectedUnFlod();  // a folded first-level part unfolds itself
    EXPECT_FALSE(b->M_IsFold());
}

TEST_F(FoldListTest, PartSetsAreMadePerDataIndex) {
    Build();
    std::vector<int> indices;
    std::vector<ScrollLoopUIManger::Parts> sets;
    // This path calls Init first and passes a count and a callback, unlike the other tests, which
    // copy the whole hierarchy with no arguments.
    manager->Init();
    manager->InitItemData(2, ScrollLoopUIManger::ItemCall([&](int i, ScrollLoopUIManger::Parts p) {
                              indices.push_back(i);
                              sets.push_back(p);
                          }),
                          0, 0);
    EXPECT_EQ(manager->dataCount, 2);
    manager->UpdateCount(2);
    // Checked after both calls, so InitItemData and UpdateCount together may make one set per
    // index, in ascending order, with no repeats.
    EXPECT_EQ(indices, (std::vector<int>{0, 1}));
    for (const auto& set : sets) {
        // A set holds one part per template. They are active copies placed under the source
        // hierarchy's root, while the templates themselves were built inactive and must not be
        // handed out.
        ASSERT_EQ(set.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_TRUE(set[k]->GetGameObject()->ActiveSelf());
            EXPECT_EQ(set[k]->uimanger.Get(), manager);
            EXPECT_EQ(set[k]->GetTransform()->Parent(), tree->GetTransform());
            EXPECT_NE(set[k], manager->PrefabsPartObj[k].Get());
        }
    }
    EXPECT_EQ(ScrollLoopUIManger::GetLevel(tree->GetTransform()), 1);
    // The root counts as 1, its child A as 2 and A1 as 3.
    EXPECT_EQ(ScrollLoopUIManger::GetLevel(tree->GetTransform()->GetChild(0)->GetChild(0)), 3);
}

}  // namespace
