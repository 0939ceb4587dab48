// Cameras: conversions between world, viewport and screen points, rays, the viewport rectangle;
// the screen's frame buffer read back into a texture.
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "tests/platform/engine/engine_fixture.h"

namespace {

using namespace engine;

class CameraTest : public EngineTest {};

TEST_F(CameraTest, ConversionsRoundTripThroughPoseLensAndViewport) {
    GameObject* go = GameObject::Create("Cam");
    go->SetTag("MainCamera");
    Camera* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    go->GetTransform()->SetPosition({1, 2, -10});
    go->GetTransform()->SetEulerAngles({0, 30, 0});
    struct Case {
        bool ortho;
        Rect viewport;
    };
    const Case cases[] = {{false, {0, 0, 1, 1}}, {true, {0, 0, 1, 1}}, {false, {0.5f, 0.25f, 0.5f, 0.5f}}};
    for (const Case& c : cases) {
        cam->SetOrthographic(c.ortho);
        cam->SetRect(c.viewport);
        const Vector3 world{3, -1, 4};
        // The z of the screen point holds the depth in front of the camera, which
        // ScreenToWorldPoint needs to find the way back to one point.
        const Vector3 s = cam->WorldToScreenPoint(world);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, world.x, 1e-3f);
        EXPECT_NEAR(back.y, world.y, 1e-3f);
        EXPECT_NEAR(back.z, world.z, 1e-3f);
        // The ray through the screen point passes through the world point.
        const Ray ray = cam->ScreenPointToRay(s);
        const Vector3 toPoint = world - ray.origin;
        // A cross product near zero puts the point on the ray's line; the positive dot product
        // then rules out a ray that points the other way.
        const Vector3 cross = Vector3::Cross(toPoint, ray.direction);
        EXPECT_NEAR(cross.Magnitude(), 0, 1e-3f);
        EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0);
    }
    // The view's centre is the middle of the pixel rect.
    cam->SetOrthographic(false);
    // On the 1280 × 720 screen the corner is 0.5 × 1280 = 640 and 0.25 × 720 = 180, and the size
    // is 640 × 360. The middle is then 640 + 320 = 960 and 180 + 180 = 360.
    cam->SetRect({0.5f, 0.25f, 0.5f, 0.5f});
    EXPECT_EQ(cam->PixelRect(), (Rect{640, 180, 640, 360}));
    const Vector3 centre = cam->WorldToScreenPoint(go->GetTransform()->Position() + cam->Forward() * 5);
    EXPECT_NEAR(centre.x, 960, 1e-2f);
    EXPECT_NEAR(centre.y, 360, 1e-2f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    EXPECT_EQ(cam->ScreenToViewportPoint({960, 360, 0}), (Vector3{0.5f, 0.5f, 0}));
}

TEST_F(CameraTest, ScreenRenderFillsTheFrameBufferThatReadPixelsCopies) {
    Screen::SetResolution(8, 4);
    Camera* cam = GameObject::Create("Cam")->AddComponent<Camera>();
    cam->backgroundColor = {1, 0, 0, 1};
    // The left half of 8 columns: the background colour fills columns 0 to 3.
    cam->SetRect({0, 0, 0.5f, 1});
    cam->Render();
    // Set after Render, so the camera's drawing can't replace it. RGB24 has no room for the alpha
    // of 128, so the texture reads back 255.
    FrameBuffer::SetPixel(5, 1, {0, 0, 255, 128});
    Texture2D tex(4, 2, TextureFormat::RGB24, false);
    tex.ReadPixels({2, 0, 4, 2}, 0, 0);  // pixels 2..5 of rows 0 and 1
    // Texture column x holds screen column x + 2: columns 0 and 1 are the last two red ones, 2 is
    // screen column 4 and 3 is the blue pixel at column 5.
    EXPECT_EQ(tex.GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tex.GetPixel(1, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tex.GetPixel(2, 0), (Color32{0, 0, 0, 255}));  // right of the camera's viewport
    EXPECT_EQ(tex.GetPixel(3, 1), (Color32{0, 0, 255, 255}));
}

}  // namespace
