// Dialogue3DShow: a speaking role of a story dialogue as a live 3D model inside a UI picture. Init
// takes the role's story model from the pool "StoryRole", puts it on a stage of its own far from
// the scene (slot i at x = −1000 − 100 i), renders it with a private camera on the "RenderObj"
// layer into a 4-sample render texture the size of the picture, and keeps an idle loop (the idle
// clip for one to four cycles, one blink, again) running; poses, moods and talk actions are clips
// played by name, and the picture greys out and brightens again by colour tweens.
//
// Clip names: "<pose>_<mood>_<action>" for a state, "<pose>_to_<pose>" for a pose change, the idle
// clip followed by "_z" for its blink. Every delay is a routine of this component (the next frame
// for 0 or less, scaled game time otherwise); Clear, Play, AutoTalk and PlayAnimByCfg stop them all.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/call_back.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/value_types.h"

namespace engine {
class Animator;
class CanvasGroup;
class GameObject;
class RandomSource;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace engine
namespace tween {
class Tweener;
}

namespace Game::Dialogue {

enum class EStoryRolePose { daiji = 0, chayao = 1, fumao = 2, chuibi = 3, woquan = 4, motou = 5 };
enum class EStoryRoleMood {
    moren = 0, weixiao = 1, daxiao = 2, yihuo = 3, jiandingxiao = 4, yaoya = 5, ganga = 6, jingya = 7, heiyan = 8, jingkong = 9
};
enum class EStoryRoleAction { zl = 0, sh = 1 };

const char* PoseName(EStoryRolePose p);
const char* MoodName(EStoryRoleMood m);
const char* ActionName(EStoryRoleAction a);
// Exact names only; false leaves `out` alone.
bool ParsePose(std::string_view text, EStoryRolePose& out);
bool ParseMood(std::string_view text, EStoryRoleMood& out);
bool ParseAction(std::string_view text, EStoryRoleAction& out);

// One requested state. Angle and EffectPath are carried for the scripts only.
struct Dialogue3DRoleState {
    EStoryRolePose Pose = EStoryRolePose::daiji;
    EStoryRoleMood Mood = EStoryRoleMood::moren;
    EStoryRoleAction Action = EStoryRoleAction::zl;
    float Time = -1;   // seconds; 0 or less: the clip's length
    float Angle = -1;
    std::string EffectPath;
};

// A plain record for the scripts.
struct DialogueModelData {
    std::string ModelResPath;
    int ModelPosition = 0;
    engine::Vector3 LocalPositionOffset;
    engine::Vector3 EulerAngles;
    DialogueModelData() = default;
    DialogueModelData(std::string path, int position, engine::Vector3 offset, engine::Vector3 euler)
        : ModelResPath(std::move(path)), ModelPosition(position), LocalPositionOffset(offset), EulerAngles(euler) {}
};

// Editor references for previewing dialogue models; no behaviour.
class DialogueTool : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ModelUICamera, ItemRoot, LeftModel, MiddleModel, RightModel;
    engine::Ref<engine::Animator> LeftAnimator, MiddleAnimator, RightAnimator;
    std::vector<std::string> LeftOptions, MiddleOptions, RightOptions;
    int LeftIndex = 0, MiddleIndex = 0, RightIndex = 0;
    engine::Ref<engine::Transform> LeftPoint, MiddlePoint, RightPoint;
    engine::Ref<engine::GameObject> LeftUIRoot, MiddleUIRoot, RightUIRoot;
    engine::Ref<engine::GameObject> LeftUICamera, MiddleUICamera, RightUICamera;
};

class Dialogue3DShow : public engine::Behaviour {
public:
    using FinishCallBack = QuarnCore::CallBack<Dialogue3DShow*>;
    using Callback = QuarnCore::CallBack<>;

    static constexpr const char* MASK_NAME = "RenderObj";
    static constexpr const char* kPoolName = "StoryRole";
    static constexpr const char* kLoadFailed = "资源实例化失败： ";
    static constexpr const char* kNoClip = "不存在动画:";
    static constexpr const char* kNoTransition = "缺少动作:";
    static constexpr const char* kNoBlink = " 没有眨眼动作";
    static constexpr const char* kOldStatesEmpty = "UseOldVersionAnim states null or zero length. ";
    static constexpr const char* kParseFailed = "解析配置动作失败: arg state null or zero length or enum parse failed";

    engine::Ref<engine::RawImage> Image;
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
    engine::Ref<engine::GameObject> LoadObj, RoleRoot, EffectRoot;
    engine::Ref<engine::Animator> Anim;
    int InitLayer = 0;
    std::shared_ptr<engine::RenderTexture> mRT;
    bool mUseOldVersionAnim = false;

    std::optional<Dialogue3DRoleState> DefaultState;
    std::string DefaultAnim;
    float DefaultAnimTime = 0;
    std::string DefaultAnimZ;
    float DefaultAnimZTime = 0;
    EStoryRolePose CurPoseState = EStoryRolePose::daiji, DefaultPoseState = EStoryRolePose::daiji;
    std::string CurAnimName;

    bool isGray = true;
    std::shared_ptr<tween::Tweener> mFadeInTweener, mFadeOutTweener, mFadeAwayTweener;
    engine::RoutineHandle mPlayDefaultCor_1, mPlayDefaultCor_2, mPlayDefaultCor_3;

    engine::Vector3 RoleRootPos{-1000, -1000, -1000};
    engine::Vector3 RolePos{0, -1.36f, 2};
    engine::Vector3 RolePos_1{0, -0.8f, 2};   // the role "kebi"
    engine::Vector3 RolePos_2{0, -1.2f, 5};   // the role "yaerlita"
    engine::Vector3 RoleRot{0, 180, 0};

    // Where the idle loop draws its cycle count (1 to 4); none: a source of this component's own.
    engine::RandomSource* random = nullptr;

    void Init(const std::string& path, int index, int animVersion, FinishCallBack finishCB = {});
    void InitDefaultAni(const std::optional<Dialogue3DRoleState>& state);
    void InitDefaultAniByStrings(const std::vector<std::string>& states);
    void PlayDefault();
    void StopPlayDefault();
    void PlayAnim(const std::string& animName, float timeoffset = -std::numeric_limits<float>::infinity());
    // A missing entry stands for DefaultState (skipped when that is missing too).
    void Play(const std::vector<std::optional<Dialogue3DRoleState>>& states);
    void PlayByStrings(const std::vector<std::string>& states);
    void AutoTalk(float totalTime, EStoryRolePose postState, EStoryRoleMood moodState);
    void PlayAnimByCfg(const std::string& aniCfg);
    float ChangePose(EStoryRolePose targetPose, Callback callback = {});

    std::string GetAnimName(EStoryRolePose postState, EStoryRoleMood moodState, EStoryRoleAction actionState);
    std::string GetAnimName(const Dialogue3DRoleState& state);
    std::string GetAnimName(const std::vector<std::string>& strings);

    void FadeIn(float time);
    void FadeOut(float time);
    void FadeAway(float time);
    void HideImmediately();
    void ClearEffect();
    void Clear();
    engine::Animator* GetAni() const { return Anim.Get(); }
    engine::CanvasGroup* CanvasGroup();

    // A clip of the model's controller with that name and a length above 0; its length (0: none).
    float ClipLength(std::string_view name) const;
    bool HasClip(std::string_view name) const { return ClipLength(name) > 0; }

    Dialogue3DShow() = default;
    Dialogue3DShow(const Dialogue3DShow&) = default;

protected:
    void OnDestroy() override;

private:
    void OnLoaded(engine::Object* obj, const std::string& path, int index, const std::string& templatePath,
                  FinishCallBack finishCB, std::uint64_t request);
    void Schedule(float delay, Callback call);
    void SetPictureColor(engine::Color c);
    int DrawCycles();
    std::uint64_t request_ = 0;  // the Init whose model is awaited; older arrivals are dropped
};

}  // namespace Game::Dialogue
