// SliderImage: slides the VelImage on its object as a progress bar and fills it by the amount.
#pragma once

#include "platform/engine/component.h"

class VelImage;

class SliderImage : public engine::Behaviour {
public:
    float fillAmount = 0;
    engine::Ref<VelImage> image;
    // The object moves to x = −(1 − amount) × length and the image fills `amount`.
    void OnUpdate(float amount, float length);
    float GetFillAmount() const { return fillAmount; }
};
