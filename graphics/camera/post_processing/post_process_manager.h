// The post-processing chain: APostProcessing (the base of every full-screen effect), the render
// context a layer hands its effects, and CPostProcessManager, which keeps the enabled effects and
// the current layer, picks this frame's effects and runs them between a camera's image and its
// target.
//
// A frame's chain (CPostProcessManager::checkSpecificList, then OnRender):
//   - taken: the effects that the post mode bits, the bloom-only counter and their effective
//     quality (the override for their identity, else the layer's) let through, in list order;
//   - sorted by priority (ascending) when a priority changed or an effect was added;
//   - mode rules: an identity with an OnlyOne effect keeps only its first OnlyOne effect; of the
//     remaining Exclusive effects of an identity only the first stays; Overlap effects of other
//     identities all render;
//   - none: a plain copy of the source; one: source -> destination; n >= 2: effect k reads the
//     source when k is even and the temporary when odd, and writes the destination when it is the
//     last, else the temporary (k even) or the source (k odd). No effect reads what it writes.
// Everything runs on the main thread inside the render of a frame; a steady frame allocates
// nothing (the frame list and the mode scratch are kept vectors).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/component.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"

namespace PostProcessing {

enum class Mode { Overlap = 0, Exclusive = 1, OnlyOne = 2 };
enum class Quality { High = 0, Medium = 1, Low = 2, None = 3 };
// The post mode bits.
enum EMode { eNone = 0, eBloom = 1, eOther = 2, eAll = 3 };

// The identities of the effects (their class names): the keys of the overrides and mode rules.
inline constexpr std::string_view kKnownIdentities[] = {
    "CBloom", "CChromaticAberration", "CColorGrading", "CDepthOfField", "CDirectionBlur", "CGrayscale",
    "CRadialBlur", "CRainEffect", "CResolution", "CSunShafts", "CVignette"};
inline constexpr int kKnownIdentityCount = 11;
bool IsKnownIdentity(std::string_view identity);
// The identity's place in kKnownIdentities; -1 for another one.
int KnownIdentityIndex(std::string_view identity);

// What an effect renders between; one per layer, refilled before each effect of the chain.
struct CPostProcessRenderContext {
    engine::Camera* m_CurrentCamera = nullptr;
    std::shared_ptr<engine::RenderTexture> m_rtSource;
    std::shared_ptr<engine::RenderTexture> m_rtDestination;  // none: the screen

    engine::Camera* current_camera() const { return m_CurrentCamera; }
    engine::RenderTexture* source() const { return m_rtSource.get(); }
    engine::RenderTexture* destination() const { return m_rtDestination.get(); }
    // Command-buffer targets of the two textures.
    engine::RenderTargetIdentifier SourceTarget() const { return {m_rtSource}; }
    engine::RenderTargetIdentifier DestinationTarget() const;
    int Width() const { return m_rtSource ? m_rtSource->width : 0; }
    int Height() const { return m_rtSource ? m_rtSource->height : 0; }
    engine::RenderTextureFormat SourceFormat() const {
        return m_rtSource ? m_rtSource->format : engine::RenderTextureFormat::Default;
    }
};

// Base of every effect: a behaviour registered with the manager while enabled.
//   created:   remembered priority -1, no command buffer, OnInitialized();
//   enabled:   CheckSupport(); with no quad yet the manager is initialised and OnInitialized() runs
//              again (it replaces what the first run made); remembered priority -1; registered;
//              OnEnabled();
//   disabled:  unregistered; OnDisabled();
//   destroyed: the command buffer dropped; OnDestroyed().
class APostProcessing : public engine::Behaviour {
public:
    // The effect's identity (its class name).
    virtual std::string_view GetIdentify() const = 0;
    virtual void CheckSupport() {}
    virtual void CheckParameter(CPostProcessRenderContext& /*context*/) {}
    virtual void OnInitialized() {}
    virtual void OnDestroyed() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    // Each copies the source into the destination at once (a plain blit, outside the command buffer).
    virtual void OnRenderLevelHigh(CPostProcessRenderContext& context);
    virtual void OnRenderLevelMedium(CPostProcessRenderContext& context);
    virtual void OnRenderLevelLow(CPostProcessRenderContext& context);

    Mode mode() const { return m_eMode; }
    void set_mode(Mode m) { m_eMode = m; }
    int priority() const { return m_Priority; }
    void set_priority(int p) { m_Priority = p; }
    engine::CommandBuffer* command() const { return m_Command.get(); }
    bool IsBloom() const { return m_IdentityIndex == 0; }
    // The identity's place among the known ones (-1: another one), noted when the effect is made.
    int IdentityIndex() const { return m_IdentityIndex; }
    bool SameIdentity(const APostProcessing& other) const {
        return m_IdentityIndex >= 0 || other.m_IdentityIndex >= 0 ? m_IdentityIndex == other.m_IdentityIndex
                                                                    : GetIdentify() == other.GetIdentify();
    }

    // A new command buffer of that name becomes the effect's.
    void CreateCommandBuffer(const std::string& name);
    // Clears and drops it.
    void DestroyCommandBuffer();
    // Runs the command buffer now (if any) and clears it.
    void ImmediateExecuteCommandBuffer();
    // Records: the render target `target` (contents not loaded, result stored), then the
    // full-screen quad with the identity matrix, `material`, sub-mesh 0 and shader pass `pass`.
    void Blit(const engine::RenderTargetIdentifier& target, const std::shared_ptr<engine::Material>& material, int pass);
    // A mode other than none asks the manager for the camera's depth texture; none withdraws it.
    void SetDepthTextureMode(int mode);
    // True (and the priority remembered) when the priority differs from the remembered one.
    bool CheckPriorityChanged();

    int m_iPriorityOld = -1;
    std::shared_ptr<engine::CommandBuffer> m_Command;
    Mode m_eMode = Mode::Overlap;
    int m_Priority = 0;

protected:
    int m_IdentityIndex = -1;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

class CPostProcessLayer;

class CPostProcessManager {
public:
    // The singleton, made on first access (post mode 3, bloom-only counter 0, no quad).
    static CPostProcessManager& instance();
    // Whether the singleton exists now (without making it).
    static bool Exists();

    // Builds the full-screen quad unless it exists.
    void Initialize();
    void AddPostProcessing(APostProcessing* effect);
    // Removes the first entry with the effect's instance id; nothing when absent.
    void RemovePostProcessing(APostProcessing* effect);
    void RegisterPostProcessLayer(CPostProcessLayer* layer);
    void UnRegisterPostProcessLayer(CPostProcessLayer* layer);
    // The last request's mode wins; `id` joins the set unless present.
    void AddNeedCameraDepth(int id, int mode);
    // `id` leaves the set when present; the stored mode stays.
    void RemoveNeedCameraDepth(int id);
    void SetPostModeEnable(int mode, bool enable);
    int GetPostMode() const { return m_post_mode; }
    // true adds one to the bloom-only counter; false takes one away unless it is 0.
    void SetOnlyBloom(bool value);
    bool GetOnlybloom() const { return m_onlyBloom > 0; }

    // This frame's list from the effect list (see the top of this file).
    void checkSpecificList(Quality quality);
    // Sorts the lists when a priority changed or an effect was added, then applies the mode rules
    // to this frame's list (OnRender's steps 2 and 3).
    void ResolveFrameList();
    // Runs this frame's list between the context's source and destination.
    void OnRender(CPostProcessRenderContext& context, Quality quality);
    // One effect: CheckParameter, the hook of `quality` (none for None), then its command buffer.
    static void OnRender(APostProcessing& effect, CPostProcessRenderContext& context, Quality quality);
    // Both lists by priority, ascending.
    void SortPostProcessings();
    // At the first effect of this frame's list whose priority changed: remembers it, true.
    bool CheckPPPriorityChanged();
    // Empties both effect lists, the mode scratch and the depth set (not the overrides).
    void Clear();
    // Clear(), drops the quad and the temporary, and ends the singleton.
    static void Destroy();
    // Takes the chain's temporary (w x h, no depth buffer, that format) unless held; gives it back.
    void CheckTempRTCreate(int w, int h, engine::RenderTextureFormat format);
    void CheckTempRTRelease();

    // The effective quality of an effect: the override for its identity, else `layerQuality`.
    Quality EffectiveQuality(const APostProcessing& effect, Quality layerQuality) const;

    bool need_sort_pp_list() const { return m_bNeedSortPPList; }
    const std::vector<APostProcessing*>& post_processings() const { return m_listPostProcessings; }
    const std::vector<APostProcessing*>& post_processings_fact() const { return m_listPostProcessingsFact; }
    const std::shared_ptr<engine::Mesh>& full_screen_quad() const { return m_FullScreenQuad; }
    bool is_need_camera_depth() const { return !m_dicNeedCameraDepth.empty(); }
    const std::vector<int>& NeedCameraDepthIds() const { return m_dicNeedCameraDepth; }
    int DepthTextureModeRequested() const { return m_eDepthTextureMode; }
    CPostProcessLayer* CPostProcessLayerCurrent() const;
    const std::vector<std::pair<std::string, Quality>>& SpecificList() const { return m_SpecificList; }
    const std::shared_ptr<engine::RenderTexture>& TempDestination() const { return m_rtTempDestination; }

private:
    CPostProcessManager() { m_overrideByIdentity.fill(-1); }
    void ProcessMode();

    bool m_bNeedSortPPList = false;
    int m_eDepthTextureMode = engine::Camera::DepthNone;
    engine::Ref<engine::Camera> m_CameraOld;
    std::vector<APostProcessing*> m_listPostProcessings;
    std::vector<APostProcessing*> m_listPostProcessingsFact;
    // The mode rules' scratch, kept between frames: the OnlyOne effect kept per identity (one
    // entry per identity that has one), and this frame's effects that stay.
    std::vector<APostProcessing*> m_dictPostProcessingsOnlyOne;
    std::vector<APostProcessing*> m_keep;
    // The overrides by known identity (-1: none), kept beside m_SpecificList.
    std::array<int, kKnownIdentityCount> m_overrideByIdentity;
    std::shared_ptr<engine::RenderTexture> m_rtTempDestination;
    std::shared_ptr<engine::Mesh> m_FullScreenQuad;
    std::vector<int> m_dicNeedCameraDepth;  // effect instance ids, in the order they asked
    engine::Ref<engine::Behaviour> m_PostProcessLayerCurrent;
    int m_post_mode = eAll;
    int m_onlyBloom = 0;
    // Every registered layer's overrides, merged: an identity keeps the first quality it was given.
    std::vector<std::pair<std::string, Quality>> m_SpecificList;
};

}  // namespace PostProcessing
