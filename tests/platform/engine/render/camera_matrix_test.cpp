// Camera matrices against values worked out by hand, the geometry they rest on, and the render
// state that Engine::Reset sets back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/material_block.h"
#include "platform/engine/render_math.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;

namespace {

class CameraMatrixTest : public EngineTest {
protected:
    Camera* cam = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        cam = GameObject::Create("Main")->AddComponent<Camera>();
    }
};

// Perspective and orthographic lenses at two aspects. By hand, for fov 60, near 0.3, far 1000:
// m11 = 1 / tan 30° = 1.7320508, m00 = m11 / aspect, m22 = −(f + n) / (f − n) = −1000.3 / 999.7,
// m23 = −2 f n / (f − n) = −600 / 999.7, m32 = −1; orthographic size 5: m00 = 1 / (5 aspect),
// m11 = 1 / 5, m22 = −2 / (f − n), m23 = −(f + n) / (f − n), m33 = 1.
TEST_F(CameraMatrixTest, ProjectionAtTwoAspects) {
    struct Row {
        int w, h;
        bool ortho;
        float m00, m11, m22, m23, m32, m33;
    } rows[] = {
        {1920, 1080, false, 0.9742785f, 1.7320508f, -1.0006001f, -0.60018003f, -1, 0},
        {1080, 1080, false, 1.7320508f, 1.7320508f, -1.0006001f, -0.60018003f, -1, 0},
        {1920, 1080, true, 0.1125f, 0.2f, -0.0020006f, -1.0006001f, 0, 1},
        {2000, 1000, true, 0.1f, 0.2f, -0.0020006f, -1.0006001f, 0, 1},
    };
    for (const Row& r : rows) {
        Screen::SetResolution(r.w, r.h);
        cam->SetOrthographic(r.ortho);
        const Matrix4x4 p = cam->ProjectionMatrix();
        const std::string what = std::to_string(r.w) + "x" + std::to_string(r.h) + (r.ortho ? " ortho" : " perspective");
        EXPECT_NEAR(p(0, 0), r.m00, 1e-6f) << what;
        EXPECT_NEAR(p(1, 1), r.m11, 1e-6f) << what;
        EXPECT_NEAR(p(2, 2), r.m22, 1e-6f) << what;
        EXPECT_NEAR(p(2, 3), r.m23, 1e-6f) << what;
        EXPECT_NEAR(p(3, 2), r.m32, 1e-6f) << what;
        EXPECT_NEAR(p(3, 3), r.m33, 1e-6f) << what;
        EXPECT_EQ(p(0, 1), 0) << what;
        EXPECT_EQ(p(0, 2), 0) << what;  // a centred lens
    }
    // Set by hand, then reset to the lens's.
    Matrix4x4 custom = Matrix4x4::Identity();
    custom(0, 3) = 0.5f;
    cam->SetProjectionMatrix(custom);
    EXPECT_EQ(cam->ProjectionMatrix(), custom);
    cam->SetFieldOfView(90);  // the lens no longer counts
    EXPECT_EQ(cam->ProjectionMatrix(), custom);
    cam->ResetProjectionMatrix();
    cam->SetOrthographic(false);
    EXPECT_NEAR(cam->ProjectionMatrix()(1, 1), 1.0f, 1e-6f);  // 1 / tan 45°
}

// A world point to the screen and back; the same point through worldToCameraMatrix lies along −z
// at the depth the screen point gives, and the projection puts it where the viewport point says.
TEST_F(CameraMatrixTest, WorldToScreenAndBackAndThroughTheMatrices) {
    Screen::SetResolution(1920, 1080);
    // At the origin looking along +z: the view's corner at depth 10 is (10 tan 30° × 16/9, 10 tan 30°)
    // = (10.264005, 5.7735027).
    struct Row {
        Vector3 world, screen;
    } rows[] = {
        {{0, 0, 10}, {960, 540, 10}},
        {{10.264005f, 5.7735027f, 10}, {1920, 1080, 10}},
        {{-5.1320025f, 0, 10}, {480, 540, 10}},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(ApproximatelyEqual(cam->WorldToScreenPoint(r.world), r.screen, 1e-2f));
        EXPECT_TRUE(ApproximatelyEqual(cam->ScreenToWorldPoint(r.screen), r.world, 1e-4f));
        EXPECT_TRUE(ApproximatelyEqual(cam->WorldToCameraMatrix().MultiplyPoint(r.world), {r.world.x, r.world.y, -r.world.z}, 1e-5f));
    }

    // Moved and turned: the round trip holds and the matrices agree with the conversions.
    cam->GetTransform()->SetPosition({1, 2, -10});
    cam->GetTransform()->SetRotation(Quaternion::Euler(10, 30, 0));
    const Vector3 p{2, 3, 5};
    const Vector3 s = cam->WorldToScreenPoint(p);
    EXPECT_TRUE(ApproximatelyEqual(cam->ScreenToWorldPoint(s), p, 1e-3f));
    const Vector3 c = cam->WorldToCameraMatrix().MultiplyPoint(p);
    EXPECT_NEAR(c.z, -s.z, 1e-4f);
    const Vector3 ndc = cam->ProjectionMatrix().MultiplyPoint(c);
    const Vector3 v = cam->WorldToViewportPoint(p);
    EXPECT_NEAR(0.5f + 0.5f * ndc.x, v.x, 1e-5f);
    EXPECT_NEAR(0.5f + 0.5f * ndc.y, v.y, 1e-5f);
    EXPECT_TRUE(ApproximatelyEqual(cam->CameraToWorldMatrix() * cam->WorldToCameraMatrix(), Matrix4x4::Identity(), 1e-5f));
    EXPECT_TRUE(ApproximatelyEqual(cam->WorldToCameraMatrix().Inverse(), cam->CameraToWorldMatrix(), 1e-4f));
}

// The oblique matrix keeps x, y and w and puts clip z −1 on the given plane.
TEST_F(CameraMatrixTest, ObliqueNearPlane) {
    Screen::SetResolution(1000, 1000);
    const Vector4 plane{0, 0, -1, -5};  // camera space: the plane z = −5, 5 ahead
    const Matrix4x4 o = cam->CalculateObliqueMatrix(plane);
    const Matrix4x4 p = cam->ProjectionMatrix();
    for (int row : {0, 1, 3}) EXPECT_EQ(o.GetRow(row), p.GetRow(row));
    for (Vector3 onPlane : {Vector3{0, 0, -5}, Vector3{1, 2, -5}})
        EXPECT_NEAR(o.MultiplyPoint(onPlane).z, -1, 1e-4f);
    EXPECT_NEAR(o.MultiplyPoint({0, 0, -1000}).z, 1, 1e-3f);  // the far corner stays on the far plane
}

// Geometry: exact and approximate comparisons differ; an inverse undoes; the frustum of the
// default camera and the planes-against-bounds test.
TEST_F(CameraMatrixTest, MatricesBoundsAndPlanes) {
    const Matrix4x4 trs = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    EXPECT_TRUE(ApproximatelyEqual(trs.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}, 1e-5f));  // x turns to −z, doubled
    EXPECT_TRUE(ApproximatelyEqual(trs * trs.Inverse(), Matrix4x4::Identity(), 1e-5f));
    EXPECT_NEAR(trs.Determinant(), 8, 1e-4f);
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());  // singular
    Matrix4x4 nudged = Matrix4x4::Identity();
    nudged(0, 0) = 1.00001f;
    EXPECT_FALSE(nudged == Matrix4x4::Identity());
    EXPECT_TRUE(ApproximatelyEqual(nudged, Matrix4x4::Identity(), 1e-4f));
    EXPECT_FALSE(ApproximatelyEqual(nudged, Matrix4x4::Identity(), 1e-6f));

    Bounds b({0, 0, 0}, {2, 2, 2});
    b.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(b, Bounds::FromMinMax({-1, -1, -1}, {3, 1, 1}));
    EXPECT_TRUE(b.Intersects(Bounds({3.5f, 0, 0}, {1, 1, 1})));   // touching
    EXPECT_FALSE(b.Intersects(Bounds({3.6f, 0, 0}, {1, 1, 1})));

    const Plane up({0, 1, 0}, Vector3{0, 2, 0});
    EXPECT_FLOAT_EQ(up.GetDistanceToPoint({5, 5, 5}), 3);
    EXPECT_TRUE(ApproximatelyEqual(Plane({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), Plane({0, 1, 0}, 0), 1e-6f));

    Screen::SetResolution(1000, 1000);
    const FrustumPlanes f = GeometryUtility::CalculateFrustumPlanes(cam->ProjectionMatrix() * cam->WorldToCameraMatrix());
    // Near: z = 0.3 with the normal along +z; far: z = 1000 facing back; left: 60° wide.
    EXPECT_TRUE(ApproximatelyEqual(f[4], Plane({0, 0, 1}, -0.3f), 1e-4f));
    EXPECT_TRUE(ApproximatelyEqual(f[5], Plane({0, 0, -1}, 1000), 0.5f));  // 1 − m22 is short of digits
    EXPECT_TRUE(ApproximatelyEqual(f[0], Plane({std::cos(30 * 3.14159265f / 180), 0, std::sin(30 * 3.14159265f / 180)}, 0), 1e-5f));
    struct Row {
        Vector3 centre;
        bool inside;
    } rows[] = {{{0, 0, 5}, true}, {{0, 0, -5}, false}, {{-3.6f, 0, 5}, true}, {{-3.8f, 0, 5}, false}, {{0, 0, 1000.4f}, true}};
    // The left plane is x cos 30° + z sin 30° = 0; a unit box reaches 0.5 (cos 30° + sin 30°) = 0.683
    // along its normal, so at z 5 a box is in while |x| cos 30° ≤ 2.5 + 0.683: |x| ≤ 3.675.
    for (const Row& r : rows) EXPECT_EQ(GeometryUtility::TestPlanesAABB(f, Bounds(r.centre, Vector3::One())), r.inside) << r.centre.x;
}

// Render settings, quality, the screen's modes and the global shader level of detail come back to
// their start with Engine::Reset.
TEST_F(CameraMatrixTest, RenderStateResets) {
    GameObject* sunObject = GameObject::Create("Sun");
    auto* sun = sunObject->AddComponent<Light>();
    sun->type = Light::Type::Directional;
    RenderSettings::SetSun(sun);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color::Black();
    RenderSettings::ambientLight = Color::White();
    LightmapSettings::lightmaps.push_back({});
    QualitySettings::SetAntiAliasing(4);
    QualitySettings::SetAntiAliasing(3);  // refused
    EXPECT_TRUE(Console::Contains(LogType::Error, "Anti-aliasing takes 0, 2, 4 or 8 samples, not 3"));
    QualitySettings::shadowDistance = 20;
    Screen::SetResolution(800, 600, false, 30);
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(Light::LightCount(), 1);
    EXPECT_EQ(RenderSettings::Sun(), sun);
    EXPECT_EQ(QualitySettings::antiAliasing, 4);
    EXPECT_EQ(Screen::Width(), 800);
    EXPECT_FALSE(Screen::FullScreen());
    EXPECT_EQ(Screen::RefreshRate(), 30);
    Destroy(sunObject);
    Frames(1);
    EXPECT_EQ(RenderSettings::Sun(), nullptr);
    EXPECT_EQ(Light::LightCount(), 0);

    Engine::Reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(LightmapSettings::lightmaps.empty());
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_EQ(QualitySettings::shadowDistance, 150);
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    EXPECT_TRUE(Screen::FullScreen());
    EXPECT_EQ(Screen::RefreshRate(), 60);
    EXPECT_GT(Shader::GlobalMaximumLOD(), 100000);
    EXPECT_TRUE(SystemInfo::supportsInstancing());
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(2));
    SystemInfoValues v;
    v.unsupportedRenderTextureFormats = {2};
    v.supportsInstancing = false;
    SystemInfo::Set(v);
    EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(2));
    EXPECT_FALSE(SystemInfo::supportsInstancing());
}

// A material's own state: shader-declared properties, queue from the shader unless set, keywords
// of its own, colours, ints, texture offset and scale.
TEST_F(CameraMatrixTest, MaterialState) {
    auto toon = std::make_shared<Shader>();
    toon->SetName("Custom/ToonTest");
    toon->properties = {{"_MainTex", Shader::PropertyType::Texture}};
    toon->renderQueue = 2450;
    Material m(*toon);
    EXPECT_EQ(m.GetShader(), nullptr);  // not among the loaded shaders
    EXPECT_EQ(m.RenderQueue(), 2000);
    m.SetRenderQueue(3100);
    EXPECT_EQ(m.RenderQueue(), 3100);
    m.SetRenderQueue(-1);
    m.SetInt("_Stencil", 3);
    EXPECT_TRUE(m.HasProperty("_Stencil"));
    EXPECT_FALSE(m.HasProperty("_MainTex"));
    EXPECT_EQ(m.GetInt("_Stencil"), 3);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vector2(1, 1));
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.5f, 0));
    m.EnableKeyword("GLOW");
    m.EnableKeyword("GLOW");
    EXPECT_EQ(m.keywords, std::vector<std::string>{"GLOW"});
    m.DisableKeyword("GLOW");
    EXPECT_FALSE(m.IsKeywordEnabled("GLOW"));
    const int live = Material::LiveCount();
    { Material copy(m); EXPECT_EQ(Material::LiveCount(), live + 1); }
    EXPECT_EQ(Material::LiveCount(), live);
}

}  // namespace
