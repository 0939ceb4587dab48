// The script bindings of the story layer's components: RoleAnimatorController and AnimationEvents.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterStoryLua();
