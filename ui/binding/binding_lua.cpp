// The node binding for scripts: UIGoTable with its click handler, the scanner, the alias binder,
// and the engine controls that the engine's type keys select.
#include "core/lua_conv.h"
#include "platform/engine/audio.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/renderers.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui_controls.h"
#include "platform/lua/lua_bind.h"
#include "platform/lua/lua_bind_list.h"
#include "ui/binding/ui_binder.h"
#include "ui/binding/ui_go_table.h"

using GeneralModule::ComponentBinder::UIBinder;
using GeneralModule::ComponentBinder::UIBinderUtilities;
using lua::bind::AcceptsMissing;

// Scripts see a table's state mostly through calls. The getter-only isBind can be read but not
// assigned, and the node list is exposed only as a count. luaOnBtnClick is static, so one script
// function serves every UIGoTable and tells the screens apart by the Lua table it receives as
// first argument.
QN_LUA_CLASS(UIGoTable, UIGoTable, "UIGoTable") {
    b.Base<engine::Behaviour>()
        .StaticField("luaOnBtnClick", &UIGoTable::luaOnBtnClick)
        QN_LUA_FIELDS(UIGoTable, RoundPosition, nodeCheckKeyNameList)
        .Property("isBind", [](UIGoTable& t) { return t.isBind; })
        QN_LUA_METHODS(UIGoTable, CreateLuaGoTable, PushGoTableObject, BindClick)
        .Method("OnBtnClick", [](UIGoTable& t, engine::Component* c, bool isOn, bool isAnimation) {
            // Scripts pass three arguments. The pointer event slot is filled with null, which
            // OnBtnClick can take because it leaves that parameter unnamed and unread. A script
            // calling with isAnimation true gets the same delayed handler call as a real animated
            // button.
            t.OnBtnClick(c, nullptr, isOn, isAnimation);
        })
        QN_LUA_METHODS(UIGoTable, SetLuaGoTable, GetLuaGoTable)
        .Method("GetUiNodeCount", [](UIGoTable& t) { return static_cast<int>(t.uiNodeArray.size()); })
        .StaticMethod("Build", AcceptsMissing(&UIGoTable::Build))
        .StaticMethod("Build", AcceptsMissing([](engine::Transform* root) {
            // Second overload under the same name, so a script may hand over a Transform instead
            // of a GameObject. A null root is passed on as null, and UIGoTable::Build answers that
            // with null instead of failing.
            return UIGoTable::Build(root != nullptr ? root->GetGameObject() : nullptr);
        }));
}

// Key and type-name lookups need no object and go to static functions. Only GetUINodeType goes
// through the shared instance, the same one UIGoTable's scan uses, so a script resolves a node
// against the same object as the scan.
QN_LUA_CLASS(UINodeSingleton, UINodeSingleton, "UINodeSingleton") {
    b.Static()
        .StaticProperty("NAMEFLAG1", [] { return UINodeSingleton::NAMEFLAG1; })
        .StaticProperty("NAMEFLAG2", [] { return UINodeSingleton::NAMEFLAG2; })
        .StaticMethod("GetUINodeKey", [](const std::string& name) { return UINodeSingleton::GetUINodeKey(name); })
        .StaticMethod("GetUINodeTypeNmae",
                      [](const std::string& key) { return UINodeSingleton::GetUINodeTypeNmae(key); })
        .StaticMethod("GetUINodeType", AcceptsMissing([](engine::Transform* node, const std::string& key) {
            return UINodeSingleton::instance().GetUINodeType(node, key);
        }));
}

// Only the authoring index is reachable from scripts. The list of bound objects stays on the C++
// side and reaches Lua through BindComponents.
QN_LUA_CLASS(UIBinder, UIBinder, "GeneralModule.ComponentBinder.UIBinder") {
    b.Base<engine::Behaviour>().Field("BindCodeTypeIndex", &UIBinder::BindCodeTypeIndex);
}

// A missing table or binder is an ordinary case here: BindComponents tests for both and returns
// false, so scripts should check the result.
QN_LUA_CLASS(UIBinderUtilities, UIBinderUtilities, "GeneralModule.ComponentBinder.UIBinderUtilities") {
    b.Static().StaticMethod("BindComponents", AcceptsMissing(&UIBinderUtilities::BindComponents));
}

// ---- engine controls ----

QN_LUA_CLASS(EngineButton, engine::Button, "Engine.UI.Button") {
    // Bound as a getter and setter pair, so a script's assignment runs the control's own setter
    // instead of writing a member directly.
    b.Base<engine::Behaviour>().Property("interactable", &engine::Button::Interactable,
                                         &engine::Button::SetInteractable);
}

QN_LUA_CLASS(EngineToggle, engine::Toggle, "Engine.UI.Toggle") {
    // isOn and SetIsOnWithoutNotify are separate entries, so a script picks which of the two
    // setters runs when it changes the state.
    b.Base<engine::Behaviour>()
        .Property("isOn", &engine::Toggle::IsOn, &engine::Toggle::SetIsOn)
        .Property("interactable", &engine::Toggle::Interactable, &engine::Toggle::SetInteractable)
        .Property("group", &engine::Toggle::Group, &engine::Toggle::SetGroup)
        .Method("SetIsOnWithoutNotify", &engine::Toggle::SetIsOnWithoutNotify);
}

QN_LUA_CLASS(EngineToggleGroup, engine::ToggleGroup, "Engine.UI.ToggleGroup") {
    // allowSwitchOff is a plain field: writing it from a script stores the value and runs no code
    // of the group.
    b.Base<engine::Behaviour>()
        .Field("allowSwitchOff", &engine::ToggleGroup::allowSwitchOff)
        QN_LUA_METHODS(engine::ToggleGroup, AnyTogglesOn, SetAllTogglesOff);
}

QN_LUA_CLASS(EngineSlider, engine::Slider, "Engine.UI.Slider") {
    // Slider values pass through SetValue, so whatever that setter does also applies to script
    // writes.
    b.Base<engine::Behaviour>().Property("value", &engine::Slider::Value, &engine::Slider::SetValue);
}

QN_LUA_CLASS(EngineScrollRect, engine::ScrollRect, "Engine.UI.ScrollRect") {
    // Tuning values are direct fields, while the normalized positions use accessor pairs. content
    // and viewport are held in reference wrappers, so their getters unwrap to the raw pointer for
    // Lua and their setters wrap the assigned one again. A target that is gone therefore reads as
    // whatever Get returns, not as a stale pointer.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(engine::ScrollRect, horizontal, vertical, inertia, decelerationRate, elasticity,
            scrollSensitivity)
        .Property("verticalNormalizedPosition", &engine::ScrollRect::verticalNormalizedPosition,
                  &engine::ScrollRect::SetVerticalNormalizedPosition)
        .Property("horizontalNormalizedPosition", &engine::ScrollRect::horizontalNormalizedPosition,
                  &engine::ScrollRect::SetHorizontalNormalizedPosition)
        .Method("StopMovement", &engine::ScrollRect::StopMovement)
        .Property(
            "content", [](engine::ScrollRect& s) { return s.content.Get(); },
            [](engine::ScrollRect& s, engine::RectTransform* r) { s.content = r; })
        .Property(
            "viewport", [](engine::ScrollRect& s) { return s.viewport.Get(); },
            [](engine::ScrollRect& s, engine::RectTransform* r) { s.viewport = r; });
}

QN_LUA_CLASS(EngineSpriteRenderer, engine::SpriteRenderer, "Engine.SpriteRenderer") {
    // Both flips are written straight into the renderer's fields, with no setter in between.
    b.Base<engine::Behaviour>()
        QN_LUA_FIELDS(engine::SpriteRenderer, flipX, flipY);
}

QN_LUA_CLASS(EngineCanvasGroup, engine::CanvasGroup, "Engine.CanvasGroup") {
    // alpha is the only member scripts can reach here besides those inherited from Behaviour.
    b.Base<engine::Behaviour>().Property("alpha", &engine::CanvasGroup::Alpha, &engine::CanvasGroup::SetAlpha);
}

QN_LUA_CLASS(EngineAudioSource, engine::AudioSource, "Engine.AudioSource") {
    // volume goes through its setter, whereas loop and mute are stored directly.
    b.Base<engine::Behaviour>()
        .Property("volume", &engine::AudioSource::Volume, &engine::AudioSource::SetVolume)
        QN_LUA_FIELDS(engine::AudioSource, loop, mute);
}
