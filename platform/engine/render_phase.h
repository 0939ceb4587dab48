// The render phase of a frame (nothing is drawn: what each camera would draw is written to the
// draw log). Engine::RunFrame runs it after LateUpdate and the canvas rebuilds, before the GUI pass;
// Camera::Render runs the same steps for one camera. Each enabled camera, in depth order (enabling
// order among equals), in turn:
//   1. OnPreCull of the camera hooks on its object;
//   2. culls the renderers: active and enabled, on a layer of its culling mask, world bounds
//      touching its frustum; OnWillRenderObject of the receivers on each visible renderer's object;
//   3. OnPreRender of its hooks;
//   4. clears its image (solid colour and skybox clear to the background colour) and draws, each
//      step written to the draw log: the command buffers of BeforeDepthTexture/AfterDepthTexture
//      (with a depth texture mode), BeforeForwardOpaque, the opaque draws (queue 2500 and below),
//      AfterForwardOpaque, BeforeSkybox/AfterSkybox (skybox clear), BeforeForwardAlpha, the
//      transparent draws, AfterForwardAlpha, BeforeImageEffects, the image hooks, AfterImageEffects,
//      AfterEverything;
//   5. passes its image through the enabled image hooks (CameraRenderHook::OnRenderImage) of its
//      object in component order: the camera draws into a temporary texture, each hook reads its
//      source and writes its destination, the next hook's source; the last writes the target;
//   6. OnPostRender of its hooks.
// Draw order: by queue, then sorting layer, then sorting order; opaque draws of equal keys in the
// renderers' creation order, transparent ones far to near. A renderer draws once per material.
// The renderers' visibility follows the culling of the frames in which some camera rendered:
// OnBecameVisible/OnBecameInvisible once the phase is over. The phase works on the lists of
// cameras and renderers as they were at its start; one destroyed by a hook meanwhile is skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/material_block.h"
#include "platform/engine/renderers.h"

namespace engine {

class CommandBuffer;
class RenderTexture;

// Implemented by components that want to hear, once per camera that sees a renderer of their
// object, that it is about to be drawn.
class RenderObjectReceiver {
public:
    RenderObjectReceiver();
    RenderObjectReceiver(const RenderObjectReceiver&);
    RenderObjectReceiver& operator=(const RenderObjectReceiver&) = default;
    virtual ~RenderObjectReceiver();
    virtual void OnWillRenderObject() = 0;
};

// One step of a frame's rendering.
struct DrawEntry {
    enum class Kind {
        PreCull, PreRender, Clear, Draw,  // a renderer drawn with one of its materials
        CommandBuffer,                    // a command buffer run (`name`, at `event` of the camera)
        CommandClear, CommandMesh, CommandRenderer, CommandInstanced, CommandBlit,
        ImageHook,                        // an image hook's OnRenderImage (`hookId`)
        PostRender
    };
    Kind kind = Kind::Draw;
    int cameraId = 0;    // the camera rendering (0: a command buffer run outside a camera)
    bool insideCamera = false;
    CameraEvent event = CameraEvent::AfterEverything;  // for CommandBuffer entries inside a camera
    int rendererId = 0;  // Draw, CommandRenderer
    int materialId = 0;  // Draw and the command draws
    int materialIndex = 0;
    int queue = 0;
    int sortingLayerID = 0, sortingOrder = 0;
    int hookId = 0;      // ImageHook: the hook component
    int instanceCount = 0;  // CommandInstanced
    // ImageHook, CommandBlit and CommandMesh: the textures read and written (0: the screen, or
    // nothing read). A mesh draw reads its material's "_MainTex", else the global "_MainTex", and
    // writes the active target; a blit reads its source and writes its destination.
    int sourceId = 0, destinationId = 0;
    int pass = -1;       // CommandBlit and CommandMesh: the shader pass (-1: every pass)
    Color color;         // Clear, CommandClear
    std::shared_ptr<const MaterialPropertyBlock> block;  // the block the draw used, if any
    std::string name;    // CommandBuffer: the buffer's name

    Camera* GetCamera() const;      // null once gone
    Renderer* GetRenderer() const;  // null once gone
    Material* GetMaterial() const;  // null once gone
};

class DrawLog {
public:
    // What was drawn since the start of the frame that last drew (Camera::Render between frames
    // adds to it).
    static std::span<const DrawEntry> Entries();
    // The entries as text lines, "<camera name>: <step>", e.g. "Main: Draw Cube Red (Instance) 2000".
    static std::vector<std::string> Lines();
    static void Clear();
};

class RenderPhase {
public:
    static std::uint64_t Count();  // render phases run since the engine's reset
};

namespace detail {
void RunRenderPhase();
void ResetRenderPhase();
// Called by Graphics::ExecuteCommandBuffer: the entry of one run, then one call for each command
// as it plays, with the textures it reads and writes resolved (null: the screen, or none).
void LogCommandBufferRun(const CommandBuffer& buffer);
void LogCommand(const CommandBuffer& buffer, std::size_t index, const RenderTexture* read, const RenderTexture* written);
// Keep the render phase's copy of a renderer's state current (world.h has one more: a behaviour
// became, or stopped being, active and enabled): an object's layer changed; a renderer's materials
// were set or made its own.
void ObjectLayerChanged(GameObject& go);
void RendererMaterialsChanged(Renderer& r);
}  // namespace detail

}  // namespace engine
