// The story roles' script bindings: Game.Dialogue.Dialogue3DShow with its enumerations and records,
// RolePoint, RoleTargetCamera, RoleTargetCameraSO and StoryFullScreenBG.
#pragma once

// Describes the classes for the binding layer (once; repeating does nothing).
void RegisterStoryRoleLua();
