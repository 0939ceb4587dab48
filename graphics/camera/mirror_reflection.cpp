/*
 * Draws planar reflections: when a surface is about to be rendered, OnWillRenderObject mirrors the
 * current camera across the surface's plane and renders a hidden camera into a texture that the
 * surface's materials sample. Each surface keeps that texture and one hidden camera per viewing
 * camera in targets_, made on demand and reused. The render changes global state, such as inverted
 * culling, shader detail or the pixel light count, and puts it back afterwards. Both surface kinds
 * share the s_InsideRendering flag, so reflections do not nest. Water adds a list of live
 * instances, through which quality changes reach them, and a depth texture mode set after the
 * reflection.
 */
#include "graphics/camera/mirror_reflection.h"

#include <algorithm>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/scene/environment_setting.h"
#include "graphics/scene/world_setting.h"
#include "platform/engine/asset.h"
#include "platform/engine/game_object.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/transform.h"

namespace FrameWork::Graphic {
namespace {

using engine::Camera;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Marks a reflection render under way for its lifetime.
struct InsideRendering {
    InsideRendering() { MirrorReflection::s_InsideRendering = true; }
    // Runs on early returns too; a flag left set would stop all later reflections. It writes false
    // and not the previous value, so a guard may be created only after the flag was found clear.
    ~InsideRendering() { MirrorReflection::s_InsideRendering = false; }
    // A copy's destructor would clear the flag while the render is still going on.
    InsideRendering(const InsideRendering&) = delete;
    InsideRendering& operator=(const InsideRendering&) = delete;
};

bool HasSharedMaterial(const engine::Renderer* r) {
    // Only the first slot is checked; later slots may still be null, which GiveTexture tests one
    // by one.
    return r && !r->SharedMaterials().empty() && r->SharedMaterials()[0] != nullptr;
}

// Needs a non-null renderer. It writes to the shared materials, so other renderers using the same
// material see this texture as well.
void GiveTexture(engine::Renderer* r, const std::shared_ptr<engine::RenderTexture>& tex) {
    for (const auto& m : r->SharedMaterials())
        if (m && m->HasProperty(CMirrorReflection::kTextureProperty)) m->SetTexture(CMirrorReflection::kTextureProperty, tex);
}

// A square texture of `size` with a 16-bit depth buffer, never saved, named after the surface.
std::shared_ptr<engine::RenderTexture> MakeTexture(const engine::Object& surface, int size, engine::RenderTextureFormat format) {
    auto rt = std::make_shared<engine::RenderTexture>(size, size, 16);
    rt->format = format;
    rt->SetName("__MirrorReflection" + std::to_string(surface.GetInstanceID()));
    engine::SetHideFlags(rt.get(), engine::HideFlags::DontSave);
    return rt;
}

// The hidden reflection camera for `cam`, at the surface's pose, disabled (rendered by hand).
Camera* MakeReflectionCamera(engine::Behaviour& surface, const Camera& cam) {
    const std::string name = "Mirror Refl Camera id" + std::to_string(surface.GetInstanceID()) + " for " +
                             std::to_string(cam.GetInstanceID());
    engine::GameObject* go = engine::GameObject::Create(name);
    engine::SetHideFlags(go, engine::HideFlags::HideAndDontSave);
    Camera* refl = go->AddComponent<Camera>();
    refl->SetEnabled(false);
    // UpdateCameraModes copies the source's sky material into this component and skips the sky if
    // it is not there.
    go->AddComponent<engine::Skybox>();
    go->GetTransform()->SetPosition(surface.GetTransform()->Position());
    go->GetTransform()->SetRotation(surface.GetTransform()->Rotation());
    return refl;
}

// Steps 6 to 10 and 11 of the reflection render: the mirrored view of `cam` in `refl`; returns
// the rendering camera's position.
Vector3 PlaceReflection(const engine::Transform& surface, float offset, const Camera& cam, Camera& refl, int mask) {
    const Vector3 p = surface.Position();
    const Vector3 n = surface.TransformDirection(Vector3::Up());
    // The plane is n·x + d = 0, moved along the normal by the offset. With n = (0, 1, 0), a
    // surface at height 2 and an offset of 0.07, d is -2.07 and the mirror plane lies at height
    // 2.07.
    const float d = -Vector3::Dot(n, p) - offset;
    const Matrix4x4 r = CalculateReflectionMatrix(Vector4{n.x, n.y, n.z, d});
    const Vector3 o = cam.GetTransform()->Position();
    const Vector3 mirrored = r.MultiplyPoint(o);
    // World points are reflected first and then seen through the source camera. This must precede
    // CameraSpacePlane, which reads the view matrix of refl.
    refl.SetWorldToCameraMatrix(cam.WorldToCameraMatrix() * r);
    const Vector4 clip = CameraSpacePlane(refl, p, n, 1.0f, offset);
    // The oblique projection uses the mirror plane as its near plane, so geometry behind the
    // surface does not show up in the reflection.
    refl.SetProjectionMatrix(cam.CalculateObliqueMatrix(clip));
    refl.cullingMask = mask;
    // Mirroring reverses triangle winding, so front faces would be culled without this. It stays
    // on when the function returns; the caller must clear it after rendering.
    engine::GL::invertCulling = true;
    const Vector3 e = cam.GetTransform()->EulerAngles();
    refl.GetTransform()->SetPosition(mirrored);
    refl.GetTransform()->SetEulerAngles({0, e.y, e.z});
    return o;
}

}  // namespace

// ---- shared steps ----

Camera* ReflectionTargets::For(const Camera* rendering) const {
    // A linear search over few pairs. A pair whose hidden camera has died yields null, so the
    // caller treats it as missing and builds a new one.
    for (const auto& [from, to] : cameras)
        if (from.Get() == rendering) return to.Get();
    return nullptr;
}

// Destroys what the surface made, the texture and the hidden cameras, but not the viewing cameras
// used as keys. Removing the whole game object matters, since it also carries the skybox. The null
// texture makes the next render create a new one, whatever oldSize says.
void ReflectionTargets::Clear() {
    if (texture) {
        engine::DestroyImmediate(texture.get());
        texture.reset();
    }
    for (auto& [from, to] : cameras)
        if (Camera* c = to.Get()) engine::DestroyImmediate(c->GetGameObject());
    cameras.clear();
}

Matrix4x4 CalculateReflectionMatrix(Vector4 plane) {
    Matrix4x4 m = Matrix4x4::Identity();
    const float n[3] = {plane.x, plane.y, plane.z};
    for (int row = 0; row < 3; ++row) {
        // Builds I - 2nnᵀ, which is a reflection only for a unit normal. For the plane (0, 1, 0,
        // -2) the second row becomes (0, -1, 0, 4), so a point at height 5 lands at -5 + 4 = -1,
        // as far below height 2 as it was above.
        for (int col = 0; col < 3; ++col) m(row, col) = (row == col ? 1.0f : 0.0f) - 2 * n[row] * n[col];
        m(row, 3) = -2 * plane.w * n[row];
    }
    return m;
}

Vector4 CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float sideSign, float clipPlaneOffset) {
    // Uses the same shift along the normal as the reflection plane, so the clip plane and the
    // mirror plane coincide.
    const Vector3 offsetPos = pos + normal * clipPlaneOffset;
    const Matrix4x4 m = cam.WorldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    Vector3 cnormal = m.MultiplyVector(normal);
    const float len = cnormal.Magnitude();
    // A near-zero normal becomes zero instead of being divided by its tiny length.
    cnormal = len > 1e-5f ? cnormal * (1.0f / len) : Vector3::Zero();
    cnormal = cnormal * sideSign;
    // The last component is chosen so that the plane equation is zero at cpos.
    return {cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal)};
}

void UpdateCameraModes(const Camera* src, Camera* dest) {
    if (!src || !dest) return;
    dest->clearFlags = src->clearFlags;
    dest->backgroundColor = src->backgroundColor;
    if (src->clearFlags == Camera::ClearFlags::Skybox) {
        const auto* sky = src->GetGameObject()->GetComponent<engine::Skybox>();
        auto* mysky = dest->GetGameObject()->GetComponent<engine::Skybox>();
        if (mysky) {
            if (!sky || !sky->material) {
                // Switches off a sky that an earlier render may have copied, so it does not linger
                // after the source lost its own.
                mysky->SetEnabled(false);
            } else {
                mysky->SetEnabled(true);
                mysky->material = sky->material;
            }
        }
    }
    // Copied again for each reflection render, because the source camera may have changed since
    // the pair was made.
    dest->SetFarClipPlane(src->FarClipPlane());
    dest->SetNearClipPlane(src->NearClipPlane());
    dest->SetOrthographic(src->Orthographic());
    dest->SetFieldOfView(src->FieldOfView());
    dest->SetAspect(src->Aspect());
    dest->SetOrthographicSize(src->OrthographicSize());
}

// ---- CMirrorReflection ----

void CMirrorReflection::SetEnable(bool value) {
    IsMirror = value;
    // The flag steers Update and OnWillRenderObject, the keyword steers the shaders; they have to
    // change together.
    SetGlobalKeyword();
}

void CMirrorReflection::SetGlobalKeyword() {
    // The keyword means "off", so it is enabled exactly when mirrors are disabled.
    if (IsMirror) engine::ShaderKeywords::DisableKeyword(kKeywordOff);
    else engine::ShaderKeywords::EnableKeyword(kKeywordOff);
}

// The size is 512 for all levels. Existing textures are replaced at their next reflection render,
// when CreateMirrorObjects finds that oldSize differs.
void CMirrorReflection::SetQuality(EQualityLevel /*level*/) { m_TextureSize = 512; }

void CMirrorReflection::Init() {
    if (auto* world = engine::FindObjectOfType<WorldSetting>()) mEnvironment = engine::Ref<FrameWork::Environment::EnvironmentSetting>(world->environmentSetting());
}

void CMirrorReflection::Start() { m_Renderer = engine::Ref<engine::Renderer>(GetGameObject()->GetComponent<engine::Renderer>()); }

void CMirrorReflection::OnEnable() { Init(); }

void CMirrorReflection::OnDisable() { targets_.Clear(); }

void CMirrorReflection::Update() {
    engine::Renderer* r = m_Renderer.Get();
    if (!r) return;
    // With HideByClose unset the renderer stays visible; with it set, visibility follows IsMirror.
    const bool show = !HideByClose || IsMirror;
    if (r->Enabled() != show) r->SetEnabled(show);
}

Camera* CMirrorReflection::CreateMirrorObjects(Camera* cam) {
    // The old texture is destroyed before its replacement is made. Existing hidden cameras can
    // stay, since OnWillRenderObject assigns targetTexture before each render.
    if (!targets_.texture || targets_.oldSize != m_TextureSize) {
        if (targets_.texture) engine::DestroyImmediate(targets_.texture.get());
        targets_.texture = MakeTexture(*this, m_TextureSize, engine::RenderTextureFormat::RGB565);
        targets_.oldSize = m_TextureSize;
        GiveTexture(m_Renderer.Get(), targets_.texture);
    }
    if (Camera* refl = targets_.For(cam)) return refl;
    // Orthographic cameras get no reflection; the caller takes null as a reason to stop.
    if (cam->Orthographic()) return nullptr;
    Camera* refl = MakeReflectionCamera(*this, *cam);
    refl->allowHDR = false;
    refl->allowMSAA = false;
    refl->allowDynamicResolution = false;
    refl->useOcclusionCulling = false;
    // Pairs in which either camera has died are dropped before one is added, so the list does not
    // grow as cameras come and go.
    std::erase_if(targets_.cameras, [](const auto& e) { return !e.first || !e.second; });
    targets_.cameras.emplace_back(engine::Ref<Camera>(cam), engine::Ref<Camera>(refl));
    return refl;
}

void CMirrorReflection::OnWillRenderObject() {
    if (!IsMirror) return;
    const int own = GetGameObject()->Layer();
    // A mask of -1 or one that includes layer 0 turns the reflection off altogether.
    if (m_ReflectLayers == -1 || (m_ReflectLayers & 1) != 0) return;
    // A surface on a reflected layer would be drawn into its own reflection. For layer 4 the
    // tested bit is 16; the range check keeps the shift defined.
    if (own >= 0 && own < 32 && (static_cast<unsigned>(m_ReflectLayers) & (1u << own)) != 0) return;
    if (!IsActiveAndEnabled()) return;
    engine::Renderer* r = m_Renderer.Get();
    if (!HasSharedMaterial(r) || !r->Enabled()) return;
    // One reflection render at a time: a surface seen by a reflection camera renders none.
    if (MirrorReflection::s_InsideRendering) return;
    Camera* cam = Camera::current();
    if (!cam) return;
    InsideRendering guard;

    Camera* refl = CreateMirrorObjects(cam);
    if (!refl) return;
    UpdateCameraModes(cam, refl);
    refl->targetTexture = targets_.texture;
    const Vector3 o = PlaceReflection(*GetTransform(), m_ClipPlaneOffset, *cam, *refl, m_ReflectLayers);

    engine::Ref<engine::Light> sun;
    engine::Light::Shadows oldShadows = engine::Light::Shadows::None;
    if (auto* env = mEnvironment.Get(); env && env->SunLight()) {
        // Held as a Ref and tested again after the render, since the light may be gone by then.
        sun = engine::Ref<engine::Light>(env->SunLight());
        oldShadows = sun->shadows;
        sun->shadows = engine::Light::Shadows::None;
    }
    const EQualityLevel oldLevel = GraphicsQualityManager::Existing() ? GraphicsQualityManager::GetModelLevel() : EQualityLevel::High;
    // Lowers the global shader level of detail to 210 for the reflection only; oldLevel brings it
    // back below. Without a manager oldLevel is High, which writes 230.
    GraphicsQualityManager::SetModelLevel(EQualityLevel::Low);
    const engine::Ref<Camera> kept(refl);
    // UpdateCameraModes copies the orthographic flag, so a camera that turned orthographic after
    // its pair was made is caught here. The restoring steps below still run.
    if (!refl->Orthographic()) refl->Render();
    if (sun) sun->shadows = oldShadows;
    GraphicsQualityManager::SetModelLevel(oldLevel);
    if (Camera* c = kept.Get()) c->GetTransform()->SetPosition(o);
    // Must come after Render and before normal drawing goes on, or the main view would be culled
    // with the wrong winding.
    engine::GL::invertCulling = false;
    AfterReflectionRender();
}

// ---- CSimpleWater ----

std::vector<engine::Ref<CSimpleWater>>& CSimpleWater::List() {
    // A function-local static is built on first use, so it does not depend on initialization order
    // across source files.
    static std::vector<engine::Ref<CSimpleWater>> list;
    return list;
}

void CSimpleWater::SetWaterLevel(int lod, int textureSize, bool cameraDepth) {
    // The shared values are stored before the loop because SetQuality reads them; waters that
    // awake later pick them up the same way.
    LOD = lod;
    TextureSize = textureSize;
    IsCameraDepthEnable = cameraDepth;
    std::erase_if(List(), [](const engine::Ref<CSimpleWater>& w) { return !w; });
    const auto waters = List();  // a quality change may not add or remove waters, but stay safe
    for (const auto& w : waters)
        if (CSimpleWater* water = w.Get()) water->SetQuality();
}

void CSimpleWater::SetQuality() {
    // Without a material the water keeps its texture size as well as its shader setting.
    if (!WaterMat) return;
    if (engine::Shader* shader = WaterMat->GetShader()) shader->maximumLOD = LOD;
    m_TextureSize = TextureSize;
}

void CSimpleWater::Awake() {
    std::erase_if(List(), [](const engine::Ref<CSimpleWater>& w) { return !w; });
    // Registers the water so that later SetWaterLevel calls reach it, then applies the current
    // level at once.
    List().emplace_back(this);
    SetQuality();
}

namespace {
Camera* WaterMainCamera() {
    GraphicsManager* g = GraphicsManager::Instance();
    return g ? g->MainCamera() : nullptr;
}
}  // namespace

void CSimpleWater::OnDisable() {
    // Leaves targets_ alone; OnDestroy releases them. Another water that is still drawn sets the
    // depth mode again after its next reflection.
    if (Camera* main = WaterMainCamera()) main->depthTextureMode = Camera::DepthNone;
}

void CSimpleWater::OnDestroy() {
    std::erase_if(List(), [this](const engine::Ref<CSimpleWater>& w) { return !w || w.Get() == this; });
    if (Camera* main = WaterMainCamera()) {
        WaterMat.reset();
        main->depthTextureMode = Camera::DepthNone;
    }
    targets_.Clear();
}

void CSimpleWater::AfterReflectionRender() {
    // Sets the mode on the director's main camera, even if the reflection was made for another
    // one.
    if (Camera* main = WaterMainCamera()) main->depthTextureMode = IsCameraDepthEnable ? Camera::DepthTexture : Camera::DepthNone;
}

// ---- MirrorReflection ----

void MirrorReflection::OnWillRenderObject() {
    if (!IsActiveAndEnabled()) return;
    engine::Renderer* r = GetGameObject()->GetComponent<engine::Renderer>();
    if (!HasSharedMaterial(r) || !r->Enabled()) return;
    Camera* cam = Camera::current();
    if (!cam) return;
    if (s_InsideRendering) return;
    InsideRendering guard;

    if (!targets_.texture || targets_.oldSize != m_TextureSize) {
        if (targets_.texture) engine::DestroyImmediate(targets_.texture.get());
        targets_.texture = MakeTexture(*this, m_TextureSize, engine::RenderTextureFormat::Default);
        targets_.oldSize = m_TextureSize;
    }
    Camera* refl = targets_.For(cam);
    // Unlike CreateMirrorObjects, this also accepts orthographic cameras, and it adds a lens flare
    // layer to the hidden camera.
    if (!refl) {
        refl = MakeReflectionCamera(*this, *cam);
        refl->GetGameObject()->AddComponent<engine::LensFlareLayer>();
        std::erase_if(targets_.cameras, [](const auto& e) { return !e.first || !e.second; });
        targets_.cameras.emplace_back(engine::Ref<Camera>(cam), engine::Ref<Camera>(refl));
    }
    const int oldPixelLights = engine::QualitySettings::pixelLightCount;
    // Applies to the reflection render only; the saved count is put back at the end under the same
    // condition.
    if (m_DisablePixelLights) engine::QualitySettings::pixelLightCount = 0;
    UpdateCameraModes(cam, refl);
    refl->targetTexture = targets_.texture;
    // Takes layer 4 out of the mask and keeps the rest: a mask of 31 (layers 0 to 4) becomes 15.
    const Vector3 o = PlaceReflection(*GetTransform(), m_ClipPlaneOffset, *cam, *refl, ~(1 << 4) & m_ReflectLayers);
    const engine::Ref<Camera> kept(refl);
    // The renderer and the hidden camera may be destroyed during Render, so both are held as Refs
    // and tested afterwards.
    const engine::Ref<engine::Renderer> keptRenderer(r);
    refl->Render();
    if (Camera* c = kept.Get()) c->GetTransform()->SetPosition(o);
    engine::GL::invertCulling = false;
    // The texture is handed over after each render, so a replaced texture or a newly assigned
    // material is picked up without further tracking.
    if (engine::Renderer* still = keptRenderer.Get()) GiveTexture(still, targets_.texture);
    if (m_DisablePixelLights) engine::QualitySettings::pixelLightCount = oldPixelLights;
}

}  // namespace FrameWork::Graphic
