// Small test components: CmTest logs when its object's renderer comes into and leaves the view;
// SkeletonTestCode plays "idle" and destroys its object on a button click; RunTestScene and
// TestBattleCfgLoad carry data only.
#pragma once

#include <string>

#include "core/call_back.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/renderers.h"
#include "platform/engine/skeleton_graphic.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/value_types.h"

class CmTest : public engine::Behaviour, public engine::VisibilityReceiver {
public:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

class SkeletonTestCode : public engine::Behaviour {
public:
    engine::Ref<engine::Button> close;
    engine::Ref<engine::SkeletonGraphic> SA;
    void OnClick();

protected:
    void Start() override;
};

class RunTestScene : public engine::Behaviour {
public:
    QuarnCore::CallBack<std::string> CallLuaGotoTestScene;
    engine::Ref<engine::GameObject> SceneTemplate;
    std::string SceneName;
    engine::Vector3 PlayerPos;
    std::string TestSceneSid = "100000001";
};

class TestBattleCfgLoad : public engine::Behaviour {};
