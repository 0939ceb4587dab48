// Typed views of the script side's story objects: a story and its steps, a step and its actions,
// an action and its timing data, the automatic player's position, the playing state and the story
// debugger's registry. Each is implemented by a Lua table only, through its bridge: every property
// reads or writes the table's field of the same name (core/lua_bridge.h); a field the table lacks
// reads as 0, false or null. The framework declares and registers them; scripts and the code that
// serves them use them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/lua_bridge.h"
#include "core/nullable_string.h"
#include "platform/lua/lua_base.h"

// Gives C++ typed access to story data that lives in Lua tables. Callers hold an abstract
// interface by shared_ptr; behind it stands a final bridge deriving from both lua::LuaBase and
// that interface. The objects nest: an IStoryPlay leads to an AutoStory, which leads to a Story,
// its steps, their actions and an action's data, while StoryDebugger maps IStoryPlay objects to a
// flag. The bridges declare no data members of their own, so what is written through a view stays
// in the table.
class BaseActionData;
class BaseStoryAction;
class StoryStep;
class Story;
class AutoStory;
class IStoryPlay;
class StoryDebugger;

class BaseActionData {
public:
    virtual ~BaseActionData() = default;
    // A result of 0 can mean a stored zero or a table without the field. The return type cannot
    // tell the two apart, so 0 is no proof that a script set a delay.
    virtual float DelayTime() = 0;
    virtual void SetDelayTime(float value) = 0;
    virtual float DurationTime() = 0;
    virtual void SetDurationTime(float value) = 0;
    virtual bool WaitExecuteComplete() = 0;
    virtual void SetWaitExecuteComplete(bool value) = 0;
    // Null for a table without the field, which NullableString keeps apart from a string that is
    // present but empty.
    virtual core::NullableString ActionParams() = 0;
    virtual void SetActionParams(const core::NullableString& value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(BaseActionData, "BaseActionData")

class BaseActionDataBridge final : public lua::LuaBase, public BaseActionData {
public:
    using LuaBase::LuaBase;
    // Static, so it can run before a bridge exists. A bridge holds two base subobjects whose
    // addresses can differ; get from an interface pointer to the LuaBase part with dynamic_cast,
    // as a reinterpret_cast would keep the wrong address.
    static void Register();

    float DelayTime() override;
    void SetDelayTime(float value) override;
    float DurationTime() override;
    void SetDurationTime(float value) override;
    bool WaitExecuteComplete() override;
    void SetWaitExecuteComplete(bool value) override;
    core::NullableString ActionParams() override;
    void SetActionParams(const core::NullableString& value) override;
};

class BaseStoryAction {
public:
    virtual ~BaseStoryAction() = default;
    virtual int ActionID() = 0;
    virtual void SetActionID(int value) = 0;
    virtual int ActionType() = 0;
    virtual void SetActionType(int value) = 0;
    virtual core::NullableString Cname() = 0;
    virtual void SetCname(const core::NullableString& value) = 0;
    // Test for null before reading timing through it. The shared_ptr keeps the data view alive by
    // itself, even after the action view has gone.
    virtual std::shared_ptr<BaseActionData> ActionData() = 0;
    virtual void SetActionData(const std::shared_ptr<BaseActionData>& value) = 0;
    // This and IsExecuteComplete are two separate fields. Writing one leaves the other as it was,
    // so code that ends an action has to update both.
    virtual bool IsExecuting() = 0;
    virtual void SetIsExecuting(bool value) = 0;
    virtual bool IsExecuteComplete() = 0;
    virtual void SetIsExecuteComplete(bool value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(BaseStoryAction, "BaseStoryAction")

class BaseStoryActionBridge final : public lua::LuaBase, public BaseStoryAction {
public:
    using LuaBase::LuaBase;
    static void Register();

    int ActionID() override;
    void SetActionID(int value) override;
    int ActionType() override;
    void SetActionType(int value) override;
    core::NullableString Cname() override;
    void SetCname(const core::NullableString& value) override;
    std::shared_ptr<BaseActionData> ActionData() override;
    void SetActionData(const std::shared_ptr<BaseActionData>& value) override;
    bool IsExecuting() override;
    void SetIsExecuting(bool value) override;
    bool IsExecuteComplete() override;
    void SetIsExecuteComplete(bool value) override;
};

class StoryStep {
public:
    using ActionList = std::optional<std::vector<std::shared_ptr<BaseStoryAction>>>;
    using ActionMap = std::optional<std::map<int, std::shared_ptr<BaseStoryAction>>>;
    virtual ~StoryStep() = default;
    virtual int StepID() = 0;
    virtual void SetStepID(int value) = 0;
    // Returned by value: after reading three actions and pushing a fourth, the table still has
    // three until the list goes back through SetAllStoryActions.
    virtual ActionList AllStoryActions() = 0;
    virtual void SetAllStoryActions(const ActionList& value) = 0;
    // A std::map iterates by ascending key, so entries stored under 7, 2 and 5 come out as 2, 5,
    // 7, which says nothing about the order of completion.
    virtual ActionMap AllCompletedActionMap() = 0;
    virtual void SetAllCompletedActionMap(const ActionMap& value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(StoryStep, "StoryStep")

class StoryStepBridge final : public lua::LuaBase, public StoryStep {
public:
    using LuaBase::LuaBase;
    static void Register();

    int StepID() override;
    void SetStepID(int value) override;
    ActionList AllStoryActions() override;
    void SetAllStoryActions(const ActionList& value) override;
    ActionMap AllCompletedActionMap() override;
    void SetAllCompletedActionMap(const ActionMap& value) override;
};

class Story {
public:
    using StepList = std::optional<std::vector<std::shared_ptr<StoryStep>>>;
    virtual ~Story() = default;
    virtual int StoryID() = 0;
    virtual void SetStoryID(int value) = 0;
    // Check the optional before the vector: nullopt stands for a table without the list, an
    // engaged empty vector for a list of zero steps.
    virtual StepList Steps() = 0;
    virtual void SetSteps(const StepList& value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(Story, "Story")

class StoryBridge final : public lua::LuaBase, public Story {
public:
    using LuaBase::LuaBase;
    static void Register();

    int StoryID() override;
    void SetStoryID(int value) override;
    StepList Steps() override;
    void SetSteps(const StepList& value) override;
};

class AutoStory {
public:
    virtual ~AutoStory() = default;
    virtual std::shared_ptr<Story> CurrentStory() = 0;
    virtual void SetCurrentStory(const std::shared_ptr<Story>& value) = 0;
    // Lua lists customarily start at 1, the vector from Story::Steps at 0. The interface does not
    // fix the base of this index, so settle it and check the range before using it as a subscript.
    virtual int NextStepIndex() = 0;
    virtual void SetNextStepIndex(int value) = 0;
    virtual int CompletedStepNumber() = 0;
    virtual void SetCompletedStepNumber(int value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(AutoStory, "AutoStory")

class AutoStoryBridge final : public lua::LuaBase, public AutoStory {
public:
    using LuaBase::LuaBase;
    static void Register();

    std::shared_ptr<Story> CurrentStory() override;
    void SetCurrentStory(const std::shared_ptr<Story>& value) override;
    int NextStepIndex() override;
    void SetNextStepIndex(int value) override;
    int CompletedStepNumber() override;
    void SetCompletedStepNumber(int value) override;
};

class IStoryPlay {
public:
    virtual ~IStoryPlay() = default;
    virtual std::shared_ptr<AutoStory> CurrentAutoStory() = 0;
    virtual void SetCurrentAutoStory(const std::shared_ptr<AutoStory>& value) = 0;
    virtual std::shared_ptr<StoryStep> CurrentPlayStep() = 0;
    virtual void SetCurrentPlayStep(const std::shared_ptr<StoryStep>& value) = 0;
    // True does not promise that CurrentAutoStory or CurrentPlayStep is non-null, since the three
    // are independent fields.
    virtual bool IsStoryPlaying() = 0;
    virtual void SetIsStoryPlaying(bool value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(IStoryPlay, "IStoryPlay")

class IStoryPlayBridge final : public lua::LuaBase, public IStoryPlay {
public:
    using LuaBase::LuaBase;
    static void Register();

    std::shared_ptr<AutoStory> CurrentAutoStory() override;
    void SetCurrentAutoStory(const std::shared_ptr<AutoStory>& value) override;
    std::shared_ptr<StoryStep> CurrentPlayStep() override;
    void SetCurrentPlayStep(const std::shared_ptr<StoryStep>& value) override;
    bool IsStoryPlaying() override;
    void SetIsStoryPlaying(bool value) override;
};

class StoryDebugger {
public:
    using PlayMap =
        std::optional<std::unordered_map<std::shared_ptr<IStoryPlay>, bool, lua::HandleHash, lua::HandleEqual>>;
    virtual ~StoryDebugger() = default;
    virtual bool DebuggerSwitch() = 0;
    virtual void SetDebuggerSwitch(bool value) = 0;
    // Keys are hashed and compared by lua::HandleHash and lua::HandleEqual, not by the view's
    // address as the shared_ptr defaults would do. Iteration order is unspecified.
    virtual PlayMap AllRegisteredStoryMap() = 0;
    virtual void SetAllRegisteredStoryMap(const PlayMap& value) = 0;
};

QN_LUA_SCRIPT_INTERFACE(StoryDebugger, "StoryDebugger")

class StoryDebuggerBridge final : public lua::LuaBase, public StoryDebugger {
public:
    using LuaBase::LuaBase;
    static void Register();

    bool DebuggerSwitch() override;
    void SetDebuggerSwitch(bool value) override;
    PlayMap AllRegisteredStoryMap() override;
    void SetAllRegisteredStoryMap(const PlayMap& value) override;
};

// Registers the seven creation functions (in the order of the interfaces above, after GM and
// PBUtilities); repeating does nothing.
void RegisterStoryBridges();
