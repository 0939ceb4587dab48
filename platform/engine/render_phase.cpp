/*
 * Renders cameras without drawing pixels: an image is reduced to one fill colour, and draws,
 * clears, hooks and command buffers become entries of a draw log. All of it shares one PhaseState,
 * whose vectors renderers, cull and info run in parallel and are indexed by the slot a renderer
 * takes when it is made. RunRenderPhase sorts the cameras by depth, passes the enabled ones to
 * RenderCamera and then tells the renderers whether they were seen; Camera::Render goes to
 * RenderCamera directly. RenderCamera runs hooks, culling, sorting, camera events, the two draw
 * passes and the image hooks in a fixed order. Freed renderers leave null holes, closed only while
 * no render is in progress, because running renders hold slots.
 */
#include "platform/engine/render_phase.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/renderer.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine {

// Gives the free functions below the few members of Renderer and Camera that they need, so that
// nothing else has to be opened up.
struct RenderPhaseAccess {
    static int& Slot(Renderer& r) { return r.slot_; }
    static std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>>& Buffers(Camera& c) { return c.buffers_; }
    static bool HasOwnBounds(const Renderer& r) { return r.HasOwnLocalBounds(); }
    // After WorldBounds: whether it found a mesh filter on its object.
    static bool HasFilter(const Renderer& r) { return r.filter_.Raw() != nullptr || r.filters_made_ != MeshFilter::made; }
};

namespace {

// A visible renderer of one camera's render, by its place in the list of renderers.
struct PhaseVisible {
    Renderer* renderer;
    // Kept with the pointer so that RendererAlive can check the pair before the pointer is
    // followed.
    std::size_t slot;
    Vector3 centre;  // of its world bounds
};
// One draw: a visible renderer with one of its materials, and its sort keys. What the draw log
// takes of it is read as the list is made: only command buffers run between that and the draws.
struct PhaseDraw {
    std::size_t slot;
    Renderer* renderer;
    int materialIndex;
    int queue, layer, order;
    // Left squared because it is only compared, and the square root would not change the order.
    float distance;  // squared, camera to bounds centre
    int rendererId, materialId;
    bool block;  // the renderer has a property block
};

// Draw order (render_phase.h).
[[gnu::always_inline]] inline bool DrawsBefore(const PhaseDraw& a, const PhaseDraw& b) {
    // At queue 3000, squared distances 25 and 9 put the 25 first, so transparent draws run from
    // back to front; at queue 2000 the distance is not looked at and creation order decides. Slot
    // and material index are unique together, so no two draws tie and the unstable std::sort still
    // gives one fixed result.
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.queue > 2500 && a.distance != b.distance) return a.distance > b.distance;
    if (a.slot != b.slot) return a.slot < b.slot;
    return a.materialIndex < b.materialIndex;
}

// What culling reads of a renderer, by its place in the list of renderers, kept beside the list
// so that a frame in which nothing changed reads it from one flat array: the bit of its object's
// layer while it can be drawn at all (alive, active and enabled, on an object; 0 otherwise; kept
// current by the engine as these change), and its world box with what that box was worked out at.
struct CullRecord {
    // Current only while `stamp` equals CullStamp() and `plain` holds; RenderCamera works it out
    // again otherwise.
    Bounds world;
    std::uint32_t layerBit = 0;
    bool plain = false;  // the box comes from `localBounds` alone: no mesh filter, no box of its own
    // The sum of the pose, local box and mesh filter epochs `world` was worked out at. Each only
    // grows, so the sum is the same only while all three are.
    std::uint64_t stamp = 0;
    // Compared with PhaseState::phases, which is at least 1 inside a phase, so a new record with 0
    // counts as unseen.
    std::uint64_t seen = 0;  // the last render phase in which a camera saw it
};

// What the draws of a visible renderer read, by the same place, kept current by the renderer as it
// changes: its id, whether it has a property block, and its materials (the first one at hand).
struct DrawInfo {
    // Borrowed from the renderer's own material list. When that list changes, RefreshDrawInfo must
    // run before the next draw, or this points at old storage.
    const std::shared_ptr<Material>* materials = nullptr;
    // The same as materials[0], kept here so that a renderer with one material needs no step
    // through the list.
    const Material* first = nullptr;
    std::uint32_t count = 0;
    int id = 0;
    bool block = false;
};

// One comparison in place of three: epochs 5, 2 and 1 give 8, and a step of any one gives 9. The
// epochs are shared by all renderers, so one change anywhere makes the kept boxes be asked for
// again.
std::uint64_t CullStamp() { return detail::pose_epoch + detail::local_bounds_epoch + MeshFilter::made; }

// What one camera's render works on; a render that starts another (Camera::Render from a hook)
// takes the next set.
struct PhaseScratch {
    // Weak references, since a hook may destroy another hook, or itself, in the middle of a
    // render.
    std::vector<Ref<Component>> hooks;
    std::vector<PhaseVisible> visible;
    std::vector<PhaseDraw> draws;
    std::vector<Ref<Component>> receivers;
    std::vector<std::shared_ptr<CommandBuffer>> buffers;
};

// The first three vectors have the same length and meaning by index: the constructors extend all
// three and CompactRenderers shrinks all three.
struct PhaseState {
    std::vector<Renderer*> renderers;  // every renderer made, in creation order; freed ones null
    std::vector<CullRecord> cull;      // by the same place
    std::vector<DrawInfo> info;        // by the same place
    bool holes = false;
    // RenderDepth also reads it to choose the scratch set for a nested render.
    int walking = 0;  // renders in progress: the list is not compacted meanwhile
    std::uint64_t phases = 0;
    bool lastRendered = false;  // the last phase had a camera render
    int receivers = 0;          // RenderObjectReceivers alive
    // Camera references that survive a camera being destroyed by an earlier one's hooks; the raw
    // pointers in `cameraScratch` serve only for sorting, before any hook runs.
    std::vector<Ref<Camera>> cameras;
    std::vector<Camera*> cameraScratch;
    // Held by pointer so that a set in use stays where it is when a nested render makes this
    // vector grow.
    std::vector<std::unique_ptr<PhaseScratch>> scratch;
    // The draw log: `used` entries of `entries` are this frame's; the rest keep their storage.
    std::vector<DrawEntry> entries;
    std::size_t used = 0;
    int logFrame = -1;
    // The camera whose render is running and the event whose command buffers run.
    Camera* current = nullptr;
    bool inEvent = false;
    CameraEvent event = CameraEvent::AfterEverything;
};

// Kept for the whole run: renderers freed at exit still find it.
PhaseState& PhaseSt() {
    static PhaseState* s = new PhaseState;
    return *s;
}

// The draw log starts again with each frame that draws.
void StartLogFrame(PhaseState& st) {
    // Only the count goes back to 0. The old entries stay in place and are overwritten one by one,
    // so their strings and the vector keep their storage.
    const int frame = Time::FrameCount();
    if (frame != st.logFrame) {
        st.logFrame = frame;
        st.used = 0;
    }
}

// The next entry, reset but for its kind, camera and event (StartLogFrame called).
inline DrawEntry& NextEntry(PhaseState& st, DrawEntry::Kind kind, int cameraId) {
    // The returned reference holds only until the next entry is added, since growing the vector
    // moves the entries. A reused entry still carries an earlier frame's values, so a field added
    // to DrawEntry must be reset both here and in AddEntry.
    if (st.used == st.entries.size()) st.entries.emplace_back();
    DrawEntry& e = st.entries[st.used++];
    e.kind = kind;
    e.cameraId = cameraId;
    e.insideCamera = st.current != nullptr;
    // RunCameraEvent sets this while its buffers run; at other times it is AfterEverything.
    e.event = st.event;
    e.rendererId = e.materialId = e.materialIndex = e.queue = e.sortingLayerID = e.sortingOrder = 0;
    e.hookId = e.instanceCount = e.sourceId = e.destinationId = 0;
    e.pass = -1;
    e.color = Color{};
    if (e.block) e.block.reset();
    if (!e.name.empty()) e.name.clear();
    return e;
}

// Starts the frame's log if needed and takes the camera from the render in progress, with id 0
// when there is none. Callers must fill the entry before calling anything that may log, because
// the reference does not survive growth of the vector.
DrawEntry& AddEntry(DrawEntry::Kind kind) {
    PhaseState& st = PhaseSt();
    StartLogFrame(st);
    if (st.used == st.entries.size()) st.entries.emplace_back();
    DrawEntry& e = st.entries[st.used++];
    e.kind = kind;
    e.cameraId = st.current ? st.current->GetInstanceID() : 0;
    e.insideCamera = st.current != nullptr;
    e.event = st.event;
    e.rendererId = e.materialId = e.materialIndex = e.queue = e.sortingLayerID = e.sortingOrder = 0;
    e.hookId = e.instanceCount = e.sourceId = e.destinationId = 0;
    e.pass = -1;
    e.color = Color{};
    e.block.reset();
    e.name.clear();
    return e;
}

// The pointer is followed only once the list is seen to hold it at that slot. The destructor nulls
// the slot, and a renderer made later goes to the end, so even one allocated at the same address
// is not mistaken for the old one. This relies on the list not being compacted between taking the
// slot and asking.
bool RendererAlive(const Renderer* r, std::size_t slot) {
    const PhaseState& st = PhaseSt();
    return slot < st.renderers.size() && st.renderers[slot] == r && !r->IsDestroyed();
}

// Closes the holes without changing the order: [A, null, C] becomes [A, C] and C's slot goes from
// 2 to 1. Creation order therefore stays the tie-break of the draw order.
void CompactRenderers(PhaseState& st) {
    // Visible lists and draw lists hold slots, so moving renderers during a render would make them
    // name the wrong ones. The holes wait for the outermost render to end.
    if (!st.holes || st.walking > 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < st.renderers.size(); ++i) {
        if (!st.renderers[i]) continue;
        st.renderers[kept] = st.renderers[i];
        st.cull[kept] = st.cull[i];
        st.info[kept] = st.info[i];
        // Without this the renderer would go on refreshing, and at its end clearing, the record of
        // another.
        RenderPhaseAccess::Slot(*st.renderers[kept]) = static_cast<int>(kept);
        ++kept;
    }
    st.renderers.resize(kept);
    st.cull.resize(kept);
    st.info.resize(kept);
    st.holes = false;
}

// Its id, property block and materials as the draws read them.
void RefreshDrawInfo(Renderer& r) {
    PhaseState& st = PhaseSt();
    const int slot = RenderPhaseAccess::Slot(r);
    // A renderer that the list does not hold at its slot has no record of its own to write, so the
    // call does nothing.
    if (slot < 0 || static_cast<std::size_t>(slot) >= st.renderers.size() || st.renderers[static_cast<std::size_t>(slot)] != &r) return;
    DrawInfo& in = st.info[static_cast<std::size_t>(slot)];
    const auto& mats = r.SharedMaterials();
    in.materials = mats.data();
    in.first = mats.empty() ? nullptr : mats.front().get();
    in.count = static_cast<std::uint32_t>(mats.size());
    in.id = r.GetInstanceID();
    in.block = r.HasPropertyBlock();
}

// Whether the renderer can be drawn at all, and its layer's bit.
void RefreshCullState(Renderer& r) {
    PhaseState& st = PhaseSt();
    const int slot = RenderPhaseAccess::Slot(r);
    if (slot < 0 || static_cast<std::size_t>(slot) >= st.renderers.size() || st.renderers[static_cast<std::size_t>(slot)] != &r) return;
    CullRecord& c = st.cull[static_cast<std::size_t>(slot)];
    const GameObject* go = r.GetGameObject();
    // Layer 3 gives 8, which a culling mask with that bit accepts; 0 fails against each mask. The
    // layer must lie in 0 to 31, as a wider shift of a 32-bit value is undefined.
    c.layerBit = go && !r.IsDestroyed() && r.IsActiveAndEnabled() ? 1u << static_cast<unsigned>(go->Layer()) : 0u;
}

// A component that is not a Behaviour has no enabled state here, so it runs for as long as it
// exists.
bool HookRuns(Component* c) {
    if (!c || c->IsDestroyed()) return false;
    auto* b = dynamic_cast<Behaviour*>(c);
    return !b || b->IsActiveAndEnabled();
}

// Each reference is resolved just before its call, so a hook destroyed or disabled by an earlier
// one is skipped. The cast needs no check, because RenderCamera collects only components that are
// CameraRenderHooks.
template <class F>
void EachHook(PhaseScratch& sc, F&& f) {
    for (auto& h : sc.hooks)
        if (Component* c = h.Get(); HookRuns(c)) f(*dynamic_cast<CameraRenderHook*>(c));
}

// Runs the camera's buffers for one event in the order they were attached, and returns early when
// none is attached for it.
void RunCameraEvent(Camera& cam, CameraEvent e, PhaseScratch& sc) {
    PhaseState& st = PhaseSt();
    auto& buffers = RenderPhaseAccess::Buffers(cam);
    if (buffers.empty()) return;
    bool any = false;
    for (const auto& b : buffers) any = any || b.first == e;
    if (!any) return;
    // A buffer may remove buffers while it runs: run the ones attached at the start.
    sc.buffers.clear();
    // The copies share ownership, so a buffer that is removed from the camera during the run still
    // lives until the list is cleared.
    for (const auto& b : buffers)
        if (b.first == e && b.second) sc.buffers.push_back(b.second);
    // Entries logged by the buffers pick up this event through AddEntry, and LogCommandBufferRun
    // reads the flag. Both go back to their idle values after the run.
    st.inEvent = true;
    st.event = e;
    for (const auto& b : sc.buffers) Graphics::ExecuteCommandBuffer(*b);
    sc.buffers.clear();
    st.inEvent = false;
    st.event = CameraEvent::AfterEverything;
}

// A null image stands for the screen, where the fill covers the camera's own rectangle. A camera
// for a display other than 0 leaves the screen alone.
void FillImage(RenderTexture* image, Camera& cam, Color c) {
    if (image) image->fill = c;
    else if (cam.TargetDisplay() == 0) detail::QueueScreenFill(cam.PixelRect(), Color32(c));
}

// The steps of one camera's render (render_phase.h).
void RenderCamera(Camera& camera, std::size_t depth) {
    PhaseState& st = PhaseSt();
    while (st.scratch.size() <= depth) st.scratch.push_back(std::make_unique<PhaseScratch>());
    PhaseScratch& sc = *st.scratch[depth];
    // Turns empty when the camera is destroyed. Hooks may do that, so it is tested after they have
    // run and before the camera is used again.
    Ref<Camera> self(&camera);
    Camera* const outer = st.current;
    st.current = &camera;
    ++st.walking;
    // Undoes the two changes above on each way out, including the early returns; a `walking` left
    // too high would stop compaction for good.
    struct Restore {
        PhaseState& st;
        Camera* outer;
        ~Restore() {
            st.current = outer;
            --st.walking;
        }
    } restore{st, outer};

    // The hooks are fixed here, in component order. One added during the render first takes part
    // in the next render, while one destroyed or disabled drops out through HookRuns.
    sc.hooks.clear();
    if (GameObject* go = camera.GetGameObject())
        for (int i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c != &camera && dynamic_cast<CameraRenderHook*>(c)) sc.hooks.emplace_back(c);
        }

    AddEntry(DrawEntry::Kind::PreCull);
    EachHook(sc, [](CameraRenderHook& h) { h.OnPreCull(); });
    if (!self) return;

    // ---- culling: the renderers there at the start ----
    const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    // Read after OnPreCull, as are the matrices above, so a hook can still move the camera or
    // change its mask for this render.
    const int mask = camera.cullingMask;
    const std::uint32_t maskBits = static_cast<std::uint32_t>(mask);
    // Renderers created after this point, such as by OnPreRender, are not culled or drawn until a
    // later render.
    const std::size_t count = st.renderers.size();
    // What a kept world box must still be at (copied: the loop's stores could alias it).
    const std::uint64_t stamp = CullStamp();
    sc.visible.clear();
    for (std::size_t i = 0; i < count; ++i) {
        CullRecord& c = st.cull[i];
        // Layer bit 8 against mask 5 gives 0 and skips the renderer. The destructor resets its
        // record to 0 bits, so this test also keeps the null entries of the list from being
        // followed below.
        if ((maskBits & c.layerBit) == 0) continue;
        Renderer* r = st.renderers[i];
        // The stamp does not cover a sprite, a mesh or the box a mesh carries, so a renderer that
        // takes its box from those is asked in each render.
        if (!c.plain || c.stamp != stamp) {
            c.world = r->WorldBounds();
            // Must follow WorldBounds, which does the mesh filter lookup that HasFilter reports
            // on.
            c.plain = !RenderPhaseAccess::HasOwnBounds(*r) && !RenderPhaseAccess::HasFilter(*r);
            c.stamp = stamp;
        }
        if (!GeometryUtility::TestPlanesAABB(planes, c.world)) continue;
        // A Camera::Render outside a phase writes the number of the phase before, which the next
        // phase no longer matches, so it does not make a renderer count as visible there.
        c.seen = st.phases;
        sc.visible.push_back({r, i, c.world.center});
    }
    // With no receiver alive, the search through the components of each visible object is spared.
    if (st.receivers > 0) {
        for (const PhaseVisible& v : sc.visible) {
            // A receiver may have destroyed later renderers, or the camera itself; once the camera
            // is gone the rest of the loop does nothing.
            if (!RendererAlive(v.renderer, v.slot) || !self) continue;
            GameObject* go = v.renderer->GetGameObject();
            if (!go) continue;
            // Collected before any is called, since a receiver may add or remove components of the
            // object being walked.
            sc.receivers.clear();
            for (int i = 0; i < go->ComponentCount(); ++i)
                if (dynamic_cast<RenderObjectReceiver*>(go->ComponentAt(i))) sc.receivers.emplace_back(go->ComponentAt(i));
            for (auto& ref : sc.receivers)
                if (Component* c = ref.Get(); HookRuns(c)) dynamic_cast<RenderObjectReceiver*>(c)->OnWillRenderObject();
        }
    }
    if (!self) return;

    AddEntry(DrawEntry::Kind::PreRender);
    EachHook(sc, [](CameraRenderHook& h) { h.OnPreRender(); });
    if (!self) return;

    // ---- the image: the target, or a temporary one that the image hooks pass on ----
    bool imageHooks = false;
    // Asked after OnPreRender, so a hook disabled there no longer causes a temporary image.
    for (auto& h : sc.hooks) imageHooks = imageHooks || HookRuns(h.Get());
    RenderTexture* target = camera.targetTexture.get();
    std::shared_ptr<RenderTexture> temp;
    const Rect px = camera.PixelRect();
    if (imageHooks) {
        // A quality setting of 0 becomes 1, so the temporary image has at least one sample.
        const int aa = camera.allowMSAA ? std::max(1, QualitySettings::antiAliasing) : 1;
        // Sizes lose their fraction but stay at least 1: a rectangle 0.6 pixels wide gets an image
        // 1 pixel wide.
        temp = RenderTexture::GetTemporary(std::max(1, static_cast<int>(px.width)), std::max(1, static_cast<int>(px.height)), 24,
                                           camera.allowHDR ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default,
                                           RenderTexture::ReadWrite::Default, aa);
    }
    // Null here means the screen, as FillImage reads it.
    RenderTexture* image = temp ? temp.get() : target;
    if (target) {
        target->Create();
        ++target->renderCount;
    } else {
        ++camera.screenRenderCount;
    }
    // Skybox clears to the background colour too. With other clear flags the image keeps its fill
    // and no Clear entry is logged.
    if (camera.clearFlags == Camera::ClearFlags::SolidColor || camera.clearFlags == Camera::ClearFlags::Skybox) {
        FillImage(image, camera, camera.backgroundColor);
        AddEntry(DrawEntry::Kind::Clear).color = camera.backgroundColor;
    }

    // ---- the draws, in order ----
    sc.draws.clear();
    const Transform* ct = camera.GetTransform();
    const Vector3 eye = ct ? ct->Position() : Vector3::Zero();
    // Only the hooks and receivers could have destroyed a visible renderer since the culling.
    const bool scripts = !sc.hooks.empty() || st.receivers > 0;
    // Null pairs with queue 2000 and id 0 below, the values a missing material gets, so a first
    // material that is null needs no lookup. The three must stay in step.
    const Material* lastMaterial = nullptr;
    int lastQueue = 2000, lastMaterialId = 0;
    constexpr std::size_t kAhead = 8;  // sort keys fetched this many renderers early
    for (std::size_t k = 0; k < sc.visible.size(); ++k) {
        // Only a hint to the processor, with no effect on the result. With 20 renderers visible,
        // the first turn fetches number 8 and the turns from 12 on fetch nothing.
        if (k + kAhead < sc.visible.size()) __builtin_prefetch(&sc.visible[k + kAhead].renderer->sortingOrder);
        const PhaseVisible& v = sc.visible[k];
        if (scripts && !RendererAlive(v.renderer, v.slot)) continue;
        // The slot still fits because `walking` is above 0 and compaction waits.
        const DrawInfo& in = st.info[v.slot];
        const Vector3 d = v.centre - eye;
        const int rendererId = in.id;
        const bool block = in.block;
        for (std::size_t m = 0; m < in.count; ++m) {
            const Material* mat = m == 0 ? in.first : in.materials[m].get();
            if (mat != lastMaterial) {  // renderers in a row share materials
                lastMaterial = mat;
                lastQueue = mat ? mat->RenderQueue() : 2000;
                lastMaterialId = mat ? mat->GetInstanceID() : 0;
            }
            // One draw for each material, so three materials give indices 0 to 2 with the same
            // distance. A null material still draws, at queue 2000; a renderer without materials
            // is visible but adds no draw.
            sc.draws.push_back({v.slot, v.renderer, static_cast<int>(m), lastQueue, v.renderer->sortingLayerID, v.renderer->sortingOrder,
                                d.SqrMagnitude(), rendererId, lastMaterialId, block});
        }
    }
    auto before = [](const PhaseDraw& a, const PhaseDraw& b) { return DrawsBefore(a, b); };
    bool sorted = true;  // std::is_sorted, with the keys compared in place
    // Since no two draws tie, a list found in order is exactly what the sort would give and can
    // skip it. Lists of no or one draw count as sorted.
    for (std::size_t i = 1; i < sc.draws.size() && sorted; ++i) sorted = !DrawsBefore(sc.draws[i], sc.draws[i - 1]);
    if (!sorted) std::sort(sc.draws.begin(), sc.draws.end(), before);
    // Walks the one sorted list for half of it: queue 2500 still belongs to the opaque pass and
    // 2501 to the transparent one. The frame check is made once per pass, because NextEntry leaves
    // it out.
    auto drawRange = [&](bool transparent) {
        StartLogFrame(st);
        const int cameraId = camera.GetInstanceID();
        for (const PhaseDraw& d : sc.draws) {
            if ((d.queue > 2500) != transparent) continue;
            DrawEntry& e = NextEntry(st, DrawEntry::Kind::Draw, cameraId);
            e.rendererId = d.rendererId;
            e.materialId = d.materialId;
            e.materialIndex = d.materialIndex;
            e.queue = d.queue;
            e.sortingLayerID = d.layer;
            e.sortingOrder = d.order;
            if (d.block) e.block = d.renderer->PropertyBlock();
        }
    };

    // Nothing is drawn between these two events; they only give command buffers their place before
    // the opaque pass.
    if (camera.depthTextureMode != Camera::DepthNone) {
        RunCameraEvent(camera, CameraEvent::BeforeDepthTexture, sc);
        RunCameraEvent(camera, CameraEvent::AfterDepthTexture, sc);
    }
    RunCameraEvent(camera, CameraEvent::BeforeForwardOpaque, sc);
    drawRange(false);
    RunCameraEvent(camera, CameraEvent::AfterForwardOpaque, sc);
    if (camera.clearFlags == Camera::ClearFlags::Skybox) {
        RunCameraEvent(camera, CameraEvent::BeforeSkybox, sc);
        RunCameraEvent(camera, CameraEvent::AfterSkybox, sc);
    }
    RunCameraEvent(camera, CameraEvent::BeforeForwardAlpha, sc);
    drawRange(true);
    RunCameraEvent(camera, CameraEvent::AfterForwardAlpha, sc);
    RunCameraEvent(camera, CameraEvent::BeforeImageEffects, sc);
    if (!self) return;

    // ---- the image hooks, in component order: each one's destination is the next one's source ----
    if (temp) {
        // The last running hook writes to the real target. With A and B enabled and C disabled, A
        // goes from `temp` to a second image and B from there to the target. If none runs any
        // more, the loop passes no image on and the blit below delivers it.
        std::size_t last = 0;
        for (std::size_t i = 0; i < sc.hooks.size(); ++i)
            if (HookRuns(sc.hooks[i].Get())) last = i;
        std::shared_ptr<RenderTexture> source = temp;
        for (std::size_t i = 0; i < sc.hooks.size(); ++i) {
            Component* c = sc.hooks[i].Get();
            if (!HookRuns(c)) continue;
            std::shared_ptr<RenderTexture> dest;
            if (i != last)
                dest = RenderTexture::GetTemporary(temp->width, temp->height, temp->depth, temp->format, temp->readWrite, temp->antiAliasing);
            RenderTexture* to = dest ? dest.get() : target;
            // Filled in before the hook is called, as the hook may log entries of its own and move
            // this one.
            DrawEntry& e = AddEntry(DrawEntry::Kind::ImageHook);
            e.hookId = c->GetInstanceID();
            e.sourceId = source->GetInstanceID();
            e.destinationId = to ? to->GetInstanceID() : 0;
            dynamic_cast<CameraRenderHook*>(c)->OnRenderImage(source.get(), to);
            // Released only after the hook has read from it; its own destination stays held as the
            // next source.
            RenderTexture::ReleaseTemporary(source);
            if (!dest) {
                // An empty source tells the test below that the target has already been written.
                source.reset();
                break;
            }
            source = std::move(dest);
        }
        if (source) {  // the last hook went away meanwhile: the image goes on as it is
            Graphics::Blit(source.get(), target);
            RenderTexture::ReleaseTemporary(source);
        }
    }
    if (!self) return;
    RunCameraEvent(camera, CameraEvent::AfterImageEffects, sc);
    RunCameraEvent(camera, CameraEvent::AfterEverything, sc);
    if (!self) return;
    AddEntry(DrawEntry::Kind::PostRender);
    EachHook(sc, [](CameraRenderHook& h) { h.OnPostRender(); });
}

// Outside a render this is 0. RunRenderPhase counts itself and passes depth 1, and its
// RenderCamera counts again, so a Camera::Render from one of its hooks gets 2 and does not
// overwrite the lists in use.
std::size_t RenderDepth() { return static_cast<std::size_t>(PhaseSt().walking); }

}  // namespace

// ---- renderers ----

Renderer::Renderer() {
    PhaseState& st = PhaseSt();
    slot_ = static_cast<int>(st.renderers.size());
    st.renderers.push_back(this);
    st.cull.emplace_back();
    st.info.emplace_back();
    // The cull record keeps layer bit 0, so the renderer is not drawn until a change of activity
    // or layer calls RefreshCullState.
    RefreshDrawInfo(*this);
}

// A copy gets a place of its own at the end of the list. The slot, the mesh filter lookup and the
// cached world box are not copied, as they belong to the other renderer and its object.
Renderer::Renderer(const Renderer& other)
    : Behaviour(other), sortingOrder(other.sortingOrder), sortingLayerID(other.sortingLayerID), localBounds(other.localBounds),
      shadowCastingMode(other.shadowCastingMode), receiveShadows(other.receiveShadows), lightmapIndex(other.lightmapIndex),
      lightmapScaleOffset(other.lightmapScaleOffset), shared_(other.shared_), own_(other.own_), block_(other.block_),
      slot_blocks_(other.slot_blocks_) {
    PhaseState& st = PhaseSt();
    slot_ = static_cast<int>(st.renderers.size());
    st.renderers.push_back(this);
    st.cull.emplace_back();
    st.info.emplace_back();
    RefreshDrawInfo(*this);
}

// Leaves a hole instead of erasing, so the slots of the other renderers stay right even if this
// happens during a render. The cleared cull record is what makes culling pass over the hole.
Renderer::~Renderer() {
    PhaseState& st = PhaseSt();
    if (slot_ >= 0 && static_cast<std::size_t>(slot_) < st.renderers.size() && st.renderers[static_cast<std::size_t>(slot_)] == this) {
        st.renderers[static_cast<std::size_t>(slot_)] = nullptr;
        st.cull[static_cast<std::size_t>(slot_)] = CullRecord{};
        st.info[static_cast<std::size_t>(slot_)] = DrawInfo{};
        st.holes = true;
    }
}

void Renderer::DestroyNow() {
    Behaviour::DestroyNow();
    // Has to come after the base call, so that the destroyed state is seen and the layer bit drops
    // to 0.
    RefreshCullState(*this);
    // Only a renderer that owns its materials destroys them; shared ones are left for their other
    // users.
    if (own_) {
        for (auto& m : shared_)
            if (m && !m->IsDestroyed()) DestroyImmediate(m.get());
        shared_.clear();
    }
    // The draw info points into the material list that may just have been emptied, so it is read
    // anew.
    RefreshDrawInfo(*this);
}

// Takes the first local box there is: the renderer's own (a sprite or skinned mesh), that of the
// mesh filter's mesh, or `localBounds`. The result is then moved to world space and cached.
Bounds Renderer::WorldBounds() const {
    Bounds local = localBounds;
    if (!OwnLocalBounds(local)) {
        // Looks for a filter again in two cases: the one kept has been destroyed, or none was
        // found and some MeshFilter has been made since. A failed search is thus remembered too,
        // and not repeated on each call.
        if (filter_.Raw() ? !filter_ : filters_made_ != MeshFilter::made) {
            filters_made_ = MeshFilter::made;
            filter_ = GetGameObject() ? GetGameObject()->GetComponent<MeshFilter>() : nullptr;
        }
        if (auto* f = static_cast<MeshFilter*>(filter_.Get()); f && f->sharedMesh) local = f->sharedMesh->bounds;
    }
    // Comparing the local box as well catches a changed sprite, mesh or `localBounds`, none of
    // which need show in the pose epoch.
    if (bounds_epoch_ == detail::pose_epoch && local == bounds_local_) return bounds_world_;
    const Transform* t = GetTransform();
    bounds_world_ = t ? local.Transformed(LocalToWorldMatrix(*t)) : local;
    bounds_local_ = local;
    bounds_epoch_ = detail::pose_epoch;
    return bounds_world_;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    // An empty block counts as no block. A new copy is made instead of changing the old one, so
    // blocks already held by the draw log keep their values.
    block_ = block.IsEmpty() ? nullptr : std::make_shared<const MaterialPropertyBlock>(block);
    RefreshDrawInfo(*this);
}

// Gives an empty block when none is set, so whatever `out` held before is gone in either case.
void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_ ? *block_ : MaterialPropertyBlock{}; }

bool SpriteRenderer::OwnLocalBounds(Bounds& out) const {
    // Also guards the divisions below. On false, WorldBounds falls back to a mesh filter or
    // `localBounds`.
    if (!sprite || sprite->pixelsPerUnit <= 0) return false;
    const Vector3 size{sprite->rect.width / sprite->pixelsPerUnit, sprite->rect.height / sprite->pixelsPerUnit, 0};
    // The pivot is a fraction of the size and lies at the local origin. A 64 × 32 rectangle at 32
    // pixels per unit measures 2 × 1, and with pivot (0, 0.5) its centre is at (1, 0).
    out = Bounds({(0.5f - sprite->pivot.x) * size.x, (0.5f - sprite->pivot.y) * size.y, 0}, size);
    return true;
}

// The mesh's box as it stands; the pose of bones does not enter into it.
bool SkinnedMeshRenderer::OwnLocalBounds(Bounds& out) const {
    if (!sharedMesh) return false;
    out = sharedMesh->bounds;
    return true;
}

// Starts from the present block, so the properties set earlier are kept; SetFloat works in the
// same way.
void SkinnedMeshRenderer::SetColor(const std::string& name, Color c) {
    MaterialPropertyBlock b;
    GetPropertyBlock(b);
    b.SetColor(name, c);
    SetPropertyBlock(b);
}

void SkinnedMeshRenderer::SetFloat(const std::string& name, float v) {
    MaterialPropertyBlock b;
    GetPropertyBlock(b);
    b.SetFloat(name, v);
    SetPropertyBlock(b);
}

RenderObjectReceiver::RenderObjectReceiver() { ++PhaseSt().receivers; }
// A copy has to be counted too, because its destructor counts down. Otherwise the number could
// reach 0 with receivers still alive, and RenderCamera would stop calling them.
RenderObjectReceiver::RenderObjectReceiver(const RenderObjectReceiver&) { ++PhaseSt().receivers; }
RenderObjectReceiver::~RenderObjectReceiver() { --PhaseSt().receivers; }

// ---- cameras ----

const char* CameraEventName(CameraEvent e) {
    switch (e) {
        case CameraEvent::BeforeDepthTexture: return "BeforeDepthTexture";
        case CameraEvent::AfterDepthTexture: return "AfterDepthTexture";
        case CameraEvent::BeforeForwardOpaque: return "BeforeForwardOpaque";
        case CameraEvent::AfterForwardOpaque: return "AfterForwardOpaque";
        case CameraEvent::BeforeSkybox: return "BeforeSkybox";
        case CameraEvent::AfterSkybox: return "AfterSkybox";
        case CameraEvent::BeforeForwardAlpha: return "BeforeForwardAlpha";
        case CameraEvent::AfterForwardAlpha: return "AfterForwardAlpha";
        case CameraEvent::BeforeImageEffects: return "BeforeImageEffects";
        case CameraEvent::AfterImageEffects: return "AfterImageEffects";
        case CameraEvent::AfterEverything: return "AfterEverything";
    }
    // Reached only for a value that is none of the enumerators above.
    return "";
}

// A matrix set by hand wins until it is reset. Otherwise the orthographic size is half the height:
// size 5 at aspect 2 spans −10 to 10 across and −5 to 5 upwards.
Matrix4x4 Camera::ProjectionMatrix() const {
    if (custom_projection_) return projection_;
    const float aspect = Aspect();
    if (orthographic_)
        return Matrix4x4::Ortho(-orthographic_size_ * aspect, orthographic_size_ * aspect, -orthographic_size_, orthographic_size_, near_, far_);
    return Matrix4x4::Perspective(field_of_view_, aspect, near_, far_);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    custom_projection_ = true;
    detail::PoseChanged();
}

void Camera::ResetProjectionMatrix() {
    custom_projection_ = false;
    detail::PoseChanged();
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* t = GetTransform();
    // The scale is fixed at one, so a scaled object does not distort the view.
    const Matrix4x4 pose = t ? Matrix4x4::TRS(t->Position(), t->Rotation(), Vector3::One()) : Matrix4x4::Identity();
    // The transform faces +z and camera space looks along −z. For an unrotated camera at the
    // origin, the camera-space point (0, 0, −5) becomes (0, 0, 5) in the world.
    return pose * Matrix4x4::Scale({1, 1, -1});
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    world_to_camera_ = m;
    custom_world_to_camera_ = true;
    detail::PoseChanged();
}

void Camera::ResetWorldToCameraMatrix() {
    custom_world_to_camera_ = false;
    detail::PoseChanged();
}

Camera* Camera::current() { return PhaseSt().current; }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    if (custom_world_to_camera_) return world_to_camera_;
    const Transform* t = GetTransform();
    if (!t) return Matrix4x4::Scale({1, 1, -1});
    const Quaternion inv = Quaternion::Inverse(t->Rotation());
    // Read from the right: move the camera to the origin, undo its rotation, flip z. This needs no
    // general inverse. With an unrotated camera at (0, 0, −10), the world origin moves to (0, 0,
    // 10) and ends at (0, 0, −10), in front of the camera.
    return Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(inv) * Matrix4x4::Translate(-t->Position());
}

Matrix4x4 Camera::CalculateObliqueMatrix(Vector4 plane) const {
    // The near plane replaced by `plane`: the third row becomes plane × 2 / (plane · q) − the fourth
    // row, q being the far corner of the view volume opposite the plane.
    Matrix4x4 p = ProjectionMatrix();
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    // The plane is taken in camera space, the space that the inverse projection leads back to.
    const Vector4 q = p.Inverse() * Vector4{sign(plane.x), sign(plane.y), 1, 1};
    const float dot = Vector4::Dot(plane, q);
    // There is no factor that would scale the plane in this case, so the ordinary projection is
    // returned.
    if (dot == 0) return p;
    const Vector4 c = plane * (2.0f / dot);
    const Vector4 r3 = p.GetRow(3);
    // Clip z becomes c · v − w. On the plane c · v is 0, so z is −w, the near limit; at q it is 2
    // and w is 1, so z is 1, the far limit. Only the third row changes, so x, y and w stay as they
    // were.
    p(2, 0) = c.x - r3.x;
    p(2, 1) = c.y - r3.y;
    p(2, 2) = c.z - r3.z;
    p(2, 3) = c.w - r3.w;
    return p;
}

// A null buffer is ignored. The same buffer may be added more than once and then runs as often.
void Camera::AddCommandBuffer(CameraEvent e, std::shared_ptr<CommandBuffer> buffer) {
    if (buffer) buffers_.emplace_back(e, std::move(buffer));
}
void Camera::RemoveCommandBuffer(CameraEvent e, const std::shared_ptr<CommandBuffer>& buffer) {
    // Takes out each matching entry, so a buffer added twice for this event is gone after one
    // call.
    std::erase_if(buffers_, [&](const auto& b) { return b.first == e && b.second == buffer; });
}
void Camera::RemoveCommandBuffers(CameraEvent e) {
    std::erase_if(buffers_, [&](const auto& b) { return b.first == e; });
}
// Returns a copy of the list, which the caller may walk while removing buffers from the camera.
std::vector<std::shared_ptr<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent e) const {
    std::vector<std::shared_ptr<CommandBuffer>> out;
    for (const auto& b : buffers_)
        if (b.first == e) out.push_back(b.second);
    return out;
}

// Renders even a disabled camera, since the enabled check sits in RunRenderPhase. No phase is
// counted and no visibility is updated; when called from a hook, the compaction finds a render
// still in progress and does nothing.
void Camera::Render() {
    RenderCamera(*this, RenderDepth());
    CompactRenderers(PhaseSt());
}

void CameraRenderHook::OnRenderImage(RenderTexture* source, RenderTexture* destination) { Graphics::Blit(source, destination); }

// An image is one fill colour, so copying that is the whole blit and the material has no effect. A
// null source copies the clear colour.
void Graphics::Blit(RenderTexture* source, RenderTexture* dest, Material* /*material*/) {
    const Color c = source ? source->fill : Color::Clear();
    if (dest) {
        dest->Create();
        dest->fill = c;
        ++dest->renderCount;
        return;
    }
    PhaseState& st = PhaseSt();
    // A null destination is the screen: the camera's rectangle while one renders, the full screen
    // otherwise.
    if (st.current) FillImage(nullptr, *st.current, c);
    else detail::QueueScreenFill(Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())), Color32(c));
}

// ---- the draw log ----

Camera* DrawEntry::GetCamera() const { return dynamic_cast<Camera*>(FindObjectFromInstanceID(cameraId)); }
// Entries hold ids, not pointers, so they can outlive what they name; the result is null when the
// id no longer leads to a renderer.
Renderer* DrawEntry::GetRenderer() const { return dynamic_cast<Renderer*>(FindObjectFromInstanceID(rendererId)); }
Material* DrawEntry::GetMaterial() const { return dynamic_cast<Material*>(FindObjectFromInstanceID(materialId)); }

// The span points into the log's storage, so it should be read before anything else is logged.
std::span<const DrawEntry> DrawLog::Entries() {
    const PhaseState& st = PhaseSt();
    return {st.entries.data(), st.used};
}

void DrawLog::Clear() { PhaseSt().used = 0; }

std::vector<std::string> DrawLog::Lines() {
    std::vector<std::string> out;
    // Id 0 prints "-", meaning nothing was recorded, and an id whose object no longer exists
    // prints "(gone)".
    auto nameOf = [](int id) {
        Object* o = FindObjectFromInstanceID(id);
        return o ? o->Name() : std::string(id ? "(gone)" : "-");
    };
    for (const DrawEntry& e : Entries()) {
        // A cube drawn with a material named Red by a camera named Main gives "Main: Draw Cube Red
        // 2000", followed by " block" if it has a property block.
        std::string line = (e.insideCamera ? nameOf(e.cameraId) : std::string("-")) + ": ";
        switch (e.kind) {
            case DrawEntry::Kind::PreCull: line += "PreCull"; break;
            case DrawEntry::Kind::PreRender: line += "PreRender"; break;
            case DrawEntry::Kind::Clear: line += "Clear"; break;
            case DrawEntry::Kind::Draw:
                line += "Draw " + nameOf(e.rendererId) + " " + nameOf(e.materialId) + " " + std::to_string(e.queue);
                if (e.block) line += " block";
                break;
            case DrawEntry::Kind::CommandBuffer:
                line += "CommandBuffer " + e.name;
                if (e.insideCamera) line += std::string(" ") + CameraEventName(e.event);
                break;
            case DrawEntry::Kind::CommandClear: line += "ClearRenderTarget"; break;
            case DrawEntry::Kind::CommandMesh: line += "DrawMesh " + nameOf(e.materialId); break;
            case DrawEntry::Kind::CommandRenderer: line += "DrawRenderer " + nameOf(e.rendererId) + " " + nameOf(e.materialId); break;
            case DrawEntry::Kind::CommandInstanced:
                line += "DrawMeshInstanced " + nameOf(e.materialId) + " x" + std::to_string(e.instanceCount);
                break;
            case DrawEntry::Kind::CommandBlit: line += "Blit"; break;
            case DrawEntry::Kind::ImageHook: line += "ImageHook " + nameOf(e.hookId); break;
            case DrawEntry::Kind::PostRender: line += "PostRender"; break;
        }
        out.push_back(std::move(line));
    }
    return out;
}

std::uint64_t RenderPhase::Count() { return PhaseSt().phases; }

namespace detail {

void LogCommandBufferRun(const CommandBuffer& buffer) {
    DrawEntry& run = AddEntry(DrawEntry::Kind::CommandBuffer);
    run.name = buffer.name;
    // A buffer run outside a camera event, for example from a hook, has no event of its own and
    // gets this one.
    if (!PhaseSt().inEvent) run.event = CameraEvent::AfterEverything;
}

// The index must lie within the buffer's commands. Commands not listed in the switch leave no
// entry, and a missing material is logged with id 0 and queue 2000, as in RenderCamera.
void LogCommand(const CommandBuffer& buffer, std::size_t index, const RenderTexture* read, const RenderTexture* written) {
    const CommandBuffer::Command& c = buffer.Commands()[index];
    using Op = CommandBuffer::Op;
    switch (c.op) {
        case Op::ClearRenderTarget: AddEntry(DrawEntry::Kind::CommandClear).color = c.color; break;
        case Op::DrawMesh: {
            DrawEntry& e = AddEntry(DrawEntry::Kind::CommandMesh);
            e.materialId = c.material ? c.material->GetInstanceID() : 0;
            e.materialIndex = c.submesh;
            e.queue = c.material ? c.material->RenderQueue() : 2000;
            e.block = c.block;
            e.pass = c.pass;
            e.sourceId = read ? read->GetInstanceID() : 0;
            e.destinationId = written ? written->GetInstanceID() : 0;
            break;
        }
        case Op::DrawRenderer: {
            DrawEntry& e = AddEntry(DrawEntry::Kind::CommandRenderer);
            // The renderer may have gone since the command was recorded; the entry is still made,
            // with id 0 and no block.
            Renderer* r = c.renderer.Get();
            e.rendererId = r ? r->GetInstanceID() : 0;
            e.materialId = c.material ? c.material->GetInstanceID() : 0;
            e.materialIndex = c.submesh;
            e.queue = c.material ? c.material->RenderQueue() : 2000;
            e.block = r ? r->PropertyBlock() : nullptr;
            break;
        }
        case Op::DrawMeshInstanced: {
            DrawEntry& e = AddEntry(DrawEntry::Kind::CommandInstanced);
            e.materialId = c.material ? c.material->GetInstanceID() : 0;
            e.materialIndex = c.submesh;
            e.queue = c.material ? c.material->RenderQueue() : 2000;
            e.instanceCount = static_cast<int>(c.matrices.size());
            e.block = c.block;
            break;
        }
        case Op::Blit: {
            DrawEntry& e = AddEntry(DrawEntry::Kind::CommandBlit);
            e.materialId = c.material ? c.material->GetInstanceID() : 0;
            e.pass = c.pass;
            e.sourceId = read ? read->GetInstanceID() : 0;
            e.destinationId = written ? written->GetInstanceID() : 0;
            break;
        }
        default: break;
    }
}

void LogImmediateInstanced(const Material* material, int submesh, int count, const std::shared_ptr<const MaterialPropertyBlock>& block) {
    DrawEntry& e = AddEntry(DrawEntry::Kind::CommandInstanced);
    // The name tells this entry from an instanced draw of a command buffer, which LogCommand
    // leaves without one.
    e.name = InstancedDraw::kLogName;
    e.materialId = material ? material->GetInstanceID() : 0;
    e.materialIndex = submesh;
    e.queue = material ? material->RenderQueue() : 2000;
    e.instanceCount = count;
    e.block = block;
}

// Has to be called after each change to a renderer's materials, because the draw info keeps a bare
// pointer into their list.
void RendererMaterialsChanged(Renderer& r) { RefreshDrawInfo(r); }

void BehaviourActivityChanged(Behaviour& b) {
    if (auto* r = dynamic_cast<Renderer*>(&b)) RefreshCullState(*r);
}

void ObjectLayerChanged(GameObject& go) {
    for (int i = 0; i < go.ComponentCount(); ++i)
        if (auto* r = dynamic_cast<Renderer*>(go.ComponentAt(i))) RefreshCullState(*r);
}

void RunRenderPhase() {
    PhaseState& st = PhaseSt();
    // Done before the phase counts itself in `walking`, which would block it.
    CompactRenderers(st);
    // After the last camera goes, one more phase runs to tell the renderers that they are no
    // longer visible; it leaves `lastRendered` false, so the following ones return here.
    if (Camera::allCamerasCount() == 0 && !st.lastRendered) return;  // nothing renders: nothing to do
    ++st.phases;
    Camera::GetAllCameras(st.cameraScratch);
    // By depth, enabling order among equals (an insertion sort: few cameras, and no buffer to take).
    auto& cams = st.cameraScratch;
    // Only a strictly smaller depth moves forward, which keeps equals in order: depths 1, 0, 0
    // become 0, 0, 1 with the two zeros as they were.
    for (std::size_t i = 1; i < cams.size(); ++i)
        for (std::size_t j = i; j > 0 && cams[j]->Depth() < cams[j - 1]->Depth(); --j) std::swap(cams[j], cams[j - 1]);
    st.cameras.clear();
    for (Camera* c : st.cameraScratch) st.cameras.emplace_back(c);
    bool rendered = false;
    // Held across all the cameras and the visibility loop, so that slots and `seen` marks still
    // belong together at the end.
    ++st.walking;
    const std::size_t count = st.renderers.size();
    for (auto& ref : st.cameras) {
        Camera* c = ref.Get();
        // Asked at the camera's turn, because hooks of an earlier camera may have destroyed or
        // disabled it.
        if (!c || !c->IsActiveAndEnabled()) continue;
        RenderCamera(*c, 1);
        rendered = true;
    }
    // Visibility follows this phase's culling (a phase without a camera ends it once).
    for (std::size_t i = 0; i < count && i < st.renderers.size(); ++i) {
        Renderer* r = st.renderers[i];
        // One camera seeing the renderer in this phase is enough, including one rendered from a
        // hook. Renderers made during the phase lie beyond `count` and wait for the next one.
        if (r && !r->IsDestroyed()) r->SetVisible(rendered && st.cull[i].seen == st.phases);
    }
    // Must come before the compaction below, which does nothing while a render is counted.
    --st.walking;
    st.lastRendered = rendered;
    CompactRenderers(st);
}

// Renderers stay registered, as they may live on; only the phase count, the log and the camera
// references start again.
void ResetRenderPhase() {
    PhaseState& st = PhaseSt();
    st.phases = 0;
    st.lastRendered = false;
    st.used = 0;
    st.logFrame = -1;
    st.cameras.clear();
    CompactRenderers(st);
}

}  // namespace detail

}  // namespace engine
