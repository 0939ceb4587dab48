// The canvas update registry: elements queued for a layout or a graphic rebuild, rebuilt once a
// frame after LateUpdate (and by Canvas::ForceUpdateCanvases), first the layout stages
// (Prelayout, Layout, PostLayout; roots nearer the top of the hierarchy first), then the graphic
// stages (PreRender, LatePreRender). An element is queued at most once per stage group; one
// destroyed while queued is skipped. Queues keep their capacity: an idle update allocates nothing.
#pragma once

#include <vector>

#include "platform/engine/object.h"

namespace engine {

enum class CanvasUpdate { Prelayout = 0, Layout = 1, PostLayout = 2, PreRender = 3, LatePreRender = 4 };

class ICanvasElement {
public:
    ICanvasElement() = default;
    ICanvasElement(const ICanvasElement&) {}  // a copy (a clone's component) is in no queue
    ICanvasElement& operator=(const ICanvasElement&) { return *this; }
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // The engine object the element lives on: the element counts as gone once it is destroyed.
    virtual Object* ElementObject() = 0;

private:
    friend class CanvasUpdateRegistry;
    bool queued_layout_ = false;
    bool queued_graphic_ = false;
};

class CanvasUpdateRegistry {
public:
    static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* e);   // false: already queued
    static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* e);  // refused while rebuilding graphics
    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* e) { TryRegisterCanvasElementForLayoutRebuild(e); }
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* e) { TryRegisterCanvasElementForGraphicRebuild(e); }
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* e);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();
    static int QueuedLayoutCount();
    static int QueuedGraphicCount();
    // Canvas::ForceUpdateCanvases and the frame loop: root canvases placed, then both stage groups.
    static void PerformUpdate();
    static void Reset();
};

}  // namespace engine
