// The script bindings of event delivery.
#pragma once

// Describes this folder's classes and the event data for the binding layer (once).
void RegisterUiEventsLua();
