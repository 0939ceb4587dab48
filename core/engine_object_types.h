// Type descriptions of the engine's object classes (core/type_of.h includes it), so that every
// user of TypeOf sees the same description of them: a class registered with one of the component
// bases can be made by name and added to a scene object, and a value holding an engine object
// knows its class and its bases (the codecs write such values as references).
//
// A field that reaches an engine object without owning it is an engine::Ref<C>; its description
// is a class-kind type of its own whose Referent() is C (see TypeMaker<engine::Ref<C>> below).
#pragma once

#include <memory>
#include <type_traits>

#include "core/type_of.h"
#include "platform/engine/animation.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

namespace engine {

QN_TYPE(Object, void)
QN_TYPE(GameObject, Object)
QN_TYPE(Component, Object)
QN_TYPE(Transform, Component)
QN_TYPE(Behaviour, Component)
QN_TYPE(CanvasGroup, Behaviour)
QN_TYPE(Animation, Behaviour)
QN_TYPE(ScriptableObject, Object)
QN_TYPE(TextAsset, Object)
QN_TYPE(Texture2D, Object)
QN_TYPE(Sprite, Object)
QN_TYPE(Shader, Object)
QN_TYPE(Material, Object)
QN_TYPE(ShaderVariantCollection, Object)
QN_TYPE(AudioClip, Object)
QN_TYPE(VideoClip, Object)
QN_TYPE(AnimationClip, Object)
QN_TYPE(RuntimeAnimatorController, Object)
QN_TYPE(Font, Object)
QN_TYPE(AssetBundleManifest, Object)

}  // namespace engine

namespace core {
namespace detail {

template <class C>
struct IsSlot<engine::Ref<C>> : std::true_type {};

// The live object a reference reaches, shared with its owner; none when missing or not owned.
template <class C>
std::shared_ptr<C> LockRef(const engine::Ref<C>& ref) {
  C* p = ref.Get();
  if (!p) return nullptr;
  std::shared_ptr<const engine::Object> owner = static_cast<const engine::Object*>(p)->weak_from_this().lock();
  if (!owner) return nullptr;
  return std::shared_ptr<C>(owner, p);
}

}  // namespace detail

// engine::Ref<C>: reads as the object (none once it is destroyed or freed), takes any value
// holding a C.
template <class C>
struct TypeMaker<engine::Ref<C>> {
  static_assert(std::is_base_of_v<engine::Object, C>, "engine::Ref: not an engine object class");
  using Slot = engine::Ref<C>;

  static TypeInfo* Make() {
    const TypeInfo& target = TypeOf<C>();
    TypeInfo* t = TypeInfoAccess::New();
    TypeInfoAccess::Basic<Slot>(*t, TypeKind::Class);
    TypeInfoAccess::SetNames(*t, target.FullName(), target.Namespace(), target.Name());
    TypeInfoAccess::SetReferent(*t, &target);
    SlotOps& o = TypeInfoAccess::Ops(*t);
    detail::FillCommonOps<Slot>(o);
    o.load = [](const TypeInfo&, const void* s) -> Value {
      return Value(detail::MakeObjectRef<C>(detail::LockRef(*static_cast<const Slot*>(s))));
    };
    o.store = [](const TypeInfo& ti, void* s, const Value& v) {
      Slot& x = *static_cast<Slot*>(s);
      if (v.IsNone()) {
        x.Reset();
        return;
      }
      if (!v.IsObject()) detail::ThrowCast(v, ti);
      const ObjectRef& r = v.AsObject();
      void* p = r.type->UpcastTo(r.ptr.get(), *ti.Referent());
      if (!p) detail::ThrowCast(v, ti);
      x = Slot(static_cast<C*>(p));
    };
    o.slot_object = [](const void* s, const TypeInfo*& dyn) -> std::shared_ptr<void> {
      ObjectRef r = detail::MakeObjectRef<C>(detail::LockRef(*static_cast<const Slot*>(s)));
      dyn = r.type;
      return r.ptr;
    };
    o.set_slot_object = [](void* s, std::shared_ptr<void> obj) {
      *static_cast<Slot*>(s) = Slot(static_cast<C*>(obj.get()));
    };
    return t;
  }
};

}  // namespace core
