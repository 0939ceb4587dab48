// SceneSingleton<T>: base of self-creating scene-bound singletons (T derives from
// SceneSingleton<T>). Instance finds a T in the loaded scenes or creates one on a new object
// under the persistent "Boot" object; once an instance is destroyed, Instance gives none for the
// rest of the run.
#pragma once

#include <string>

#include "core/type_of.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

template <class T>
class SceneSingleton : public engine::Behaviour {
 public:
  static T* Instance();
  // Does nothing: reading Instance to call it creates the singleton.
  void Startup() {}
  // Dispose, forget the instance, destroy the own object now.
  void DestroySelf();
  // Waits for CoDispose, then on its next step forgets the instance and destroys the own object.
  engine::Routine CoDestroySelf();

  static inline engine::Ref<T> mInstance;
  static inline bool mApplicationIsQuitting = false;

 protected:
  virtual void Init() {}
  virtual void Dispose() {}
  // Waits one frame, then ends.
  virtual engine::Routine CoDispose();

  // Registers this instance when none is, then (in every case) keeps the object across scene
  // loads and calls Init.
  void Awake() override;
  void OnDestroy() override { mApplicationIsQuitting = true; }
};

template <class T>
T* SceneSingleton<T>::Instance() {
  if (mApplicationIsQuitting) return nullptr;
  if (!mInstance) mInstance = engine::Ref<T>(engine::FindObjectOfType<T>());
  if (!mInstance) {
    engine::GameObject* go = engine::GameObject::Create(core::TypeOf<T>().Name());
    T* made = go->AddComponent<T>();
    mInstance = engine::Ref<T>(made);
    engine::GameObject* boot = engine::GameObject::Find("Boot");
    if (!boot) boot = engine::GameObject::Create("Boot");
    engine::DontDestroyOnLoad(boot);
    go->GetTransform()->SetParent(boot->GetTransform());
  }
  return mInstance.Get();
}

template <class T>
void SceneSingleton<T>::Awake() {
  if (!mInstance) mInstance = engine::Ref<T>(static_cast<T*>(this));
  engine::DontDestroyOnLoad(GetGameObject());
  Init();
}

template <class T>
void SceneSingleton<T>::DestroySelf() {
  Dispose();
  mInstance.Reset();
  engine::DestroyImmediate(GetGameObject());
}

template <class T>
engine::Routine SceneSingleton<T>::CoDispose() {
  co_await engine::NextFrame{};
}

template <class T>
engine::Routine SceneSingleton<T>::CoDestroySelf() {
  co_await CoDispose();
  mInstance.Reset();
  engine::DestroyImmediate(GetGameObject());
}
