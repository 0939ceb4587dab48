// The script bindings of the weather: the weather system, its controls, the test switch and the
// time of day.
#pragma once

// Describes them for the binding layer (once; repeating does nothing).
void RegisterWeatherLua();
