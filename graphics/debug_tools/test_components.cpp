/*
 * Logs when an object enters or leaves the view, and loops a skeleton's idle animation until a
 * button destroys its object.
 */
#include "graphics/debug_tools/test_components.h"

#include "platform/engine/console.h"

void CmTest::OnBecameVisible() { engine::Console::Log(Name() + "这个物体出现在屏幕里面了"); }
void CmTest::OnBecameInvisible() { engine::Console::Log(Name() + "这个物体离开屏幕里面了"); }

void SkeletonTestCode::Start() {
    if (SA) SA->animationState.SetAnimation(0, "idle", true);
    // The listener holds a Ref, so a click after the component is gone does nothing.
    if (close) close->AddListener([self = engine::Ref<SkeletonTestCode>(this)] {
        if (self) self->OnClick();
    });
}

void SkeletonTestCode::OnClick() { engine::Destroy(GetGameObject()); }
