// JScriptableObjectDataWraper: a settings asset with one reference to an engine object, through
// which such a reference is written and read in the engine's JSON form:
// {"Value":{"instanceID":<id>}}.
#pragma once

#include <memory>
#include <string>

#include "core/nullable_string.h"
#include "platform/engine/asset.h"
#include "platform/engine/object.h"

namespace FrameWork::JSON {

class JScriptableObjectDataWraper : public engine::ScriptableObject {
public:
    engine::Ref<engine::Object> Value;

    // A new wrapper made by the engine.
    static std::shared_ptr<JScriptableObjectDataWraper> CreateInstance();
    // "" for a missing or destroyed object; otherwise the JSON of a wrapper holding it.
    static std::string EncodeJSON(engine::Object* obj);
    // The object a wrapper's JSON refers to: none for missing or empty text, and for an id that
    // names no live object. ArgumentException for text that is not a JSON object.
    static engine::Object* CreateObjectFromJSON(const core::NullableString& json);
    // The same when the object is a T, else none.
    template <class T>
    static T* CreateObjectFromJSON(const core::NullableString& json) {
        return dynamic_cast<T*>(CreateObjectFromJSON(json));
    }
    // Destroys this wrapper now.
    void Dispose();

    // The engine's JSON of this wrapper; a missing reference has the id 0.
    std::string ToJson() const;
    // Overwrites `Value` from the engine's JSON: the integer "instanceID" inside "Value"; a
    // missing or null "Value", or an id of no live object, leaves the reference empty. False
    // (nothing changed) for text that is not a JSON object or a "Value" that is no object.
    bool FromJson(const std::string& json) override;
};

}  // namespace FrameWork::JSON
