// Engine objects: instance ids, names, destruction, and Ref<T>, the reference that reads as missing
// once its object is destroyed.
#pragma once

#include <memory>
#include <string>

namespace engine {

class World;

// Base of everything the engine owns: scene objects, components, assets. Always lives in a
// shared_ptr (made by the engine's factories), so that Ref<T> can watch it.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }  // unique in the process, never 0
    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    bool IsDestroyed() const { return destroyed_; }              // counts as missing
    bool IsDestroyPending() const { return destroy_pending_; }  // Destroy() called, end of frame not yet reached

protected:
    Object();
    Object(const Object& other);  // a copy is a new object: new id, same name, not destroyed

    // Runs the destruction of this object. The base only marks it destroyed.
    virtual void DestroyNow();
    void MarkDestroyed() { destroyed_ = true; }

private:
    friend class World;
    friend void Destroy(Object*);
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);

    int id_;
    std::string name_;
    bool destroyed_ = false;
    bool destroy_pending_ = false;
    bool destroying_ = false;  // its destruction has begun (hooks may be running)
};

// The live object whose instance id is `id`; null when there is none or it is destroyed.
Object* FindObjectFromInstanceID(int id);

// Destroys `obj` at the end of the current frame (of the next one when called between frames).
// A scene object goes with its children and components. Null or already destroyed: nothing happens.
void Destroy(Object* obj);
// Destroys `obj` at the end of the first frame whose scaled game time reaches now + `t` seconds
// (t <= 0: as Destroy(obj)).
void Destroy(Object* obj, float t);
// Destroys `obj` now.
void DestroyImmediate(Object* obj);

// A non-owning reference to an engine object; reads as null once the object is destroyed or freed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : ptr_(obj) {
        if (obj) weak_ = static_cast<const Object*>(obj)->weak_from_this();
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The object, or null when it is missing.
    T* Get() const {
        if (ptr_ == nullptr || weak_.expired() || static_cast<const Object*>(ptr_)->IsDestroyed()) return nullptr;
        return ptr_;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsMissing() const { return Get() == nullptr; }
    // The object as it was referenced, destroyed or not (identity only; do not call it once freed).
    T* Raw() const { return ptr_; }
    void Reset() { ptr_ = nullptr; weak_.reset(); }

    // Identity: the same object, or both missing.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const Object> weak_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
