/*
 * Decides pointer hits on an image by 2D colliders. Awake sorts the colliders of the sub-areas
 * into two lists, which IsRaycastLocationValid then queries. From Start on, each geometry update
 * is announced to the image's listeners and to the sub-areas, whose box colliders follow their own
 * rects.
 */
#include "ui/root/custom_raycast_area_image.h"

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"

engine::RectTransform* CustomRaycastSubArea::_rect() {
    if (!m_rect) m_rect = engine::Ref<engine::RectTransform>(GetGameObject()->GetComponent<engine::RectTransform>());
    return m_rect.Get();
}

void CustomRaycastSubArea::_BoxSizeBindByRectFunc(engine::RectTransform*) {
    auto* box = dynamic_cast<engine::BoxCollider2D*>(AreaCollider.Get());
    engine::RectTransform* own = _rect();
    if (box && own) box->SetSize(own->GetRect().Size());
}

void CustomRaycastSubArea::Awake() {
    // A handler assigned earlier is kept. The default one captures a Ref, so it does nothing once
    // the sub-area is destroyed.
    if (OnImageRectSizeChanged.IsNone()) {
        engine::Ref<CustomRaycastSubArea> self(this);
        OnImageRectSizeChanged = [self](engine::RectTransform* r) {
            if (self) self->_BoxSizeBindByRectFunc(r);
        };
    }
}

void CustomRaycastSubArea::Update() {
    engine::RectTransform* own = _rect();
    if (!own) return;
    // A centred pivot spreads the rect evenly around the object's position, as a box collider
    // without an offset does.
    own->SetPivot({0.5f, 0.5f});
    if (BoxSizeBindByRect) {
        if (auto* box = dynamic_cast<engine::BoxCollider2D*>(AreaCollider.Get())) box->SetSize(own->GetRect().Size());
    }
}

void CustomRaycastAreaImage::Awake() {
    engine::Image::Awake();
    for (const auto& sub : SubArea2DList) {
        // The split happens once: a later change to Type or SubArea2DList does not move colliders
        // between the lists.
        if (!sub || !sub->AreaCollider) continue;
        (sub->Type == CustomRaycastSubArea::AreaType::combine ? _conbineList : _subtractList).push_back(sub->AreaCollider);
    }
}

void CustomRaycastAreaImage::Start() {
    engine::Image::Start();
    started_ = true;
    RaiseRectChanged();
}

void CustomRaycastAreaImage::UpdateGeometry() {
    engine::Image::UpdateGeometry();
    // Geometry can be updated before Start; started_ holds the notifications back until Start
    // raises the first one.
    if (started_) RaiseRectChanged();
}

void CustomRaycastAreaImage::RaiseRectChanged() {
    engine::RectTransform* rect = rectTransform();
    if (!OnRectChangedRectSize.IsNone()) OnRectChangedRectSize(rect);
    for (const auto& sub : SubArea2DList)
        if (sub && !sub->OnImageRectSizeChanged.IsNone()) sub->OnImageRectSizeChanged(rect);
}

void CustomRaycastAreaImage::OnPopulateMesh(engine::VertexHelper& vh) {
    if (ShowImageGraphic) engine::Image::OnPopulateMesh(vh);
    else vh.Clear();
}

bool CustomRaycastAreaImage::IsRaycastLocationValid(engine::Vector2 sp, const engine::Camera* eventCamera) const {
    if (!RaycastTarget() || _conbineList.empty()) return false;
    engine::Vector2 point = sp;
    // The colliders are tested in world space, so the screen point is converted first; without a
    // camera it is used unchanged.
    if (eventCamera) {
        const engine::Vector3 w = eventCamera->ScreenToWorldPoint({sp.x, sp.y, 0});
        point = {w.x, w.y};
    }
    bool inside = false;
    for (const auto& c : _conbineList)
        if (c && c->OverlapPoint(point)) {
            inside = true;
            break;
        }
    if (!inside) return false;
    // Subtract areas win over combine areas: a point inside two combine areas and one subtract
    // area is a miss.
    for (const auto& c : _subtractList)
        if (c && c->OverlapPoint(point)) return false;
    return true;
}

void CustomRaycastAreaImage::OnDestroy() {
    _conbineList.clear();
    _subtractList.clear();
    SubArea2DList.clear();
    OnRectChangedRectSize = nullptr;
    engine::Image::OnDestroy();
}
