// CheckToggleChange: the check a toggle asks before it changes (true lets it change); scripts pass
// Lua functions as one.
#pragma once

#include "core/delegate.h"

using CheckToggleChange = core::Delegate<bool()>;
