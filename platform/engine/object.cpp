/*
 * Gives each object a unique id, keeps a locked table from id to live object and carries out
 * destruction. Destroy only marks an object and puts it in the World's deferred list, or its
 * delayed list when given a time, while DestroyImmediate runs DestroyNow at once. The lists hold
 * weak pointers, so waiting there does not keep an object alive.
 */
#include "platform/engine/object.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/engine/world.h"

namespace engine {
namespace {
std::atomic<int> g_next_id{1};

// Every object alive, by instance id.
struct LiveObjects {
    std::mutex mutex;
    std::unordered_map<int, Object*> byId;
};
LiveObjects& Live() {
    static LiveObjects* live = new LiveObjects();  // outlives objects freed during shutdown
    return *live;
}
void Track(int id, Object* obj) {
    LiveObjects& l = Live();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.byId[id] = obj;
}
}  // namespace

Object::Object() : id_(g_next_id.fetch_add(1)) { Track(id_, this); }
Object::Object(const Object& other) : std::enable_shared_from_this<Object>(), id_(g_next_id.fetch_add(1)), name_(other.name_) {
    Track(id_, this);
}
Object::~Object() {
    LiveObjects& l = Live();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.byId.erase(id_);
}

Object* FindObjectFromInstanceID(int id) {
    LiveObjects& l = Live();
    std::lock_guard<std::mutex> lock(l.mutex);
    auto it = l.byId.find(id);
    // An object can be destroyed while shared pointers still hold its memory, so being in the
    // table is not enough.
    if (it == l.byId.end() || it->second->IsDestroyed()) return nullptr;
    return it->second;
}

void Object::DestroyNow() { destroyed_ = true; }

void Destroy(Object* obj) {
    if (obj == nullptr || obj->destroyed_ || obj->destroying_ || obj->destroy_pending_) return;
    std::weak_ptr<Object> w = obj->weak_from_this();
    if (w.expired()) {  // not owned by a shared_ptr: nothing can watch it until the end of the frame
        DestroyImmediate(obj);
        return;
    }
    obj->destroy_pending_ = true;
    World::Get().deferred.push_back(std::move(w));
}

void Destroy(Object* obj, float t) {
    // Zero, negative and NaN delays all take the undelayed route.
    if (!(t > 0)) {
        Destroy(obj);
        return;
    }
    if (obj == nullptr || obj->destroyed_ || obj->destroying_) return;
    World& w = World::Get();
    w.delayed.push_back({obj->weak_from_this(), w.game_time + t});
}

void DestroyImmediate(Object* obj) {
    if (obj == nullptr || obj->destroyed_ || obj->destroying_) return;
    // Set before DestroyNow, so a nested call for the same object returns at once.
    obj->destroying_ = true;
    obj->DestroyNow();
}

}  // namespace engine
