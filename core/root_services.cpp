#include "core/root_services.h"

#include <algorithm>
#include <exception>
#include <memory>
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
using Entries = std::vector<Entry>;  // ascending stage, registration order within a stage

struct Registry {
    // Replaced whole by each change, so that a run holds on to the list it started with while a
    // service registers or removes others, and a frame copies nothing.
    std::shared_ptr<const Entries> entries = std::make_shared<const Entries>();
    engine::Ref<engine::Behaviour> root;  // the root that is up, missing once it is destroyed
};

// Filled by static objects of other floors, so made on first use.
Registry& State() {
    static Registry registry;
    return registry;
}

Entries::const_iterator Find(const Entries& entries, const std::string& name) {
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

// Each service's part, in stage order.
template <class Part, class F>
void ForEach(Part RootService::*part, F&& call) {
    const std::shared_ptr<const Entries> entries = State().entries;
    for (const Entry& e : *entries)
        if (e.service.*part) Guarded(e.name, [&] { call(e.service.*part); });
}

}  // namespace

void RootServices::Register(const std::string& name, RootStage stage, RootService service) {
    auto next = std::make_shared<Entries>(*State().entries);
    auto it = Find(*next, name);
    if (it != next->end() && it->stage == stage) {
        next->at(static_cast<size_t>(it - next->begin())).service = std::move(service);
    } else {
        if (it != next->end()) next->erase(it);
        auto at = std::upper_bound(next->begin(), next->end(), stage, [](RootStage s, const Entry& e) {
            return static_cast<int>(s) < static_cast<int>(e.stage);
        });
        it = next->insert(at, Entry{name, stage, std::move(service)});
    }
    const std::function<void()> create = it->service.create;
    State().entries = std::move(next);
    if (State().root && create) Guarded(name, create);
}

bool RootServices::Unregister(const std::string& name) {
    auto next = std::make_shared<Entries>(*State().entries);
    auto it = Find(*next, name);
    if (it == next->end()) return false;
    next->erase(it);
    State().entries = std::move(next);
    return true;
}

bool RootServices::IsRegistered(const std::string& name) {
    const Entries& entries = *State().entries;
    return Find(entries, name) != entries.end();
}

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
