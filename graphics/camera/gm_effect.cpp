/*
 * Drives the shake and the fades through tweens whose callbacks write back into one shared effect
 * object. A shake moves the director's own transform and records how far it has strayed from a
 * cached position. Both kinds of fade go through StartFade, which clears the previous fade,
 * prepares the image and stores the new tween with its callback. Callbacks are taken out of their
 * members before they run, because they may call back into this object.
 */
#include "graphics/camera/gm_effect.h"

#include "graphics/camera/graphics_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"
#include "platform/tween/tweener.h"

namespace FrameWork::Graphic {

using engine::Color;
using engine::Vector3;

std::unique_ptr<GMEffect> GMEffect::_instance;

GMEffect::GMEffect(GraphicsManager* manager) : _manager(manager) {}

GMEffect::~GMEffect() {
    // The tween callbacks capture this object's raw pointer, so no tween may outlive it. Fade
    // callbacks still pending are dropped here, not called.
    for (auto* t : {&_tweener_fadeOut, &_tweener_fadeIn, &_tweener_CameraShake})
        if (*t) (*t)->Kill(false);
}

bool GMEffect::IsShaking() const { return _tweener_CameraShake && _tweener_CameraShake->IsActive(); }

GraphicsManager* GMEffect::Manager() const { return _manager.Get(); }

GMEffect* GMEffect::Instance() { return _instance.get(); }

GMEffect* GMEffect::GetInstance(GraphicsManager* manager) {
    // While the first director lives, a call with another one returns the existing object
    // unchanged. An object made with a null manager is replaced by the first call that passes a
    // real one.
    if (!_instance || (manager && _instance->_manager.Get() != manager && !_instance->_manager))
        _instance.reset(new GMEffect(manager));
    return _instance.get();
}

void GMEffect::CameraShake(float time, float power, int vibrato) { CameraShake(time, power, power, 0, vibrato); }

void GMEffect::CameraShake(float time, float powerX, float powerY, float powerZ, int vibrato) {
    if (_tweener_CameraShake) {
        _tweener_CameraShake->Kill(false);
        _tweener_CameraShake.reset();
    }
    GraphicsManager* m = _manager.Get();
    // Cleared before the early returns, so a shake that cannot start leaves no old offset behind.
    _camShakeOffset = Vector3::Zero();
    if (!m) return;
    engine::Ref<engine::Transform> t(m->GetTransform());
    __cameraShakePosCache = t->Position();
    auto shake = tween::DOShakePosition(t.Get(), time, {powerX, powerY, powerZ}, vibrato, 90, true);
    if (!shake) return;
    shake->SetEase(tween::Ease::Linear);
    tween::Tweener* self = shake.get();
    // The transform is held through a Ref because it can be destroyed while the tween is still
    // running.
    shake->OnUpdate([this, t] {
        if (engine::Transform* tr = t.Get()) _camShakeOffset = tr->Position() - __cameraShakePosCache;
    });
    shake->OnComplete([this, t, self] {
        if (engine::Transform* tr = t.Get()) tr->SetPosition(__cameraShakePosCache);
        // Only the tween that finished is released; if another shake has been stored since, it
        // stays.
        if (_tweener_CameraShake.get() == self) _tweener_CameraShake.reset();
        _camShakeOffset = Vector3::Zero();
    });
    _tweener_CameraShake = std::move(shake);
}

engine::Image* GMEffect::FadeImage() const { return _fadeUIImage.Get(); }

engine::Image* GMEffect::PrepareImage() {
    GraphicsManager* m = _manager.Get();
    engine::RectTransform* root = m ? m->UIEffRoot() : nullptr;
    if (!root) return nullptr;
    if (engine::Image* img = _fadeUIImage.Get()) return img;
    engine::GameObject* go = engine::GameObject::Create(kFadeUIName);
    go->SetLayer(root->GetGameObject()->Layer());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetParent(root->GetGameObject()->GetTransform(), false);
    // Anchors at opposite corners with no size delta stretch the image over the whole root,
    // whatever the root's size.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({0, 0});
    _fadeUIImage = engine::Ref<engine::Image>(go->AddComponent<engine::Image>());
    return _fadeUIImage.Get();
}

void GMEffect::StartFade(Color colour, float time, bool interActive, Callback finishCallback, bool in) {
    GraphicsManager* m = _manager.Get();
    if (!m || !m->UIEffRoot()) return;
    // Runs before the new callback is stored, since it calls and empties the pending ones. Passing
    // false leaves the image active for the fade about to start.
    _clearFade(false);
    engine::Image* img = PrepareImage();
    if (!img) return;
    img->GetGameObject()->SetActive(true);
    img->SetRaycastTarget(interActive);
    img->SetColor({colour.r, colour.g, colour.b, in ? 1.0f : 0.0f});
    engine::Ref<engine::Image> ref(img);
    auto fade = tween::ToColor(
        [ref] { return ref ? ref->GetColor() : Color(); },
        [ref](Color c) {
            if (engine::Image* i = ref.Get()) i->SetColor(c);
        },
        Color{colour.r, colour.g, colour.b, in ? 0.0f : 1.0f}, time);
    tween::Tweener* self = fade.get();
    if (in) {
        _fadeInAction = std::move(finishCallback);
        fade->OnComplete([this, ref, self] {
            // Emptying the member first means that a callback which calls ClearFade finds nothing
            // pending and is not run a second time.
            Callback cb = std::move(_fadeInAction);
            _fadeInAction = nullptr;
            if (cb) cb();
            if (engine::Image* i = ref.Get()) i->GetGameObject()->SetActive(false);
            if (_tweener_fadeIn.get() == self) _tweener_fadeIn.reset();
        });
        _tweener_fadeIn = std::move(fade);
    } else {
        _fadeOutAction = std::move(finishCallback);
        fade->OnComplete([this, self] {
            Callback cb = std::move(_fadeOutAction);
            _fadeOutAction = nullptr;
            if (cb) cb();
            // The callback may already have started the next fade, which released this tween and
            // may have stored another. The comparison keeps that newer one.
            if (_tweener_fadeOut.get() == self) _tweener_fadeOut.reset();
        });
        _tweener_fadeOut = std::move(fade);
    }
}

void GMEffect::FadeIn(Color colour, float time, bool interActive, Callback finishCallback) {
    StartFade(colour, time, interActive, std::move(finishCallback), true);
}

void GMEffect::FadeOut(Color colour, float time, bool interActive, Callback finishCallback) {
    StartFade(colour, time, interActive, std::move(finishCallback), false);
}

void GMEffect::ClearFade() { _clearFade(true); }

void GMEffect::_clearFade(bool deep) {
    GraphicsManager* m = _manager.Get();
    engine::Image* img = _fadeUIImage.Get();
    // Without a director, root or image this returns before touching the tweens, so pending
    // callbacks stay uncalled.
    if (!m || !m->UIEffRoot() || !img) return;
    if (_tweener_fadeIn || _tweener_fadeOut) {
        if (_tweener_fadeIn) _tweener_fadeIn->Kill(false);
        if (_tweener_fadeOut) _tweener_fadeOut->Kill(false);
        _tweener_fadeIn.reset();
        _tweener_fadeOut.reset();
        // Tweens and both callbacks are detached before either call, so a callback that starts a
        // new fade cannot have its tween or callback wiped by the rest of this block.
        Callback in = std::move(_fadeInAction), out = std::move(_fadeOutAction);
        _fadeInAction = nullptr;
        _fadeOutAction = nullptr;
        if (in) in();
        if (out) out();
    }
    if (deep) img->GetGameObject()->SetActive(false);
}

}  // namespace FrameWork::Graphic
