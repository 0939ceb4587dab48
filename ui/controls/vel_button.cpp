/*
 * Turns pointer events into filtered clicks, a press animation and long presses. The down and up
 * handlers record state, which Update reads to scale the object and count the hold. A click event
 * passes its own chain of checks and, once accepted, reaches the engine click, the sound hook and
 * the guide hook in that order. The last click time and the blocking switches are static, so one
 * button's click holds back the others.
 */
#include "ui/controls/vel_button.h"

#include <exception>

#include "core/log.h"
#include "media/audio_manager.h"
#include "media/game_audio_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/rect_transform_utility.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "ui/controls/gray_manager.h"
#include "ui/controls/vel_image.h"

namespace {

// The sprite the button's image shows: its target graphic's, else the image on its object.
std::shared_ptr<engine::Sprite> SpriteOf(engine::Graphic* g, bool& hasImage) {
    hasImage = true;
    if (auto* image = dynamic_cast<engine::Image*>(g)) return image->sprite();
    hasImage = false;
    return nullptr;
}

}  // namespace

void VelButton::Awake() {
    if (!target_graphic_) {
        if (engine::GameObject* go = GetGameObject()) {
            if (auto* g = go->GetComponent<engine::Graphic>()) target_graphic_ = engine::Ref<engine::Graphic>(g);
        }
    }
}

bool VelButton::Blocked() { return IsOpeningUI || engine::Input::TouchCount() > 1 || isDisableAllBtn; }

// The limit itself is refused: with 40, a move from (100, 100) to (124, 132) is 24 across and 32
// up, exactly 40, and counts as too far.
bool VelButton::MovedTooFar(const engine::PointerEventData& eventData) const {
    return !IgnoreClickThreshold && engine::Vector2::Distance(eventData.pressPosition, eventData.position) >= ClickThreshold;
}

void VelButton::OnPointerClick(engine::PointerEventData& eventData) {
    if (Blocked()) return;
    if (CustomAudioSid != 0) {
        if (auto audio = GameAudioManager::Inst()) audio->PlaySoundWithConfigID(CustomAudioSid);
    }
    if (MovedTooFar(eventData)) return;
    const float now = engine::Time::RealtimeSinceStartup();
    // lastClickTime starts at -1, so a click at time 0 passes the default 0.3 s. After one at
    // 10.0, a click at 10.2 is refused and one at 10.4 passes.
    if (!IgnoreClickInterval && now - lastClickTime < ClickInterval) return;
    if (!IsClickRect(eventData.position, eventData.enterEventCamera())) return;
    engine::Ref<VelButton> self(this);
    if (eventData.button == engine::PointerEventData::InputButton::Left) Press();  // the engine button's click
    // Writes a static from a local, so it is valid even if Press destroyed the button; object
    // members wait for the check below.
    lastClickTime = now;
    if (!self) return;  // a click listener destroyed it
    if (EnableClickSound && !ClickSoundPath.empty() && !OnSoundPlay.IsNone()) OnSoundPlay(ClickSoundPath);
    if (!onGuideClick.IsNone() && self) onGuideClick(GetGameObject());
}

bool VelButton::IsClickRect(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const {
    if (!IsClickPierce || eventCamera == nullptr) return true;
    engine::Graphic* graphic = target_graphic_.Get();
    if (!graphic && GetGameObject()) graphic = GetGameObject()->GetComponent<engine::Graphic>();
    bool hasImage = false;
    std::shared_ptr<engine::Sprite> sprite = SpriteOf(graphic, hasImage);
    if (!hasImage || !sprite || !sprite->texture) return false;
    const engine::Texture2D& texture = *sprite->texture;
    // The pixels are fetched just to learn whether the texture is readable; if that throws, the
    // click is refused before any sampling.
    try {
        (void)texture.GetPixels32();
    } catch (const std::exception& e) {
        QuarnCore::Log::Error(e.what());
        return false;
    }
    engine::RectTransform* rt = graphic->rectTransform();
    if (!rt) return false;
    engine::Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, screenPoint, eventCamera, local);
    const engine::Rect r = rt->GetRect();
    if (r.width == 0 || r.height == 0 || texture.width <= 0 || texture.height <= 0) return false;
    const engine::Vector2 pivot = rt->Pivot();
    // local is measured from the pivot, so adding the pivot gives 0..1 from the lower left corner.
    // With width 200, pivot 0.5 and local.x 50, nx is 0.75; a sprite at x 100, 80 wide, in a 512
    // texture then gives u = (100 + 60) / 512 = 0.3125.
    const float nx = pivot.x + local.x / r.width, ny = pivot.y + local.y / r.height;
    const engine::Rect s = sprite->rect;
    const float u = (s.x + nx * s.width) / static_cast<float>(texture.width);
    const float v = (s.y + ny * s.height) / static_cast<float>(texture.height);
    return texture.GetPixelBilinear(u, v).a > 0.1f;
}

void VelButton::OnPointerDown(engine::PointerEventData& eventData) {
    if (_downValue > 0) _downValue = 0;
    if (eventData.button == engine::PointerEventData::InputButton::Left) pointer_down_ = true;  // the engine button's
    if (mIsTouchDown || !ClickAnimation || Blocked()) return;
    if (MovedTooFar(eventData)) return;
    // Captured once, before this control first shrinks the object; a capture on later presses
    // could take a half-shrunk scale for the base.
    if (mBaseScale == engine::Vector3{}) mBaseScale = GetTransform()->LocalScale();
    mIsTouchDown = true;
}

void VelButton::OnPointerUp(engine::PointerEventData& eventData) {
    if (_downValue > 0) _downValue = 0;
    if (eventData.button == engine::PointerEventData::InputButton::Left) pointer_down_ = false;
    if (mIsTouchDown && ClickAnimation) mIsTouchDown = false;
}

void VelButton::Update() {
    UpdateLongPress();
    UpdateScale();
}

// Time adds up only while IsPressed holds, and pointer down and up zero it. With 1000 ms and
// frames of 0.25 s, four frames reach 1000, which is not above the limit, and the fifth calls the
// handler.
void VelButton::UpdateLongPress() {
    if (!LongPress || onLongPress.IsNone() || !IsPressed()) return;
    _downValue += engine::Time::DeltaTime();
    // Seconds against milliseconds, both in floating point: nothing is lost to rounding per frame.
    if (_downValue * 1000.0f > static_cast<float>(LongPressTime)) {
        const auto handler = onLongPress;  // the handler may replace itself
        handler();
    }
}

void VelButton::UpdateScale() {
    if (!ClickAnimation) return;
    const float dt = engine::Time::DeltaTime();
    if (dt > 0.5f) return;
    engine::Transform* t = GetTransform();
    if (!t || mBaseScale == engine::Vector3{}) return;
    const float bx = mBaseScale.x, by = mBaseScale.y, bz = mBaseScale.z;
    const engine::Vector3 cur = t->LocalScale();
    const float pressedX = bx * MinScaleTouchDown;
    // The step covers the whole shrink in ChangeScaleTouchDownTime. With base 1, 0.96 and 0.02 s,
    // a frame of 0.016 s gives 0.04 / 0.02 * 0.016 = 0.032: the scale goes from 1 to 0.968, then
    // 0.936 is past the target and snaps to 0.96.
    const float sx = (bx - MinScaleTouchDown * bx) / ChangeScaleTouchDownTime * dt;
    const float sy = (by - MinScaleTouchDown * by) / ChangeScaleTouchDownTime * dt;
    // Stops a step that would carry an axis through zero and mirror the object; such a frame
    // leaves the scale alone.
    auto sameSign = [](float a, float b) { return (a >= 0) == (b >= 0); };
    if (mIsTouchDown) {
        if (cur.x > pressedX && sameSign(cur.x - sx, cur.x) && sameSign(cur.y - sy, cur.y)) {
            t->SetLocalScale({cur.x - sx, cur.y - sy, 1});
            if (cur.x - sx < pressedX) t->SetLocalScale({MinScaleTouchDown * bx, MinScaleTouchDown * by, MinScaleTouchDown * bz});
        }
    } else {
        if (cur.x < bx && sameSign(cur.x + sx, cur.x) && sameSign(cur.y + sy, cur.y)) {
            t->SetLocalScale({cur.x + sx, cur.y + sy, 1});
            if (cur.x + sx > bx) t->SetLocalScale({bx, by, bz});
        }
    }
}

bool VelButton::IsGray() const {
    const auto* member = dynamic_cast<const IGrayMember*>(target_graphic_.Get());
    return member != nullptr && member->IsGray();
}

void VelButton::SetGray(bool isGray) {
    // A target graphic that cannot be greyed is left as it is; the object's image controls still are.
    if (auto* member = dynamic_cast<IGrayMember*>(target_graphic_.Get()); member && member != this) member->SetGray(isGray);
    if (engine::Transform* t = GetTransform()) GrayManager::SetGaryWithAllChildren(t, isGray);
}

void VelButton::SetGrayWithInteractable(bool isGray) {
    SetInteractable(!isGray);
    SetGray(isGray);
}

void VelButton::OnDestroy() {
    engine::Button::OnDestroy();
    target_graphic_.Reset();
}
