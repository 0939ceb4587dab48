#include "sdk/adapters/kest_loom.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <vector>

#include "platform/engine/game_object.h"

namespace KestSpace {
namespace {

// Any thread appends under `lock`; the main thread swaps the whole queue out and runs it unlocked.
struct Queue {
    std::mutex lock;
    std::vector<std::function<void()>> actions;
};

Queue& Q() {
    static Queue q;
    return q;
}

engine::Ref<KestLoom>& Current() {
    static engine::Ref<KestLoom> r;
    return r;
}

}  // namespace

void KestLoom::Initialize() {
    if (Current().Get()) return;
    engine::GameObject* go = engine::GameObject::Create("(kestsdk_loom)");
    engine::DontDestroyOnLoad(go);
    Current() = engine::Ref<KestLoom>(go->AddComponent<KestLoom>());
}

bool KestLoom::Initialized() { return Current().Get() != nullptr; }

void KestLoom::QueueOnMainThread(std::function<void()> action) {
    if (!action) return;
    std::lock_guard<std::mutex> g(Q().lock);
    Q().actions.push_back(std::move(action));
}

std::size_t KestLoom::Pending() {
    std::lock_guard<std::mutex> g(Q().lock);
    return Q().actions.size();
}

void KestLoom::Update() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> g(Q().lock);
        if (Q().actions.empty()) return;
        now.swap(Q().actions);
    }
    for (auto& a : now) a();
}

void KestLoom::OnDestroy() {
    if (Current().Raw() != this) return;
    Current().Reset();
    std::lock_guard<std::mutex> g(Q().lock);
    Q().actions.clear();
}

std::map<int, std::string> KestLangCode::GetLangCodeMap() {
    return {{101, zh_CN}, {102, zh_TW}, {103, zh_MO}, {104, zh_HK}, {105, zh_SG}, {106, en}, {107, fr}, {108, ja},
            {109, ko},    {110, ru},    {111, vi},    {112, de},    {113, pt},    {114, th}, {115, es}, {116, id}};
}

bool KestLangCode::IsValid(const core::NullableString& code, bool strict) {
    if (!code) return false;
    for (const auto& [n, c] : GetLangCodeMap()) {
        if (strict ? *code == c
                   : code->size() == c.size() && std::equal(c.begin(), c.end(), code->begin(), [](char a, char b) {
                         return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                     }))
            return true;
    }
    return false;
}

}  // namespace KestSpace
