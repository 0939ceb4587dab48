/*
 * Creates scene objects, finds them by name or path, and takes whole subtrees apart on
 * destruction. The World's root list owns the root objects and each object owns its components
 * through components_, while owner_ and transform_ are raw pointers between them. Adding a
 * component ends in Attach, which links it before the World may run its hooks. A change of the
 * active flag is announced through detail::OrderChanged, because draw order counts active objects.
 */
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/scene_epoch.h"

#include "platform/engine/console.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) CollectSubtree(t->GetChild(i)->GetGameObject(), out);
}

// Preorder walk that stops at the first object for which visit returns true. An inactive object
// ends its whole branch, since nothing below it can be active in the hierarchy. Results travel
// through ctx, because a plain function pointer can't capture.
GameObject* Visit(GameObject* go, bool includeInactive, bool (*visit)(GameObject*, void*), void* ctx) {
    if (!includeInactive && !go->ActiveInHierarchy()) return nullptr;
    if (visit(go, ctx)) return go;
    Transform* t = go->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i)
        if (GameObject* hit = Visit(t->GetChild(i)->GetGameObject(), includeInactive, visit, ctx)) return hit;
    return nullptr;
}

}  // namespace

GameObject::GameObject(Key, std::string name) { Object::SetName(std::move(name)); }
GameObject::~GameObject() {
    // Components held elsewhere outlive their object: they must not point at it once it is freed.
    for (const auto& c : components_) c->owner_ = nullptr;
}

GameObject* GameObject::Create(std::string name) {
    auto go = std::make_shared<GameObject>(Key{}, std::move(name));
    auto t = std::make_shared<Transform>();
    t->owner_ = go.get();
    // transform_ is a raw alias of components_[0] and is valid while that entry stays. The
    // transform is pushed directly because AddComponent refuses transforms.
    go->transform_ = t.get();
    go->components_.push_back(std::move(t));
    GameObject* raw = go.get();
    World::Get().roots.push_back(std::move(go));
    return raw;
}

GameObject* GameObject::Find(std::string_view name) {
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    std::size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        return detail::VisitHierarchy(
            false, [](GameObject* go, void* ctx) { return go->Name() == *static_cast<std::string_view*>(ctx); },
            &name);
    }
    // For "/A/B/C" the leading slash is already gone: first is "A" and rest is "B/C". An inactive
    // match doesn't end the search, as another root named "A" may hold an active one.
    std::string_view first = name.substr(0, slash), rest = name.substr(slash + 1);
    for (const auto& root : World::Get().roots) {
        if (root->Name() != first) continue;
        Transform* t = root->GetTransform()->Find(rest);
        if (t && t->GetGameObject()->ActiveInHierarchy()) return t->GetGameObject();
    }
    return nullptr;
}

void GameObject::SetActive(bool on) {
    if (World::Dying(this) || active_self_ == on) return;
    active_self_ = on;
    World::Get().RefreshActive(this);
    detail::OrderChanged();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Console::LogError("A layer must be between 0 and 31, not " + std::to_string(layer));
        return;
    }
    layer_ = layer;
    detail::ObjectLayerChanged(*this);
}

// Asks the current root on every call, so an object moved under another root takes on that root's
// flag.
bool GameObject::KeptAcrossLoads() const { return transform_->Root()->GetGameObject()->kept_; }

Component* GameObject::AddComponent(std::shared_ptr<Component> component, Component::CloneFn clone) {
    if (!component) {
        Console::LogError("Can't add a missing component to \"" + Name() + "\"");
        return nullptr;
    }
    if (dynamic_cast<Transform*>(component.get())) {
        Console::LogError("Can't add a transform to \"" + Name() + "\": every object has exactly one");
        return nullptr;
    }
    if (World::Dying(component.get())) {
        Console::LogError("Can't add a destroyed component to \"" + Name() + "\"");
        return nullptr;
    }
    if (component->owner_) {
        Console::LogError("Can't add to \"" + Name() + "\" a component that already sits on \"" +
                          component->owner_->Name() + "\"");
        return nullptr;
    }
    Component* raw = component.get();
    return Attach(std::move(component), std::move(clone)) ? raw : nullptr;
}

Component* GameObject::AddComponent(const std::function<std::shared_ptr<Component>()>& make) {
    if (!make) {
        Console::LogError("Can't add a component to \"" + Name() + "\" without a way to make it");
        return nullptr;
    }
    // make runs now and again for each clone. The clone function ignores its source component, so
    // values set on the source later don't reach the copy.
    return AddComponent(make(), [make](const Component&) { return make(); });
}

bool GameObject::Attach(std::shared_ptr<Component> c, Component::CloneFn clone) {
    if (World::Dying(this)) {
        Console::LogError("Can't add a component to the destroyed object \"" + Name() + "\"");
        return false;
    }
    c->owner_ = this;
    c->clone_ = std::move(clone);
    // b is taken before c is moved away. The component is owned and listed before the World syncs
    // it, so hooks run from there can already find it through its object.
    auto* b = dynamic_cast<Behaviour*>(c.get());
    components_.push_back(std::move(c));
    if (b) {
        World& w = World::Get();
        w.Register(b);
        w.SyncBehaviour(b);
    }
    return true;
}

void GameObject::DestroyNow() {
    World& w = World::Get();
    std::vector<GameObject*> tree;
    CollectSubtree(this, tree);
    // The whole subtree is marked before the first hook runs, so a hook on one object finds the
    // others marked too.
    for (GameObject* go : tree) World::Destroying(go) = true;
    // A copied list, because a hook that adds a component could reallocate the components_ being
    // walked.
    std::vector<Behaviour*> bs;
    for (GameObject* go : tree)
        for (const auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) bs.push_back(b);
    // Every OnDisable first, then every OnDestroy, each object before its children.
    for (Behaviour* b : bs)
        if (!b->IsDestroyed()) World::DisableNow(b);
    for (Behaviour* b : bs) {
        if (b->IsDestroyed()) continue;
        World::Destroying(b) = true;
        World::DestroyHook(b);
    }
    // Hooks may have added objects or components: take the subtree as it is now.
    tree.clear();
    CollectSubtree(this, tree);
    for (GameObject* go : tree) {
        for (const auto& c : go->components_) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                w.StopRoutinesOf(b);
                w.Unregister(b);
            }
            World::SetDestroyed(c.get());
        }
        World::SetDestroyed(go);
    }
    // Unlinking comes last, as the walk above needs the subtree whole; Bury takes what Unlink
    // hands back.
    w.Bury(World::Unlink(this));
}

void DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->GetGameObject();
    if (!go || World::Dying(go)) return;
    go->GetTransform()->Root()->GetGameObject()->kept_ = true;
}

namespace detail {

GameObject* VisitHierarchy(bool includeInactive, bool (*visit)(GameObject*, void*), void* ctx) {
    auto& roots = World::Get().roots;
    // Walks by index and rereads the size, since a visitor that creates an object appends to roots
    // and may reallocate it.
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (GameObject* hit = Visit(roots[i].get(), includeInactive, visit, ctx)) return hit;
    return nullptr;
}

GameObject* VisitSubtree(const GameObject* root, bool includeInactive, bool (*visit)(GameObject*, void*), void* ctx) {
    return Visit(const_cast<GameObject*>(root), includeInactive, visit, ctx);
}

GameObject* ParentObject(const GameObject* go) {
    Transform* p = go->GetTransform()->Parent();
    return p ? p->GetGameObject() : nullptr;
}

}  // namespace detail
}  // namespace engine
