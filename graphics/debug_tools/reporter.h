// Reporter: the on-device gesture, a drag from the lower-left corner (both coordinates between 0
// and 300 pixels) to the upper-right quarter of the screen. In art builds (Launcher::IsArt) it hides
// or shows the launcher's UI, at most once per 2 seconds; otherwise it opens the in-game debugger
// window once. DebugWindow is that window (a stand-in: it keeps its active-window flag).
#pragma once

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value_types.h"

class DebugWindow : public engine::Behaviour {
public:
    bool IsActiveWindow = false;
    // Switches the window on: the active-window flag and the component.
    void ShowWindow() {
        IsActiveWindow = true;
        SetEnabled(true);
    }
};

using AddDebugCallBack = core::Delegate<void()>;

class Reporter : public engine::Behaviour {
public:
    static inline Reporter* Inst = nullptr;  // the Reporter made last

    Reporter();
    ~Reporter() override;

    bool isShow = false;    // art builds: the UI is shown; else: the debugger window was opened
    float delayTime = 0;    // real time of creation, then of the last toggle
    engine::Vector2 downVec, upVec;  // press start and end, pixels from the lower-left corner
    bool isDown = false;
    engine::Ref<engine::Transform> touchparent, touch;
    engine::Ref<DebugWindow> mDebugger;
    AddDebugCallBack DebugCallBack;

    // Tracks this frame's press; true when the press ran from the lower-left corner to the
    // upper-right quarter (every comparison strict).
    bool isGestureDone();
    // Applies isShow to the launcher's UI root and top UI root.
    void showUi();
    // Opens the debugger window once.
    void doShow();

    static constexpr const char* kTouchLayerPath = "SceneLayer/MainView/continued/@_obj_Touch";
    static constexpr float kToggleGuard = 2;  // seconds of real time between two toggles

protected:
    void Update() override;
};
