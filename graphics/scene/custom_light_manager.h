// CustomLightManager: the one manager of the custom light records and role lights. Once per pass it
// packs up to four point lights (in registration order) and one directional light into global
// shader properties and refreshes every role light. CustomLightSupports: the component on a
// support object (never saved with the scene) that ticks the manager each frame.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/value_types.h"

namespace Framework::Graphic::CustomLight {
class CustomRoleLight;
}

namespace FrameWork::Graphic::CustomLight {

class CustomLightInfo;
class CustomLightSupports;
using Framework::Graphic::CustomLight::CustomRoleLight;

class CustomLightManager {
public:
    static constexpr const char* kSupportName = "CustomLightingSupport";

    // Creates the manager when there is none (then makes sure a support object ticks it once
    // something is registered) and returns it.
    static CustomLightManager* Instance();
    static bool isExist() { return instance_ != nullptr; }
    // The instance as shared ownership, for a caller that must outlive a pass that disposes it.
    static std::shared_ptr<CustomLightManager> Shared() { return instance_; }
    static inline engine::Ref<CustomLightSupports> support;

    CustomLightManager();
    virtual ~CustomLightManager() = default;

    bool AutoDispose = true;
    core::MulticastDelegate<void()> OnDispose;
    bool isDisposed = false;

    // Resets the globals, disposes the support object, forgets every registration, fires
    // OnDispose once (then clears it) and gives up the static instance when it is this one.
    virtual void Dispose();
    virtual CustomLightInfo* CustomDirectionLight() const;
    virtual CustomLightInfo* CustomDialogueDirectionLight() const;  // always none
    virtual void AddLight(CustomLightInfo* record);
    virtual void AddRoleLight(CustomRoleLight* light);
    virtual void Update();
    void RemoveLight(CustomLightInfo* record);
    void RemoveRoleLight(CustomRoleLight* light);

    // The shader property id of `name`, resolved once and cached.
    int GetShaderPropertyID(const std::string& name);

    // ---- what the last pass packed (read by tests and tools) ----
    const std::vector<engine::Ref<CustomLightInfo>>& Lights() const { return listsInfos; }
    const std::vector<engine::Ref<CustomRoleLight>>& RoleLights() const { return listsRoleInfos; }
    engine::Vector4 rot, color, ambientColor, lightX, lightY, lightZ, Atten, isExcludeRole;
    float distanceDecay = 0.1f;
    float isDialogue = 0;

protected:
    virtual bool verifyCustomLightInfo(CustomLightInfo* record) const;
    // False when it reset the globals because nothing is to be packed.
    virtual bool calculateLightsPrams();
    virtual void updateLightsPrams(bool pushGlobals);
    virtual void resetLightsPrams();

private:
    void _checkSupport();
    void ResolveIds();

    static inline std::shared_ptr<CustomLightManager> instance_;

    engine::Ref<CustomLightInfo> directionalLightInfo;
    engine::Ref<CustomLightInfo> directionalDialogueLightInfo;  // nothing assigns it
    std::vector<engine::Ref<CustomLightInfo>> listsInfos;
    std::vector<engine::Ref<CustomRoleLight>> listsRoleInfos;
    std::vector<CustomLightInfo*> tempLightInfos;  // this pass's point-light candidates, reused
    std::unordered_map<std::string, int> idDict;

    // Ids of the packed globals.
    int idColor_[4] = {};
    int idPosX_ = 0, idPosY_ = 0, idPosZ_ = 0, idAtten_ = 0, idExclude_ = 0;
    int idDir_ = 0, idDirColor_ = 0, idAmbient_ = 0, idDecay_ = 0, idDialogue_ = 0;
};

class CustomLightSupports : public engine::Behaviour {
public:
    static inline engine::Ref<engine::GameObject> Main;  // the support object
    bool UseFixedUpdate = false;
    bool isEdtorMode = false;  // made while the application was not playing (never here)

    // When Main is not this component's object, disposes the object; otherwise runs the
    // manager's pass when the manager exists.
    void Processing();

protected:
    void FixedUpdate() override;
    void LateUpdate() override;
};

}  // namespace FrameWork::Graphic::CustomLight
