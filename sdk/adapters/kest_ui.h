// KestUI: the SDK's one persistent canvas "KestUICanvas" and the single-instance components made
// under it; KestSingleUI<T>: the base that makes each such component a lazily created singleton.
//
// A class made through KestUI names its resource with two class attributes:
//   static constexpr KestResPathAttr kResPath{"KestSDK/Prefabs/KestDialogView"};
//   static constexpr KestResTypeAttr kResType{KestResType::Prefab};
// Prefab: the built-in template at that path is instantiated; SceneObject: an empty object of that
// name is made. Either way the component is attached and the object goes under the canvas at local
// position zero and scale one. A template that is missing gives an empty object of that name (and
// an SDK error line): the view's fields stay empty and its operations do nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/engine/component.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

namespace engine {
class Image;
}

namespace KestSpace {

enum class KestResType { Prefab = 0, SceneObject = 1 };

struct KestResPathAttr {
    const char* Path;
};
struct KestResTypeAttr {
    KestResType Type;
};

class KestUI {
public:
    static constexpr const char* ROOT_CANVAS_NAME = "KestUICanvas";

    // The singleton; builds the root canvas on first use, and again when it was destroyed (an
    // engine reset): a persistent "KestUICanvas" at the origin with an overlay canvas of sorting
    // order 20, a scaler that scales with the screen from 1280×720 (landscape in the SDK settings)
    // or 720×1280, matching by expansion, and a raycaster that ignores reversed graphics.
    static KestUI& GetInstance();
    engine::GameObject* GetRootCanvas();

    // T made as its attributes say.
    template <class T>
    T* Init() {
        const std::string path = GetResPath<T>();
        if (GetResType<T>() == KestResType::SceneObject) return InitSceneObject<T>(path, false);
        return InitPrefab<T>(path, false);
    }
    template <class T>
    T* InitSceneObject(const std::string& path, bool dontDestroy) {
        engine::GameObject* go = MakeSceneObject(path, dontDestroy);
        T* t = go->AddComponent<T>();
        Place(go, true);
        return t;
    }
    template <class T>
    T* InitPrefab(const std::string& path, bool dontDestroy) {
        engine::GameObject* go = MakePrefab(path, dontDestroy);
        T* t = go->AddComponent<T>();
        Place(go, false);
        return t;
    }

    // The attribute's value; a class without it: an SDK error line "<class> this Class is not
    // config res path" (or "... res type") and the empty path (kind Prefab).
    template <class T>
    static std::string GetResPath() {
        if constexpr (requires { T::kResPath.Path; }) return T::kResPath.Path;
        else return MissingAttribute(typeid(T), "path");
    }
    template <class T>
    static KestResType GetResType() {
        if constexpr (requires { T::kResType.Type; }) return T::kResType.Type;
        else {
            MissingAttribute(typeid(T), "type");
            return KestResType::Prefab;
        }
    }

    // The in-house account UI's font: when set, every text of a new component gets it.
    static inline std::shared_ptr<engine::Font> uiFont;

private:
    KestUI() = default;
    engine::GameObject* MakeSceneObject(const std::string& path, bool dontDestroy);
    engine::GameObject* MakePrefab(const std::string& path, bool dontDestroy);
    // Under the canvas (keeping the world pose for a scene object), local position zero, scale
    // one, the font applied.
    void Place(engine::GameObject* go, bool worldPositionStays);
    static std::string MissingAttribute(const std::type_info& type, const char* what);

    engine::Ref<engine::GameObject> rootCanvas;
};

template <class T>
class KestSingleUI : public engine::Behaviour {
public:
    // The live T, made through KestUI when there is none (a destroyed one counts as none).
    static T& Instance() {
        if (!m_instance) KestUI::GetInstance().Init<T>();
        return *m_instance.Get();
    }
    static T* Existing() { return m_instance.Get(); }  // the live T or null; makes nothing
    static void Startup() {}
    // Forgets the instance and destroys its object now.
    void DestroySelf() {
        if (m_instance.Raw() == this) m_instance.Reset();
        if (engine::GameObject* go = GetGameObject()) engine::DestroyImmediate(go);
    }
    // Puts the sprite of the built-in resources at `path` on `image`, when both exist.
    static void ChangeImageAtPath(engine::Image* image, const std::string& path);

protected:
    // At creation: a second live T destroys its own object at once; the first becomes the
    // instance, its object persistent, and InitData runs. A subclass overriding Awake calls this
    // first and stops when Registered() is false.
    void Awake() override {
        if (T* live = m_instance.Get(); live && live != static_cast<T*>(this)) {
            registered_ = false;
            if (engine::GameObject* go = GetGameObject()) engine::DestroyImmediate(go);
            return;
        }
        m_instance = engine::Ref<T>(static_cast<T*>(this));
        registered_ = true;
        engine::DontDestroyOnLoad(this);
        InitData();
    }
    virtual void InitData() {}
    bool Registered() const { return registered_; }

    static inline engine::Ref<T> m_instance;

private:
    bool registered_ = false;
};

void ChangeImageAtPathImpl(engine::Image* image, const std::string& path);

template <class T>
void KestSingleUI<T>::ChangeImageAtPath(engine::Image* image, const std::string& path) {
    ChangeImageAtPathImpl(image, path);
}

}  // namespace KestSpace
