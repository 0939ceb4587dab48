/*
 * Maintains the tree of scene objects and converts poses between local and world space. Only local
 * values are stored: world ones are worked out on each read by walking up the parents, and the
 * world setters convert back through the parent. A parent's child list owns its child objects, so
 * moving one carries its shared_ptr from one list to another.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/world.h"

namespace engine {
namespace {

// A scale of 0 on an axis yields 0 instead of infinity or NaN.
float SafeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = GetGameObject();
    if (go == nullptr || World::Dying(go) || parent == parent_) return;
    if (parent && (parent->GetGameObject() == nullptr || World::Dying(parent->GetGameObject()))) {
        Console::LogError("Can't move \"" + Name() + "\" under a destroyed object");
        return;
    }
    // IsChildOf is true for the transform itself, so this covers both cases. A cycle would make
    // every walk up the parents endless.
    if (parent && parent->IsChildOf(this)) {
        Console::LogError("Can't move \"" + Name() + "\" under itself or one of its children");
        return;
    }
    Transform* const oldParent = parent_;
    // the world pose to keep (only then: reading it walks every ancestor)
    Vector3 wp, ws;
    Quaternion wr;
    if (worldPositionStays) {
        // Read before the move, since all three depend on the old parent_.
        wp = Position();
        ws = LossyScale();
        wr = Rotation();
    }
    World& w = World::Get();
    // The returned pointer keeps the object alive while it is in neither list.
    std::shared_ptr<GameObject> self = World::Unlink(go);
    parent_ = parent;
    w.SiblingsOf(this).push_back(std::move(self));
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        // World scale 2 under a parent of scale 4 becomes local scale 0.5.
        local_scale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
    }
    w.RefreshActive(go);
    detail::OrderChanged();
    detail::NotifyParentChanged(this, oldParent);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::ChildCount() const { return static_cast<int>(children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)]->GetTransform();
}

int Transform::GetSiblingIndex() const {
    const auto& sib = World::Get().SiblingsOf(this);
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i]->GetTransform() == this) return static_cast<int>(i);
    // Also the answer when the object is not found, which is why SetSiblingIndex checks the slot
    // again.
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& sib = World::Get().SiblingsOf(this);
    int from = GetSiblingIndex();
    if (from >= static_cast<int>(sib.size()) || sib[static_cast<std::size_t>(from)]->GetTransform() != this) return;
    int to = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (to == from) return;
    auto self = std::move(sib[static_cast<std::size_t>(from)]);
    // Erasing first makes `to` the final index: moving A from 0 to 2 in A, B, C gives B, C, A.
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + to, std::move(self));
    detail::OrderChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(World::Get().SiblingsOf(this).size()) - 1); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/A//B" finds the same as "A/B"; an empty path ends in null.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& c : t->children_)
            if (c->Name() == part) {
                next = c->GetTransform();
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

Vector3 Transform::Position() const { return parent_ ? parent_->TransformPoint(local_position_) : local_position_; }

void Transform::SetPosition(Vector3 p) {
    local_position_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    detail::PoseChanged();
}

Quaternion Transform::Rotation() const { return parent_ ? parent_->Rotation() * local_rotation_ : local_rotation_; }

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left.
    local_rotation_ = Quaternion::Normalize(parent_ ? Quaternion::Inverse(parent_->Rotation()) * q : q);
    detail::PoseChanged();
}

Vector3 Transform::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), local_scale_) : local_scale_;
}

// Scales, rotates, then moves, and passes the result up: unrotated, with position 10 and scale 2,
// point 3 becomes 16.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 q = local_position_ + local_rotation_ * Vector3::Scale(local_scale_, local);
    return parent_ ? parent_->TransformPoint(q) : q;
}

// Undoes TransformPoint in reverse, starting from the outermost ancestor.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 q = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 v = Quaternion::Inverse(local_rotation_) * (q - local_position_);
    return {SafeDiv(v.x, local_scale_.x), SafeDiv(v.y, local_scale_.y), SafeDiv(v.z, local_scale_.z)};
}

void Transform::DestroyNow() {
    // Clears the destroying mark, so the transform stays in use after the refusal.
    World::Destroying(this) = false;
    Console::LogError("A transform goes only with its object: destroy \"" + Name() + "\" instead");
}

}  // namespace engine
