/*
 * Keeps the registered lights and turns them into shader globals on each pass. A support component
 * calls Update, which gathers the usable point lights, packs them with the current directional
 * light, pushes the vectors and then refreshes the role lights. The directional reference also
 * decides who controls the roles' direction and colour: AddLight and RemoveLight hand that control
 * over whenever the first directional light arrives or the last one leaves. With nothing
 * registered, a pass either disposes the manager or just resets the globals, depending on
 * AutoDispose.
 */
#include "graphics/scene/custom_light_manager.h"

#include <algorithm>

#include "graphics/scene/custom_light_info.h"
#include "graphics/scene/custom_role_light.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/hide_flags.h"
#include "platform/engine/transform.h"
#include "script_helpers/scene_object_extends.h"

namespace FrameWork::Graphic::CustomLight {

using engine::ShaderGlobals;
using engine::Vector4;

namespace {
constexpr const char* kCustomLightColorNames[4] = {"_CustomLightColor0", "_CustomLightColor1", "_CustomLightColor2",
                                        "_CustomLightColor3"};
// Point lights are stored by component across vectors: light i uses component i of each one. Light
// 2 at (5, 6, 7) puts 5 in lightX.z, 6 in lightY.z and 7 in lightZ.z.
void SetSlotComponent(Vector4& v, int i, float value) {
    switch (i) {
        case 0: v.x = value; break;
        case 1: v.y = value; break;
        case 2: v.z = value; break;
        default: v.w = value; break;
    }
}
Vector4 VectorOfColor(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
}  // namespace

CustomLightManager* CustomLightManager::Instance() {
    if (!instance_) instance_ = std::make_shared<CustomLightManager>();
    // Runs on every access, so a support object that has gone is replaced the next time someone
    // asks for the manager while lights are registered.
    instance_->_checkSupport();
    return instance_.get();
}

CustomLightManager::CustomLightManager() { ResolveIds(); }

void CustomLightManager::ResolveIds() {
    for (int i = 0; i < 4; ++i) idColor_[i] = GetShaderPropertyID(kCustomLightColorNames[i]);
    idPosX_ = GetShaderPropertyID("_CustomLightPosX");
    idPosY_ = GetShaderPropertyID("_CustomLightPosY");
    idPosZ_ = GetShaderPropertyID("_CustomLightPosZ");
    idAtten_ = GetShaderPropertyID("_CustomLightAtten");
    idExclude_ = GetShaderPropertyID("_CustomLightExcludeRole");
    idDir_ = GetShaderPropertyID("_DirectionalLightDir");
    idDirColor_ = GetShaderPropertyID("_DirectionalLightColor");
    idAmbient_ = GetShaderPropertyID("_AmbientColor");
    idDecay_ = GetShaderPropertyID("_distanceDecay");
    idDialogue_ = GetShaderPropertyID("_isDialogue");
    tempLightInfos.reserve(8);
}

int CustomLightManager::GetShaderPropertyID(const std::string& name) {
    auto it = idDict.find(name);
    if (it != idDict.end()) return it->second;
    const int id = engine::ShaderProperty::PropertyToID(name);
    idDict.emplace(name, id);
    return id;
}

CustomLightInfo* CustomLightManager::CustomDirectionLight() const { return directionalLightInfo.Get(); }
CustomLightInfo* CustomLightManager::CustomDialogueDirectionLight() const { return directionalDialogueLightInfo.Get(); }

void CustomLightManager::AddLight(CustomLightInfo* record) {
    if (!record) return;
    // Compares raw pointers, so adding the same record twice keeps one entry and its place in the
    // order.
    const bool known = std::any_of(listsInfos.begin(), listsInfos.end(), [record](const auto& r) { return r.Raw() == record; });
    if (!known) {
        listsInfos.emplace_back(record);
        if (record->IsDirectional()) {
            // Only the change from no directional light to one matters here; with one already
            // present, the role lights have given up control.
            if (!directionalLightInfo)
                for (const auto& role : listsRoleInfos)
                    if (CustomRoleLight* r = role.Get()) r->SetControlDir(false);
            directionalLightInfo = engine::Ref<CustomLightInfo>(record);  // the latest added wins
        }
    }
    _checkSupport();
}

void CustomLightManager::RemoveLight(CustomLightInfo* record) {
    auto it = std::find_if(listsInfos.begin(), listsInfos.end(), [record](const auto& r) { return r.Raw() == record; });
    if (it == listsInfos.end()) return;
    listsInfos.erase(it);
    // Removing a point light, or a directional light that is not the current one, leaves the
    // choice as it is.
    if (directionalLightInfo.Raw() != record) return;
    directionalLightInfo.Reset();
    // Searches from the newest entry back, which keeps the rule that the latest added wins. With
    // directional A, B and C registered, removing C makes B current.
    for (auto r = listsInfos.rbegin(); r != listsInfos.rend(); ++r)
        if (CustomLightInfo* l = r->Get(); l && l->IsDirectional()) {
            directionalLightInfo = engine::Ref<CustomLightInfo>(l);
            return;
        }
    // No directional light is left, so the role lights take direction and colour back.
    for (const auto& role : listsRoleInfos)
        if (CustomRoleLight* r = role.Get()) r->SetControlDir(true);
}

void CustomLightManager::AddRoleLight(CustomRoleLight* light) {
    if (!light) return;
    if (std::any_of(listsRoleInfos.begin(), listsRoleInfos.end(), [light](const auto& r) { return r.Raw() == light; })) return;
    listsRoleInfos.emplace_back(light);
    // A role light that arrives late gets the same control state as those already registered.
    light->SetControlDir(!directionalLightInfo);
    _checkSupport();
}

void CustomLightManager::RemoveRoleLight(CustomRoleLight* light) {
    auto it = std::find_if(listsRoleInfos.begin(), listsRoleInfos.end(), [light](const auto& r) { return r.Raw() == light; });
    if (it != listsRoleInfos.end()) listsRoleInfos.erase(it);
}

void CustomLightManager::Update() {
    if (!listsInfos.empty()) {
        // The result tells the push whether there is packed data; role lights are refreshed either
        // way.
        updateLightsPrams(calculateLightsPrams());
    } else if (!listsRoleInfos.empty()) {
        directionalLightInfo.Reset();
        resetLightsPrams();
        updateLightsPrams(calculateLightsPrams());
    } else if (AutoDispose) {
        // May release the last stored reference to this manager, so nothing may follow that uses
        // its members unless the caller holds shared ownership.
        Dispose();
    } else {
        directionalLightInfo.Reset();
        resetLightsPrams();
    }
}

bool CustomLightManager::verifyCustomLightInfo(CustomLightInfo* record) const {
    if (!record || record->IsDestroyed()) return false;
    engine::GameObject* go = record->GetGameObject();
    return go && !go->IsDestroyed() && go->ActiveInHierarchy() && go->ActiveSelf() && record->intensity > 0 &&
           record->Enabled();
}

bool CustomLightManager::calculateLightsPrams() {
    tempLightInfos.clear();
    for (const auto& ref : listsInfos) {
        CustomLightInfo* l = ref.Get();
        if (!l || l->IsDirectional()) continue;
        // The curve moves on before the intensity test. A curve that starts at 0 leaves its light
        // unpacked at first, yet its time still runs, so the light can appear on a later pass.
        if (l->isAutoCurve) l->CalculateCurve();
        if (verifyCustomLightInfo(l)) tempLightInfos.push_back(l);
    }
    CustomLightInfo* dir = directionalLightInfo.Get();
    if (!dir && tempLightInfos.empty()) {
        resetLightsPrams();
        return false;
    }
    // Clears every slot first, so with two lights the third and fourth slots stay zero instead of
    // keeping lights from the previous pass.
    lightX = lightY = lightZ = Atten = isExcludeRole = Vector4{};
    for (int i = 0; i < 4; ++i) ShaderGlobals::SetGlobalVector(idColor_[i], Vector4{});
    ShaderGlobals::SetGlobalVector(idAtten_, Vector4{});
    ShaderGlobals::SetGlobalVector(idExclude_, Vector4{});
    // Four is the number of components in a vector. Of six usable lights, the first four
    // registered are packed and the other two are left out of this pass.
    const int n = static_cast<int>(std::min<std::size_t>(tempLightInfos.size(), 4));
    for (int i = 0; i < n; ++i) {
        CustomLightInfo* l = tempLightInfos[static_cast<std::size_t>(i)];
        // There is a single decay global, so the last packed light sets it for all four slots.
        distanceDecay = l->distanceDecay;
        ShaderGlobals::SetGlobalVector(idColor_[i], VectorOfColor(l->lightColor * l->intensity));
        const engine::Vector3 p = l->GetTransform()->Position();
        SetSlotComponent(lightX, i, p.x);
        SetSlotComponent(lightY, i, p.y);
        SetSlotComponent(lightZ, i, p.z);
        // Stores the squared range: a range of 3 is packed as 9.
        SetSlotComponent(Atten, i, l->range * l->range);
        SetSlotComponent(isExcludeRole, i, l->IsExcludeRole ? 1.0f : 0.0f);
    }
    rot = color = ambientColor = Vector4{};
    if (dir) {
        const engine::Vector3 f = dir->GetTransform()->Rotation() * engine::Vector3(0, 0, 1);
        // The forward axis is negated, so the vector points back toward the light: one shining
        // along (0, -1, 0) is stored as (0, 1, 0), with the intensity in w.
        rot = Vector4{-f.x, -f.y, -f.z, dir->intensity};
        // Intensity scales only alpha here and the colour channels stay as set: alpha 1 at
        // intensity 2 gives 2.
        color = Vector4{dir->lightColor.r, dir->lightColor.g, dir->lightColor.b, dir->lightColor.a * dir->intensity};
        ambientColor = VectorOfColor(dir->ambientColor);
        isDialogue = dir->IsDialogueAutoAngle ? 1.0f : 0.0f;
    }
    return true;
}

void CustomLightManager::updateLightsPrams(bool pushGlobals) {
    // The slot colours were already pushed while packing. On false the globals have been reset,
    // and pushing the members would bring back values from an earlier pass.
    if (pushGlobals) {
        ShaderGlobals::SetGlobalVector(idPosX_, lightX);
        ShaderGlobals::SetGlobalVector(idPosY_, lightY);
        ShaderGlobals::SetGlobalVector(idPosZ_, lightZ);
        ShaderGlobals::SetGlobalVector(idAtten_, Atten);
        ShaderGlobals::SetGlobalVector(idExclude_, isExcludeRole);
        ShaderGlobals::SetGlobalVector(idDir_, rot);
        ShaderGlobals::SetGlobalVector(idDirColor_, color);
        ShaderGlobals::SetGlobalVector(idAmbient_, ambientColor);
        ShaderGlobals::SetGlobalFloat(idDecay_, distanceDecay);
        ShaderGlobals::SetGlobalFloat(idDialogue_, isDialogue);
    }
    // A role light's pass may remove role lights: walk by index over what is left.
    for (std::size_t i = 0; i < listsRoleInfos.size(); ++i)
        if (CustomRoleLight* r = listsRoleInfos[i].Get()) r->UpdateLight();
}

void CustomLightManager::resetLightsPrams() {
    for (int i = 0; i < 4; ++i) ShaderGlobals::SetGlobalVector(idColor_[i], Vector4{});
    for (int id : {idPosX_, idPosY_, idPosZ_, idAtten_, idExclude_, idDir_, idDirColor_, idAmbient_})
        ShaderGlobals::SetGlobalVector(id, Vector4{});
    // The neutral decay is 1, unlike the zero used for the vectors.
    ShaderGlobals::SetGlobalFloat(idDecay_, 1);
    ShaderGlobals::SetGlobalFloat(idDialogue_, 0);
}

void CustomLightManager::Dispose() {
    std::shared_ptr<CustomLightManager> keep = instance_;  // this may be the last owner
    resetLightsPrams();
    if (CustomLightSupports* s = support.Get()) SceneObjectExtends::Dispose(s->GetGameObject());
    support.Reset();
    directionalLightInfo.Reset();
    listsInfos.clear();
    listsRoleInfos.clear();
    tempLightInfos.clear();
    idDict.clear();
    // The handlers are moved out before they run, so a handler that calls Dispose again finds an
    // empty delegate and does not fire them a second time.
    core::MulticastDelegate<void()> fire = std::move(OnDispose);
    OnDispose.Clear();
    if (!fire.IsNone()) fire();
    if (instance_.get() == this) instance_.reset();
    // Still a valid write after the static pointer is dropped, because keep holds the object until
    // the function returns.
    isDisposed = true;
}

void CustomLightManager::_checkSupport() {
    // With nothing registered no support object is made, so merely asking for the manager adds
    // nothing to the scene.
    if (listsInfos.empty() && listsRoleInfos.empty()) return;
    const bool playing = true;  // the game always plays here
    if (CustomLightSupports* s = support.Get(); s && s->isEdtorMode == playing) {
        support.Reset();
        SceneObjectExtends::Dispose(s->GetGameObject());
    }
    if (support) return;
    if (CustomLightSupports* found = engine::FindObjectOfType<CustomLightSupports>()) {
        support = engine::Ref<CustomLightSupports>(found);
        return;
    }
    engine::GameObject* go = engine::GameObject::Create(kSupportName);
    engine::SetHideFlags(go, engine::HideFlags::DontSave);
    // Processing disposes any support object that is not Main, so without this assignment the new
    // one would remove itself on its first tick.
    CustomLightSupports::Main = engine::Ref<engine::GameObject>(go);
    support = engine::Ref<CustomLightSupports>(go->AddComponent<CustomLightSupports>());
    if (!playing) support->isEdtorMode = true;
}

void CustomLightSupports::Processing() {
    if (Main.Get() != GetGameObject()) {
        SceneObjectExtends::Dispose(GetGameObject());
        return;
    }
    // The local shared pointer keeps the manager alive through Update, which may dispose it.
    // Shared() also avoids creating a manager when none exists.
    if (std::shared_ptr<CustomLightManager> m = CustomLightManager::Shared()) m->Update();
}

void CustomLightSupports::FixedUpdate() {
    // The flag picks one of the two callbacks, so a pass is not run from both.
    if (UseFixedUpdate) Processing();
}

void CustomLightSupports::LateUpdate() {
    if (!UseFixedUpdate) Processing();
}

}  // namespace FrameWork::Graphic::CustomLight
