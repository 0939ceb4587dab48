/*
 * Walks a screen template's transform tree and turns the nodes whose names carry a flag into
 * records of key, selected object and scene object. CollectNodes takes its nodes from
 * AllFlagTrans, which gathers the tree, drops what lies inside sub-views and tests each key by
 * selecting its object. The selection goes through one process-wide table that RegisterType
 * changes, so a control has to be registered before the scan that should find it.
 */
#include "ui/binding/ui_node_singleton.h"

#include <unordered_map>

#include "platform/engine/audio.h"
#include "platform/engine/canvas.h"
#include "platform/engine/canvas_group.h"
#include "platform/engine/console.h"
#include "platform/engine/event_trigger.h"
#include "platform/engine/input_field.h"
#include "platform/engine/renderers.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/toggle.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"

namespace {

using Selector = UINodeSingleton::Selector;

engine::Object* SelectTransform(engine::GameObject* node) { return node->GetTransform(); }
engine::Object* SelectObject(engine::GameObject* node) { return node; }
template <class T>
engine::Object* Select(engine::GameObject* node) {
    return UINodeSingleton::SelectComponent<T>(node);
}

// Both members hold the same keys: the vector keeps the order KnownTypeKeys reports, which a hash
// map cannot give, and the map serves the lookups. A new key must go into both, as RegisterType
// does.
struct TypeTable {
    std::vector<std::string> keys;  // in table order
    std::unordered_map<std::string, Selector> select;
};

// Every type key. The framework's controls are registered by their own folders
// (UINodeSingleton::RegisterType); until then their keys select nothing.
TypeTable& Types() {
    // Built on the first call, so a RegisterType that runs from another file's static initialiser
    // finds the table filled, whatever order the files are initialised in.
    static TypeTable table = [] {
        TypeTable t;
        const std::pair<const char*, Selector> rows[] = {
            // the framework's controls
            {"velbtn", nullptr}, {"veltoggle", nullptr}, {"veldrag", nullptr}, {"tswipe", nullptr},
            {"veltext", nullptr}, {"veltext2", nullptr}, {"velTexetIS", nullptr}, {"velinputfield", nullptr},
            {"velimage", nullptr}, {"velimgtext", nullptr}, {"velrawimage", nullptr}, {"vellooplist", nullptr},
            {"scrollloopvectical", nullptr}, {"scrollloophorizontal", nullptr}, {"hcontainer", nullptr},
            {"vcontainer", nullptr}, {"hgcontainer", nullptr}, {"vgcontainer", nullptr}, {"depthlist", nullptr},
            // the published recycling list view (not part of this engine)
            {"looplist2", nullptr},
            // the engine's
            {"btn", &Select<engine::Button>}, {"toggle", &Select<engine::Toggle>},
            {"togglegroup", &Select<engine::ToggleGroup>}, {"slider", &Select<engine::Slider>},
            {"scrollrect", &Select<engine::ScrollRect>}, {"input", &Select<engine::InputField>},
            {"text", &Select<engine::Text>}, {"image", &Select<engine::Image>},
            {"rawimage", &Select<engine::RawImage>}, {"spriter", &Select<engine::SpriteRenderer>},
            {"canvs", &Select<engine::Canvas>}, {"canvasgroup", &Select<engine::CanvasGroup>},
            {"audiosource", &Select<engine::AudioSource>}, {"evetrigger", &Select<engine::EventTrigger>},
            {"rect", &Select<engine::RectTransform>}, {"trans", &SelectTransform}, {"obj", &SelectObject},
        };
        for (const auto& [key, select] : rows) {
            t.keys.emplace_back(key);
            // A null selector still gets an entry, so a later RegisterType replaces the value and
            // does not list the key twice. Lookups match the exact spelling and case.
            t.select.emplace(key, select);
        }
        return t;
    }();
    return table;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsNodeName(std::string_view name) {
    return StartsWith(name, UINodeSingleton::NAMEFLAG1) || StartsWith(name, UINodeSingleton::NAMEFLAG2);
}

// One pass from left to right: "@_btn_a@_b" becomes "btn_ab". Text joined by a removal is not
// examined again, so "@_@@__x" leaves "@_x". The flag must not be empty, or the index would stop
// advancing.
std::string RemoveAll(std::string_view name, std::string_view flag) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        if (name.compare(i, flag.size(), flag) == 0) {
            i += flag.size();
        } else {
            out += name[i++];
        }
    }
    return out;
}

// A parent goes in before its children and siblings keep their order; the order of the records
// rests on this. The recursion goes one call deeper per level of the tree.
void Gather(engine::Transform* t, std::vector<engine::Transform*>& out) {
    out.push_back(t);
    const int n = t->ChildCount();
    for (int i = 0; i < n; ++i) Gather(t->GetChild(i), out);
}

// Whether the node lies inside a sub-view: a "$_" object between it (excluded) and the scan root
// (excluded, so that a scan from a sub-view node collects that sub-view).
bool InsideSubView(const engine::Transform* node, const engine::Transform* root) {
    // The walk starts at the parent, so a "$_obj_bag" under the root is itself kept, while its
    // child "@_btn_sell" meets "$_obj_bag" on the way up and is left out.
    for (const engine::Transform* t = node->Parent(); t != nullptr && t != root; t = t->Parent())
        if (StartsWith(t->Name(), UINodeSingleton::NAMEFLAG2)) return true;
    return false;
}

std::string FullPath(const engine::Transform* node) {
    std::string path = node->Name();
    for (const engine::Transform* t = node->Parent(); t != nullptr; t = t->Parent()) path = t->Name() + "/" + path;
    return path;
}

}  // namespace

UINodeSingleton& UINodeSingleton::instance() {
    static UINodeSingleton scanner;
    return scanner;
}

// Registering a known key again replaces its selector and keeps its place in the list. The key
// must not contain "_": GetUINodeTypeNmae cuts at the first one, so such a key would not be looked
// up.
void UINodeSingleton::RegisterType(std::string_view typeKey, Selector select) {
    TypeTable& t = Types();
    auto it = t.select.find(std::string(typeKey));
    if (it == t.select.end()) {
        t.keys.emplace_back(typeKey);
        t.select.emplace(std::string(typeKey), select);
    } else {
        it->second = select;
    }
}

// The reference is to the live list. Registering a new key may move its strings, so iterators into
// it must not be kept across RegisterType.
const std::vector<std::string>& UINodeSingleton::KnownTypeKeys() { return Types().keys; }

// Only the flag the name starts with is removed: "@_obj_$_x" gives "obj_$_x". A name that is just
// the flag gives "", the same result as a name without one.
std::string UINodeSingleton::GetUINodeKey(std::string_view name) {
    if (StartsWith(name, NAMEFLAG1)) return RemoveAll(name, NAMEFLAG1);
    if (StartsWith(name, NAMEFLAG2)) return RemoveAll(name, NAMEFLAG2);
    return {};
}

// "btn_close" gives "btn". Without an underscore find returns npos and substr takes the whole key;
// "_close" gives "", which GetUINodeType reports as an error.
std::string UINodeSingleton::GetUINodeTypeNmae(std::string_view key) {
    return std::string(key.substr(0, key.find('_')));
}

engine::Object* UINodeSingleton::GetUINodeType(engine::Transform* node, std::string_view key) const {
    const std::string type = GetUINodeTypeNmae(key);
    if (type.empty()) {
        engine::Console::LogError("[class]UINodeSingleton [fun]GetUINodeType [des]ui node get type is empty");
        return nullptr;
    }
    if (node == nullptr || node->IsDestroyed()) return nullptr;
    const TypeTable& t = Types();
    auto it = t.select.find(type);
    // An unknown key and a known one whose control has not registered look the same to the caller:
    // null, with no message from here.
    if (it == t.select.end() || it->second == nullptr) return nullptr;
    return it->second(node->GetGameObject());
}

std::vector<engine::Transform*> UINodeSingleton::AllFlagTrans(engine::Transform* root) const {
    std::vector<engine::Transform*> result;
    if (root == nullptr || root->IsDestroyed()) return result;
    std::vector<engine::Transform*> all;
    Gather(root, all);
    for (engine::Transform* node : all) {
        // Unflagged nodes and the contents of sub-views go silently, before the checks that log.
        if (!IsNodeName(node->Name()) || InsideSubView(node, root)) continue;
        const std::string key = GetUINodeKey(node->Name());
        if (key.empty()) {
            engine::Console::LogError("[class]UIGoTable 无法获取类型Key [name]" + node->Name());
            continue;
        }
        // The object found here serves only as a test; CollectNodes selects it again for the
        // record. A key such as "_close" logs two lines, one in GetUINodeType for the empty type
        // and one here.
        if (GetUINodeType(node, key) == nullptr) {
            engine::Console::LogError("无法从节点正确获取指定组件:" + FullPath(node), node);
            continue;
        }
        result.push_back(node);
    }
    return result;
}

std::vector<UINodeInfo> UINodeSingleton::CollectNodes(engine::Transform* root) const {
    std::vector<UINodeInfo> records;
    // Keys are not compared with each other: two nodes named "@_btn_ok" give two records with the
    // key "btn_ok", in tree order.
    for (engine::Transform* node : AllFlagTrans(root)) {
        const std::string key = GetUINodeKey(node->Name());
        records.push_back({key, engine::Ref<engine::Object>(GetUINodeType(node, key)),
                           engine::Ref<engine::GameObject>(node->GetGameObject())});
    }
    return records;
}
