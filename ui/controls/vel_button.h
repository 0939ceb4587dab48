// VelButton: the framework's button. On top of the engine's button it filters clicks (the press
// must not move ClickThreshold pixels or more; one click interval shared by every VelButton; an
// optional alpha test on its sprite; two program-wide switches that block all buttons), shrinks
// while held and grows back after release, plays its click sounds (a configured audio id on every
// click event, the sound path on every accepted click), calls a long-press handler every frame
// once held long enough, can be greyed, and tells the tutorial guide about every accepted click.
//
// Main thread only.
#pragma once

#include <string>

#include "core/delegate.h"
#include "platform/engine/event_system.h"
#include "platform/engine/graphic.h"
#include "platform/engine/ui_controls.h"
#include "ui/controls/i_gray_member.h"

class VelButton : public engine::Button,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler,
                  public engine::IPointerClickHandler,
                  public IGrayMember {
public:
    // Plays a click sound by path; installed at start-up.
    static inline core::Delegate<void(const std::string& path)> OnSoundPlay;
    static inline bool isDisableAllBtn = false;
    static bool IsDisableAllBtn() { return isDisableAllBtn; }
    static void SetIsDisableAllBtn(bool on) { isDisableAllBtn = on; }
    static inline float MinScaleTouchDown = 0.96f;         // pressed scale, fraction of the base scale
    static inline float ChangeScaleTouchDownTime = 0.02f;  // seconds each way

    bool EnableClickSound = true;
    bool IgnoreClickThreshold = false;
    bool IgnoreClickInterval = false;
    std::string ClickSoundPath = "Audio/SimpleButton";
    float ClickThreshold = 40;  // screen pixels, exclusive
    float ClickInterval = 0.3f;  // seconds
    // Real time of the last accepted click of any VelButton.
    static inline float lastClickTime = -1;
    // Set by scripts while a screen opens: blocks every button.
    static inline bool IsOpeningUI = false;
    bool ClickAnimation = true;
    bool mIsTouchDown = false;
    engine::Vector3 mBaseScale;  // zero until captured on the first press
    bool IsClickPierce = false;   // presses on transparent sprite pixels (alpha ≤ 0.1) are refused
    core::Delegate<void()> onLongPress;
    bool LongPress = false;
    // Seconds held so far (scaled frame time, not rounded): the long-press handler runs every
    // frame while this exceeds LongPressTime.
    float _downValue = 0;
    int LongPressTime = 1000;  // milliseconds
    int CustomAudioSid = 0;    // audio table id played on every click event; 0: none
    static inline core::Delegate<void(engine::GameObject* go)> onGuideClick;

    // The graphic that shows the button's state (greyed with it; its sprite is the alpha test's).
    engine::Graphic* targetGraphic() const { return target_graphic_.Get(); }
    void SetTargetGraphic(engine::Graphic* g) { target_graphic_ = engine::Ref<engine::Graphic>(g); }

    void SetAudioSid(int sid) { CustomAudioSid = sid; }
    // The target graphic's grey state (false without a grey-capable target graphic).
    bool IsGray() const override;
    // Greys the target graphic, then the image controls of the button's own object (not its children).
    void SetGray(bool isGray) override;
    void SetGrayWithInteractable(bool isGray);
    void OnDispose() { onLongPress = nullptr; }

    // The engine button's pressed state: the pointer is down on it while it is interactable.
    bool IsPressed() const { return pointer_down_ && Interactable() && IsActiveAndEnabled(); }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    // The sprite test: whether a press at the screen point hits an opaque pixel of the sprite.
    bool IsClickRect(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const;

    void Update() override;

protected:
    void Awake() override;
    void OnDisable() override { pointer_down_ = false; }
    void OnDestroy() override;

private:
    static bool Blocked();
    bool MovedTooFar(const engine::PointerEventData& eventData) const;
    void UpdateLongPress();
    void UpdateScale();

    engine::Ref<engine::Graphic> target_graphic_;
    bool pointer_down_ = false;
};
