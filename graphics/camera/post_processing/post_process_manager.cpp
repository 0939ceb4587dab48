/*
 * Keeps the enabled effects in a persistent list and turns it into a chain of full-screen passes
 * for one frame. APostProcessing's engine callbacks add and remove an effect; checkSpecificList
 * filters the persistent list into the frame list, which OnRender then sorts, thins by the mode
 * rules and runs, so the filter has to come first. Both lists hold raw pointers that own nothing,
 * and an effect must leave them through OnDisable before it dies. The manager lives in one static
 * slot that Destroy empties and instance() fills again.
 */
#include "graphics/camera/post_processing/post_process_manager.h"

#include <algorithm>

#include "graphics/camera/post_processing/post_process_layer.h"
#include "platform/engine/render_math.h"

namespace PostProcessing {

// The order of the table matters: IsBloom tests for index 0, which is CBloom, and the index also
// addresses m_overrideByIdentity. CVignette gives 10, a name outside the table -1.
int KnownIdentityIndex(std::string_view identity) {
    for (int i = 0; i < kKnownIdentityCount; ++i)
        if (kKnownIdentities[i] == identity) return i;
    return -1;
}

bool IsKnownIdentity(std::string_view identity) { return KnownIdentityIndex(identity) >= 0; }

engine::RenderTargetIdentifier CPostProcessRenderContext::DestinationTarget() const {
    if (m_rtDestination) return {m_rtDestination};
    return {};  // the camera's target: the screen
}

// ---- APostProcessing ----

void APostProcessing::OnRenderLevelHigh(CPostProcessRenderContext& context) {
    engine::Graphics::Blit(context.source(), context.destination());
}
void APostProcessing::OnRenderLevelMedium(CPostProcessRenderContext& context) {
    engine::Graphics::Blit(context.source(), context.destination());
}
void APostProcessing::OnRenderLevelLow(CPostProcessRenderContext& context) {
    engine::Graphics::Blit(context.source(), context.destination());
}

void APostProcessing::CreateCommandBuffer(const std::string& name) { m_Command = std::make_shared<engine::CommandBuffer>(name); }

void APostProcessing::DestroyCommandBuffer() {
    if (!m_Command) return;
    m_Command->Clear();
    m_Command.reset();
}

void APostProcessing::ImmediateExecuteCommandBuffer() {
    if (!m_Command) return;
    engine::Graphics::ExecuteCommandBuffer(*m_Command);
    // Emptied after running, or the next frame would replay these commands ahead of its own.
    m_Command->Clear();
}

// Records only; the draw happens when ImmediateExecuteCommandBuffer runs. The quad is null until
// Initialize has built it, which OnEnable sees to before registering the effect. With no source
// argument, the caller binds the texture the material reads.
void APostProcessing::Blit(const engine::RenderTargetIdentifier& target, const std::shared_ptr<engine::Material>& material, int pass) {
    if (!m_Command) return;
    CPostProcessManager& manager = CPostProcessManager::instance();
    m_Command->SetRenderTarget(target);  // the stand-in neither loads nor keeps: nothing to say
    m_Command->DrawMesh(manager.full_screen_quad(), engine::Matrix4x4::Identity(), material, 0, pass);
}

void APostProcessing::SetDepthTextureMode(int mode) {
    if (mode != engine::Camera::DepthNone) CPostProcessManager::instance().AddNeedCameraDepth(GetInstanceID(), mode);
    else if (CPostProcessManager::Exists()) CPostProcessManager::instance().RemoveNeedCameraDepth(GetInstanceID());
}

bool APostProcessing::CheckPriorityChanged() {
    if (m_Priority == m_iPriorityOld) return false;
    m_iPriorityOld = m_Priority;
    return true;
}

void APostProcessing::Awake() {
    // Looked up here and not in a constructor, where a call to the pure virtual GetIdentify could
    // not reach the effect's own class.
    m_IdentityIndex = KnownIdentityIndex(GetIdentify());
    m_iPriorityOld = -1;
    m_Command.reset();
    OnInitialized();
}

void APostProcessing::OnEnable() {
    CheckSupport();
    CPostProcessManager& manager = CPostProcessManager::instance();
    // A missing quad marks a manager not yet initialised, such as one made anew after Destroy;
    // effects enabled later skip this branch.
    if (!manager.full_screen_quad()) {
        manager.Initialize();
        OnInitialized();
    }
    m_iPriorityOld = -1;
    manager.AddPostProcessing(this);
    OnEnabled();
}

void APostProcessing::OnDisable() {
    // During teardown the manager may already be gone, and instance() would bring it back just for
    // this removal.
    if (CPostProcessManager::Exists()) CPostProcessManager::instance().RemovePostProcessing(this);
    OnDisabled();
}

void APostProcessing::OnDestroy() {
    DestroyCommandBuffer();
    OnDestroyed();
}

// ---- CPostProcessManager ----

namespace {
std::unique_ptr<CPostProcessManager>& Slot() {
    static std::unique_ptr<CPostProcessManager> s_Instance;
    return s_Instance;
}

// Stable insertion sort by priority: the lists are short, and it takes no memory.
void SortByPriority(std::vector<APostProcessing*>& list) {
    // The strict comparison keeps equal priorities in their existing order: 5, 2a, 2b becomes 2a,
    // 2b, 5. ProcessMode depends on that order, as it favours the first effect of an identity.
    for (std::size_t i = 1; i < list.size(); ++i)
        for (std::size_t j = i; j > 0 && list[j]->m_Priority < list[j - 1]->m_Priority; --j) std::swap(list[j], list[j - 1]);
}
}  // namespace

CPostProcessManager& CPostProcessManager::instance() {
    auto& slot = Slot();
    if (!slot) slot.reset(new CPostProcessManager());
    return *slot;
}

bool CPostProcessManager::Exists() { return Slot() != nullptr; }

void CPostProcessManager::Initialize() {
    if (m_FullScreenQuad) return;
    auto quad = std::make_shared<engine::Mesh>();
    quad->SetName("Fullscreen Quad");
    quad->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    quad->SetTriangles({0, 1, 2, 2, 3, 0});
    quad->RecalculateBounds();
    m_FullScreenQuad = std::move(quad);
}

void CPostProcessManager::AddPostProcessing(APostProcessing* effect) {
    if (!effect) return;
    m_listPostProcessings.push_back(effect);
    m_bNeedSortPPList = true;
}

void CPostProcessManager::RemovePostProcessing(APostProcessing* effect) {
    if (!effect) return;
    const int id = effect->GetInstanceID();
    // Each entry passed on the way is dereferenced for its id, so a destroyed effect must not
    // remain in the list.
    for (auto it = m_listPostProcessings.begin(); it != m_listPostProcessings.end(); ++it)
        if ((*it)->GetInstanceID() == id) {
            m_listPostProcessings.erase(it);
            break;
        }
    // This frame's list names it no more either (a disabled effect never renders again).
    for (auto it = m_listPostProcessingsFact.begin(); it != m_listPostProcessingsFact.end(); ++it)
        if (*it == effect) {
            m_listPostProcessingsFact.erase(it);
            break;
        }
}

CPostProcessLayer* CPostProcessManager::CPostProcessLayerCurrent() const {
    return static_cast<CPostProcessLayer*>(m_PostProcessLayerCurrent.Get());
}

// A current main layer stays, and the newcomer is disabled without contributing overrides; a
// current layer that is not the main one gives way. Overrides outlast their layer, since
// unregistering clears only the reference.
void CPostProcessManager::RegisterPostProcessLayer(CPostProcessLayer* layer) {
    if (!layer) return;
    if (CPostProcessLayer* current = CPostProcessLayerCurrent(); current && current != layer) {
        if (current->is_main_layer()) {
            layer->SetEnabled(false);
            return;
        }
        current->SetEnabled(false);  // unregisters it
    }
    m_PostProcessLayerCurrent = engine::Ref<engine::Behaviour>(layer);
    layer->SetEnabled(true);
    const auto& names = layer->m_SpecificName;
    const auto& qualities = layer->m_SpecificQuality;
    // Names and qualities pair up by position and the surplus of the longer list is ignored: with
    // names CBloom and CVignette but the single quality Low, only CBloom gets an override, stored
    // as 2.
    for (std::size_t i = 0; i < names.size() && i < qualities.size(); ++i) {
        bool present = false;
        for (const auto& [name, q] : m_SpecificList) present = present || name == names[i];
        if (present) continue;
        m_SpecificList.emplace_back(names[i], qualities[i]);
        if (const int k = KnownIdentityIndex(names[i]); k >= 0) m_overrideByIdentity[static_cast<std::size_t>(k)] = static_cast<int>(qualities[i]);
    }
}

void CPostProcessManager::UnRegisterPostProcessLayer(CPostProcessLayer* layer) {
    CPostProcessLayer* current = CPostProcessLayerCurrent();
    if (layer && current && current->GetInstanceID() == layer->GetInstanceID()) m_PostProcessLayerCurrent = {};
}

void CPostProcessManager::AddNeedCameraDepth(int id, int mode) {
    m_eDepthTextureMode = mode;
    if (std::find(m_dicNeedCameraDepth.begin(), m_dicNeedCameraDepth.end(), id) == m_dicNeedCameraDepth.end())
        m_dicNeedCameraDepth.push_back(id);
}

void CPostProcessManager::RemoveNeedCameraDepth(int id) {
    auto it = std::find(m_dicNeedCameraDepth.begin(), m_dicNeedCameraDepth.end(), id);
    if (it != m_dicNeedCameraDepth.end()) m_dicNeedCameraDepth.erase(it);
}

void CPostProcessManager::SetPostModeEnable(int mode, bool enable) {
    if (enable) m_post_mode |= mode;
    else m_post_mode &= ~mode;
}

// Counting lets requests nest: after two calls with true, one false leaves the restriction on and
// a second lifts it.
void CPostProcessManager::SetOnlyBloom(bool value) {
    if (value) ++m_onlyBloom;
    else if (m_onlyBloom > 0) --m_onlyBloom;
}

Quality CPostProcessManager::EffectiveQuality(const APostProcessing& effect, Quality layerQuality) const {
    if (const int k = effect.IdentityIndex(); k >= 0) {
        // A known identity is answered from the array alone, as RegisterPostProcessLayer mirrors
        // its override there. Quality::None is 3 and so counts as an override, which makes
        // checkSpecificList drop the effect; -1 falls back to the layer.
        const int q = m_overrideByIdentity[static_cast<std::size_t>(k)];
        return q >= 0 ? static_cast<Quality>(q) : layerQuality;
    }
    const std::string_view identity = effect.GetIdentify();
    for (const auto& [name, q] : m_SpecificList)
        if (name == identity) return q;
    return layerQuality;
}

void CPostProcessManager::checkSpecificList(Quality quality) {
    m_listPostProcessingsFact.clear();
    const bool onlyBloom = m_onlyBloom > 0;
    for (APostProcessing* e : m_listPostProcessings) {
        const bool bloom = e->IsBloom();
        switch (m_post_mode) {
            // Inside this switch, continue moves on to the next effect. The bloom-only counter is
            // applied on top of the mode, so eOther with a positive counter leaves the list empty.
            case eNone: continue;
            case eBloom:
                if (!bloom) continue;
                break;
            case eOther:
                if (bloom) continue;
                break;
            default: break;
        }
        if (onlyBloom && !bloom) continue;
        if (EffectiveQuality(*e, quality) == Quality::None) continue;
        m_listPostProcessingsFact.push_back(e);
    }
}

void CPostProcessManager::SortPostProcessings() {
    SortByPriority(m_listPostProcessings);
    SortByPriority(m_listPostProcessingsFact);
}

// Stops at the first change: when three priorities change at once, the other two are noticed by
// later calls, each causing another sort. An effect filtered out of the frame list is not examined
// until it returns.
bool CPostProcessManager::CheckPPPriorityChanged() {
    for (APostProcessing* e : m_listPostProcessingsFact)
        if (e->CheckPriorityChanged()) return true;
    return false;
}

// Needs the sorted list, as the first effect of an identity is meant to be the one with the lowest
// priority. CBloom as Exclusive, CBloom as OnlyOne and two Exclusive CVignette effects come out as
// the OnlyOne CBloom and the first CVignette.
void CPostProcessManager::ProcessMode() {
    auto& list = m_listPostProcessingsFact;
    // The first OnlyOne effect of each identity.
    m_dictPostProcessingsOnlyOne.clear();
    // (The scratch is short: one entry per identity that has an OnlyOne effect.)
    for (APostProcessing* e : list) {
        if (e->m_eMode != Mode::OnlyOne) continue;
        bool seen = false;
        for (APostProcessing* o : m_dictPostProcessingsOnlyOne) seen = seen || o->SameIdentity(*e);
        if (!seen) m_dictPostProcessingsOnlyOne.push_back(e);
    }
    m_keep.clear();
    for (APostProcessing* e : list) {
        APostProcessing* only = nullptr;
        for (APostProcessing* o : m_dictPostProcessingsOnlyOne)
            if (o->SameIdentity(*e)) only = o;
        if (only) {
            if (e == only) m_keep.push_back(e);
            continue;
        }
        if (e->m_eMode == Mode::Exclusive) {
            bool first = true;
            for (APostProcessing* k : m_keep) first = first && !(k->m_eMode == Mode::Exclusive && k->SameIdentity(*e));
            if (!first) continue;
        }
        m_keep.push_back(e);
    }
    // Swapping exchanges the buffers, so both vectors keep their capacity. m_keep is left with the
    // unthinned list, which is cleared before it is read again.
    list.swap(m_keep);
}

void CPostProcessManager::OnRender(APostProcessing& effect, CPostProcessRenderContext& context, Quality quality) {
    effect.CheckParameter(context);
    switch (quality) {
        case Quality::High: effect.OnRenderLevelHigh(context); break;
        case Quality::Medium: effect.OnRenderLevelMedium(context); break;
        case Quality::Low: effect.OnRenderLevelLow(context); break;
        case Quality::None: break;
    }
    // Has to finish before the next effect starts, because that effect may read this one's
    // destination. It runs for Quality::None too, where no hook was called.
    effect.ImmediateExecuteCommandBuffer();
}

void CPostProcessManager::ResolveFrameList() {
    // The priority check stands first so that || cannot skip it: a changed priority is remembered
    // even when the sort flag is already set.
    if (CheckPPPriorityChanged() || m_bNeedSortPPList) {
        m_bNeedSortPPList = false;
        SortPostProcessings();
    }
    ProcessMode();
}

void CPostProcessManager::OnRender(CPostProcessRenderContext& context, Quality quality) {
    engine::Camera* camera = context.m_CurrentCamera;
    if (engine::Camera* old = m_CameraOld.Get(); !old) {
        m_CameraOld = engine::Ref<engine::Camera>(camera);
    } else if (old != camera) {
        old->depthTextureMode = engine::Camera::DepthNone;
    }
    ResolveFrameList();
    const std::size_t n = m_listPostProcessingsFact.size();
    if (n == 0) {
        if (camera) camera->depthTextureMode = engine::Camera::DepthNone;
        engine::Graphics::Blit(context.source(), context.destination());
        return;
    }
    if (camera) {
        // A request alone is not enough: in mode eBloom or eNone the camera's depth texture stays
        // off although ids are registered.
        const bool depth = !m_dicNeedCameraDepth.empty() && (m_post_mode == eOther || m_post_mode == eAll);
        camera->depthTextureMode = depth ? m_eDepthTextureMode : engine::Camera::DepthNone;
    }
    if (n == 1) {
        APostProcessing& only = *m_listPostProcessingsFact[0];
        OnRender(only, context, EffectiveQuality(only, quality));
        return;
    }
    const std::shared_ptr<engine::RenderTexture> source = context.m_rtSource;
    const std::shared_ptr<engine::RenderTexture> destination = context.m_rtDestination;
    if (!source) return;
    CheckTempRTCreate(source->width, source->height, source->format);
    const std::shared_ptr<engine::RenderTexture> temp = m_rtTempDestination;
    // An effect may disable another one while it renders (the list then shrinks): walk by index.
    for (std::size_t k = 0; k < m_listPostProcessingsFact.size(); ++k) {
        const std::size_t count = m_listPostProcessingsFact.size();
        const bool even = k % 2 == 0;
        // Three effects go source to temporary, temporary to source, source to destination, so the
        // second step overwrites the original image. The count is read again on each pass, so that
        // an effect which has become the last one writes the destination.
        context.m_rtSource = even ? source : temp;
        context.m_rtDestination = k == count - 1 ? destination : (even ? temp : source);
        APostProcessing& e = *m_listPostProcessingsFact[k];
        OnRender(e, context, EffectiveQuality(e, quality));
    }
    context.m_rtSource = source;
    context.m_rtDestination = destination;
    // Given back after each chain because CheckTempRTCreate keeps a held texture whatever its
    // size, and the next source may have other dimensions.
    CheckTempRTRelease();
}

void CPostProcessManager::Clear() {
    m_listPostProcessings.clear();
    m_listPostProcessingsFact.clear();
    m_dictPostProcessingsOnlyOne.clear();
    m_keep.clear();
    m_dicNeedCameraDepth.clear();
}

// Effects that are still enabled are simply forgotten: their later OnDisable finds no manager, or
// a new one without them, and removes nothing.
void CPostProcessManager::Destroy() {
    auto& slot = Slot();
    if (!slot) return;
    slot->Clear();
    slot->CheckTempRTRelease();
    if (slot->m_FullScreenQuad) slot->m_FullScreenQuad->Clear();
    slot.reset();
}

void CPostProcessManager::CheckTempRTCreate(int w, int h, engine::RenderTextureFormat format) {
    if (m_rtTempDestination) return;
    m_rtTempDestination = engine::RenderTexture::GetTemporary(w, h, 0, format);
}

void CPostProcessManager::CheckTempRTRelease() {
    if (!m_rtTempDestination) return;
    engine::RenderTexture::ReleaseTemporary(m_rtTempDestination);
    m_rtTempDestination.reset();
}

}  // namespace PostProcessing
