// LauncherLoading: the loading window's component, added below the launcher's object once the
// splash pictures are done; it registers itself as the launcher's current window.
#pragma once

#include "platform/engine/component.h"

class LauncherLoading : public engine::Behaviour {
protected:
    void Awake() override;
};
