// WorldSetting: the world root's services for the scripts. It turns the environment's scene camera
// into a WorldCamera, installs the environment's navigation mesh at the root's position, picks the
// world object under the pointer, answers ground heights, switches camera presets (with their fog
// and post-processing variant), shows the shadow plane and keeps objects turned like the camera.
#pragma once

#include <string>
#include <vector>

#include "graphics/scene/environment_setting.h"
#include "graphics/scene/world_camera.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

class WorldSetting : public engine::Behaviour {
public:
    FrameWork::Environment::EnvironmentSetting* environmentSetting() const { return env_.Get(); }
    void set_environmentSetting(FrameWork::Environment::EnvironmentSetting* e);
    WorldCamera* SceneCamera() const { return sceneCamera_.Get(); }
    void SetSceneCamera(WorldCamera* c) { sceneCamera_ = c; }
    engine::Animator* CameraAnimator() const { return animator_.Get(); }
    void SetCameraAnimator(engine::Animator* a) { animator_ = a; }

    void Init();
    void InitCamera();
    // The navigation mesh's height nearest to (x, 0, z) within 50 units; 0 off the mesh.
    static float GetY(float x, float z);
    void TranLookAtCamera(engine::Transform* tran, engine::Transform* moveTrans);
    // The object a ray through the pointer hits within 50 units on the named layers ("Default"
    // when none are named); none without a camera or a hit.
    engine::GameObject* ClickWorldObject(const std::vector<std::string>& layers);
    void EnableCameraAnimator(bool enable);
    void ChangeCameraParams(const std::string& path, int num);
    void OpenShadowPlane(int show);

    // The navigation mesh text moved by `offset`; the text itself when it is not a mesh's JSON.
    static std::string OffsetNavMeshText(const std::string& text, engine::Vector3 offset);

private:
    void FindEnvironment();
    void FindSceneCamera();

    engine::Ref<FrameWork::Environment::EnvironmentSetting> env_;
    engine::Ref<WorldCamera> sceneCamera_;
    engine::Ref<engine::Animator> animator_;
};
