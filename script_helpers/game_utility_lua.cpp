// GameUtility, AnimatorExtends, TextUtils for scripts, with the engine types they take: routine
// handles ("Engine.Coroutine", nil when nothing started), text components, input fields, fonts
// and animators.
#include <optional>
#include <vector>

#include "core/lua_conv.h"
#include "core/value.h"
#include "platform/engine/animator.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/input_field.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_bind.h"
#include "script_helpers/animator_extends.h"
#include "script_helpers/game_utility.h"
#include "script_helpers/text_utils.h"

namespace {

using engine::RoutineHandle;
using lua::bind::AcceptsMissing;
using Handle = std::optional<RoutineHandle>;

// Turns an empty handle into no value, so scripts can test the result for nil instead of asking a
// dead handle.
Handle Started(RoutineHandle h) { return h ? Handle(h) : std::nullopt; }

}  // namespace

// Has a getter and no setter: scripts can ask whether a delay still runs but cannot change that
// through the property.
QN_LUA_CLASS(EngineCoroutine, engine::RoutineHandle, "Engine.Coroutine") {
    b.Property("isRunning", &RoutineHandle::IsRunning);
}

QN_LUA_CLASS(EngineFont, engine::Font, "Engine.Font") { b.Base<engine::Object>().Field("fontSize", &engine::Font::fontSize); }

// The text goes through GetText and SetText, so a change from a script takes the same path as one
// from C++, while fontSize is bound as a plain field.
QN_LUA_CLASS(EngineText, engine::Text, "Engine.UI.Text") {
    b.Base<engine::Behaviour>()
        .Property("text", [](engine::Text& t) { return t.GetText(); }, [](engine::Text& t, std::string s) { t.SetText(std::move(s)); })
        .Field("fontSize", &engine::Text::fontSize);  // not its font: EngineObjectExtends::blackList
}

// Both properties go through the field's own accessors, so whatever SetText and SetCharacterLimit
// do also happens for script writes.
QN_LUA_CLASS(EngineInputField, engine::InputField, "Engine.UI.InputField") {
    b.Base<engine::Behaviour>()
        .Property("text", &engine::InputField::GetText, [](engine::InputField& f, std::string s) { f.SetText(s); })
        .Property("characterLimit", &engine::InputField::CharacterLimit, &engine::InputField::SetCharacterLimit);
}

// Clip length can be asked in two ways, as a method here and as a static of AnimatorExtends. Both
// end in the same function, so a change there reaches both.
QN_LUA_CLASS(EngineAnimator, engine::Animator, "Engine.Animator") {
    b.Base<engine::Behaviour>()
        .Field("speed", &engine::Animator::speed)
        .Method("Play", [](engine::Animator& a, const std::string& s) { return a.Play(s); })
        // the clip length as a method of animators
        .Method("GetAnimationClipLength", AcceptsMissing([](engine::Animator* a, const std::optional<std::string>& n) {
            // The animator comes as a pointer and the name as an optional, so either may be
            // missing; AnimatorExtends decides what that gives.
            return AnimatorExtends::GetAnimationClipLength(a, n);
        }));
}

QN_LUA_CLASS(EngineEventTrigger, engine::EventTrigger, "Engine.EventSystems.EventTrigger") {
    b.Base<engine::Behaviour>().Property("triggerCount", [](engine::EventTrigger& t) {
        // The trigger list may not exist yet; that counts as 0 rather than being dereferenced.
        return static_cast<int>(t.triggers ? t.triggers->size() : 0);
    });
}

// The static form of the animator method above, with the animator as the first argument.
QN_LUA_CLASS(AnimatorExtends, AnimatorExtends, "AnimatorExtends") {
    b.Static().StaticMethod("GetAnimationClipLength", AcceptsMissing(&AnimatorExtends::GetAnimationClipLength));
}

QN_LUA_CLASS(GameUtility, GameUtility, "GameUtility") {
    using GU = GameUtility;
    using CB = GU::CallBack;
    // The calls that return routine handles are wrapped in Started, which makes an empty handle
    // nil. DelayDo is bound directly because it returns the host component, and HttpRequest
    // because its result comes through the callback.
    b.Static()
        .StaticMethod("DelayFrameExcute", [](int f, CB cb) { return Started(GU::DelayFrameExcute(f, std::move(cb))); })
        .StaticMethod("DelayTimeExcute", [](float t, CB cb) { return Started(GU::DelayTimeExcute(t, std::move(cb))); })
        .StaticMethod("DelayRun", AcceptsMissing([](engine::Behaviour* env, float t, CB cb) {
            // The lambda also picks the overload: DelayRun names both the routine itself, with two
            // parameters, and the starter with env, and a bare address would not say which. A
            // missing or destroyed env gives nil.
            return Started(GU::DelayRun(env, t, std::move(cb)));
        }))
        .StaticMethod("DelayRealTimeRun", AcceptsMissing([](engine::Behaviour* env, float t, CB cb) {
            // Chooses the env starter over the routine of the same name, as for DelayRun. This one
            // counts real time, so it suits delays that must go on while game time is scaled or
            // stopped.
            return Started(GU::DelayRealTimeRun(env, t, std::move(cb)));
        }))
        .StaticMethod("DelayDo", AcceptsMissing(&GU::DelayDo))
        .StaticMethod("HttpRequest", &GU::HttpRequest)
        .StaticMethod("SetListSize", [](const std::vector<core::Value>& list, int n) { return GU::SetListSize(list, n); })
        .StaticMethod("FilterTextByPixelWidth", AcceptsMissing(&GU::FilterTextByPixelWidth))
        .StaticMethod("CutByteString", &GU::CutByteString)
        .StaticMethod("IntToBytes", &GU::IntToBytes)
        .StaticMethod("BytesToInt", &GU::BytesToInt)
        .StaticMethod("NewEventTriggers", &GU::NewEventTriggers)
        .StaticMethod("GetBeizerList", &GU::GetBeizerList)
        .StaticMethod("CalculateCubicBezierPoint", &GU::CalculateCubicBezierPoint)
        .StaticMethod("GetAnimationClipLength", AcceptsMissing(&GU::GetAnimationClipLength))
        .StaticMethod("AddObstruction", AcceptsMissing(&GU::AddObstruction))
        // clamps a copy and returns it (vectors are values in Lua)
        .StaticMethod("VectorClamp", [](engine::Vector3 v, engine::Vector3 lo, engine::Vector3 hi) {
            GU::VectorClamp(v, lo, hi);
            return v;
        })
        .StaticMethod("ToHdrColor", &GU::ToHdrColor)
        .StaticMethod("GetLanguageString", &GU::GetLanguageString)
        .StaticField("m_strFace_ReplaceText", &GU::m_strFace_ReplaceText)
        .StaticField("CallLuaSkillTips", &GU::CallLuaSkillTips)
        .StaticField("CallLuaCloseSkillTips", &GU::CallLuaCloseSkillTips);
}

QN_LUA_CLASS(TextUtils, TextUtils, "TextUtils") {
    // The size functions take the text component as a pointer that may be missing. The lambdas fix
    // the arguments a script passes to the string and the component, and FilterEmoji's picks the
    // string_view form.
    b.Static()
        .StaticMethod("GetTextStringPreferSize", AcceptsMissing([](const std::string& s, engine::Text* t) {
                          return TextUtils::GetTextStringPreferSize(s, t);
                      }))
        .StaticMethod("GetTextStringRealSize", AcceptsMissing([](const std::string& s, engine::Text* t) {
                          return TextUtils::GetTextStringRealSize(s, t);
                      }))
        .StaticMethod("CheckedSimilarStr", &TextUtils::CheckedSimilarStr)
        .StaticMethod("FilterEmoji", [](const std::string& s) { return TextUtils::FilterEmoji(std::string_view(s)); });
}
