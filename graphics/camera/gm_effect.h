// GMEffect: the camera director's screen effects. A positional shake of the director's object whose
// offset (current position − position when the shake began) the director adds to the main camera
// every frame, and full-screen colour fades drawn by one image "GMEffectFadeUI" under the director's
// UI effect root.
//
// Invariants: the offset is zero whenever no shake tween is stored; at most one fade tween is stored
// (in or out) and its completion callback is the one pending; a new fade first clears the running
// one, calling the pending fade-in callback, then the pending fade-out one. Without a UI effect
// root the fades do nothing and never call their callbacks. Main thread only; the tween callbacks
// run in the tween library's per-frame update.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine
namespace tween {
class Tweener;
}

namespace FrameWork::Graphic {

class GraphicsManager;

class GMEffect {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kFadeUIName = "GMEffectFadeUI";

    // The process's effect object, or null before the first GetInstance.
    static GMEffect* Instance();
    // Makes the effect object for `manager` on the first call (and again when the manager it was
    // made for is gone); returns it.
    static GMEffect* GetInstance(GraphicsManager* manager);

    // manager position − cached position while a shake runs; zero otherwise.
    // (A shake tween killed from outside, as a reset of the tweens does, counts as over.)
    engine::Vector3 CamShakeOffset() const { return IsShaking() ? _camShakeOffset : engine::Vector3::Zero(); }
    bool IsShaking() const;
    // The director it was made for (null once that is gone).
    GraphicsManager* Manager() const;

    // CameraShake(time, power, power, 0, vibrato).
    void CameraShake(float time, float power, int vibrato);
    // Stops a running shake without completing it; shakes the manager's object from where it stands
    // for `time` seconds (randomness 90, no snapping, fading out, linear), then puts it back.
    void CameraShake(float time, float powerX, float powerY, float powerZ, int vibrato);

    // The image shown fully opaque in `colour` (its alpha not used) going to alpha 0 over `time`,
    // then the callback and the image hidden.
    void FadeIn(engine::Color colour, float time, bool interActive, Callback finishCallback);
    // The image from alpha 0 to 1 over `time`, then the callback; the image stays shown.
    void FadeOut(engine::Color colour, float time, bool interActive, Callback finishCallback);
    // Stops a running fade (its pending callbacks called) and hides the image.
    void ClearFade();

    ~GMEffect();
    engine::Image* FadeImage() const;
    bool IsFading() const { return _tweener_fadeIn != nullptr || _tweener_fadeOut != nullptr; }

private:
    explicit GMEffect(GraphicsManager* manager);
    void _clearFade(bool deep);
    // The image under the UI effect root, made when missing; null without a root.
    engine::Image* PrepareImage();
    void StartFade(engine::Color colour, float time, bool interActive, Callback finishCallback, bool in);

    static std::unique_ptr<GMEffect> _instance;
    engine::Ref<GraphicsManager> _manager;
    engine::Ref<engine::Image> _fadeUIImage;
    std::shared_ptr<tween::Tweener> _tweener_fadeOut, _tweener_fadeIn, _tweener_CameraShake;
    Callback _fadeInAction, _fadeOutAction;
    engine::Vector3 _camShakeOffset;
    engine::Vector3 __cameraShakePosCache;
};

}  // namespace FrameWork::Graphic
