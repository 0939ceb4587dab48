// SingleManager: the registry of the models, keyed by a model class's simple name. A model is made
// through the type registry on its first request and lives until the registry's Dispose (or its
// Clean); after Dispose the next request makes a new registry with an empty map.
//
// Main thread only; nothing is locked.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/runtime.h"
#include "core/type_info.h"
#include "core/type_of.h"
#include "launch/model_base.h"

class SingleManager {
public:
    using ModelMap = std::vector<std::pair<std::string, std::shared_ptr<ModelBase>>>;  // in insertion order

    // The registry; when there is none, a new empty map and then a new registry are made.
    static SingleManager* Instance();
    // Replaces the registry object; the map stays.
    static void set_Instance(std::shared_ptr<SingleManager> registry);

    // The model of class T (made through the type registry by T's name when absent); none when the
    // stored entry is not a T.
    template <class T>
    std::shared_ptr<T> GetInstance() {
        return std::dynamic_pointer_cast<T>(GetInstance(&core::TypeOf<T>()));
    }
    // The same for a class given at run time; none when it can't be made.
    std::shared_ptr<ModelBase> GetInstance(const core::TypeInfo* type);
    // Logs "<name> 注册多次" as an engine error when T's name is a key already; otherwise as GetInstance<T>.
    template <class T>
    void RegisterModel() {
        RegisterModel(&core::TypeOf<T>());
    }
    void RegisterModel(const core::TypeInfo* type);
    // Disposes and removes the model under `key`; nothing when absent.
    void Clean(const std::string& key);
    // Disposes every model in the map's order, forgets the registry object (the map is replaced by
    // a new empty one on the next read of Instance).
    void Dispose();

    // The stored models (for tests and the release).
    static const ModelMap& Models() { return *mSingleObj; }

private:
    static std::shared_ptr<ModelBase>* Find(const std::string& key);

    static inline std::shared_ptr<SingleManager> _Instance;
    static inline std::shared_ptr<ModelMap> mSingleObj = std::make_shared<ModelMap>();
};
