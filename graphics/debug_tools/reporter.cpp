/*
 * Watches for a one-finger stroke from the corner at the screen origin to the opposite quarter and
 * reacts by build. In an art build each stroke hides or shows the UI through showUi; otherwise
 * doShow opens the debug window and the callback runs. Update has to poll the gesture every frame,
 * because the start and end points are gathered across frames.
 */
#include "graphics/debug_tools/reporter.h"

#include "launch/launcher.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "script_helpers/transform_extends.h"

Reporter::Reporter() {
    Inst = this;
    // Counting from construction makes the toggle guard cover the first moments of the component's
    // life too.
    delayTime = engine::Time::RealtimeSinceStartup();
}

Reporter::~Reporter() {
    // The newest instance owns Inst, so destroying an older one must leave it alone.
    if (Inst == this) Inst = nullptr;
}

namespace {
bool IsArtBuild() { return Launcher::Inst && Launcher::Inst->IsArt; }
}  // namespace

void Reporter::Update() {
    // Outside art builds the gesture is no longer read once the window has been shown.
    if (!IsArtBuild() && isShow) return;
    if (!isGestureDone()) return;
    if (IsArtBuild()) {
        const float now = engine::Time::RealtimeSinceStartup();
        if (now - delayTime > kToggleGuard) {
            isShow = !isShow;
            showUi();
            delayTime = now;
            // Clearing both points stops the finished stroke from counting again in a later frame.
            downVec = upVec = engine::Vector2();
        }
        return;
    }
    doShow();
    if (DebugCallBack) DebugCallBack();
}

bool Reporter::isGestureDone() {
    // Only touch input exists here: the mouse form of other platforms reads the same touches.
    if (engine::Input::TouchCount() != 1) {
        // No finger, or a second one, cancels the stroke. Zeroed points fail the strict
        // comparisons below.
        downVec = upVec = engine::Vector2();
    } else {
        const engine::Touch t = engine::Input::GetTouch(0);
        if (t.phase == engine::TouchPhase::Began) {
            if (!isDown) {
                downVec = t.position;
                // Drops the previous end point so that it cannot pair with the new start.
                upVec = engine::Vector2();
            }
            isDown = true;
        } else if (t.phase == engine::TouchPhase::Ended) {
            isDown = false;
            upVec = t.position;
        }
    }
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    const float halfW = static_cast<float>(engine::Screen::Width() / 2), halfH = static_cast<float>(engine::Screen::Height() / 2);
    // On a 1080 by 1920 screen, a stroke from (100, 200) to (900, 1500) passes, as 900 lies
    // between 540 and 1080 and 1500 between 960 and 1920. An end at (500, 1500) fails on x.
    return downVec.x > 0 && downVec.x < 300 && downVec.y > 0 && downVec.y < 300 && upVec.x > halfW && upVec.x < w &&
           upVec.y > halfH && upVec.y < h;
}

void Reporter::showUi() {
    Launcher* launcher = Launcher::Inst;
    if (!launcher) return;
    engine::Transform* root = launcher->UIRoot ? launcher->UIRoot->GetTransform() : nullptr;
    engine::GameObject* top = launcher->TopUIRoot ? launcher->TopUIRoot->GetGameObject() : nullptr;
    if (isShow) {
        // The touch layer returns to its old parent before the root's children are switched on.
        // Before any hide there is nothing to move.
        if (touch && touchparent) {
            touch->SetParent(touchparent.Get(), true);
            touch->SetAsFirstSibling();
        }
        if (root)
            for (int i = 0; i < root->ChildCount(); ++i) root->GetChild(i)->GetGameObject()->SetActive(true);
        if (top) top->SetActive(true);
        return;
    }
    if (root) {
        // The touch layer is lifted directly under the root, since it would otherwise vanish with
        // the ancestor switched off below. Its old parent is kept for the way back.
        engine::Transform* found = root->Find(kTouchLayerPath);
        if (found) {
            touch = engine::Ref<engine::Transform>(found);
            touchparent = engine::Ref<engine::Transform>(found->Parent());
            found->SetParent(root, true);
        }
        for (int i = 0; i < root->ChildCount(); ++i) {
            engine::Transform* child = root->GetChild(i);
            if (child != found) child->GetGameObject()->SetActive(false);
        }
    }
    if (top) top->SetActive(false);
}

void Reporter::doShow() {
    if (isShow) return;
    isShow = true;
    Reporter* inst = Inst ? Inst : this;
    // An existing window component on the registered instance is reused, so no second one is
    // added.
    DebugWindow* window = TransformExtends::GetOrAddComponent<DebugWindow>(inst->GetTransform());
    mDebugger = engine::Ref<DebugWindow>(window);
    if (window) window->ShowWindow();
}
