#include "platform/engine/object.h"

#include <atomic>

#include "platform/engine/world.h"

namespace engine {
namespace {
std::atomic<int> g_next_id{1};
}  // namespace

Object::Object() : id_(g_next_id.fetch_add(1)) {}
Object::Object(const Object& other) : std::enable_shared_from_this<Object>(), id_(g_next_id.fetch_add(1)), name_(other.name_) {}
Object::~Object() = default;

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

void DestroyImmediate(Object* obj) {
    if (obj == nullptr || obj->destroyed_ || obj->destroying_) return;
    obj->destroying_ = true;
    obj->DestroyNow();
}

}  // namespace engine
