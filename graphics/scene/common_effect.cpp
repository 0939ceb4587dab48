#include "graphics/scene/common_effect.h"

#include "resource/resource_manager.h"

CommonEffect* CommonEffect::Instance() {
    if (!instance_) instance_ = std::make_unique<CommonEffect>();
    return instance_.get();
}

void CommonEffect::Init() {
    ++initCount;
    materials.clear();
    data.reset();
    if (dataRef_) dataRef_->Release();
    dataRef_.reset();
    const int generation = ++generation_;
    ResourceLoad::ResourceManager::Instance().LoadScriptableObject(
        kDataPath, ResourceLoad::Loaded<engine::ScriptableObject>([this, generation](
                                                                      std::shared_ptr<engine::ScriptableObject> asset,
                                                                      std::shared_ptr<ResourceLoad::ResRef> ref) {
            // `this` is alive while the generation matches: every Init and Dispose moves it on.
            if (instance_.get() != this || generation != generation_) {
                if (ref) ref->Release();
                return;
            }
            data = std::move(asset);
            dataRef_ = std::move(ref);
        }));
}

void CommonEffect::Dispose() {
    ++generation_;
    materials.clear();
    data.reset();
    if (dataRef_) dataRef_->Release();
    dataRef_.reset();
    if (instance_.get() == this) instance_.reset();  // `this` is gone from here on
}
