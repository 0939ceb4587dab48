// CommonEffect: the common-effect singleton, made on first use. Init clears the shared material
// tables and loads the common-effect data asset asynchronously (holding its handle); Dispose clears
// the effects, releases the data asset and drops the singleton, so the next Instance is new.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "resource/h_res.h"

class CommonEffect {
public:
    static constexpr const char* kDataPath = "Effect/CommonEffectData";

    static CommonEffect* Instance();
    void Init();
    void Dispose();

    // Shared materials by effect name (cleared by Init and Dispose).
    std::map<std::string, std::shared_ptr<engine::Material>> materials;
    std::shared_ptr<engine::ScriptableObject> data;  // the data asset once it has arrived
    int initCount = 0;

private:
    std::shared_ptr<ResourceLoad::ResRef> dataRef_;
    static inline int generation_ = 0;  // a data load answered after a later Init or Dispose is dropped
    static inline std::unique_ptr<CommonEffect> instance_;
};
