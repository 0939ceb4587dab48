/*
 * Moves the object, fills its image, found on first use, and stores the amount.
 */
#include "ui/root/slider_image.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/controls/vel_image.h"

void SliderImage::OnUpdate(float amount, float length) {
    // Amount 0.25 with length 200 gives x = −150.
    GetTransform()->SetLocalPosition({-(1 - amount) * length, 0, 0});
    if (!image) image = engine::Ref<VelImage>(GetGameObject()->GetComponent<VelImage>());
    if (VelImage* img = image.Get()) img->SetFillAmount(amount);
    fillAmount = amount;
}
