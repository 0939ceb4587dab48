/*
 * Collects placement matrices in a reused array and sends them out as instanced draws. Initialize
 * comes first and SetBufferSize after it, because Usable() wants device support and a capacity
 * above 0 before a batch is counted or drawn. SendInstanceData goes through CheckBuffer, which
 * draws a full batch, while Flash draws a partial one; both run the OnInstanceDataUpload hook
 * before the draw so that subclass data is in place. A mode flag picks immediate drawing or
 * recording into a command buffer.
 */
#include "graphics/scene/instance_renderer.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/system_info.h"

namespace EngineExtend::Graphic {

bool CInstanceRenderer::Initialize() {
    m_bReceiveShadows = false;
    m_Mesh.reset();
    m_Material.reset();
    m_bIsSupport = engine::SystemInfo::supportsInstancing();
    if (!m_bIsSupport) {
        engine::Console::LogError("System is not supported gpu instancing.");
        return false;
    }
    m_amMatrixs.clear();
    // With capacity 0, Usable() stays false until SetBufferSize succeeds, so a size set before
    // this call is lost.
    m_iBufferSize = 0;
    m_iBufferPointer = 0;
    m_MaterialProperty = std::make_shared<engine::MaterialPropertyBlock>();
    return OnInitialized();
}

bool CInstanceRenderer::SetBufferSize(int size) {
    if (size <= 0) return false;
    m_iBufferSize = std::min(size, c_iGPUInstanceMax);
    m_amMatrixs.assign(static_cast<std::size_t>(m_iBufferSize), engine::Matrix4x4::Identity());
    // Matrices sent but not yet drawn are dropped here; call Flash first to keep them.
    m_iBufferPointer = 0;
    OnBufferSizeChanged();
    return true;
}

void CInstanceRenderer::SetInstanceMatrix(int index, const engine::Matrix4x4& matrix) {
    if (index < 0 || index >= m_iBufferSize || index >= static_cast<int>(m_amMatrixs.size())) return;
    m_amMatrixs[static_cast<std::size_t>(index)] = matrix;
}

bool CInstanceRenderer::SendInstanceData(const engine::Matrix4x4& matrix) {
    if (m_iBufferPointer < static_cast<int>(m_amMatrixs.size())) m_amMatrixs[static_cast<std::size_t>(m_iBufferPointer)] = matrix;
    return CheckBuffer();
}

bool CInstanceRenderer::CheckBuffer() {
    if (!Usable()) {
        engine::Console::LogError("CInstanceRenderer.CheckBuffer() failed.");
        return false;
    }
    ++m_iBufferPointer;
    // With capacity 3, the third matrix raises the pointer to 3 and the batch goes out. The reset
    // comes after the draw because the draw takes its count from the pointer.
    if (m_iBufferPointer >= m_iBufferSize) {
        OnInstanceDataUpload();
        DrawMeshInstancingAPI();
        m_iBufferPointer = 0;
    }
    return true;
}

bool CInstanceRenderer::Flash() {
    if (!Usable()) {
        engine::Console::LogError("CInstanceRenderer.Flash() failed.");
        return false;
    }
    if (m_iBufferPointer > 0) {
        OnInstanceDataUpload();
        DrawMeshInstancingAPI();
        m_iBufferPointer = 0;
    }
    return true;
}

bool CInstanceRenderer::Render() {
    if (!Usable()) {
        engine::Console::LogError("CInstanceRenderer.Render() failed.");
        return false;
    }
    OnInstanceDataUpload();
    DrawMeshInstancingAPI();
    return true;
}

void CInstanceRenderer::DrawMeshInstancingAPI() {
    // The count is held to the array's size, so a draw after Destroy has emptied the array asks
    // for 0 instances.
    const int count = std::min(m_iBufferPointer, static_cast<int>(m_amMatrixs.size()));
    if (ifRanderInCommandBuffer) {
        // The command is given a copy of the first `count` matrices, since the next batch
        // overwrites the array. Nothing is cleared here, so commands add up until the buffer is
        // cleared.
        m_cb()->DrawMeshInstanced(m_Mesh, 0, m_Material, 0,
                                  std::vector<engine::Matrix4x4>(m_amMatrixs.begin(), m_amMatrixs.begin() + count),
                                  m_MaterialProperty.get());
        return;
    }
    engine::InstancedDraw::DrawMeshInstanced(m_Mesh, 0, m_Material, m_amMatrixs.data(), count, m_MaterialProperty,
                                               /*castShadows=*/false, m_bReceiveShadows);
}

void CInstanceRenderer::set_material(std::shared_ptr<engine::Material> material) {
    m_Material = std::move(material);
    if (m_Material) engine::InstancedDraw::SetInstancingEnabled(*m_Material, true);
}

const std::shared_ptr<engine::CommandBuffer>& CInstanceRenderer::m_cb() {
    if (!_cb) _cb = std::make_shared<engine::CommandBuffer>();
    return _cb;
}

void CInstanceRenderer::ClearCommandBufferInfo() {
    if (_cb) _cb->Clear();
}

void CInstanceRenderer::ChangeToCommandBufferRander(engine::Camera* camera) {
    engine::Camera* last = m_lastRenderCamera.Get();
    // The old camera lets go of the buffer before another takes it. A null camera only detaches,
    // though the mode still changes to recording.
    if (last && last != camera) last->RemoveCommandBuffer(kBufferEvent, m_cb());
    // Attached once: the same camera again would run the buffer twice a render.
    if (camera && camera != last) camera->AddCommandBuffer(kBufferEvent, m_cb());
    m_lastRenderCamera = camera;
    ifRanderInCommandBuffer = true;
}

void CInstanceRenderer::ChangeToGraphicRander() {
    ifRanderInCommandBuffer = false;
    ClearCommandBuffer();
}

void CInstanceRenderer::ClearCommandBuffer() {
    if (engine::Camera* last = m_lastRenderCamera.Get()) last->RemoveCommandBuffer(kBufferEvent, m_cb());
    m_lastRenderCamera.Reset();
    if (_cb) _cb->Clear();
}

void CInstanceRenderer::Destroy() {
    m_amMatrixs.clear();
    m_amMatrixs.shrink_to_fit();
    if (m_MaterialProperty) m_MaterialProperty->Clear();
    m_MaterialProperty.reset();
    // The hook runs after the matrices and the property block are gone, so an override must not
    // rely on them.
    OnDestroyed();
    ClearCommandBuffer();
}

}  // namespace EngineExtend::Graphic
