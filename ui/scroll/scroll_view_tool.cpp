/*
 * Compares the first child's height with its own a moment after the start and switches the looping
 * scroll view accordingly.
 */
#include "ui/scroll/scroll_view_tool.h"

#include "platform/engine/game_object.h"
#include "platform/engine/loop_scroll_rect.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "script_helpers/game_utility.h"

using namespace engine;

void ScrollViewTool::Start() {
    GameUtility::DelayRun(this, 0.1f, GameUtility::CallBack([this] { Check(); }));
}

void ScrollViewTool::Check() {
    LoopScrollRect* loop = GetComponent<LoopScrollRect>();
    Transform* t = GetTransform();
    RectTransform* first = t->ChildCount() > 0 ? t->GetChild(0)->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    RectTransform* own = GetComponent<RectTransform>();
    // Without a child the content counts as 0 high, so a view of positive height disables the
    // loop.
    const float c = first ? first->SizeDelta().y : 0;
    float h = own ? own->SizeDelta().y : 0;
    // On a 1080 x 1920 screen this adds 1920 / 1.5 = 1280.
    if (h <= 0) h += static_cast<float>(Screen::Height()) / (static_cast<float>(Screen::Width()) / 720.0f);
    compared_ = h;
    if (loop) loop->SetEnabled(h < c);
}
