#include "ui/controls/vel_text.h"

void VelText::Awake() {
    if (m_LanguageKey != 0 && !m_IsReplaced && !OnAwake.IsNone()) OnAwake(m_LanguageKey, this);
}

void VelTextIncSprites::Awake() {
    if (m_LanguageKey != 0 && !m_IsReplaced && !OnAwake.IsNone()) OnAwake(m_LanguageKey, this);
}
