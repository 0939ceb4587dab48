/*
 * Selects animator states by writing a table value into one integer parameter and keeps its own
 * clock for clip ends. The table is shared by all controllers and arrives through a load callback,
 * while clip lengths belong to each component and are gathered when it finds its animator; a play
 * needs both. Play records the current name and can arm the end watch, which the per-frame Watch
 * advances along with a pending queue check. Two smaller components forward clip events to the
 * scripts and hold an animator still after it is enabled.
 */
#include "story/role_animator_controller.h"

#include <charconv>
#include <vector>

#include "core/qn_application.h"
#include "launch/launcher.h"
#include "platform/engine/console.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "resource/resource_manager.h"

namespace {

// These two clips replace each other in Play when a role has only one of them.
constexpr const char* kStand = "stand_1";
constexpr const char* kIdle = "idle_1";

// A whole number in int's range, nothing else (no spaces, no sign-only text).
bool WholeNumber(std::string_view text, int& value) {
    // The first character is read below, so empty text has to leave here.
    if (text.empty()) return false;
    const char* first = text.data();
    if (*first == '+') ++first;  // "+3" reads as 3, as the usual number readers take it
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The end test refuses trailing text such as "12a", the error code a value beyond int, and the
    // last test a lone "+".
    return ec == std::errc() && end == last && first != last;
}

}  // namespace

// ---- the table ----

int RoleAnimatorController::LoadTable(std::string_view text) {
    // Lines are added to whatever the table already holds, so a second text extends it.
    if (!clipIndexDic) clipIndexDic.emplace();
    int added = 0, lineNo = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After the last line this lies past the text's size, which ends the loop whether or not
        // the text closes with a line feed.
        at = end + 1;
        // Counted before empty lines are dropped, so the number in a warning matches the line in
        // the text.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t tab = line.find('\t');
        auto skip = [&](const char* why) {
            engine::Console::LogWarning(std::string(kConfigName) + " line " + std::to_string(lineNo) + " skipped: " + why);
        };
        if (tab == std::string_view::npos) {
            skip("fewer than two columns");
            continue;
        }
        std::string_view name = line.substr(tab + 1);
        // Further columns are cut off: "3<TAB>run<TAB>x" gives the name "run" with the value 3.
        if (const std::size_t next = name.find('\t'); next != std::string_view::npos) name = name.substr(0, next);
        int value = 0;
        if (!WholeNumber(line.substr(0, tab), value)) {
            skip("the first column is not a whole number");
            continue;
        }
        // The first value of a name stays, including one from an earlier LoadTable call.
        if (!clipIndexDic->emplace(std::string(name), value).second) {
            skip("the name is listed before");
            continue;
        }
        ++added;
    }
    return added;
}

void RoleAnimatorController::Init() {
    if (clipIndexDic) return;
    // Made before the request, so another Init during loading stops at the check above. Until the
    // text arrives the table is empty and Play finds no name in it.
    clipIndexDic.emplace();
    auto done = ResourceLoad::Loaded<engine::TextAsset>([](std::shared_ptr<engine::TextAsset> text,
                                                           std::shared_ptr<ResourceLoad::ResRef> ref) {
        // The table may have been reset while the load was under way; the late text is then
        // dropped.
        if (text && clipIndexDic) LoadTable(text->Text());
        // Released after the lines are read, and also when no text came.
        if (ref) ref->Release();
    });
    ResourceLoad::ResourceManager& rm = ResourceLoad::ResourceManager::Instance();
    FrameWork::QNApplication* app = FrameWork::QNApplication::Instance();
    if (app && app->UsedAssetBundle) {
        rm.LoadABText(kConfigBundle, kConfigName, std::move(done));
    } else {
        const std::string path = app ? app->GetConfigPath(kConfigName) : std::string("Config/") + kConfigName;
        rm.LoadText(path, std::move(done));
    }
}

void RoleAnimatorController::ResetForTests() {
    // With no table present, the next Init loads again.
    clipIndexDic.reset();
    playAnimatorEndCallBack = PlayAnimatorEndCallBack();
}

// ---- the component ----

RoleAnimatorController* RoleAnimatorController::GetOrCreateAnimatorController(engine::GameObject* obj, bool updateAni) {
    if (!obj) return nullptr;
    RoleAnimatorController* c = obj->GetComponent<RoleAnimatorController>();
    if (!c) {
        c = obj->AddComponent<RoleAnimatorController>();
    } else if (updateAni) {
        c->UpdateAnimator();
    }
    // Without a current name the next Play counts as a change, even for the clip played last.
    c->curName.clear();
    c->SetEnabled(true);
    return c;
}

RoleAnimatorController* RoleAnimatorController::GetOrCreateAnimatorController(engine::Transform* t, bool updateAni) {
    return t ? GetOrCreateAnimatorController(t->GetGameObject(), updateAni) : nullptr;
}

void RoleAnimatorController::Awake() {
    if (!animator) FindAnimator();
}

void RoleAnimatorController::UpdateAnimator() { FindAnimator(); }
void RoleAnimatorController::HandInit() { FindAnimator(); }

// The animator on the object; else the only one under it, or with several the first whose parent
// is the object itself.
void RoleAnimatorController::FindAnimator() {
    engine::GameObject* go = GetGameObject();
    // Cleared first, so a failed search leaves no animator rather than the former one.
    animator = nullptr;
    if (go) {
        animator = go->GetComponent<engine::Animator>();
        if (!animator) {
            std::vector<engine::Animator*> under;
            go->GetComponentsInChildren(under);
            if (under.size() == 1) {
                animator = under.front();
            } else {
                for (engine::Animator* a : under) {
                    engine::Transform* t = a->GetTransform();
                    // With several animators below and none directly under the object, none is
                    // chosen and the warning follows.
                    if (t && t->Parent() == go->GetTransform()) {
                        animator = a;
                        break;
                    }
                }
            }
        }
    }
    if (!animator) {
        engine::Console::LogWarning("该角色无Animator  name=" + (go ? go->Name() : std::string()));
    } else {
        InitAnimationTime();
    }
    // Runs whether or not an animator was found; the table does not depend on this role.
    Init();
}

void RoleAnimatorController::InitAnimationTime() {
    if (!animator) {
        engine::Console::LogError("InitAnimationTime>>>>>>>>>>>>>animator异常");
        return;
    }
    const std::shared_ptr<engine::RuntimeAnimatorController>& controller = animator->runtimeAnimatorController;
    if (!controller) {
        engine::Console::LogWarning("InitAnimationTime>>>>>>>>>>>>>animator.runtimeAnimatorController异常");
        return;
    }
    // Starts a fresh map, so clips of a former animator do not linger among the lengths.
    animationTime.emplace();
    for (const auto& clip : controller->animationClips)
        if (clip) animationTime->emplace(clip->Name(), clip->length);  // the first of a name wins
}

bool RoleAnimatorController::isHaveAni(const std::string& aniName) const {
    if (!animationTime) {
        engine::Console::LogWarning("RoleAnimatorController--> animationTime 未初始化");
        return false;
    }
    return animationTime->count(aniName) > 0;
}

// Gives 0 both for an unknown clip and before lengths are collected; isHaveAni warns in the second
// case.
float RoleAnimatorController::GetAniTime(const std::string& aniName) const {
    if (!animationTime) return 0;
    const auto it = animationTime->find(aniName);
    return it == animationTime->end() ? 0.0f : it->second;
}

// Layer 0 in a transition (current and next state both with a length) ends it at once.
void RoleAnimatorController::FinishTransition() {
    const engine::AnimatorStateInfo cur = animator->GetCurrentAnimatorStateInfo(0);
    const engine::AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    if (!cur.valid || !next.valid || !(cur.length > 0) || !(next.length > 0)) return;
    // Names and progress are taken before the first Play below changes the layer's state.
    const std::string curState(cur.name), nextState(next.name);
    const float nextTime = next.normalizedTime;
    // Puts the current state at its end, and the zero-time update applies that without advancing.
    // The next state is then entered at the progress it had, so one at 0.3 of its length continues
    // from 0.3.
    animator->Play(curState, 0, 1);
    animator->Update(0);
    animator->Play(nextState, 0, nextTime);
    animator->Update(0);
}

void RoleAnimatorController::Play(const std::string& requested, bool endCall) {
    if (!clipIndexDic || !animationTime || !animator) return;
    if (!clipIndexDic->count(requested)) return;
    std::string name = requested;
    // A role without "stand_1" gets "idle_1" and the reverse; any other clip the role lacks is
    // ignored.
    if (!animationTime->count(name)) {
        if (name == kStand) {
            name = kIdle;
        } else if (name == kIdle) {
            name = kStand;
        } else {
            return;
        }
        // The substitute needs both a length and a table value, since both are looked up with at()
        // below.
        if (!animationTime->count(name) || !clipIndexDic->count(name)) return;
    }
    // Compared after the substitution, so asking again for a missing stand clip counts as
    // repeating the idle clip that replaced it.
    if (name != curName) {
        FinishTransition();
        if (!animator->Enabled()) animator->SetEnabled(true);
        // A watch cut short by the new clip is reported now, even if the new clip is not watched.
        // It has to come before the timer is set up again, which would overwrite the old watch.
        if (isEndCall && !finishCall) ReportEnd();
        if (endCall) {
            // The end is judged by the clip's length: a watched clip of 1.2 seconds is reported in
            // the first frame whose summed time reaches 1.2.
            endCallTime = animationTime->at(name);
            timerAdd = 0;
            finishCall = false;
            isEndCall = true;
        }
        curName = name;
        animator->SetInteger(parametersName, clipIndexDic->at(name));
    } else if (name != kStand) {
        // A repeated clip restarts only once the animator is in its state; before that the request
        // does nothing. The stand clip is left running.
        if (animator->GetCurrentAnimatorStateInfo(0).IsName(name)) animator->Play(name, 0, 0);
    }
}

void RoleAnimatorController::PlayForce(const std::string& name, bool endCall) {
    // Forgetting the name makes Play treat the same clip as a change instead of a repeat.
    curName.clear();
    Play(name, endCall);
}

void RoleAnimatorController::Queue(const std::string& preName, const std::string& queueName) {
    // One check can wait at a time; a request made while another is pending is dropped, as is one
    // for the clip already playing.
    if (!clipIndexDic || !clipIndexDic->count(queueName) || !animator || curName == queueName || ActionQueueAnimation) return;
    const auto pre = clipIndexDic->find(preName);
    if (pre == clipIndexDic->end()) return;
    if (!animator->Enabled()) animator->SetEnabled(true);
    const int preValue = pre->second;
    ActionQueueAnimation = [this, preValue, preName, queueName] {
        // A different parameter value means another clip was requested since, so the queued one is
        // given up.
        if (!animator || animator->GetInteger(parametersName) != preValue) return false;
        const engine::AnimatorStateInfo cur = animator->GetCurrentAnimatorStateInfo(0);
        // A previous clip of 2 seconds hands over at 1.8 seconds.
        if (cur.IsName(preName) && cur.normalizedTime >= kQueueAt) {
            Play(queueName, false);
            return false;
        }
        // Keeps waiting, also while the animator has not yet entered the previous clip's state.
        return true;
    };
}

void RoleAnimatorController::Pause() {
    // Freezes by speed, while Stop disables the animator. Resume undoes both; Play enables a
    // stopped animator but leaves the speed alone.
    if (animator) animator->speed = 0;
}

void RoleAnimatorController::Resume(float speed) {
    if (!animator) return;
    if (!animator->Enabled()) animator->SetEnabled(true);
    animator->speed = speed;
}

void RoleAnimatorController::Stop() {
    if (animator) animator->SetEnabled(false);
}

void RoleAnimatorController::ReportEnd() {
    // Both flags change before the callback, because the scripts may start another watched clip
    // from inside it and a later write would cancel that watch.
    isEndCall = false;
    finishCall = true;
    engine::GameObject* go = GetGameObject();
    if (!playAnimatorEndCallBack.IsNone() && go) playAnimatorEndCallBack(go->GetInstanceID(), curName);
}

void RoleAnimatorController::Update() { Watch(engine::Time::DeltaTime()); }

// The check runs moved out of its field: a clip it plays may call the scripts, which may queue
// another; it goes back only when it is not done and nothing else was queued meanwhile.
void RoleAnimatorController::RunQueueCheck() {
    std::function<bool()> check = std::move(ActionQueueAnimation);
    // A moved-from function has no guaranteed state, so it is emptied explicitly; otherwise Queue
    // could take it for a pending check.
    ActionQueueAnimation = nullptr;
    if (check() && !ActionQueueAnimation) ActionQueueAnimation = std::move(check);
}

// ---- animation events ----

void AnimationEvents::Start() {
    // Events that arrive before Start carry the id 0.
    if (engine::GameObject* go = GetGameObject()) guid = go->GetInstanceID();
}

void AnimationEvents::EventMsg(const std::string& key) {
    if (Launcher::Inst && Launcher::Inst->AppSetting_DEBUG) engine::Console::Log("AnimationEvents " + key + " " + std::to_string(guid));
    if (!LuaOnAnimationEvents.IsNone()) LuaOnAnimationEvents(key, guid);
}

void AnimationEvents::RegisterEventHandler() {
    engine::RegisterAnimationEvent<AnimationEvents>(
        "EventMsg", std::function<void(AnimationEvents&, const engine::AnimationEvent&)>(
                        [](AnimationEvents& self, const engine::AnimationEvent& e) { self.EventMsg(e.stringParameter); }));
}

// ---- the delay handler ----

void AnimtorDelayHandler::Awake() {
    engine::GameObject* go = GetGameObject();
    m_animator = go ? go->GetComponent<engine::Animator>() : nullptr;
    // The state layer 0 is in at waking is the one both held and restarted later.
    if (m_animator) m_defaultStateHash = std::string(m_animator->GetCurrentAnimatorStateInfo(0).name);
}

void AnimtorDelayHandler::OnEnable() {
    if (!m_animator || !m_animator->Enabled()) return;
    // Speed 0 together with a play from time 0 holds the state's first pose.
    m_animator->speed = 0;
    m_animator->Play(m_defaultStateHash, 0, 0);
    m_counter = 0;
}

void AnimtorDelayHandler::Update() {
    m_counter += engine::Time::DeltaTime();
    // With the default 0.5 and frames of 0.2 seconds, the third frame reaches 0.6 and releases the
    // animator.
    if (m_counter < DelaySeconds) return;
    if (m_animator) {
        m_animator->speed = 1;
        m_animator->Play(m_defaultStateHash, 0, 0);
    }
    // Turning itself off ends the per-frame count, and enabling it again starts a new hold.
    SetEnabled(false);
}
