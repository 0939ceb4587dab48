// Draws one mesh many times with one material through GPU instancing. The caller streams placement
// matrices into a batch of fixed capacity (at most 1023); a full batch is drawn at once and refilled,
// and Flash draws the remainder at the end of the pass. Draws are immediate instanced draws, or are
// recorded into a command buffer attached to a camera. Subclasses add per-instance arrays through
// the hooks (sized in OnBufferSizeChanged, put into the property block in OnInstanceDataUpload).
//
// Invariant: 0 <= m_iBufferPointer < m_iBufferSize between calls; the matrices below the pointer
// are the current batch. The matrix array and the property block are made once per capacity change.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/camera.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/material_block.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_math.h"

namespace EngineExtend::Graphic {

class CInstanceRenderer {
public:
    static constexpr int c_iGPUInstanceMax = 1023;

    CInstanceRenderer() = default;
    virtual ~CInstanceRenderer() = default;
    CInstanceRenderer(const CInstanceRenderer&) = delete;
    CInstanceRenderer& operator=(const CInstanceRenderer&) = delete;

    // No shadows received, no mesh or material; false (and "System is not supported gpu
    // instancing.") on a device without instancing, else OnInitialized().
    bool Initialize();
    // False for size <= 0 (the capacity stays); else capacity min(size, 1023), a new matrix array.
    virtual bool SetBufferSize(int size);
    void SetInstanceMatrix(int index, const engine::Matrix4x4& matrix);  // ignored outside the capacity
    bool SendInstanceData(const engine::Matrix4x4& matrix);  // at the pointer, then CheckBuffer()
    // The pointer grows; a full batch is uploaded and drawn and the pointer returns to 0.
    bool CheckBuffer();
    bool Flash();   // draws what is left (nothing when nothing is), pointer back to 0
    bool Render();  // draws the current pointer's count; the pointer stays

    virtual void DrawMeshInstancingAPI();
    void ClearCommandBufferInfo();  // the recorded commands removed
    virtual void ChangeToCommandBufferRander(engine::Camera* camera);
    virtual void ChangeToGraphicRander();
    void ClearCommandBuffer();  // detached from its camera and cleared
    void Destroy();

    bool receive_shadows() const { return m_bReceiveShadows; }
    void set_receive_shadows(bool on) { m_bReceiveShadows = on; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return m_Mesh; }
    void set_mesh(std::shared_ptr<engine::Mesh> mesh) { m_Mesh = std::move(mesh); }
    const std::shared_ptr<engine::Material>& material() const { return m_Material; }
    void set_material(std::shared_ptr<engine::Material> material);  // also turns instancing on for it
    // The command buffer, made on first use.
    const std::shared_ptr<engine::CommandBuffer>& m_cb();
    bool render_in_command_buffer() const { return ifRanderInCommandBuffer; }
    engine::Camera* last_render_camera() const { return m_lastRenderCamera.Get(); }
    bool is_support() const { return m_bIsSupport; }
    int buffer_size() const { return m_iBufferSize; }
    int buffer_pointer() const { return m_iBufferPointer; }
    const std::vector<engine::Matrix4x4>& matrixs() const { return m_amMatrixs; }
    const std::shared_ptr<engine::MaterialPropertyBlock>& material_property() const { return m_MaterialProperty; }

    // The camera event a command buffer is attached at.
    static constexpr engine::CameraEvent kBufferEvent = engine::CameraEvent::AfterForwardAlpha;

protected:
    virtual bool OnInitialized() { return true; }
    virtual void OnDestroyed() {}
    virtual void OnBufferSizeChanged() {}
    virtual void OnInstanceDataUpload() {}
    bool Usable() const { return m_bIsSupport && m_iBufferSize > 0; }

    bool m_bReceiveShadows = false;
    std::shared_ptr<engine::Mesh> m_Mesh;
    std::shared_ptr<engine::Material> m_Material;
    std::shared_ptr<engine::CommandBuffer> _cb;
    bool ifRanderInCommandBuffer = false;
    engine::Ref<engine::Camera> m_lastRenderCamera;
    bool m_bIsSupport = false;
    int m_iBufferSize = 0;
    int m_iBufferPointer = 0;
    std::vector<engine::Matrix4x4> m_amMatrixs;
    std::shared_ptr<engine::MaterialPropertyBlock> m_MaterialProperty;
};

}  // namespace EngineExtend::Graphic
