/*
 * Clones an object tree in a fixed order: read the original's world pose, copy the subtree
 * detached and inactive, link the root under its parent, pose it, and only then refresh its active
 * state. CloneTree does the copying recursively, and the Instantiate overloads differ only in the
 * parent and pose they hand to Place.
 */
#include "platform/engine/instantiate.h"

#include "platform/engine/console.h"
#include "platform/engine/world.h"

namespace engine {

// Builds the copy of `src` and its subtree, detached and inactive in the hierarchy, with its
// behaviours registered in tree order.
std::shared_ptr<GameObject> World::CloneTree(const GameObject* src) {
    auto go = std::make_shared<GameObject>(GameObject::Key{}, src->Name());
    auto t = std::make_shared<Transform>();
    t->owner_ = go.get();
    go->transform_ = t.get();
    go->components_.push_back(t);
    go->active_self_ = src->active_self_;
    // Stays false while the tree is being built, whatever active_self_ says; Place brings it up to
    // date through RefreshActive.
    go->active_in_hierarchy_ = false;
    go->layer_ = src->layer_;
    go->tag_ = src->tag_;
    t->local_position_ = src->transform_->local_position_;
    t->local_rotation_ = src->transform_->local_rotation_;
    t->local_scale_ = src->transform_->local_scale_;
    for (const auto& c : src->components_) {
        // The transform was already made above, so copying it here would give the clone two.
        if (c.get() == src->transform_ || Dying(c.get())) continue;
        std::shared_ptr<Component> copy = c->clone_ ? c->clone_(*c) : nullptr;
        if (!copy) {
            Console::LogWarning("A component of \"" + src->Name() + "\" can't be copied and was left out of the clone");
            continue;
        }
        copy->owner_ = go.get();
        // Carried over so that the clone can be cloned in turn; without it the next copy would
        // leave this component out.
        copy->clone_ = c->clone_;
        if (auto* b = dynamic_cast<Behaviour*>(copy.get())) Register(b);
        go->components_.push_back(std::move(copy));
    }
    for (const auto& child : src->transform_->children_) {
        if (Dying(child.get())) continue;
        std::shared_ptr<GameObject> cc = CloneTree(child.get());
        cc->transform_->parent_ = t.get();
        t->children_.push_back(std::move(cc));
    }
    return go;
}

namespace {

GameObject* Place(const GameObject* original, Transform* parent, bool keepWorld, const Vector3* pos,
                  const Quaternion* rot) {
    if (!original || World::Dying(original)) {
        Console::LogError("Can't clone a missing object");
        return nullptr;
    }
    // A parent being destroyed counts as none, so the clone lands at the top of the scene.
    if (parent && World::Dying(parent)) parent = nullptr;
    World& w = World::Get();
    Transform* srcT = original->GetTransform();
    Vector3 wp = srcT->Position(), ws = srcT->LossyScale();
    Quaternion wr = srcT->Rotation();
    std::shared_ptr<GameObject> clone = w.CloneTree(original);
    GameObject* raw = clone.get();
    raw->SetName(original->Name() + "(Clone)");
    Transform* t = raw->GetTransform();
    World::ParentOf(t) = parent;
    // The sibling list owns the clone from here on, which is why the code goes on with raw.
    w.SiblingsOf(t).push_back(std::move(clone));
    if (pos) {
        // Only pos is tested, so a caller passes both pointers or neither.
        t->SetPosition(*pos);
        t->SetRotation(*rot);
    } else if (keepWorld) {
        t->SetPosition(wp);
        t->SetRotation(wr);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // Divides out the parent's scale: a world scale of 6 under a parent scaled by 2 becomes 3
        // locally. An axis the parent scales to 0 gets 0 rather than a division by zero.
        t->SetLocalScale({ps.x ? ws.x / ps.x : 0, ps.y ? ws.y / ps.y : 0, ps.z ? ws.z / ps.z : 0});
    }
    w.RefreshActive(raw);
    return raw;
}

}  // namespace

GameObject* Instantiate(const GameObject* original) {
    return Place(original, nullptr, true, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return Place(original, parent, worldPositionStays, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    return Place(original, parent, false, &position, &rotation);
}

}  // namespace engine
