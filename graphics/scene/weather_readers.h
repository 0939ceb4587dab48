// Template readers of the weather and light-map components: their value fields read from the
// JSON description under the classes' own names; a weather's particle system and snow's footprint
// template are named by a path below the control's object ("rain", "snow", "sand",
// "footPrintPrefab"; "" for the object itself). Textures are not read. A description with a field
// of the wrong kind or out of range is refused, so that the template loads as none.
#pragma once

namespace FrameWork::Graphic {

// Registers "RainWeatherControl", "SnowWeatherControl", "HeavyFogWeatherControl",
// "SandStormWeatherControl", "TimeOfDayControl", "WeatherMark", "PrefabLightmapData",
// "EvPLightmapData", "PrefabMultiLightmapData" and "MeshRenderer" (its "materials": a list of
// names, each a new material shared by the template's copies).
void RegisterWeatherTemplateComponents();

}  // namespace FrameWork::Graphic
