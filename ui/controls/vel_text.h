// VelText and VelTextIncSprites: the framework's text controls, in their least form. When one with
// a language key other than 0 is created and its text has not been replaced yet, the static hook
// OnAwake (installed by the bootstrap) gets the key and the control and fills its text.
#pragma once

#include <cstdint>
#include <string>

#include "core/delegate.h"
#include "platform/engine/ui.h"

class VelText : public engine::Graphic {
public:
    static inline core::Delegate<void(int64_t languageKey, VelText* control)> OnAwake;

    std::string text;
    int64_t m_LanguageKey = 0;
    bool m_IsReplaced = false;  // the text was replaced (by the hook or by the scripts)
    void SetText(std::string value) {
        text = std::move(value);
        m_IsReplaced = true;
    }

protected:
    void Awake() override;
};

class VelTextIncSprites : public engine::Graphic {
public:
    static inline core::Delegate<void(int64_t languageKey, VelTextIncSprites* control)> OnAwake;

    std::string text;
    int64_t m_LanguageKey = 0;
    bool m_IsReplaced = false;
    void SetText(std::string value) {
        text = std::move(value);
        m_IsReplaced = true;
    }

protected:
    void Awake() override;
};
