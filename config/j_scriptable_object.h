// JScriptableObject: base of the framework's settings assets, whose values can be carried as JSON
// text inside the asset and applied to the asset's own fields.
#pragma once

#include <memory>
#include <string>

#include "config/serialize_field.h"
#include "core/type_of.h"
#include "platform/engine/asset.h"

namespace FrameWork {

// Whether the inner JSON has been applied. The default value means not initialised.
class JScriptableObjectStatus {
public:
    JScriptableObjectStatus() = default;
    // Any argument, ignored: the status is initialised.
    template <class A>
    explicit JScriptableObjectStatus(const A&) : _isInit(true) {}
    bool isInit() const { return _isInit; }

private:
    bool _isInit = false;
    QN_TYPE_FRIEND(JScriptableObjectStatus)
};
QN_STRUCT(JScriptableObjectStatus, QN_FIELD(_isInit).NonPublic().Marker(SerializeField{}))

// Derives from the engine's settings-asset base. When the engine loads such an asset it restores
// the stored members from the asset's data (FromJson) and then enables it (OnEnable).
class JScriptableObject : public engine::ScriptableObject {
public:
    JScriptableObject() = default;
    ~JScriptableObject() override = default;

    // The engine's restore of a stored asset: its serialised members (public fields and fields
    // marked SerializeField, `_status` and `_innerJsonValue` included) from the stored JSON object,
    // unknown keys ignored; then the enable hook. False for data that is not a JSON object.
    bool FromJson(const std::string& json) override;
    // Lets the engine make assets of T for the type name T's full name.
    template <class T>
    static void RegisterAssetType() {
        engine::ScriptableObject::RegisterType(core::TypeOf<T>().FullName(), [] { return std::make_shared<T>(); });
    }

    // Enable hook: applies the inner JSON once (when there is one) and marks the status.
    virtual void OnEnable();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Applies a JSON object to the asset's fields by name; a key that names no field changes
    // nothing and is logged.
    virtual void SetupFormJson(const std::string& jsonText);
    virtual void ClearInnerJsonData() { _innerJsonValue.clear(); }
    virtual void ClearSerializeData() { _status = JScriptableObjectStatus(); }

    // A new settings asset of `type` (enabled as the engine does on creation), then the text applied;
    // none when `type` is not a settings asset or cannot be made.
    static std::shared_ptr<JScriptableObject> CreateFormJson(const std::string& jsonText, const core::TypeInfo& type);
    template <class T>
    static std::shared_ptr<T> CreateFormJson(const std::string& jsonText) {
        return std::dynamic_pointer_cast<T>(CreateFormJson(jsonText, core::TypeOf<T>()));
    }

    // The class of this asset as described (the most derived registered type).
    const core::TypeInfo& RuntimeType() const;

protected:
    JScriptableObjectStatus _status;
    std::string _innerJsonValue;

    QN_TYPE_FRIEND(JScriptableObject)
};
QN_TYPE(JScriptableObject, engine::ScriptableObject,
        QN_FIELD(_status).NonPublic().Marker(SerializeField{}),
        QN_FIELD(_innerJsonValue).NonPublic().Marker(SerializeField{}))

}  // namespace FrameWork
