// ManagerBase: base of scene-bound managers that are set up in two phases: created (placed in a
// scene or made on demand), initialised once, then running the actions that others queued while
// the manager was not ready, then OnAfterInit.
//
// A derived manager M keeps its one instance in a class-wide slot (engine::Ref<M>) and calls the
// protected helpers with that slot: VerifyUniqueOnInit from its Awake, VerifyUniqueOnDispose from
// its OnDestroy, CreateInstance / CreateInstanceOnSceneObject from its creation helpers, Request
// to run work once it is initialised.
#pragma once

#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/delegate.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace FrameWork {

class ManagerBase : public engine::Behaviour {
 public:
  using Action = core::MulticastDelegate<void()>;

  // Actions waiting for a manager of a type to finish its initialisation, by manager type.
  static inline std::unordered_map<std::type_index, Action> AfterInitDo;

  // Created or configured by code (then the start step initialises it directly).
  bool isSetuped = false;
  // The initialisation has run.
  bool isInit = false;

  // Runs init() once.
  void __init();

 protected:
  // The base only marks the manager initialised; derived managers put their set-up here.
  virtual void init();
  // Start step of a manager that was not set up in advance; it may initialise itself here.
  virtual void OnUnSetupedStart() {}
  // After the queued actions have run.
  virtual void OnAfterInit() {}

  void Start() override;

  template <class M>
  static M* CreateInstance(engine::Ref<M>& uniqueInstance, const std::string& objectName,
                           engine::Transform* parenTransform);
  template <class M>
  static M* CreateInstanceOnSceneObject(engine::Ref<M>& uniqueInstance, engine::GameObject* target);
  template <class M>
  static M* FindOrCreateManager(const std::string& objectName, engine::Transform* parenTransform);
  // Runs `act` now when the slot's manager is initialised; else queues it for type M.
  template <class M>
  static void Request(engine::Ref<M>& uniqueInstance, const core::Delegate<void()>& act);
  template <class M>
  static bool VerifyIsInit(engine::Ref<M>& uniqueInstance);
  // Another live manager in the slot: destroys `instance`; an empty slot: stores it and runs
  // OnInstanceNullDo (if given); the slot already holding it: nothing.
  template <class M>
  static void VerifyUniqueOnInit(engine::Ref<M>& uniqueInstance, M* instance,
                                 const core::Delegate<void()>& OnInstanceNullDo = {});
  // When the slot holds exactly `instance`: drops M's queued actions and empties the slot.
  template <class M>
  static void VerifyUniqueOnDispose(engine::Ref<M>& uniqueInstance, M* instance);

 private:
  engine::Routine WaitForInit();
  // Runs the actions queued for this manager's run-time type, then OnAfterInit.
  void RunAfterInit();
};

// ---- templates ----

template <class M>
M* ManagerBase::CreateInstance(engine::Ref<M>& uniqueInstance, const std::string& objectName,
                               engine::Transform* parenTransform) {
  if (!uniqueInstance) {
    uniqueInstance = engine::Ref<M>(FindOrCreateManager<M>(objectName, parenTransform));
  } else if (parenTransform) {
    uniqueInstance->GetTransform()->SetParent(parenTransform, false);
  }
  return uniqueInstance.Get();
}

template <class M>
M* ManagerBase::CreateInstanceOnSceneObject(engine::Ref<M>& uniqueInstance, engine::GameObject* target) {
  if (!engine::Ref<engine::GameObject>(target)) return nullptr;
  if (!uniqueInstance) uniqueInstance = engine::Ref<M>(target->AddComponent<M>());
  return uniqueInstance.Get();
}

template <class M>
M* ManagerBase::FindOrCreateManager(const std::string& objectName, engine::Transform* parenTransform) {
  engine::GameObject* found = nullptr;
  if (parenTransform) {
    if (engine::Transform* child = parenTransform->Find(objectName)) found = child->GetGameObject();
  }
  if (!found) found = engine::GameObject::Find(objectName);
  if (found) {
    if (parenTransform) found->GetTransform()->SetParent(parenTransform, false);
    if (M* existing = found->GetComponent<M>()) return existing;
    return found->AddComponent<M>();
  }
  engine::GameObject* made = engine::GameObject::Create(objectName);
  if (parenTransform) made->GetTransform()->SetParent(parenTransform, false);
  return made->AddComponent<M>();
}

template <class M>
void ManagerBase::Request(engine::Ref<M>& uniqueInstance, const core::Delegate<void()>& act) {
  if (VerifyIsInit(uniqueInstance)) {
    act();
    return;
  }
  AfterInitDo[std::type_index(typeid(M))] += act;
}

template <class M>
bool ManagerBase::VerifyIsInit(engine::Ref<M>& uniqueInstance) {
  M* m = uniqueInstance.Get();
  return m != nullptr && m->isInit;
}

template <class M>
void ManagerBase::VerifyUniqueOnInit(engine::Ref<M>& uniqueInstance, M* instance,
                                     const core::Delegate<void()>& OnInstanceNullDo) {
  M* held = uniqueInstance.Get();
  if (held && held != instance) {
    engine::Destroy(instance);
  } else if (!held) {
    uniqueInstance = engine::Ref<M>(instance);
    if (OnInstanceNullDo) OnInstanceNullDo();
  }
}

template <class M>
void ManagerBase::VerifyUniqueOnDispose(engine::Ref<M>& uniqueInstance, M* instance) {
  if (uniqueInstance.Raw() != instance) return;
  AfterInitDo.erase(std::type_index(typeid(M)));
  uniqueInstance.Reset();
}

}  // namespace FrameWork
