/*
 * Gives a scene object a component of a type known only at run time. It refuses types that are not
 * component classes, looks through the object's live components for a match and, finding none, has
 * the engine add an instance made through the type registry.
 */
#include "script_helpers/scene_object_extends.h"

#include <memory>
#include <string>
#include <typeinfo>

#include "core/failures.h"
#include "core/type_of.h"
#include "core/value.h"

engine::Component* SceneObjectExtends::GetOrAddComponent(engine::GameObject* go, const core::TypeInfo& type) {
    if (go == nullptr || go->IsDestroyed()) return nullptr;
    const core::TypeInfo& component = core::TypeOf<engine::Component>();
    if (type.Kind() != core::TypeKind::Class || type.Referent() != nullptr || !type.Is(component))
        throw core::ArgumentException("GetOrAddComponent: " + type.FullName() + " is not a component type");
    for (int i = 0; i < go->ComponentCount(); ++i) {
        engine::Component* c = go->ComponentAt(i);
        if (c == nullptr || c->IsDestroyed()) continue;
        // typeid looks at the object's real class, not at Component. A class the registry does not
        // know cannot be matched and is passed over.
        const core::TypeInfo* dynamic = core::TypeInfo::Find(typeid(*c));
        if (dynamic != nullptr && dynamic->Is(type)) return c;
    }
    // Tested after the search, so an abstract type is still fine when a derived component is
    // present.
    if (!type.CanCreate())
        throw core::ArgumentException("GetOrAddComponent: the component type " + type.FullName() + " cannot be made");
    const core::TypeInfo* made_type = &type;
    return go->AddComponent([made_type]() -> std::shared_ptr<engine::Component> {
        const core::Value made = made_type->CreateInstance();
        // A null from here tells AddComponent that nothing was made.
        return made.IsObject() ? made.AsObject().As<engine::Component>() : nullptr;
    });
}
