#include "ui/controls/vel_button.h"

void VelButton::Click() {
    if (!IsActiveAndEnabled()) return;
    if (m_IsClickSound && !m_SoundPath.empty() && !OnSoundPlay.IsNone()) OnSoundPlay(m_SoundPath);
    if (!onClick.IsNone()) onClick();
}
