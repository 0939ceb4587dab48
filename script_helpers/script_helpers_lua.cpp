// TransformExtends, SceneObjectExtends and CanvasUtils for scripts. Their component searches are
// templates over the component type; scripts reach those through the facade's type-object forms.
#include "core/lua_conv.h"
#include "script_helpers/canvas_utils.h"
#include "script_helpers/scene_object_extends.h"
#include "script_helpers/transform_extends.h"

QN_LUA_CLASS(TransformExtends, TransformExtends, "TransformExtends") {
    b.Static().StaticMethod("SetLayer", &TransformExtends::SetLayer);
}

QN_LUA_CLASS(SceneObjectExtends, SceneObjectExtends, "SceneObjectExtends") {
    b.Static().StaticMethod("GetOrAddComponent", [](engine::GameObject* go, const core::TypeInfo* type) -> engine::Component* {
        if (!type) throw core::ArgumentNullException("type");
        return SceneObjectExtends::GetOrAddComponent(go, *type);
    });
}

QN_LUA_CLASS(CanvasUtils, CanvasUtils, "CanvasUtils") {
    b.Static()
        .Const("kTopOrderBase", CanvasUtils::kTopOrderBase)
        .StaticField("OrderLayerList", &CanvasUtils::OrderLayerList)
        .StaticField("TopOrderLayerList", &CanvasUtils::TopOrderLayerList)
        .StaticMethod("SetWindowCanvas", &CanvasUtils::SetWindowCanvas)
        .StaticMethod("GetSceneObjectPathIndex", &CanvasUtils::GetSceneObjectPathIndex)
        .StaticMethod("RemoveCanvasLayer", &CanvasUtils::RemoveCanvasLayer);
}
