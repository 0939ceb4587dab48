// CPostProcessLayer: the image hook on a camera's object that hands the camera's rendered image to
// the post-processing chain; PostProcessAsset ("PostProcessingAsset" among the built-in resources)
// with its record PostProcessData: per-identity quality overrides that replace a layer's own.
//
// The asset's text, read by the framework JSON reader:
//   {"postProcessData": {"m_SpecificName": ["CBloom", ...], "m_SpecificQuality": [2 or "Low", ...]}}
// A text the reader refuses makes the load give none (the engine's load error carries the reader's
// text). An entry whose name is no effect's identity, whose quality is no Quality, or that has no
// quality is left out with one warning naming the asset and the entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/j_scriptable_object.h"
#include "core/type_of.h"
#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/render_texture.h"

namespace PostProcessing {

QN_ENUM(Quality, High, Medium, Low, None)

struct PostProcessData {
    std::vector<std::string> m_SpecificName;
    std::vector<Quality> m_SpecificQuality;  // one a name
};
QN_STRUCT(PostProcessData, QN_FIELD(m_SpecificName), QN_FIELD(m_SpecificQuality))

class PostProcessAsset : public FrameWork::JScriptableObject {
public:
    static constexpr const char* kAssetName = "PostProcessingAsset";

    PostProcessData postProcessData;
    void Init() {}

    // The record from the asset's text (framework JSON reader); false, with ReadFailure() saying
    // why, when the reader refuses it (the asset then unchanged).
    bool FromJson(const std::string& json) override;
    std::string ReadFailure() const override { return readFailure_; }
    // The usable overrides: the first call leaves out the bad entries, one warning each naming the
    // asset (its name) and the entry; later calls give the same pairs quietly.
    const PostProcessData& CheckedData();

    // Lets the engine make this asset for its type name.
    static void Register();

private:
    std::string readFailure_;
    bool checked_ = false;
    PostProcessData checkedData_;
};

class CPostProcessLayer : public engine::Behaviour, public engine::CameraRenderHook {
public:
    static constexpr const char* kNoCameraError = "CPostProcessLayer.Start fail. not find camera component";

    Quality m_Quality = Quality::High;
    std::vector<std::string> m_SpecificName;
    std::vector<Quality> m_SpecificQuality;

    bool is_main_layer() const { return m_bIsMainLayer; }
    void set_is_main_layer(bool on) { m_bIsMainLayer = on; }
    engine::Camera* CurrentCamera() const { return m_CurrentCamera.Get(); }
    const CPostProcessRenderContext* RenderContext() const { return m_RenderRenderContext.get(); }

    // The per-frame render: the destination made active, the context filled, this frame's list
    // picked and run (post_process_manager.h).
    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool m_bIsMainLayer = false;
    engine::Ref<engine::Camera> m_CurrentCamera;
    std::unique_ptr<CPostProcessRenderContext> m_RenderRenderContext;
};

QN_TYPE(PostProcessAsset, FrameWork::JScriptableObject, QN_FIELD(postProcessData))

}  // namespace PostProcessing
