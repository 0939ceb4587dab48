// Rect transforms, layout groups and fitters, the canvas update registry.
#include <gtest/gtest.h>

#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/layout.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "tests/platform/engine/engine_fixture.h"

namespace {

using namespace engine;

class RectLayoutTest : public EngineTest {
protected:
    // Anchors and pivot stay at their centred defaults, so size is the rectangle's real size and
    // the anchored position counts from the parent's centre until a test changes them.
    static RectTransform* MakeRect(const char* name, GameObject* parent, Vector2 size) {
        GameObject* go = GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        RectTransform* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        return r;
    }
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(RectLayoutTest, WorldCornersFollowARotatedScaledParent) {
    RectTransform* parent = MakeRect("P", nullptr, {200, 100});
    parent->GetTransform()->SetPosition({10, 20, 5});
    parent->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    parent->GetTransform()->SetLocalScale({2, 3, 1});
    RectTransform* child = MakeRect("C", parent->GetGameObject(), {40, 20});
    child->SetPivot({0, 0});
    child->SetAnchoredPosition({5, 6});
    Vector3 c[4];
    // The corners come clockwise from the lower left: lower left, upper left, upper right, lower
    // right.
    child->GetWorldCorners(c);
    // Local lower-left (5, 6) scaled (10, 18), turned 90°: (-18, 10), then moved.
    ExpectNear(c[0], {10 - 18, 20 + 10, 5});
    ExpectNear(c[1], {10 - 3 * 26, 20 + 10, 5});       // (5, 26)
    ExpectNear(c[2], {10 - 3 * 26, 20 + 2 * 45, 5});   // (45, 26)
    ExpectNear(c[3], {10 - 18, 20 + 2 * 45, 5});       // (45, 6)
}

TEST_F(RectLayoutTest, AnchoredPositionMovesTheTransformAndSurvivesAParentResize) {
    RectTransform* parent = MakeRect("P", nullptr, {200, 100});
    RectTransform* child = MakeRect("C", parent->GetGameObject(), {20, 20});
    child->SetAnchorMin({1, 1});
    child->SetAnchorMax({1, 1});
    child->SetAnchoredPosition({-10, -5});
    // Parent rect (-100, -50, 200, 100): the top-right anchor is (100, 50).
    EXPECT_EQ(child->GetTransform()->LocalPosition(), (Vector3{90, 45, 0}));
    // The top right anchor goes from (100, 50) to (150, 100). The anchored position is what is
    // kept, and the local position follows: 150 - 10 = 140 and 100 - 5 = 95.
    parent->SetSizeDelta({300, 200});
    EXPECT_EQ(child->AnchoredPosition(), (Vector2{-10, -5}));
    EXPECT_EQ(child->GetTransform()->LocalPosition(), (Vector3{140, 95, 0}));
    // A stretched child keeps its offsets; its own child keeps its place against it.
    RectTransform* fill = MakeRect("F", parent->GetGameObject(), {-20, -20});
    // Between stretched anchors the size delta is added to the parent's size: 300 - 20 = 280 and
    // 200 - 20 = 180. The centred pivot splits the 20 evenly, 10 on each side.
    fill->SetAnchorMin({0, 0});
    fill->SetAnchorMax({1, 1});
    RectTransform* inner = MakeRect("I", fill->GetGameObject(), {10, 10});
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({0, 0});
    inner->SetAnchoredPosition({5, 5});
    EXPECT_EQ(fill->GetRect(), (Rect{-140, -90, 280, 180}));
    parent->SetSizeDelta({100, 100});
    EXPECT_EQ(fill->GetRect(), (Rect{-40, -40, 80, 80}));
    // The resize reaches the grandchild too: fill's lower left is now (-40, -40), and 5 in from
    // there is (-35, -35).
    EXPECT_EQ(inner->GetTransform()->LocalPosition(), (Vector3{-35, -35, 0}));
    EXPECT_EQ(fill->OffsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(fill->OffsetMax(), (Vector2{-10, -10}));
}

TEST_F(RectLayoutTest, GridPlacesCellsWithPaddingAndSpacing) {
    // Anchored positions name cell centres, counted from the parent's top left. In the first case
    // child 1 is in column 1: 10 + 105 + 50 = 165 and -(30 + 25) = -55; child 3 starts row 1 at 10
    // + 50 = 60 and -(30 + 57 + 25) = -112. With the vertical axis four rows fit, (230 + 7) / 57 =
    // 4.15, so child 3 is the last of column 0 at -(30 + 3 × 57 + 25) = -226.
    struct Case {
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        TextAnchor align;
        Vector2 second, fourth;  // anchored positions of children 1 and 3
    };
    // Parent 400 × 300, padding l10 r20 t30 b40, cells 100 × 50, spacing 5 × 7: three columns
    // fit ((400 - 30 + 5) / 105 = 3.57); five children make two rows.
    const Case cases[] = {
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, TextAnchor::UpperLeft, {165, -55}, {60, -112}},
        {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal, TextAnchor::UpperLeft, {165, -55}, {270, -112}},
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical, TextAnchor::UpperLeft, {60, -112}, {60, -226}},
        // Centred: the block is 310 × 107 in 370 × 230 of room: 30 and 61.5 to spare before it.
        {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, TextAnchor::MiddleCenter, {195, -116.5f}, {90, -173.5f}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh engine. The reset also restarts the rebuild count, which
        // is why it ends at 1 after four cases.
        Engine::Reset();
        RectTransform* parent = MakeRect("Grid", nullptr, {400, 300});
        auto* grid = parent->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->padding = {10, 20, 30, 40};
        grid->cellSize = {100, 50};
        grid->spacing = {5, 7};
        grid->startCorner = c.corner;
        grid->startAxis = c.axis;
        grid->childAlignment = c.align;
        RectTransform* kids[5];
        // The 1 × 1 start size shows that the group itself sets the cell size.
        for (auto*& k : kids) k = MakeRect("K", parent->GetGameObject(), {1, 1});
        LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
        EXPECT_EQ(kids[0]->SizeDelta(), (Vector2{100, 50}));
        EXPECT_EQ(kids[1]->AnchoredPosition(), c.second) << static_cast<int>(c.corner) << static_cast<int>(c.axis);
        EXPECT_EQ(kids[3]->AnchoredPosition(), c.fourth) << static_cast<int>(c.corner) << static_cast<int>(c.axis);
        // The group moves the children's anchors to the parent's top left, which makes the
        // expected y values negative.
        EXPECT_EQ(kids[1]->AnchorMin(), (Vector2{0, 1}));
    }
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), 1);  // since the last reset
}

TEST_F(RectLayoutTest, VerticalGroupAndFitterSizeFromTheChildren) {
    RectTransform* list = MakeRect("List", nullptr, {300, 10});
    // A pivot at the top keeps the top edge in place while the fitter changes the height, so the
    // list grows downwards.
    list->SetPivot({0.5f, 1});
    auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {4, 4, 8, 2};
    group->spacing = 3;
    // Left on, spare height would be shared out among the rows.
    group->childForceExpandHeight = false;
    auto* fitter = list->GetGameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    const float heights[] = {20, 35, 10};
    RectTransform* rows[3];
    for (int i = 0; i < 3; ++i) {
        rows[i] = MakeRect("Row", list->GetGameObject(), {50, 1});
        auto* e = rows[i]->GetGameObject()->AddComponent<LayoutElement>();
        e->preferredHeight = heights[i];
        // The group's minimum width is the widest row minimum plus the side padding: 30 + 4 + 4 =
        // 38.
        e->minWidth = 30;
    }
    RectTransform* ignored = MakeRect("Ignored", list->GetGameObject(), {7, 7});
    ignored->GetGameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    // Queued by the group, the fitter and the elements; rebuilt once after LateUpdate.
    Frames(1);
    EXPECT_EQ(list->SizeDelta().y, 8 + 20 + 3 + 35 + 3 + 10 + 2);
    // The row is 300 - 4 - 4 = 292 wide, so its middle is at 4 + 146 = 150. Its top is below the
    // padding, the first row and one gap, 31 down, and half its height of 35 adds 17.5.
    EXPECT_EQ(rows[1]->AnchoredPosition(), (Vector2{150, -(8 + 20 + 3) - 17.5f}));
    EXPECT_EQ(rows[2]->SizeDelta(), (Vector2{292, 10}));  // width forced to the room
    EXPECT_EQ(ignored->SizeDelta(), (Vector2{7, 7}));
    EXPECT_EQ(LayoutUtility::GetMinWidth(list), 38);
    EXPECT_EQ(CanvasUpdateRegistry::QueuedLayoutCount(), 0);
    // Hiding a row shrinks the list at the next update.
    rows[0]->GetGameObject()->SetActive(false);
    LayoutRebuilder::MarkLayoutForRebuild(list);
    Frames(1);
    // The hidden row takes its gap along: 81 - 20 - 3 = 58.
    EXPECT_EQ(list->SizeDelta().y, 8 + 35 + 3 + 10 + 2);
}

TEST_F(RectLayoutTest, AClonedGroupLaysOutItsOwnChildren) {
    RectTransform* list = MakeRect("List", nullptr, {100, 300});
    auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    for (int i = 0; i < 2; ++i) MakeRect("Row", list->GetGameObject(), {10, 40});
    // Cloned while the original waits for its rebuild: the copy waits on its own.
    GameObject* copy = Instantiate(list->GetGameObject());
    Frames(1);
    for (GameObject* go : {list->GetGameObject(), copy}) {
        Transform* t = go->GetTransform();
        ASSERT_EQ(t->ChildCount(), 2);
        // The middle of the 100 wide list, and 40 for the first row plus half of the second. Equal
        // results for both objects show that the copy placed its own rows.
        EXPECT_EQ(t->GetChild(1)->GetGameObject()->GetComponent<RectTransform>()->AnchoredPosition(), (Vector2{50, -60}));
    }
}

class Counting final : public Graphic, public IMeshModifier {
public:
    // v is a local copy, so the changed uv1 reaches the mesh only through SetUIVertex. The test
    // finds it on the renderer, which shows that the modifier runs before the mesh is handed over.
    void ModifyMesh(VertexHelper& vh) override {
        ++modified;
        sawRebuilding = CanvasUpdateRegistry::IsRebuildingGraphics();
        UIVertex v;
        vh.PopulateUIVertex(v, 0);
        v.uv1 = {7, 7, 7, 7};
        vh.SetUIVertex(v, 0);
    }
    int modified = 0;
    bool sawRebuilding = false;
};

TEST_F(RectLayoutTest, GraphicsRebuildAfterLateUpdateOnlyWhenDirty) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    RectTransform* r = MakeRect("G", root, {40, 20});
    auto* g = r->GetGameObject()->AddComponent<Counting>();
    g->SetColor({1, 0, 0, 1});
    Frames(1);
    const CanvasRenderer* cr = g->canvasRendererIfAny();
    ASSERT_NE(cr, nullptr);
    ASSERT_EQ(cr->Vertices().size(), 4u);
    EXPECT_EQ(cr->Indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // Vertices go round from the lower left, so index 2 is the top right: half of 40 × 20 from the
    // centred pivot.
    EXPECT_EQ(cr->Vertices()[2].position, (Vector3{20, 10, 0}));
    EXPECT_EQ(cr->Vertices()[1].color, (Color32{255, 0, 0, 255}));
    EXPECT_EQ(cr->Vertices()[0].uv1, (Vector4{7, 7, 7, 7}));
    EXPECT_TRUE(g->sawRebuilding);
    EXPECT_FALSE(CanvasUpdateRegistry::IsRebuildingGraphics());
    EXPECT_EQ(cr->GetMaterial(0)->shaderName, "UI/Default");
    Frames(3);
    EXPECT_EQ(g->modified, 1);  // unchanged: never rebuilt again
    r->SetSizeDelta({50, 20});  // a size change dirties the vertices
    g->SetColor({1, 0, 0, 1});  // the same colour: nothing
    Frames(1);
    EXPECT_EQ(g->modified, 2);
    EXPECT_EQ(cr->Vertices()[2].position, (Vector3{25, 10, 0}));
}

TEST_F(RectLayoutTest, SlicedImageKeepsItsBorders) {
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    RectTransform* r = MakeRect("Img", root, {100, 60});
    r->SetPivot({0, 0});
    auto* img = r->GetGameObject()->AddComponent<Image>();
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = std::make_shared<Texture2D>(64, 64, TextureFormat::RGBA32, false);
    sprite->rect = {0, 0, 32, 32};
    // Borders of 8 at the sides and 4 at the bottom and top. They keep this size on the image, so
    // the middle piece ends at 100 - 8 = 92 and 60 - 4 = 56.
    sprite->border = {8, 4, 8, 4};
    img->SetSprite(sprite);
    img->SetType(Image::Type::Sliced);
    Frames(1);
    const auto& v = img->canvasRendererIfAny()->Vertices();
    ASSERT_EQ(v.size(), 36u);  // nine quads
    EXPECT_EQ(v[0].position, (Vector3{0, 0, 0}));
    EXPECT_EQ(v[2].position, (Vector3{8, 4, 0}));          // the lower-left corner piece
    // uv counts against the whole 64 pixel texture, not the sprite's 32 pixel rectangle.
    EXPECT_EQ(v[2].uv0, (Vector4{8.0f / 64, 4.0f / 64, 0, 0}));
    EXPECT_EQ(v[4 * 4 + 2].position, (Vector3{92, 56, 0}));  // the middle piece's top right
    EXPECT_EQ(v[35 - 1].position, (Vector3{100, 60, 0}));
    EXPECT_EQ(img->canvasRendererIfAny()->GetTexture(), sprite->texture.get());
}

}  // namespace
