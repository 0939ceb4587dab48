#include "core/root_services.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace FrameWork {
namespace {

struct Entry {
    std::string name;
    RootStage stage;
    RootService service;
};

struct Registry {
    std::vector<Entry> entries;  // ascending stage, registration order within a stage
    engine::Ref<engine::Behaviour> root;  // the root that is up, missing once it is destroyed
};

// Filled by static objects of other floors, so made on first use.
Registry& State() {
    static Registry registry;
    return registry;
}

std::vector<Entry>::iterator Find(const std::string& name) {
    auto& entries = State().entries;
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

template <class F>
void Guarded(const std::string& name, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        QuarnCore::Log::Error(std::string(e.what()));
    } catch (...) {
        QuarnCore::Log::Error("unknown exception in the root service " + name);
    }
}

// Each service's part, in stage order; a service may register or remove others meanwhile.
template <class Part, class F>
void ForEach(Part RootService::*part, F&& call) {
    const std::vector<Entry> entries = State().entries;
    for (const Entry& e : entries)
        if (e.service.*part) Guarded(e.name, [&] { call(e.service.*part); });
}

}  // namespace

void RootServices::Register(const std::string& name, RootStage stage, RootService service) {
    auto& entries = State().entries;
    auto it = Find(name);
    if (it != entries.end() && it->stage == stage) {
        it->service = std::move(service);
    } else {
        if (it != entries.end()) entries.erase(it);
        auto at = std::upper_bound(entries.begin(), entries.end(), stage, [](RootStage s, const Entry& e) {
            return static_cast<int>(s) < static_cast<int>(e.stage);
        });
        it = entries.insert(at, Entry{name, stage, std::move(service)});
    }
    if (State().root && it->service.create) {
        const std::function<void()> create = it->service.create;
        Guarded(name, create);
    }
}

bool RootServices::Unregister(const std::string& name) {
    auto it = Find(name);
    if (it == State().entries.end()) return false;
    State().entries.erase(it);
    return true;
}

bool RootServices::IsRegistered(const std::string& name) { return Find(name) != State().entries.end(); }

void RootServices::RunCreate(engine::Behaviour* root) {
    State().root = engine::Ref<engine::Behaviour>(root);
    ForEach(&RootService::create, [](const auto& create) { create(); });
}

void RootServices::RunFrame(float realTime) {
    ForEach(&RootService::frame, [&](const auto& frame) { frame(realTime); });
}

void RootServices::RunUsedAssetBundle(bool onoff) {
    ForEach(&RootService::usedAssetBundle, [&](const auto& set) { set(onoff); });
}

void RootServices::RootGone() { State().root.Reset(); }

}  // namespace FrameWork
