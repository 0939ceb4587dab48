// Singleton<T>: base of plain (non-scene) singletons created on first use; T derives from
// Singleton<T>, has a parameterless constructor and supplies Dispose.
#pragma once

#include <memory>

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;

  // Creates the instance on first use (then calls its Init) and answers it.
  static T* Instance() {
    if (!m_instance) {
      m_instance = std::make_shared<T>();
      static_cast<Singleton*>(m_instance.get())->Init();
    }
    return m_instance.get();
  }
  // Forgets the instance without calling Dispose.
  static void Release() { m_instance.reset(); }
  // Calls Dispose, then forgets the instance.
  void DestroySelf() {
    std::shared_ptr<T> keep = m_instance;  // keeps this object alive until the call returns
    Dispose();
    m_instance.reset();
  }

  static inline std::shared_ptr<T> m_instance;

 protected:
  virtual void Init() {}
  virtual void Dispose() = 0;
};
