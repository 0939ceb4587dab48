// The story roles' script bindings: Game.Dialogue.Dialogue3DShow (with its enumerations and data
// records), RolePoint, RoleTargetCamera, RoleTargetCameraSO and StoryFullScreenBG.
#include "story/story_role_lua.h"

#include <mutex>

#include "core/lua_conv.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "platform/engine/transform.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "story/dialogue_3d_show.h"
#include "story/role_point.h"
#include "story/role_target_camera.h"

using namespace Game::Dialogue;

// Pose, mood and action together select a clip: GetAnimName on Dialogue3DShow takes one value of
// each, in that order, and returns the animation's name.
QN_LUA_CLASS(EStoryRolePoseLua, EStoryRolePose, "Game.Dialogue.EStoryRolePose") {
    using E = EStoryRolePose;
    b.Const("daiji", E::daiji).Const("chayao", E::chayao).Const("fumao", E::fumao).Const("chuibi", E::chuibi)
        .Const("woquan", E::woquan).Const("motou", E::motou);
}

QN_LUA_CLASS(EStoryRoleMoodLua, EStoryRoleMood, "Game.Dialogue.EStoryRoleMood") {
    using E = EStoryRoleMood;
    b.Const("moren", E::moren).Const("weixiao", E::weixiao).Const("daxiao", E::daxiao).Const("yihuo", E::yihuo)
        .Const("jiandingxiao", E::jiandingxiao).Const("yaoya", E::yaoya).Const("ganga", E::ganga)
        .Const("jingya", E::jingya).Const("heiyan", E::heiyan).Const("jingkong", E::jingkong);
}

QN_LUA_CLASS(EStoryRoleActionLua, EStoryRoleAction, "Game.Dialogue.EStoryRoleAction") {
    b.Const("zl", EStoryRoleAction::zl).Const("sh", EStoryRoleAction::sh);
}

QN_LUA_CLASS(Dialogue3DRoleStateLua, Dialogue3DRoleState, "Game.Dialogue.Dialogue3DRoleState") {
    // Scripts create an empty state and then assign its fields. Dialogue3DShow takes these records
    // one at a time in InitDefaultAni and GetAnimName, and as a list in Play.
    b.Ctor<>() QN_LUA_FIELDS(Dialogue3DRoleState, Pose, Mood, Action, Time, Angle, EffectPath);
}

QN_LUA_CLASS(DialogueModelDataLua, DialogueModelData, "Game.Dialogue.DialogueModelData") {
    // The full constructor ends with two Vector3 arguments of the same type, so neither the
    // compiler nor the binding can notice when a caller swaps them.
    b.Ctor<>()
        .Ctor<std::string, int, engine::Vector3, engine::Vector3>()
        QN_LUA_FIELDS(DialogueModelData, ModelResPath, ModelPosition, LocalPositionOffset, EulerAngles);
}

QN_LUA_CLASS(Dialogue3DShowLua, Dialogue3DShow, "Game.Dialogue.Dialogue3DShow") {
    using D = Dialogue3DShow;
    // Overloads of one name are told apart by argument count or by type. PlayAnim differs in
    // count, but two of the GetAnimName forms take a single argument, a state record or a list of
    // strings, so there the type decides. CanvasGroup and GetAni wrap the raw pointer they receive
    // in a Ref before it goes to the script.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(D, Image, LoadObj, RoleRoot, EffectRoot, Anim, DefaultAnim, DefaultAnimTime, DefaultAnimZ,
                      DefaultAnimZTime, CurPoseState, DefaultPoseState, CurAnimName, isGray, RoleRootPos, RolePos,
                      RolePos_1, RolePos_2, RoleRot)
        .Property("CanvasGroup", [](D& d) { return engine::Ref<engine::CanvasGroup>(d.CanvasGroup()); })
        .Method("Init", [](D& d, const std::string& path, int index, int version) { d.Init(path, index, version); })
        .Method("Init", [](D& d, const std::string& path, int index, int version, D::FinishCallBack cb) {
            // The callback arrives by value and is moved on, which avoids a second copy. The
            // overload above leaves it to Init's own default.
            d.Init(path, index, version, std::move(cb));
        })
        .Method("InitDefaultAni", [](D& d, const std::optional<Dialogue3DRoleState>& s) { d.InitDefaultAni(s); })
        .Method("InitDefaultAniByStrings", [](D& d, const std::vector<std::string>& s) { d.InitDefaultAniByStrings(s); })
        .Method("PlayAnim", [](D& d, const std::string& name) { d.PlayAnim(name); })
        .Method("PlayAnim", [](D& d, const std::string& name, float offset) { d.PlayAnim(name, offset); })
        .Method("Play", [](D& d, const std::vector<Dialogue3DRoleState>& states) {
            // The C++ Play takes optional states, so its list can hold empty entries. Here each
            // state of the script's list is copied into a filled optional: a list of three gives
            // three filled entries and never an empty one.
            d.Play(std::vector<std::optional<Dialogue3DRoleState>>(states.begin(), states.end()));
        })
        .Method("PlayByStrings", [](D& d, const std::vector<std::string>& s) { d.PlayByStrings(s); })
        .Method("ChangePose", [](D& d, EStoryRolePose p) { return d.ChangePose(p); })
        .Method("ChangePose", [](D& d, EStoryRolePose p, D::Callback cb) { return d.ChangePose(p, std::move(cb)); })
        .Method("GetAnimName", [](D& d, EStoryRolePose p, EStoryRoleMood m, EStoryRoleAction a) { return d.GetAnimName(p, m, a); })
        .Method("GetAnimName", [](D& d, const Dialogue3DRoleState& s) { return d.GetAnimName(s); })
        .Method("GetAnimName", [](D& d, const std::vector<std::string>& s) { return d.GetAnimName(s); })
        .Method("GetAni", [](D& d) { return engine::Ref<engine::Animator>(d.GetAni()); })
        QN_LUA_METHODS(D, PlayDefault, StopPlayDefault, AutoTalk, PlayAnimByCfg, FadeIn, FadeOut, FadeAway,
                       HideImmediately, ClearEffect, Clear);
}

QN_LUA_CLASS(RolePointLua, RolePoint, "RolePoint") {
    // The Point_ fields can be read and assigned by scripts directly, next to the methods that
    // search for and check the points.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(RolePoint, Point_Head, Point_Hand_L, Point_Hand_R, Point_Chest, Point_Camera, Point_Shadow, Point_Hp)
        QN_LUA_METHODS(RolePoint, FindAll, CheckFindPoint, CheckAndFixPoint);
}

// Scripts reach the assets the resource loads keep; they read and change their fields.
QN_LUA_CLASS(RoleTargetCameraSOLua, RoleTargetCameraSO, "RoleTargetCameraSO") {
    // No constructor is described, unlike for the data records above, so this binding offers
    // scripts no way to create an instance. There is no Base either, because this is a data asset
    // and not a component.
    b QN_LUA_FIELDS(RoleTargetCameraSO, RolePivotOffsetY, ToCameraVec, Scale, ScaleFov);
}

QN_LUA_CLASS(RoleTargetCameraLua, RoleTargetCamera, "RoleTargetCamera") {
    using C = RoleTargetCamera;
    // Scripts change the two screen rates through SetInScreenRate and SetInScreenRateY. The
    // template reader for this component writes the underlying inScreenRate fields directly, so
    // work added to the setters will not run for values that come from a template.
    b.Base<engine::Behaviour>()
        .Property("InScreenRate", &C::InScreenRate, &C::SetInScreenRate)
        .Property("InScreenRateY", &C::InScreenRateY, &C::SetInScreenRateY)
        QN_LUA_FIELDS(C, data, roleObj, isMoveY, moveZ, moveX)
        .Property("eRotateType", [](C& c) { return static_cast<int>(c.eRotateType); },
                  [](C& c, int v) {
                      // The rotation type crosses to Lua as a plain integer. A value outside 0 to
                      // 2 is ignored without an error and the old setting stays: assigning 3 while
                      // the type is 1 leaves it at 1. Without the check, the cast would store a
                      // value that matches no enumerator.
                      if (v >= 0 && v <= 2) c.eRotateType = static_cast<C::ERotateType>(v);
                  })
        .Method("Init", [](C& c, engine::Ref<engine::GameObject> role, float rate, std::shared_ptr<RoleTargetCameraSO> d) {
            // The camera data is passed as a shared pointer, so the asset itself is not copied on
            // its way into Init.
            c.Init(role.Get(), rate, std::move(d));
        })
        QN_LUA_METHODS(C, ActionMove, ActionRota, ActionScale, ActionShake, ReInit);
}

QN_LUA_CLASS(StoryFullScreenBGLua, StoryFullScreenBG, "StoryFullScreenBG") {
    // Init receives the texture as a shared pointer and moves it on, so the texture is shared with
    // the script, not duplicated.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(StoryFullScreenBG, meshRenderer, bgTexture, data, TestOn)
        .Method("Init", [](StoryFullScreenBG& s, std::shared_ptr<engine::Texture2D> t) { s.Init(std::move(t)); });
}

QN_LUA_DECLARE(EStoryRolePoseLua)
QN_LUA_DECLARE(EStoryRoleMoodLua)
QN_LUA_DECLARE(EStoryRoleActionLua)
QN_LUA_DECLARE(Dialogue3DRoleStateLua)
QN_LUA_DECLARE(DialogueModelDataLua)
QN_LUA_DECLARE(Dialogue3DShowLua)
QN_LUA_DECLARE(RolePointLua)
QN_LUA_DECLARE(RoleTargetCameraSOLua)
QN_LUA_DECLARE(RoleTargetCameraLua)
QN_LUA_DECLARE(StoryFullScreenBGLua)

void RegisterStoryRoleLua() {
    static std::once_flag once;
    // This flag is separate from the one in RegisterStoryLua, so either function can run first and
    // neither blocks the other. Each class described above must also be listed here, or its
    // description is never put to use.
    std::call_once(once, [] {
        QN_LUA_USE(EStoryRolePoseLua);
        QN_LUA_USE(EStoryRoleMoodLua);
        QN_LUA_USE(EStoryRoleActionLua);
        QN_LUA_USE(Dialogue3DRoleStateLua);
        QN_LUA_USE(DialogueModelDataLua);
        QN_LUA_USE(Dialogue3DShowLua);
        QN_LUA_USE(RolePointLua);
        QN_LUA_USE(RoleTargetCameraSOLua);
        QN_LUA_USE(RoleTargetCameraLua);
        QN_LUA_USE(StoryFullScreenBGLua);
    });
}
