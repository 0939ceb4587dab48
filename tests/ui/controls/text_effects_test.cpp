// The text mesh effects on hand-made meshes and on a text of a canvas: TextOutline's widened
// triangles and material, OutLinePlus's enlarged quads, TextSpacing's offsets, MaskPlus's global
// clip rectangle and the material creator's shader look-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/shader_channels.h"
#include "platform/engine/sprite_atlas.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "tests/platform/engine/engine_fixture.h"
#include "ui/controls/mask_plus.h"
#include "ui/controls/text_outline.h"
#include "ui/controls/text_spacing.h"
#include "ui/controls/vel_material_creater.h"

using namespace engine;

namespace {

// `n` glyph quads 10 wide side by side, UVs (0, 1) (1, 1) (1, 0) (0, 0).
VertexHelper Quads(int n, float width = 10) {
    VertexHelper vh;
    for (int i = 0; i < n; ++i) {
        UIVertex q[4];
        // The step between quads stays 10 whatever the width, so width 0 gives quads collapsed to
        // a vertical line. Corners run top left, top right, bottom right, bottom left, and corner
        // k of quad q is vertex 4 * q + k.
        const float x = 10.f * static_cast<float>(i);
        q[0].position = {x, 0, 0}, q[1].position = {x + width, 0, 0}, q[2].position = {x + width, -10, 0}, q[3].position = {x, -10, 0};
        q[0].uv0 = {0, 1, 0, 0}, q[1].uv0 = {1, 1, 0, 0}, q[2].uv0 = {1, 0, 0, 0}, q[3].uv0 = {0, 0, 0, 0};
        vh.AddUIVertexQuad(q);
    }
    return vh;
}

class TextEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // The text hangs under the canvas so that a frame can draw it. Each text gets a font of its
    // own, so a test may change the font's material without touching another text.
    Text* MakeText(const std::string& s, TextAnchor anchor = TextAnchor::UpperLeft) {
        GameObject* go = GameObject::Create("Text");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        go->AddComponent<RectTransform>()->SetSizeDelta({400, 100});
        Text* t = go->AddComponent<Text>();
        t->font = std::make_shared<Font>();
        t->alignment = anchor;
        t->SetText(s);
        return t;
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(TextEffectsTest, OutlineWidensTrianglesAndKeepsTheGlyphRectangle) {
    auto* outline = MakeText("a")->GetGameObject()->AddComponent<TextOutline>();
    // Width 0: positions and UVs stay; the texture rectangle is written all the same. The second
    // quad has no width: its UVs stay finite.
    VertexHelper vh = Quads(2);
    VertexHelper flat = Quads(1, 0);
    outline->ModifyMesh(vh);
    outline->ModifyMesh(flat);
    // Two quads of two triangles with three vertices each make 12, where the mesh had 8 before.
    // The expected values therefore come from the triangle stream of an untouched copy, not from
    // its quad vertices.
    ASSERT_EQ(vh.currentVertCount(), 12);  // a triangle stream now
    std::vector<UIVertex> before;
    Quads(2).GetUIVertexStream(before);
    for (int i = 0; i < 12; ++i) {
        const UIVertex& v = vh.Vertices()[static_cast<std::size_t>(i)];
        EXPECT_EQ(v.position, before[static_cast<std::size_t>(i)].position) << i;
        EXPECT_EQ(v.uv0, before[static_cast<std::size_t>(i)].uv0) << i;
        // uv1 holds the lowest and uv2 the highest UV of the glyph, here (0, 0) and (1, 1), the
        // same on each vertex.
        EXPECT_EQ(v.uv1, (Vector4{0, 0, 0, 0})) << i;
        EXPECT_EQ(v.uv2, (Vector4{1, 1, 0, 0})) << i;
    }
    // These triangles have no extent in x, so a UV change per unit of x would divide by zero;
    // isfinite catches both NaN and infinity.
    for (const UIVertex& v : flat.Vertices()) EXPECT_TRUE(std::isfinite(v.uv0.x) && std::isfinite(v.uv0.y));
    // Width 2: the first triangle (0, 0) (10, 0) (10, -10) grows outward; its UVs follow.
    outline->OutlineWidth = 2;
    VertexHelper wide = Quads(1);
    outline->ModifyMesh(wide);
    const auto& w = wide.Vertices();
    // Each corner moves by the width away from the triangle's middle (5, -5): (0, 0) goes left and
    // up, (10, -10) right and down.
    EXPECT_EQ(w[0].position, (Vector3{-2, 2, 0}));
    EXPECT_EQ(w[2].position, (Vector3{12, -12, 0}));
    // The UV runs from 0 to 1 over 10 units, so 2 units are 0.2: u goes from 0 to -0.2 and v from
    // 1 to 1.2.
    EXPECT_FLOAT_EQ(w[0].uv0.x, -0.2f);
    EXPECT_FLOAT_EQ(w[0].uv0.y, 1.2f);
    EXPECT_FLOAT_EQ(w[2].uv0.x, 1.2f);
    EXPECT_FLOAT_EQ(w[2].uv0.y, -0.2f);
    // Less than a triangle: nothing changes.
    std::vector<UIVertex> two(2);
    two[0].position = {1, 1, 0};
    // The vertex step is called directly because a mesh made of quads always yields whole
    // triangles.
    outline->_ProcessVertices(two);
    EXPECT_EQ(two[0].position, (Vector3{1, 1, 0}));
}

TEST_F(TextEffectsTest, OutlineMaterialOnTheScreenHeight) {
    Screen::SetResolution(3840, 2160);
    Text* t = MakeText("a");
    auto* outline = t->GetGameObject()->AddComponent<TextOutline>();
    outline->OutlineWidth = 2;
    outline->OutlineColor = {1, 0, 0, 1};
    // The width and colour are plain fields, so they are set before the frame that puts the
    // material on the renderer.
    Frames(1);
    Material* m = t->canvasRenderer()->GetMaterial(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shaderName, "UI/TextOutline");
    // The width of 2 reaches the material as 4: it is scaled for the screen, while the field keeps
    // its value.
    EXPECT_EQ(m->GetFloat("_OutlineWidth"), 4);
    EXPECT_EQ(GetMaterialColor(*m, "_OutlineColor"), (Color{1, 0, 0, 1}));
    const int channels = GetAdditionalShaderChannels(*canvas->GetComponent<Canvas>());
    // The outline's uv1 and uv2 travel in these two channels, and a canvas passes them to the
    // shader only when they are switched on. The mask ignores other channels that may be on.
    EXPECT_EQ(channels & (TexCoord1 | TexCoord2), TexCoord1 | TexCoord2);
    // Disabled: the renderer's outline material goes back to the default.
    outline->SetEnabled(false);
    // No frame runs after the switch, so disabling has to change the renderer's material by
    // itself.
    EXPECT_EQ(t->canvasRenderer()->GetMaterial(0)->shaderName, "UI/Default");
}

TEST_F(TextEffectsTest, SpacingOffsetsFollowTheAlignment) {
    struct Row {
        std::string text;
        TextAnchor anchor;
        int quads;                  // quads in the mesh
        std::vector<float> shifts;  // per quad
    };
    // With spacing 2, a character at index i of a line of n moves by 2 * i when left aligned, 2 *
    // (i - (n - 1) / 2) when centred and 2 * (i - (n - 1)) when right aligned. For "de" centred
    // that is -1 and 1. The index starts again on each line, and a line feed takes the index after
    // its line's last character: 3 after "abc", hence 2 * (3 - 1) = 4.
    const Row rows[] = {
        {"abc", TextAnchor::UpperLeft, 3, {0, 2, 4}},
        // Centred: a single line and the first line of two move alike (the line feed's quad last).
        {"abc", TextAnchor::MiddleCenter, 3, {-2, 0, 2}},
        {"abc\nde", TextAnchor::MiddleCenter, 6, {-2, 0, 2, 4, -1, 1}},
        // Right: the last character stays.
        {"abc", TextAnchor::UpperRight, 3, {-4, -2, 0}},
        {"ab\ncd", TextAnchor::LowerRight, 5, {-2, 0, 2, -2, 0}},
        // A mesh shorter than the text: only its quads move.
        {"abcdef", TextAnchor::UpperLeft, 2, {0, 2}},
    };
    for (const Row& row : rows) {
        Text* t = MakeText(row.text, row.anchor);
        auto* spacing = t->GetGameObject()->AddComponent<TextSpacing>();
        spacing->Spacing = 2;
        // The mesh is made by hand instead of taken from the text's layout, so each starting x is
        // known and the quad count can differ from the text's length.
        VertexHelper vh = Quads(row.quads);
        spacing->ModifyMesh(vh);
        for (int q = 0; q < row.quads; ++q)
            for (int k = 0; k < 4; ++k) {
                // Corners 1 and 2 are the right side, 10 further on. All four corners must move by
                // the same shift, or the glyph would be stretched.
                const float x0 = 10.f * static_cast<float>(q) + (k == 1 || k == 2 ? 10.f : 0.f);
                EXPECT_EQ(vh.Vertices()[static_cast<std::size_t>(4 * q + k)].position.x, x0 + row.shifts[static_cast<std::size_t>(q)])
                    << row.text << " quad " << q;
            }
        DestroyImmediate(t->GetGameObject());
    }
    // Without a text control: the error, and the mesh stays.
    GameObject* bare = GameObject::Create("Bare");
    bare->AddComponent<RectTransform>();
    auto* lone = bare->AddComponent<TextSpacing>();
    VertexHelper vh = Quads(2);
    lone->ModifyMesh(vh);
    EXPECT_TRUE(Console::Contains(LogType::Error, "Missing Text component"));
    EXPECT_EQ(vh.Vertices()[4].position.x, 10);
    auto* st = MakeText("x")->GetGameObject();
    // The Text is destroyed at once, before SpacingText is added, so the two never sit on one
    // object.
    DestroyImmediate(st->GetComponent<Text>());
    auto* spacingText = st->AddComponent<SpacingText>();
    spacingText->SetSpacing(3);
    EXPECT_EQ(spacingText->spacing(), 3);
}

TEST_F(TextEffectsTest, OutLinePlusEnlargesQuadsForTheGradientShader) {
    Text* t = MakeText("a");
    // The test keeps a pointer to the material it gives the text; the checks below read through it
    // what ModifyMesh wrote.
    auto material = std::make_shared<Material>(*Shader::Find("Custom/Fonts/GradientOutline"));
    t->SetMaterial(material);
    t->font->material = std::make_shared<Material>();
    auto glyphs = std::make_shared<Texture2D>();
    // The sides differ so that a width and height mixed up in _size would show.
    glyphs->width = 64, glyphs->height = 32;
    t->font->material->SetTexture("_MainTex", glyphs);
    auto* plus = t->GetGameObject()->AddComponent<OutLinePlus>();
    plus->Size = 3;
    plus->TextColorTop = {1, 0, 0, 1};
    VertexHelper vh = Quads(1);
    plus->ModifyMesh(vh);
    const auto& v = vh.Vertices();
    // At Size 3 the corners move out by 2.5 units, and the UVs by 2.5 / 10 = 0.25.
    EXPECT_EQ(v[0].position, (Vector3{-2.5f, 2.5f, 0}));
    EXPECT_EQ(v[2].position, (Vector3{12.5f, -12.5f, 0}));
    EXPECT_EQ(v[0].uv0, (Vector4{-0.25f, 1.25f, 0, 0}));
    EXPECT_EQ(v[2].uv0, (Vector4{1.25f, -0.25f, 0, 0}));
    // The four numbers match the glyph's UVs before enlarging: (0, 1) of corner 0, then (1, 0) of
    // corner 2.
    for (const UIVertex& x : v) EXPECT_EQ(x.tangent, (Vector4{0, 1, 1, 0}));
    EXPECT_EQ(v[1].uv1, (Vector4{0, 1, 0, 0}));
    EXPECT_EQ(v[3].uv1, (Vector4{1, 0, 0, 0}));
    EXPECT_EQ(material->GetVector("_size"), (Vector4{1.f / 64, 1.f / 32, 0, 0}));
    EXPECT_EQ(material->GetFloat("_Offset"), 3);
    EXPECT_EQ(GetMaterialColor(*material, "_ColorT"), (Color{1, 0, 0, 1}));
    // A first vertex with a zero UV: nothing changes.
    VertexHelper zero = Quads(1);
    UIVertex first;
    zero.PopulateUIVertex(first, 0);
    first.uv0 = {0, 0, 0, 0};
    // PopulateUIVertex fills a copy, so the change has to be written back. Only vertex 0 is
    // altered; vertex 1 staying at x 10 shows that the whole mesh is skipped.
    zero.SetUIVertex(first, 0);
    plus->ModifyMesh(zero);
    EXPECT_EQ(zero.Vertices()[1].position, (Vector3{10, 0, 0}));
    EXPECT_EQ(zero.Vertices()[1].uv1, (Vector4{0, 0, 0, 0}));
}

TEST_F(TextEffectsTest, MaskPlusPublishesItsScreenRectangle) {
    GameObject* maskObject = GameObject::Create("Mask");
    maskObject->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
    auto* mask = maskObject->AddComponent<MaskPlus>();
    // This frame runs before any UICamera exists, so the mask logs the error and leaves the global
    // vector unset.
    Frames(1);
    EXPECT_TRUE(Console::Contains(LogType::Error, "UICamera Not Found."));
    EXPECT_FALSE(ShaderGlobals::HasGlobalVector("_MaskClip"));
    // An orthographic camera over the 1280 × 720 screen: world (x, y) is screen (640 + x, 360 + y).
    Camera* cam = GameObject::Create("UICamera")->AddComponent<Camera>();
    cam->SetOrthographic(true);
    // The orthographic size is half the visible height: 720 units over 720 pixels make one unit
    // one pixel.
    cam->SetOrthographicSize(360);
    cam->GetTransform()->SetPosition({0, 0, -10});
    // The camera did not exist when the first frame ran, so the rectangle is worked out again
    // here.
    mask->ResetShaderMaskClip();
    const Vector4 clip = ShaderGlobals::GetGlobalVector("_MaskClip");
    // The mask spans x from -100 to 100 and y from -50 to 50, which is 540 to 740 and 310 to 410
    // on the screen. Dividing by the screen size gives fractions in the order left, bottom, right,
    // top.
    EXPECT_FLOAT_EQ(clip.x, 540.f / 1280);
    EXPECT_FLOAT_EQ(clip.y, 310.f / 720);
    EXPECT_FLOAT_EQ(clip.z, 740.f / 1280);
    EXPECT_FLOAT_EQ(clip.w, 410.f / 720);
}

TEST_F(TextEffectsTest, MaterialCreaterFindsShaders) {
    VelMaterialCreater::CustomGetShaderFunc = nullptr;
    auto m = VelMaterialCreater::CreateMaterial("outline", "UI/TextOutline");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Name(), "outline");
    EXPECT_EQ(m->shaderName, "UI/TextOutline");
    EXPECT_EQ(VelMaterialCreater::CreateMaterial("x", "No/Such"), nullptr);
    std::vector<std::string> asked;
    VelMaterialCreater::CustomGetShaderFunc = [&](const std::string& name) -> std::shared_ptr<Shader> {
        asked.push_back(name);
        return nullptr;
    };
    // The hook's answer is final: null from it gives no material, although the look-up above found
    // the same shader without a hook.
    EXPECT_EQ(VelMaterialCreater::CreateMaterial("y", "UI/TextOutline"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"UI/TextOutline"}));
    // The lambda refers to the local asked, so the static hook must not keep it after the test
    // ends.
    VelMaterialCreater::CustomGetShaderFunc = nullptr;
}
