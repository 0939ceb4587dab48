/*
 * Changes layers over a transform's subtree, saves and restores them, destroys objects, builds
 * hierarchy paths and sets single coordinates. Apart from the filtered SetLayer, which forwards
 * straight to QNUtils, the operations check their node through Live before they change anything.
 * Saving and restoring are recursive walks that share a memory keyed by instance id.
 */
#include "script_helpers/transform_extends.h"

#include "core/failures.h"
#include "core/math/qn_utils_engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Many callers drop the result and use only the throw. Both the transform and its object must be
// live.
GameObject* Live(Transform* tran) {
    GameObject* go = tran && !tran->IsDestroyed() ? tran->GetGameObject() : nullptr;
    if (!go || go->IsDestroyed()) throw core::NullReferenceException("Object reference not set to an instance of an object");
    return go;
}

class MapMemory final : public TransformExtends::LayerMemory {
public:
    // The map is borrowed, not owned, and may be null only while neither Find nor Add is called;
    // the callers below pass a null memory instead in that case.
    explicit MapMemory(TransformExtends::LayerDic* map) : map_(map) {}
    std::optional<int> Find(int key) const override {
        auto it = map_->find(key);
        return it == map_->end() ? std::nullopt : std::optional<int>(it->second);
    }
    void Add(int key, int layer) override { map_->emplace(key, layer); }

private:
    TransformExtends::LayerDic* map_;
};

void SaveAndSet(Transform* node, int layer, TransformExtends::LayerMemory* dic) {
    GameObject* go = node->GetGameObject();
    // Must run before SetLayer, or the new layer would be saved. An existing entry is kept: a node
    // on layer 0 set to 5 and then to 8 with the same memory still has 0 saved.
    if (dic && !dic->Find(node->GetInstanceID())) dic->Add(node->GetInstanceID(), go->Layer());
    go->SetLayer(layer);
    for (int i = 0; i < node->ChildCount(); ++i) SaveAndSet(node->GetChild(i), layer, dic);
}

// A node without an entry is left alone, but its children are still visited. Entries are not
// removed, so the same memory can restore again.
void Restore(Transform* node, const TransformExtends::LayerMemory* dic) {
    if (dic)
        if (std::optional<int> layer = dic->Find(node->GetInstanceID())) node->GetGameObject()->SetLayer(*layer);
    for (int i = 0; i < node->ChildCount(); ++i) Restore(node->GetChild(i), dic);
}

}  // namespace

void TransformExtends::SetLayer(engine::Transform* tran, int layer, const Filter& filter, const Action& doSomething) {
    QuarnCore::QNUtils::SetLayer(tran, layer, filter, doSomething);
}

void TransformExtends::SetLayer(Transform* tran, std::string_view layerName) {
    Live(tran);
    SetLayer(tran, engine::LayerMask::NameToLayer(layerName));
}

void TransformExtends::SetLayer(Transform* tran, int layer, int ignoreLayer) {
    Live(tran);
    // A node on ignoreLayer keeps its layer, yet its children are still tested one by one.
    SetLayer(tran, layer, Filter([ignoreLayer](Transform* t) { return t->GetGameObject()->Layer() != ignoreLayer; }));
}

void TransformExtends::SetLayerAndSaveDic(Transform* tran, int layer, LayerMemory* layerDic) {
    Live(tran);
    SaveAndSet(tran, layer, layerDic);
}

void TransformExtends::SetLayerAndSaveDic(Transform* tran, int layer, LayerDic* layerDic) {
    MapMemory memory(layerDic);
    // The argument is a MapMemory pointer even when null, so this picks the LayerMemory overload
    // and does not call itself.
    SetLayerAndSaveDic(tran, layer, layerDic ? &memory : nullptr);
}

void TransformExtends::SetLayerByDic(Transform* tran, const LayerMemory* layerDic) {
    Live(tran);
    Restore(tran, layerDic);
}

void TransformExtends::SetLayerByDic(Transform* tran, const LayerDic* layerDic) {
    // The cast only satisfies the wrapper's constructor: Restore takes the memory as const and
    // calls nothing but Find.
    MapMemory memory(const_cast<LayerDic*>(layerDic));
    SetLayerByDic(tran, layerDic ? &memory : nullptr);
}

void TransformExtends::Dispose(Transform* tran) { engine::Destroy(Live(tran)); }

void TransformExtends::DisposeChildren(Transform* tran) {
    Live(tran);
    const int n = tran->ChildCount();
    if (n == 0) return;
    std::vector<engine::Ref<GameObject>> children;
    children.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) children.emplace_back(tran->GetChild(i)->GetGameObject());
    // The list is complete before the first Destroy, so no change to the children can shift an
    // index and skip one.
    for (const auto& child : children) engine::Destroy(child.Get());
}

std::string TransformExtends::GetHierarchyPath(Transform* tran) {
    Live(tran);
    std::string path;
    for (Transform* node = tran; node; node = node->Parent()) {
        const std::string& name = node->GetGameObject()->Name();
        // Tests the text built so far, not the first pass. Names are put in front on the way up:
        // "Text", "Panel/Text", "Canvas/Panel/Text". A root with an empty name still adds its
        // separator, giving "/Panel/Text".
        if (path.empty()) path = name;
        else path = name + "/" + path;
    }
    return path;
}

void TransformExtends::SetPos(Transform* tran, std::optional<float> x, std::optional<float> y,
                              std::optional<float> z, bool isWorld) {
    Live(tran);
    // Read and write must use the same space, since coordinates not given are written back as
    // read: only y = 2 on (1, 5, 3) gives (1, 2, 3).
    engine::Vector3 p = isWorld ? tran->Position() : tran->LocalPosition();
    if (x) p.x = *x;
    if (y) p.y = *y;
    if (z) p.z = *z;
    if (isWorld) tran->SetPosition(p);
    else tran->SetLocalPosition(p);
}

void TransformExtends::SetRot(Transform* tran, std::optional<float> x, std::optional<float> y,
                              std::optional<float> z, bool isWorld) {
    Live(tran);
    // Works as SetPos does: an angle not given is written back as the engine reported it in the
    // chosen space.
    engine::Vector3 r = isWorld ? tran->EulerAngles() : tran->LocalEulerAngles();
    if (x) r.x = *x;
    if (y) r.y = *y;
    if (z) r.z = *z;
    if (isWorld) tran->SetEulerAngles(r);
    else tran->SetLocalEulerAngles(r);
}
