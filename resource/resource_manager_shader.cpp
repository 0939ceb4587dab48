// The manager's shader table, variant collections and bundle variants.
#include <algorithm>

#include "platform/engine/application.h"
#include "platform/engine/console.h"
#include "resource/resource_manager.h"

namespace ResourceLoad {
namespace {

// With no configuration set yet, a default-constructed ResourceLoadConfig supplies the path, so
// callers get a path in either case and need no null test.
std::string ShaderBundle() {
    ResourceLoadConfig* cfg = ResourceManager::Config();
    return cfg ? cfg->SHADER_AB_RELATIVE_PATH : ResourceLoadConfig().SHADER_AB_RELATIVE_PATH;
}

// True in every mode but eAssetbundle, and in the editor whatever the mode. Lookups then ask the
// engine by name and leave mShaderMap unread.
bool FromEngine(const ResourceManager& m) {
    return m.LoadMode() != ResourceLoadMode::eAssetbundle || engine::Application::IsEditor();
}

// The shared_ptr comes from the object's own control block, so it shares ownership. Wrapping the
// raw pointer in a new shared_ptr would create a second owner and delete the shader twice.
std::shared_ptr<engine::Shader> EngineShader(const std::string& name) {
    engine::Shader* s = engine::Shader::Find(name);
    return s ? std::static_pointer_cast<engine::Shader>(s->shared_from_this()) : nullptr;
}

}  // namespace

// In bundle mode this reads the table that CoInitShader fills, so a lookup made before that
// routine has stored its shaders logs an error and gives null.
std::shared_ptr<engine::Shader> ResourceManager::GetShader(const std::string& shaderName) {
    if (FromEngine(*this)) {
        auto s = EngineShader(shaderName);
        if (!s) engine::Console::LogError("不存在 " + shaderName);
        return s;
    }
    auto it = mShaderMap.find(shaderName);
    if (it == mShaderMap.end() || !it->second) {
        engine::Console::LogError(ShaderBundle() + " 中不存在 " + shaderName + " ");
        return nullptr;
    }
    return it->second;
}

// Unlike GetShader, a miss is not logged, so this suits a probe for a shader that may be absent.
bool ResourceManager::IsContainsShader(const std::string& shaderName) {
    if (FromEngine(*this)) return EngineShader(shaderName) != nullptr;
    return mShaderMap.count(shaderName) != 0;
}

void ResourceManager::WarmUpShaderVariantCollection(const std::string& name) {
    if (LoadMode() != ResourceLoadMode::eAssetbundle) return;
    auto it = mShaderVariantCollectionMap.find(name);
    if (it == mShaderVariantCollectionMap.end() || it->second.mIsWarmUp) return;
    // The flag is set before the call, so each entry is warmed at most once; later calls for the
    // name return at the test above.
    it->second.mIsWarmUp = true;
    if (it->second.mCollection) it->second.mCollection->WarmUp();
}

// Loads the shaders and then the variant collections from one bundle, in sequence. The bundle name
// is a local value, so it lives in the coroutine frame and stays valid across both waits.
engine::Routine ResourceManager::CoInitShader() {
    ResourceManager& m = Instance();
    const std::string bundle = ShaderBundle();
    std::shared_ptr<AsyncRequest> shaders = m.LoadShaderAllCoRequest(bundle);
    co_await shaders;
    // ResRef and Assets are read only after the wait, when the request has finished.
    m.mShaderResRef = shaders->ResRef;
    if (shaders->Assets) {
        for (const auto& a : *shaders->Assets) {
            auto s = std::dynamic_pointer_cast<engine::Shader>(a);
            if (!s) continue;
            // The first shader of a name wins. emplace would keep it anyway; the test is there so
            // that the repeat gets logged.
            if (m.mShaderMap.count(s->Name())) {
                engine::Console::LogError(bundle + "中有同多个同名" + s->Name());
                continue;
            }
            m.mShaderMap.emplace(s->Name(), s);
        }
    }
    std::shared_ptr<AsyncRequest> collections = m.LoadShaderVariantCollectionAllCoRequest(bundle);
    co_await collections;
    m.mShaderVariantCollectionResRef = collections->ResRef;
    if (collections->Assets) {
        for (const auto& a : *collections->Assets) {
            auto c = std::dynamic_pointer_cast<engine::ShaderVariantCollection>(a);
            if (!c) continue;
            // A repeated name keeps the first collection.
            m.mShaderVariantCollectionMap.emplace(c->Name(), ShaderVariantCollectionInfo{c->Name(), false, c});
        }
    }
}

// The order of activation is the order of preference in RemapVariantName, and repeats are kept.
void ResourceManager::ActivateVariantName(const std::string& variantName) { mActiveVariantNameList.push_back(variantName); }

// Erases the first occurrence only, so a name activated twice stays active until it is removed
// twice. An unknown name is ignored.
void ResourceManager::RemoveVariantName(const std::string& variantName) {
    auto it = std::find(mActiveVariantNameList.begin(), mActiveVariantNameList.end(), variantName);
    if (it != mActiveVariantNameList.end()) mActiveVariantNameList.erase(it);
}

// The earliest activated variant that the bundle offers wins: with "a" and "b" active and a bundle
// that has only "b", the name mapped to "b" is returned. Dependencies, bundles without an entry
// and bundles with no active variant keep their name.
std::string ResourceManager::RemapVariantName(const std::string& abName, bool isDep) {
    if (mActiveVariantNameList.empty() || isDep) return abName;
    const auto& map = HAssetBundle::VariantMap();
    auto entry = map.find(abName);
    if (entry == map.end()) return abName;
    for (const auto& v : mActiveVariantNameList) {
        auto hit = entry->second.find(v);
        if (hit != entry->second.end()) return hit->second;
    }
    return abName;
}

}  // namespace ResourceLoad
