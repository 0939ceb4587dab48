/*
 * Calls a component's operation by text alone: the path finds the object, the described class name
 * picks the component, and the operation is run through the type description. The two named entry
 * points share this route. A failed lookup ends the call silently.
 */
#include "launch/launcher_reflection.h"

#include "core/type_info.h"
#include "core/vel_ref_extends.h"
#include "platform/engine/game_object.h"

void LauncherReflection::SetLauncherProgress(float value) {
    InvokeFunc("Launcher/LauncherLoading", "LauncherLoading", "SetProgress", {core::Value(value)});
}

void LauncherReflection::LauncherComplete() {
    InvokeFunc("Launcher/LauncherLoading", "LauncherLoading", "LauncherComplete", {});
}

void LauncherReflection::InvokeFunc(const std::string& path, const std::string& comName, const std::string& funcName,
                                    const std::vector<core::Value>& param) {
    if (engine::Component* c = GetComponent(path, comName)) InvokeFunc(c, funcName, param);
}

void LauncherReflection::InvokeFunc(engine::Component* component, const std::string& funcName,
                                    const std::vector<core::Value>& param) {
    if (!component || component->IsDestroyed()) return;
    const core::TypeInfo* type = core::TypeInfo::Find(typeid(*component));
    if (!type) return;
    // Shared ownership keeps the component alive until the call returns, even if the operation
    // drops other references to it.
    std::shared_ptr<engine::Object> held = component->shared_from_this();
    // dynamic_cast to void gives the address of the whole object, which can differ from the
    // Component part under multiple inheritance. The description belongs to the dynamic type, so
    // it needs that address.
    core::ObjectRef ref{std::shared_ptr<void>(held, const_cast<void*>(dynamic_cast<const void*>(component))), type};
    VelRefExtends::InvokePublicMethod(core::Value(ref), funcName, param);
}

engine::Component* LauncherReflection::GetComponent(const std::string& path, const std::string& comName) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go) return nullptr;
    for (int i = 0; i < go->ComponentCount(); ++i) {
        engine::Component* c = go->ComponentAt(i);
        const core::TypeInfo* t = core::TypeInfo::Find(typeid(*c));
        // Components without a type description are passed over, and the first match in component
        // order wins.
        if (t && t->Name() == comName) return c;
    }
    return nullptr;
}
