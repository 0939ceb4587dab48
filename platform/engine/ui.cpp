#include "platform/engine/ui.h"

#include <nlohmann/json.hpp>

#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_controls.h"

namespace engine {

Vector2 RectTransform::OffsetMin() const {
    return {anchored_position_.x - size_delta_.x * pivot_.x, anchored_position_.y - size_delta_.y * pivot_.y};
}

Vector2 RectTransform::OffsetMax() const {
    return {anchored_position_.x + size_delta_.x * (1 - pivot_.x), anchored_position_.y + size_delta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 old = OffsetMin();
    Vector2 d{v.x - old.x, v.y - old.y};
    size_delta_ = {size_delta_.x - d.x, size_delta_.y - d.y};
    anchored_position_ = {anchored_position_.x + d.x * (1 - pivot_.x), anchored_position_.y + d.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 old = OffsetMax();
    Vector2 d{v.x - old.x, v.y - old.y};
    size_delta_ = {size_delta_.x + d.x, size_delta_.y + d.y};
    anchored_position_ = {anchored_position_.x + d.x * pivot_.x, anchored_position_.y + d.y * pivot_.y};
}

Rect RectTransform::GetRect() const {
    Vector2 parent;
    if (const Transform* t = GetTransform())
        if (const Transform* p = t->Parent())
            if (const GameObject* pgo = p->GetGameObject())
                if (const RectTransform* pr = pgo->GetComponent<RectTransform>()) {
                    const Rect r = pr->GetRect();
                    parent = {r.width, r.height};
                }
    const float w = size_delta_.x + (anchor_max_.x - anchor_min_.x) * parent.x;
    const float h = size_delta_.y + (anchor_max_.y - anchor_min_.y) * parent.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = GetRect();
    const Vector3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x + r.width, r.y, 0}};
    const Transform* t = GetTransform();
    for (int i = 0; i < 4; ++i) corners[i] = t ? t->TransformPoint(local[i]) : local[i];
}

namespace {

using json = nlohmann::json;

bool ReadVec2(const json& j, const char* key, Vector2& out) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

bool ReadColor(const json& j, Color& out) {
    if (!j.contains("color")) return true;
    const json& v = j["color"];
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

template <class F>
bool Read(const std::string& fields, F&& f) {
    json j = json::parse(fields, nullptr, false);
    return j.is_object() && f(j);
}

bool ReadGraphic(Graphic* g, const json& j) {
    Color c = g->GetColor();
    if (!ReadColor(j, c)) return false;
    g->SetColor(c);
    if (j.contains("raycastTarget")) {
        if (!j["raycastTarget"].is_boolean()) return false;
        g->SetRaycastTarget(j["raycastTarget"].get<bool>());
    }
    return true;
}

}  // namespace

void detail::RegisterEngineTemplateComponents() {
    RegisterControlTemplateComponents();
    RegisterTemplateComponent("RectTransform", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            RectTransform* r = go->AddComponent<RectTransform>();
            Vector2 v = r->AnchorMin();
            if (!ReadVec2(j, "anchorMin", v)) return false;
            r->SetAnchorMin(v);
            v = r->AnchorMax();
            if (!ReadVec2(j, "anchorMax", v)) return false;
            r->SetAnchorMax(v);
            v = r->Pivot();
            if (!ReadVec2(j, "pivot", v)) return false;
            r->SetPivot(v);
            v = r->AnchoredPosition();
            if (!ReadVec2(j, "anchoredPosition", v)) return false;
            r->SetAnchoredPosition(v);
            v = r->SizeDelta();
            if (!ReadVec2(j, "sizeDelta", v)) return false;
            r->SetSizeDelta(v);
            return true;
        });
    });
    RegisterTemplateComponent("Canvas", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Canvas* c = go->AddComponent<Canvas>();
            if (j.contains("sortingOrder") && j["sortingOrder"].is_number_integer())
                c->SetSortingOrder(j["sortingOrder"].get<int>());
            if (j.contains("overrideSorting") && j["overrideSorting"].is_boolean())
                c->SetOverrideSorting(j["overrideSorting"].get<bool>());
            return true;
        });
    });
    RegisterTemplateComponent("GraphicRaycaster", [](GameObject* go, const std::string&) {
        go->AddComponent<GraphicRaycaster>();
        return true;
    });
    RegisterTemplateComponent("CanvasScaler", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            CanvasScaler* s = go->AddComponent<CanvasScaler>();
            Vector2 v = s->ReferenceResolution();
            if (!ReadVec2(j, "referenceResolution", v) || v.x <= 0 || v.y <= 0) return false;
            s->SetReferenceResolution(v);
            if (j.contains("uiScaleMode")) {
                if (!j["uiScaleMode"].is_number_integer()) return false;
                int m = j["uiScaleMode"].get<int>();
                if (m < 0 || m > 2) return false;
                s->SetUiScaleMode(static_cast<CanvasScaler::ScaleMode>(m));
            }
            if (j.contains("matchWidthOrHeight")) {
                if (!j["matchWidthOrHeight"].is_number()) return false;
                s->SetMatchWidthOrHeight(j["matchWidthOrHeight"].get<float>());
            }
            return true;
        });
    });
    RegisterTemplateComponent("Image", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Image* i = go->AddComponent<Image>();
            if (j.contains("sprite") && j["sprite"].is_string()) i->spriteName = j["sprite"].get<std::string>();
            return ReadGraphic(i, j);
        });
    });
    RegisterTemplateComponent("RawImage", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            RawImage* i = go->AddComponent<RawImage>();
            if (j.contains("texture") && j["texture"].is_string()) {
                i->textureName = j["texture"].get<std::string>();
                i->texture = std::make_shared<Texture2D>();
                i->texture->SetName(i->textureName);
            }
            return ReadGraphic(i, j);
        });
    });
    RegisterTemplateComponent("Camera", [](GameObject* go, const std::string& fields) {
        return Read(fields, [go](const json& j) {
            Camera* c = go->AddComponent<Camera>();
            if (j.contains("fieldOfView")) {
                if (!j["fieldOfView"].is_number()) return false;
                c->SetFieldOfView(j["fieldOfView"].get<float>());
            }
            return true;
        });
    });
}

}  // namespace engine
