/*
 * Implements the story interfaces on top of script objects, so that C++ code can read and change a
 * story whose data lives in Lua. A getter or setter is a single lua::bridge call with a field
 * name, and no value is cached here. Following the getters leads from IStoryPlay to its AutoStory,
 * then to the current Story, its steps, their actions and each action's data. The Register methods
 * connect each interface with the factory for its bridge, and RegisterStoryBridges runs them all.
 */
#include "story/story_script_views.h"

// The field is fetched anew on each call, so two calls can give different values if a script
// changes it in between. Keep the result in a local where one consistent value is needed. The key
// must match the script's field name exactly; the compiler cannot check it.
float BaseActionDataBridge::DelayTime() { return lua::bridge::Get<float>(*this, "DelayTime"); }
void BaseActionDataBridge::SetDelayTime(float value) { lua::bridge::Set(*this, "DelayTime", value); }
float BaseActionDataBridge::DurationTime() { return lua::bridge::Get<float>(*this, "DurationTime"); }
void BaseActionDataBridge::SetDurationTime(float value) { lua::bridge::Set(*this, "DurationTime", value); }
bool BaseActionDataBridge::WaitExecuteComplete() { return lua::bridge::Get<bool>(*this, "WaitExecuteComplete"); }
void BaseActionDataBridge::SetWaitExecuteComplete(bool value) { lua::bridge::Set(*this, "WaitExecuteComplete", value); }
// Read as a NullableString, so a text that is not set can be told from an empty one.
core::NullableString BaseActionDataBridge::ActionParams() {
    return lua::bridge::Get<core::NullableString>(*this, "ActionParams");
}
void BaseActionDataBridge::SetActionParams(const core::NullableString& value) {
    lua::bridge::Set(*this, "ActionParams", value);
}
void BaseActionDataBridge::Register() {
    // Registered under the type of the interface, not of the bridge, so code that asks for a
    // BaseActionData gets a BaseActionDataBridge without having to know that class.
    lua::RegisterBridge(typeid(BaseActionData), "BaseActionData", 2, &lua::CreateBridge<BaseActionDataBridge>);
}

int BaseStoryActionBridge::ActionID() { return lua::bridge::Get<int>(*this, "ActionID"); }
void BaseStoryActionBridge::SetActionID(int value) { lua::bridge::Set(*this, "ActionID", value); }
int BaseStoryActionBridge::ActionType() { return lua::bridge::Get<int>(*this, "ActionType"); }
void BaseStoryActionBridge::SetActionType(int value) { lua::bridge::Set(*this, "ActionType", value); }
// The one accessor here whose key differs from its method name: Cname reads and writes the field
// "__cname".
core::NullableString BaseStoryActionBridge::Cname() { return lua::bridge::Get<core::NullableString>(*this, "__cname"); }
void BaseStoryActionBridge::SetCname(const core::NullableString& value) { lua::bridge::Set(*this, "__cname", value); }
// The result is typed as the BaseActionData interface, the type that
// BaseActionDataBridge::Register connects with its factory.
std::shared_ptr<BaseActionData> BaseStoryActionBridge::ActionData() {
    return lua::bridge::Get<std::shared_ptr<BaseActionData>>(*this, "ActionData");
}
void BaseStoryActionBridge::SetActionData(const std::shared_ptr<BaseActionData>& value) {
    lua::bridge::Set(*this, "ActionData", value);
}
// IsExecuting and IsExecuteComplete are two independent fields. Setting one does not touch the
// other, so a caller that finishes an action has to update both.
bool BaseStoryActionBridge::IsExecuting() { return lua::bridge::Get<bool>(*this, "IsExecuting"); }
void BaseStoryActionBridge::SetIsExecuting(bool value) { lua::bridge::Set(*this, "IsExecuting", value); }
bool BaseStoryActionBridge::IsExecuteComplete() { return lua::bridge::Get<bool>(*this, "IsExecuteComplete"); }
void BaseStoryActionBridge::SetIsExecuteComplete(bool value) { lua::bridge::Set(*this, "IsExecuteComplete", value); }
void BaseStoryActionBridge::Register() {
    lua::RegisterBridge(typeid(BaseStoryAction), "BaseStoryAction", 3, &lua::CreateBridge<BaseStoryActionBridge>);
}

int StoryStepBridge::StepID() { return lua::bridge::Get<int>(*this, "StepID"); }
void StoryStepBridge::SetStepID(int value) { lua::bridge::Set(*this, "StepID", value); }
StoryStep::ActionList StoryStepBridge::AllStoryActions() {
    return lua::bridge::Get<ActionList>(*this, "AllStoryActions");
}
// Writes the whole list to the field in one go; there is no call here for adding a single action.
void StoryStepBridge::SetAllStoryActions(const ActionList& value) { lua::bridge::Set(*this, "AllStoryActions", value); }
// Completed actions have a field of their own, so replacing this map leaves AllStoryActions as it
// is, and the other way round.
StoryStep::ActionMap StoryStepBridge::AllCompletedActionMap() {
    return lua::bridge::Get<ActionMap>(*this, "AllCompletedActionMap");
}
void StoryStepBridge::SetAllCompletedActionMap(const ActionMap& value) {
    lua::bridge::Set(*this, "AllCompletedActionMap", value);
}
void StoryStepBridge::Register() {
    lua::RegisterBridge(typeid(StoryStep), "StoryStep", 4, &lua::CreateBridge<StoryStepBridge>);
}

int StoryBridge::StoryID() { return lua::bridge::Get<int>(*this, "StoryID"); }
void StoryBridge::SetStoryID(int value) { lua::bridge::Set(*this, "StoryID", value); }
Story::StepList StoryBridge::Steps() { return lua::bridge::Get<StepList>(*this, "Steps"); }
void StoryBridge::SetSteps(const StepList& value) { lua::bridge::Set(*this, "Steps", value); }
void StoryBridge::Register() { lua::RegisterBridge(typeid(Story), "Story", 5, &lua::CreateBridge<StoryBridge>); }

std::shared_ptr<Story> AutoStoryBridge::CurrentStory() {
    return lua::bridge::Get<std::shared_ptr<Story>>(*this, "CurrentStory");
}
void AutoStoryBridge::SetCurrentStory(const std::shared_ptr<Story>& value) {
    lua::bridge::Set(*this, "CurrentStory", value);
}
// NextStepIndex and CompletedStepNumber are stored separately and passed through without a range
// check. Nothing here ties them to each other or to the length of Steps, so the caller must keep
// them in agreement.
int AutoStoryBridge::NextStepIndex() { return lua::bridge::Get<int>(*this, "NextStepIndex"); }
void AutoStoryBridge::SetNextStepIndex(int value) { lua::bridge::Set(*this, "NextStepIndex", value); }
int AutoStoryBridge::CompletedStepNumber() { return lua::bridge::Get<int>(*this, "CompletedStepNumber"); }
void AutoStoryBridge::SetCompletedStepNumber(int value) { lua::bridge::Set(*this, "CompletedStepNumber", value); }
void AutoStoryBridge::Register() {
    lua::RegisterBridge(typeid(AutoStory), "AutoStory", 6, &lua::CreateBridge<AutoStoryBridge>);
}

std::shared_ptr<AutoStory> IStoryPlayBridge::CurrentAutoStory() {
    return lua::bridge::Get<std::shared_ptr<AutoStory>>(*this, "CurrentAutoStory");
}
void IStoryPlayBridge::SetCurrentAutoStory(const std::shared_ptr<AutoStory>& value) {
    lua::bridge::Set(*this, "CurrentAutoStory", value);
}
// The current step is a field of the player itself and is not derived from NextStepIndex of the
// current AutoStory; moving one does not move the other.
std::shared_ptr<StoryStep> IStoryPlayBridge::CurrentPlayStep() {
    return lua::bridge::Get<std::shared_ptr<StoryStep>>(*this, "CurrentPlayStep");
}
void IStoryPlayBridge::SetCurrentPlayStep(const std::shared_ptr<StoryStep>& value) {
    lua::bridge::Set(*this, "CurrentPlayStep", value);
}
bool IStoryPlayBridge::IsStoryPlaying() { return lua::bridge::Get<bool>(*this, "IsStoryPlaying"); }
void IStoryPlayBridge::SetIsStoryPlaying(bool value) { lua::bridge::Set(*this, "IsStoryPlaying", value); }
void IStoryPlayBridge::Register() {
    lua::RegisterBridge(typeid(IStoryPlay), "IStoryPlay", 7, &lua::CreateBridge<IStoryPlayBridge>);
}

bool StoryDebuggerBridge::DebuggerSwitch() { return lua::bridge::Get<bool>(*this, "DebuggerSwitch"); }
void StoryDebuggerBridge::SetDebuggerSwitch(bool value) { lua::bridge::Set(*this, "DebuggerSwitch", value); }
StoryDebugger::PlayMap StoryDebuggerBridge::AllRegisteredStoryMap() {
    return lua::bridge::Get<PlayMap>(*this, "AllRegisteredStoryMap");
}
// Replaces the whole map. To register one more story, read the map, add the entry and write it
// back, or the earlier entries are lost.
void StoryDebuggerBridge::SetAllRegisteredStoryMap(const PlayMap& value) {
    lua::bridge::Set(*this, "AllRegisteredStoryMap", value);
}
void StoryDebuggerBridge::Register() {
    lua::RegisterBridge(typeid(StoryDebugger), "StoryDebugger", 8, &lua::CreateBridge<StoryDebuggerBridge>);
}

// Has no once guard, unlike the Lua class registrations, so each call registers all of the bridges
// again. A new bridge class needs its Register call added here.
void RegisterStoryBridges() {
    BaseActionDataBridge::Register();
    BaseStoryActionBridge::Register();
    StoryStepBridge::Register();
    StoryBridge::Register();
    AutoStoryBridge::Register();
    IStoryPlayBridge::Register();
    StoryDebuggerBridge::Register();
}
