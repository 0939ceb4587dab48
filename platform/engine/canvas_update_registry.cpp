#include "platform/engine/canvas_update_registry.h"

#include <algorithm>

#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/console.h"
#include "platform/engine/transform.h"

namespace engine {
namespace {

struct Entry {
    ICanvasElement* element;
    Ref<Object> owner;
    int depth;  // parents above the element's object (layout order)
};

struct Queues {
    std::vector<Entry> layout, graphic, running;
    bool rebuilding_layout = false, rebuilding_graphics = false;
};
Queues& Q() {
    static Queues q;
    return q;
}

int ParentCount(Object* o) {
    auto* c = dynamic_cast<Component*>(o);
    int n = 0;
    for (Transform* t = c ? c->GetTransform() : nullptr; t && t->Parent(); t = t->Parent()) ++n;
    return n;
}

bool Alive(const Entry& e) { return e.owner.Get() != nullptr; }

void Run(std::vector<Entry>& list, CanvasUpdate stage) {
    for (const Entry& e : list)
        if (Alive(e)) {
            try {
                e.element->Rebuild(stage);
            } catch (const std::exception& ex) {
                Console::LogError(ex.what());
            }
        }
}

}  // namespace

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* e) {
    if (!e || e->queued_layout_) return false;
    Object* o = e->ElementObject();
    if (!o || o->IsDestroyed()) return false;
    e->queued_layout_ = true;
    Q().layout.push_back({e, Ref<Object>(o), 0});
    return true;
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* e) {
    if (!e || e->queued_graphic_) return false;  // also while it rebuilds
    if (Q().rebuilding_graphics) {
        Console::LogError("Trying to add a graphic for rebuild while its canvas is rebuilding graphics");
        return false;
    }
    Object* o = e->ElementObject();
    if (!o || o->IsDestroyed()) return false;
    e->queued_graphic_ = true;
    Q().graphic.push_back({e, Ref<Object>(o), 0});
    return true;
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* e) {
    if (!e) return;
    auto drop = [e](std::vector<Entry>& l) {
        for (Entry& x : l)
            if (x.element == e) x.owner.Reset();
    };
    if (e->queued_layout_) drop(Q().layout);
    if (e->queued_graphic_) drop(Q().graphic);
    drop(Q().running);
    e->queued_layout_ = e->queued_graphic_ = false;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return Q().rebuilding_layout; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return Q().rebuilding_graphics; }
int CanvasUpdateRegistry::QueuedLayoutCount() { return static_cast<int>(Q().layout.size()); }
int CanvasUpdateRegistry::QueuedGraphicCount() { return static_cast<int>(Q().graphic.size()); }

void CanvasUpdateRegistry::PerformUpdate() {
    Queues& q = Q();
    if (q.rebuilding_layout || q.rebuilding_graphics) return;  // re-entered from a rebuild
    Canvas::PlaceRootCanvases();
    // Layout: elements queued during these stages wait for the next update.
    if (!q.layout.empty()) {
        q.rebuilding_layout = true;
        q.running.swap(q.layout);
        for (Entry& e : q.running)
            if (Alive(e)) e.depth = ParentCount(e.owner.Get());
        // Nearer the top first; a stable insertion sort (short queues; allocates nothing).
        for (std::size_t i = 1; i < q.running.size(); ++i) {
            Entry x = std::move(q.running[i]);
            std::size_t j = i;
            for (; j > 0 && x.depth < q.running[j - 1].depth; --j) q.running[j] = std::move(q.running[j - 1]);
            q.running[j] = std::move(x);
        }
        // Elements stay marked while they rebuild: what the rebuild itself dirties is done already.
        for (int s = 0; s <= static_cast<int>(CanvasUpdate::PostLayout); ++s) Run(q.running, static_cast<CanvasUpdate>(s));
        for (const Entry& e : q.running)
            if (Alive(e)) e.element->queued_layout_ = false;
        for (const Entry& e : q.running)
            if (Alive(e)) e.element->LayoutComplete();
        q.running.clear();
        q.rebuilding_layout = false;
    }
    if (!q.graphic.empty()) {
        q.rebuilding_graphics = true;
        q.running.swap(q.graphic);
        Run(q.running, CanvasUpdate::PreRender);
        Run(q.running, CanvasUpdate::LatePreRender);
        for (Entry& e : q.running)
            if (Alive(e)) e.element->queued_graphic_ = false;
        for (const Entry& e : q.running)
            if (Alive(e)) e.element->GraphicUpdateComplete();
        q.running.clear();
        q.rebuilding_graphics = false;
    }
}

void CanvasUpdateRegistry::Reset() {
    Queues& q = Q();
    for (auto* l : {&q.layout, &q.graphic, &q.running})
        for (Entry& e : *l)
            if (Alive(e)) e.element->queued_layout_ = e.element->queued_graphic_ = false;
    q.layout.clear();
    q.graphic.clear();
    q.running.clear();
    q.rebuilding_layout = q.rebuilding_graphics = false;
}

}  // namespace engine
