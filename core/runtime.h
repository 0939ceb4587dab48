// Type registries: ordered lists of loaded code modules searched first when a type is looked up by
// full name, with object creation by type or name on top. FrameWork::Runtime serves the
// framework's serializer, the model registry, the import of configuration tables and scripts
// added by name; QuarnCore::QNRuntime the reader of binary configuration tables. The two behave
// alike and keep separate lists. Both are class-wide.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/failures.h"
#include "core/type_info.h"
#include "core/value.h"

namespace core {

// The behaviour both registries share; Tag keeps their lists apart.
template <class Tag>
class TypeRegistry {
 public:
  // Appends a module (twice lists it twice).
  static void Add(CodeModule& module);
  // Appends every module, in order (the list is not replaced).
  static void SetAssemblyList(const std::vector<CodeModule*>& modules);
  // Removes the first occurrence.
  static void Remove(CodeModule& module);
  // The modules in search order.
  static std::vector<CodeModule*> AssemblyList();

  // With no module registered: the default look-up by full name (case-sensitive), silently.
  // Otherwise the first module that holds the full name (ignoring case when asked), then the
  // default look-up; when neither has it, logs name + " is null" as an error and answers none.
  static const TypeInfo* GetType(std::string_view name, bool ignoreCase = false);

  // A new object of `t` made by the constructor that matches `args`. ArgumentNullException for
  // no type; InvalidOperationException when no constructor matches.
  static Value Instance(const TypeInfo* t, std::span<const Value> args = {});
  static Value Instance(std::string_view name, bool ignoreCase, std::span<const Value> args = {});
  // The type named by M's simple name (or by `name`), made with its parameterless constructor;
  // none when the name is not found; InvalidCastException when the object is not an M.
  template <class M>
  static std::shared_ptr<M> Instance(bool ignoreCase) {
    return Instance<M>(TypeOf<M>().Name(), ignoreCase);
  }
  template <class M>
  static std::shared_ptr<M> Instance(std::string_view name, bool ignoreCase) {
    const TypeInfo* t = GetType(name, ignoreCase);
    if (!t) return nullptr;
    Value made = Instance(t);
    std::shared_ptr<M> typed = made.IsObject() ? made.AsObject().As<M>() : nullptr;
    if (!typed)
      throw InvalidCastException("Unable to cast an object of type " + t->FullName() + " to type " +
                                 TypeOf<M>().FullName() + ".");
    return typed;
  }

 private:
  struct State {
    std::mutex mLoader;
    std::shared_ptr<const std::vector<CodeModule*>> list = std::make_shared<std::vector<CodeModule*>>();
  };
  static State& Get() {
    static State s;
    return s;
  }
  static std::shared_ptr<const std::vector<CodeModule*>> Snapshot() {
    State& s = Get();
    std::lock_guard<std::mutex> lock(s.mLoader);
    return s.list;
  }
};

namespace detail {
const TypeInfo* RegistryLookUp(const std::vector<CodeModule*>& modules, std::string_view name, bool ignoreCase);
Value RegistryInstance(const TypeInfo* t, std::span<const Value> args);
}  // namespace detail

template <class Tag>
void TypeRegistry<Tag>::Add(CodeModule& module) {
  State& s = Get();
  std::lock_guard<std::mutex> lock(s.mLoader);
  auto next = std::make_shared<std::vector<CodeModule*>>(*s.list);
  next->push_back(&module);
  s.list = std::move(next);
}

template <class Tag>
void TypeRegistry<Tag>::SetAssemblyList(const std::vector<CodeModule*>& modules) {
  State& s = Get();
  std::lock_guard<std::mutex> lock(s.mLoader);
  auto next = std::make_shared<std::vector<CodeModule*>>(*s.list);
  for (CodeModule* m : modules)
    if (m) next->push_back(m);
  s.list = std::move(next);
}

template <class Tag>
void TypeRegistry<Tag>::Remove(CodeModule& module) {
  State& s = Get();
  std::lock_guard<std::mutex> lock(s.mLoader);
  auto next = std::make_shared<std::vector<CodeModule*>>(*s.list);
  for (auto it = next->begin(); it != next->end(); ++it) {
    if (*it == &module) {
      next->erase(it);
      break;
    }
  }
  s.list = std::move(next);
}

template <class Tag>
std::vector<CodeModule*> TypeRegistry<Tag>::AssemblyList() {
  return *Snapshot();
}

template <class Tag>
const TypeInfo* TypeRegistry<Tag>::GetType(std::string_view name, bool ignoreCase) {
  return detail::RegistryLookUp(*Snapshot(), name, ignoreCase);
}

template <class Tag>
Value TypeRegistry<Tag>::Instance(const TypeInfo* t, std::span<const Value> args) {
  return detail::RegistryInstance(t, args);
}

template <class Tag>
Value TypeRegistry<Tag>::Instance(std::string_view name, bool ignoreCase, std::span<const Value> args) {
  return detail::RegistryInstance(GetType(name, ignoreCase), args);
}

}  // namespace core

namespace FrameWork {
class Runtime : public core::TypeRegistry<Runtime> {};
}  // namespace FrameWork

namespace QuarnCore {
class QNRuntime : public core::TypeRegistry<QNRuntime> {};
}  // namespace QuarnCore
