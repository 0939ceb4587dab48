// The scan of a screen template for the nodes its Lua table holds. A node is a scene object named
// "@_<type key>_<name>" (or "@_<type key>"), or "$_..." for a sub-view node, whose own subtree
// belongs to the sub-view and not to the screen around it. The type key selects what the node
// stands for: one of its components, its transform or its scene object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"

// One collected node: its key (the field name in the screen's table), what its type key selected,
// and its scene object.
struct UINodeInfo {
    std::string KeyName;
    engine::Ref<engine::Object> Obj;
    engine::Ref<engine::GameObject> gameObject;
};

class UINodeSingleton {
public:
    static inline const std::string NAMEFLAG1 = "@_";
    static inline const std::string NAMEFLAG2 = "$_";

    static UINodeSingleton& instance();

    // What a type key selects on a node's scene object (null: nothing).
    using Selector = engine::Object* (*)(engine::GameObject* node);
    template <class T>
    static engine::Object* SelectComponent(engine::GameObject* node) {
        return node->GetComponent<T>();
    }
    // Makes a type key select components of a control's class. Every key of the table is known from
    // the start (KnownTypeKeys); a control's own key selects nothing until its control registers.
    static void RegisterType(std::string_view typeKey, Selector select);
    static const std::vector<std::string>& KnownTypeKeys();

    // The nodes under `root` in depth-first child order (inactive ones included), the root first
    // when its own name carries a prefix; nodes inside a sub-view, nodes without a key and nodes
    // whose type key selects nothing are left out, the last two with an error line each.
    std::vector<engine::Transform*> AllFlagTrans(engine::Transform* root) const;
    // The records of those nodes: what the authoring step stores with a screen template.
    std::vector<UINodeInfo> CollectNodes(engine::Transform* root) const;

    // The name without every "@_" (a name starting "@_") or every "$_" (a name starting "$_");
    // "" for any other name.
    static std::string GetUINodeKey(std::string_view name);
    // The key's part before its first "_" (the whole key without one).
    static std::string GetUINodeTypeNmae(std::string_view key);
    // What the key's type key selects on the node: the transform for "trans", the scene object for
    // "obj", the listed component otherwise; null for an unknown type key or a missing component.
    engine::Object* GetUINodeType(engine::Transform* node, std::string_view key) const;

private:
    UINodeSingleton() = default;
};
