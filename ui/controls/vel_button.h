// VelButton: the framework's button, in its least form: a click plays the click sound through the
// static hook OnSoundPlay (installed by the bootstrap) when the sound is on and a path is set, then
// calls the click listeners.
#pragma once

#include <string>

#include "core/call_back.h"
#include "core/delegate.h"
#include "platform/engine/component.h"

class VelButton : public engine::Behaviour {
public:
    static inline core::Delegate<void(const std::string& soundPath)> OnSoundPlay;

    bool m_IsClickSound = true;
    std::string m_SoundPath;
    QuarnCore::CallBack<> onClick;

    void Click();
};
