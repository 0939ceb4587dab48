// Role animations by clip name. A role's animator selects its states by one integer parameter,
// "state"; the shared table "AnimationConfig" maps each clip name to that value. Init loads the
// table once a run (from the configuration bundle in bundle mode, else from the application's
// configuration path); until it has arrived every play request is ignored.
//
// RoleAnimatorController plays, forces, queues, pauses, resumes and stops a role's clips, knows
// their lengths (from the animator controller's clips, the first of a repeated name), and reports
// the end of a watched clip to the scripts (playAnimatorEndCallBack(object id, clip name)).
// AnimationEvents hands the events of a role's clips ("EventMsg" with a key) to the scripts;
// AnimtorDelayHandler holds a freshly enabled animator still for a moment; RoleAnimatorStateMachine
// is a state behaviour with an exit hook that does nothing.
//
// The table is downloaded text: lines split by line feeds (a carriage return at a line's end is
// dropped, empty lines skipped), TAB-separated columns "value<TAB>name[<TAB>…]". A line with fewer
// than two columns, a first column that is not a whole number, or a name seen before is skipped
// with one warning naming its line number; the other lines load.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/call_back.h"
#include "platform/engine/animator.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

// The callback scripts set as playAnimatorEndCallBack: (object instance id, clip name).
using PlayAnimatorEndCallBack = QuarnCore::CallBack<int, std::string>;

class RoleAnimatorController : public engine::Behaviour {
public:
    static constexpr const char* kConfigName = "AnimationConfig";
    static constexpr const char* kConfigBundle = "configbyte/configbyte_bundle";
    static constexpr int parametersIndex = 0;  // the table's columns
    static constexpr int nameIndex = 1;
    static constexpr int transitionIndex = 2;  // not read
    static constexpr const char* parametersName = "state";
    static constexpr float kQueueAt = 0.9f;  // a queued clip follows at this share of the previous one

    // Loads the table once a run; later calls do nothing.
    static void Init();
    // Clip name → "state" value; none before Init.
    static const std::optional<std::map<std::string, int, std::less<>>>& ClipIndexDic() { return clipIndexDic; }
    static const char* ParametersName() { return parametersName; }
    // Adds the table's good lines to the index (warning once for each bad line); the count added.
    static int LoadTable(std::string_view text);
    // Forgets the run's state (tests, the client's exit).
    static void ResetForTests();

    static inline PlayAnimatorEndCallBack playAnimatorEndCallBack;

    // The component on `obj`, added when missing (which finds its animator); an existing one finds
    // its animator again with `updateAni`. Either way its current name is cleared and it is enabled.
    static RoleAnimatorController* GetOrCreateAnimatorController(engine::GameObject* obj, bool updateAni);
    static RoleAnimatorController* GetOrCreateAnimatorController(engine::Transform* t, bool updateAni);

    void UpdateAnimator();
    void HandInit();
    void Play(const std::string& name, bool endCall);
    void PlayForce(const std::string& name, bool endCall);
    void Queue(const std::string& preName, const std::string& queueName);
    void Pause();
    void Resume(float speed);
    void Stop();
    bool isHaveAni(const std::string& aniName) const;
    float GetAniTime(const std::string& aniName) const;
    const std::string& getNowPlayName() const { return curName; }

    // What a frame reads, side by side: the queue check's target test (inside the function) lies
    // next to the flags and timers, so that most roles' watch reads one cache line.
    std::function<bool()> ActionQueueAnimation;  // the pending queue check (false: done), or none
    bool isEndCall = false;
    bool finishCall = true;
    float endCallTime = 0;
    float timerAdd = 0;
    engine::Animator* animator = nullptr;
    std::optional<std::map<std::string, float, std::less<>>> animationTime;  // none until collected
    std::string curName;

    // A frame's work (Update with the frame's time): the pending queue check, then the end watch.
    void Watch(float deltaTime) {
        if (__builtin_expect(static_cast<bool>(ActionQueueAnimation), 0)) RunQueueCheck();
        if (isEndCall) {
            timerAdd += deltaTime;
            if (__builtin_expect(timerAdd >= endCallTime, 0)) ReportEnd();
        }
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void FindAnimator();
    void InitAnimationTime();
    void ReportEnd();
    void FinishTransition();
    void RunQueueCheck();

    static inline std::optional<std::map<std::string, int, std::less<>>> clipIndexDic;
};

// Hands an animation event's key and the role's id to the scripts.
class AnimationEvents : public engine::Behaviour {
public:
    // Set by the scripts: (key, object instance id).
    static inline QuarnCore::CallBack<std::string, int> LuaOnAnimationEvents;
    int guid = 0;  // the object's instance id, once the component started
    // With the framework's debug output on, writes the key and the id to the engine log first.
    void EventMsg(const std::string& key);
    // Registers EventMsg as the clips' event handler of this component (once a process).
    static void RegisterEventHandler();

protected:
    void Start() override;
};

// Holds a freshly enabled animator still for DelaySeconds, then plays its state from the start.
class AnimtorDelayHandler : public engine::Behaviour {
public:
    float DelaySeconds = 0.5f;
    float m_counter = 0;
    engine::Animator* m_animator = nullptr;
    std::string m_defaultStateHash;  // the state's name (the stand-in's animators name states)

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

class RoleAnimatorStateMachine : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) override {}
};
