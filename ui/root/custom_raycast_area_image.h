// CustomRaycastAreaImage: an image whose pointer hits are restricted to the union of its "combine"
// 2D collider areas minus its "subtract" areas (CustomRaycastSubArea children); with
// ShowImageGraphic off it draws nothing and is only a hit area. It needs an event camera.
#pragma once

#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"
#include "platform/engine/physics.h"
#include "platform/engine/ui.h"

class CustomRaycastSubArea : public engine::Behaviour {
public:
    enum class AreaType { combine = 0, subtract = 1 };
    AreaType Type = AreaType::combine;
    engine::Ref<engine::Collider2D> AreaCollider;
    bool BoxSizeBindByRect = false;
    core::Delegate<void(engine::RectTransform* rect)> OnImageRectSizeChanged;
    engine::Ref<engine::RectTransform> m_rect;

    engine::RectTransform* _rect();
    // A box collider takes its own rect's size (the argument is not used).
    void _BoxSizeBindByRectFunc(engine::RectTransform* rect);

protected:
    void Awake() override;
    void Update() override;
};

class CustomRaycastAreaImage : public engine::Image {
public:
    bool ShowImageGraphic = true;
    std::vector<engine::Ref<CustomRaycastSubArea>> SubArea2DList;
    std::vector<engine::Ref<engine::Collider2D>> _conbineList, _subtractList;
    core::MulticastDelegate<void(engine::RectTransform* rect)> OnRectChangedRectSize;

    void OnPopulateMesh(engine::VertexHelper& vh) override;
    bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void UpdateGeometry() override;

private:
    void RaiseRectChanged();
    bool started_ = false;
};
