// Transforms: the place of a scene object in the hierarchy and its pose (position, rotation, scale),
// local to its parent and in the world.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/scene_epoch.h"
#include "platform/engine/value_types.h"

namespace engine {

class Transform final : public Component {
public:
    // ---- hierarchy ----
    Transform* Parent() const { return parent_; }
    // Moves this object under `parent` (null: to the top of the scene), as the last child. With
    // worldPositionStays the world position, rotation and scale are kept; otherwise the local ones.
    // Refused with a console error when `parent` is this transform or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    int ChildCount() const;
    Transform* GetChild(int index) const;  // null when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // A descendant by relative path of child names ("A", "A/B/C"), inactive ones included;
    // at each step the first child with that name. Null when missing.
    Transform* Find(std::string_view path) const;

    // ---- local pose ----
    Vector3 LocalPosition() const { return local_position_; }
    void SetLocalPosition(Vector3 p) {
        local_position_ = p;
        detail::PoseChanged();
    }
    Quaternion LocalRotation() const { return local_rotation_; }
    void SetLocalRotation(Quaternion q) {
        local_rotation_ = Quaternion::Normalize(q);
        detail::PoseChanged();
    }
    Vector3 LocalEulerAngles() const { return local_rotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotation(Quaternion::Euler(deg)); }
    Vector3 LocalScale() const { return local_scale_; }
    void SetLocalScale(Vector3 s) {
        local_scale_ = s;
        detail::PoseChanged();
    }

    // ---- world pose ----
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    Vector3 LossyScale() const;  // product of the local scales up to the root

    Vector3 TransformPoint(Vector3 local) const;        // this transform's space to world
    Vector3 InverseTransformPoint(Vector3 world) const;  // world to this transform's space
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(Rotation()) * world; }

    Transform() = default;

protected:
    void DestroyNow() override;  // a transform goes only with its object

private:
    friend class GameObject;
    friend class World;

    Transform* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;  // in sibling order; they own the child objects
    Vector3 local_position_;
    Quaternion local_rotation_;
    Vector3 local_scale_ = Vector3::One();
};

}  // namespace engine
