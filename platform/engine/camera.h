// Cameras: pose (the object's transform; scale is ignored), lens (perspective field of view or
// orthographic size, clip planes, aspect), viewport (a normalized rectangle of the target: the
// target texture, else the target display, else the screen) and the conversions between world,
// viewport and screen points, and the rays through screen points.
//
// Camera space looks along +z: a world point p is c = R⁻¹ (p − position). Perspective:
//   viewport = 0.5 + 0.5 (c.x / (c.z tan(fov/2) aspect), c.y / (c.z tan(fov/2))), z = c.z
// orthographic: the same with c.z tan(fov/2) replaced by the orthographic size. Screen points are
// pixels of the target from its lower left: pixelRect.min + viewport × pixelRect.size.
// The matrices follow the clip convention instead: camera space looks along −z, clip z runs from −1
// at the near plane to 1 at the far one (render_phase.h has what a render does).
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/render_math.h"
#include "platform/engine/value_types.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class RenderTexture;
class CommandBuffer;
class Material;

// Where a camera's render runs the command buffers attached to it (render_phase.h).
enum class CameraEvent {
    BeforeDepthTexture, AfterDepthTexture, BeforeForwardOpaque, AfterForwardOpaque, BeforeSkybox, AfterSkybox,
    BeforeForwardAlpha, AfterForwardAlpha, BeforeImageEffects, AfterImageEffects, AfterEverything
};
const char* CameraEventName(CameraEvent e);  // "BeforeForwardOpaque", ...

class Camera final : public Behaviour {
public:
    // Where it renders: its target texture, or the screen when none (render_texture.h).
    std::shared_ptr<RenderTexture> targetTexture;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    // Renders once now, as the frame's render phase does (render_phase.h): clears the target
    // texture (or the screen's frame buffer, when read) to the background colour and writes what
    // it draws to the draw log.
    void Render();
    int screenRenderCount = 0;  // renders to the screen so far

    // ---- rendering state (render_phase.cpp) ----
    enum class ClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
    ClearFlags clearFlags = ClearFlags::Skybox;
    bool allowHDR = true;   // its images are DefaultHDR when on
    bool allowMSAA = true;  // its images take QualitySettings' anti-aliasing when on
    bool useOcclusionCulling = true;
    enum class RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 };
    RenderingPath renderingPath = RenderingPath::UsePlayerSettings;
    enum DepthTextureMode { DepthNone = 0, DepthTexture = 1, DepthNormals = 2, MotionVectors = 4 };
    int depthTextureMode = DepthNone;  // DepthTextureMode flags

    // From the lens (perspective or orthographic, the aspect), unless one was set by hand; the
    // clip convention of render_math.h.
    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix();  // back to the lens's
    bool HasCustomProjection() const { return custom_projection_; }
    // World to camera space (looking along −z; the transform's scale ignored) and back.
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    // A world-to-camera matrix set by hand replaces the pose's (culling and draws use it) until reset.
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix();
    bool HasCustomWorldToCamera() const { return custom_world_to_camera_; }
    bool allowDynamicResolution = false;
    // The camera whose render is running now (the innermost one while a render runs inside
    // another); none between renders.
    static Camera* current();
    // The projection whose near plane is `clipPlane` (camera space, (n, d) with n · p + d = 0).
    Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane) const;

    // Command buffers run at an event of each render, in the order added.
    void AddCommandBuffer(CameraEvent e, std::shared_ptr<CommandBuffer> buffer);
    void RemoveCommandBuffer(CameraEvent e, const std::shared_ptr<CommandBuffer>& buffer);
    void RemoveCommandBuffers(CameraEvent e);
    void RemoveAllCommandBuffers() { buffers_.clear(); }
    std::vector<std::shared_ptr<CommandBuffer>> GetCommandBuffers(CameraEvent e) const;
    int CommandBufferCount() const { return static_cast<int>(buffers_.size()); }

    // ---- lens ----
    float FieldOfView() const { return field_of_view_; }  // vertical, degrees
    void SetFieldOfView(float degrees);
    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool on);
    float OrthographicSize() const { return orthographic_size_; }  // half the view's height in world units
    void SetOrthographicSize(float s);
    float NearClipPlane() const { return near_; }
    void SetNearClipPlane(float d);
    float FarClipPlane() const { return far_; }
    void SetFarClipPlane(float d);
    float Aspect() const;  // width / height of the pixel rect, unless set
    void SetAspect(float a);
    void ResetAspect();

    // ---- viewport and ordering ----
    Rect GetRect() const { return rect_; }  // normalized, (0, 0, 1, 1) by default
    void SetRect(Rect r);
    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    int TargetDisplay() const { return target_display_; }
    void SetTargetDisplay(int d);
    float Depth() const { return depth_; }  // render order: higher renders later (on top)
    void SetDepth(float d) { depth_ = d; }
    int cullingMask = -1;

    // ---- conversions ----
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z: distance along the view axis
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point: away from the camera (perspective) or along its
    // forward axis (orthographic).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Vector3 Forward() const;

    // The first enabled camera tagged "MainCamera"; none when there is none.
    static Camera* main();
    static int allCamerasCount();
    static void GetAllCameras(std::vector<Camera*>& out);  // enabled cameras, in enabling order

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToCamera(Vector3 world) const;
    Vector3 FromCamera(Vector3 cam) const;
    float HalfHeightAt(float z) const;  // half the view's height at depth z

    float field_of_view_ = 60;
    bool orthographic_ = false;
    float orthographic_size_ = 5;
    float near_ = 0.3f;
    float far_ = 1000;
    float aspect_ = -1;  // -1: from the pixel rect
    Rect rect_{0, 0, 1, 1};
    int target_display_ = 0;
    float depth_ = 0;
    bool custom_projection_ = false;
    Matrix4x4 projection_;
    bool custom_world_to_camera_ = false;
    Matrix4x4 world_to_camera_;
    friend struct RenderPhaseAccess;
    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> buffers_;
};

// The immediate render state: `invertCulling` flips which faces are culled (mirrored views).
class GL {
public:
    static inline bool invertCulling = false;
};

// A camera's own sky: drawn instead of the scene's when enabled with a material.
class Skybox final : public Behaviour {
public:
    std::shared_ptr<Material> material;
};

// Displays: display 0 is the screen; more can be connected by a test. The pointer's display is
// what RelativeMouseAt reports.
class Display {
public:
    static int DisplayCount();
    static Vector2 SystemSize(int index);  // pixels; the screen's size for 0 or an unknown index
    static void Connect(Vector2 systemSize);  // adds a display
    // With one display: the zero vector (no mapping). With more: (x, y, index of the display that
    // the pointer is on), as SetPointerDisplay said.
    static Vector3 RelativeMouseAt(Vector2 position);
    static void SetPointerDisplay(int index);
    static void Reset();
};

}  // namespace engine
