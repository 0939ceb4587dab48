// VelToggle: the engine's toggle with a veto asked before a click turns it on. Turning off is never
// vetoed; without a check function it behaves as the engine's toggle.
#pragma once

#include "core/delegate.h"
#include "platform/engine/event_system.h"
#include "platform/engine/toggle.h"

using CheckToggleChange = core::Delegate<bool()>;

class VelToggle : public engine::Toggle, public engine::IPointerClickHandler {
public:
    CheckToggleChange checkFunction;
    void SetCheckFunction(CheckToggleChange check) { checkFunction = std::move(check); }
    void OnPointerClick(engine::PointerEventData& eventData) override;
};
