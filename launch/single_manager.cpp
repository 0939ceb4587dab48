/*
 * Keeps one model per class name in a flat list that Find searches from the front. A miss in
 * GetInstance makes the model through the type registry and appends it. The map is a static apart
 * from the registry object, so a null registry makes the next Instance start with a new map.
 */
#include "launch/single_manager.h"

#include <exception>

#include "platform/engine/console.h"

SingleManager* SingleManager::Instance() {
    if (!_Instance) {
        mSingleObj = std::make_shared<ModelMap>();
        _Instance = std::make_shared<SingleManager>();
    }
    return _Instance.get();
}

void SingleManager::set_Instance(std::shared_ptr<SingleManager> registry) { _Instance = std::move(registry); }

std::shared_ptr<ModelBase>* SingleManager::Find(const std::string& key) {
    for (auto& [name, model] : *mSingleObj)
        if (name == key) return &model;
    return nullptr;
}

std::shared_ptr<ModelBase> SingleManager::GetInstance(const core::TypeInfo* type) {
    if (!type) return nullptr;
    if (std::shared_ptr<ModelBase>* found = Find(type->Name())) return *found;
    std::shared_ptr<ModelBase> made;
    try {
        core::Value v = FrameWork::Runtime::Instance(type->Name(), false);
        if (v.IsObject()) made = v.AsObject().As<ModelBase>();
    } catch (const std::exception& e) {
        engine::Console::LogError("The model " + type->Name() + " can't be made: " + e.what());
    }
    // A failed creation is not stored, so the next request tries again.
    if (!made) return nullptr;
    mSingleObj->emplace_back(type->Name(), made);
    return made;
}

void SingleManager::RegisterModel(const core::TypeInfo* type) {
    if (!type) return;
    if (Find(type->Name())) {
        engine::Console::LogError(type->Name() + " 注册多次");
        return;
    }
    GetInstance(type);
}

void SingleManager::Clean(const std::string& key) {
    for (auto it = mSingleObj->begin(); it != mSingleObj->end(); ++it) {
        if (it->first != key) continue;
        // The local pointer keeps the model alive past the erase, so Dispose runs when its entry
        // is already gone.
        std::shared_ptr<ModelBase> model = it->second;
        mSingleObj->erase(it);
        if (model) model->Dispose();
        return;
    }
}

void SingleManager::Dispose() {
    // This copy keeps the map alive even if mSingleObj is replaced during the loop.
    const std::shared_ptr<ModelMap> models = mSingleObj;
    for (const auto& [name, model] : *models)
        if (model) model->Dispose();
    _Instance.reset();
}
