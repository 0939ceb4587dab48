// The weather for scripts: FrameWork.Graphic.WeatherControlSys (the graphics manager's system and
// its public operations), FrameWork.Graphic.WeatherControl (a weather's intensity),
// FrameWork.Graphic.TestWeatherSwitch and FrameWork.Graphic.TimeOfDayControl.
#include "graphics/scene/weather_lua.h"

#include <mutex>

#include "core/lua_conv.h"
#include "graphics/camera/graphics_manager.h"
#include "graphics/scene/weather_control_sys.h"
#include "graphics/scene/weather_controls.h"
#include "platform/engine/command_buffer.h"
#include "platform/lua/lua_bind.h"

using FrameWork::Graphic::TimeOfDayControl;
using FrameWork::Graphic::WeatherControl;
using FrameWork::Graphic::WeatherMark;

// Scripts receive the system as a shared pointer, so one they hold stays alive. Object arguments
// arrive as references and go on as plain pointers: an empty one reaches SwitchWeather or
// AddTimeOfDay as null, which clears the weather or the time of day. AddTimeOfDay accepts only a
// TimeOfDayControl here, although the C++ method takes any IWeatherControl. The properties have
// getters only, so the active control changes through the methods.
QN_LUA_CLASS(WeatherSys, WeatherControlSys, "FrameWork.Graphic.WeatherControlSys") {
    b.Shared()
        // The graphics manager's system; nil without a graphics manager.
        .StaticMethod("Current", []() -> std::shared_ptr<WeatherControlSys> {
            GraphicsManager* m = GraphicsManager::Instance();
            return m ? m->weatherControlSys : nullptr;
        })
        // A global float the weathers set ("_WaterIntensity", "_SnowIntensity", ...).
        .StaticMethod("GetGlobalFloat", [](const std::string& name) { return engine::ShaderGlobals::GetGlobalFloat(name); })
        .Method("SwitchWeather", [](WeatherControlSys& s, engine::Ref<engine::GameObject> o) { s.SwitchWeather(o.Get()); })
        .Method("AddTimeOfDay", [](WeatherControlSys& s, engine::Ref<TimeOfDayControl> c) { s.AddTimeOfDay(c.Get()); })
        .Method("AddWeatherMark", &WeatherControlSys::AddWeatherMark)
        .Method("RemoveWeatherMark", &WeatherControlSys::RemoveWeatherMark)
        .Method("ClearWeatherMark", &WeatherControlSys::ClearWeatherMark)
        .Method("SetWeatherIntensity", &WeatherControlSys::SetWeatherIntensity)
        .Method("GetWeatherIntensity", &WeatherControlSys::GetWeatherIntensity)
        .Method("CastFootPrint", &WeatherControlSys::CastFootPrint)
        .Method("ClearAll", &WeatherControlSys::ClearAll)
        .Method("MaterialsWithKeyword", &WeatherControlSys::MaterialsWithKeyword)
        .Property("curContorl", [](WeatherControlSys& s) { return s.curContorl(); })
        .Property("curControlObj", [](WeatherControlSys& s) { return s.curControlObj(); })
        .Property("MarkCount", [](WeatherControlSys& s) { return static_cast<int>(s.weatherMarks().size()); });
}

// Writing the Intensity field only stores a number, which the built-in weathers apply the next
// time they prepare the mark list. SetIntensity goes through the virtual method and so reaches the
// particles, shader values or fog at once.
QN_LUA_CLASS(WeatherControlBase, WeatherControl, "FrameWork.Graphic.WeatherControl") {
    b.Base<engine::Behaviour>()
        .Field("Intensity", &WeatherControl::Intensity)
        .Method("SetIntensity", [](WeatherControl& c, float v) { c.SetIntensity(v); });
}

// The flags are read when a control prepares the mark. Changing one on an enabled mark does not
// recount its material by itself; a later switch of control, or enabling the mark again, reads the
// new value.
QN_LUA_CLASS(WeatherMarkLua, WeatherMark, "FrameWork.Graphic.WeatherMark") {
    b.Base<engine::Behaviour>()
        .Field("isRainy", &WeatherMark::isRainy)
        .Field("isSnow", &WeatherMark::isSnow)
        .Field("isFog", &WeatherMark::isFog)
        .Field("isTimeOfDay", &WeatherMark::isTimeOfDay);
}

// Assigning Weather runs SetWeather, so with a known system it makes a new instance and destroys
// the old one. CurSys locks the weak pointer directly, giving scripts shared ownership where the
// C++ accessor returns a raw pointer; it is empty until the switch's start request has run.
QN_LUA_CLASS(WeatherSwitchLua, TestWeatherSwitch, "FrameWork.Graphic.TestWeatherSwitch") {
    b.Base<engine::Behaviour>()
        .Property("Weather", [](TestWeatherSwitch& s) { return s.Weather(); },
                  [](TestWeatherSwitch& s, engine::Ref<engine::GameObject> w) { s.SetWeather(w.Get()); })
        .Property("CurSys", [](TestWeatherSwitch& s) { return s.sys.lock(); });
}

QN_LUA_CLASS(WeatherTimeOfDay, TimeOfDayControl, "FrameWork.Graphic.TimeOfDayControl") {
    b.Base<engine::Behaviour>()
        .Field("_ColorFilter", &TimeOfDayControl::_ColorFilter)
        .Field("_ChannelMixerRed", &TimeOfDayControl::_ChannelMixerRed)
        .Field("_ChannelMixerGreen", &TimeOfDayControl::_ChannelMixerGreen)
        .Field("_ChannelMixerBlue", &TimeOfDayControl::_ChannelMixerBlue)
        .Field("_Lift", &TimeOfDayControl::_Lift)
        .Field("_InvGamma", &TimeOfDayControl::_InvGamma)
        .Field("_Gain", &TimeOfDayControl::_Gain)
        .Field("isUpdate", &TimeOfDayControl::isUpdate)
        .Property("curSys", [](TimeOfDayControl& c) { return c.curSys.lock(); })
        .Method("Setting", &TimeOfDayControl::Setting)
        .StaticMethod("ColorToLift", &TimeOfDayControl::ColorToLift)
        .StaticMethod("ColorToInverseGamma", &TimeOfDayControl::ColorToInverseGamma)
        .StaticMethod("ColorToGain", &TimeOfDayControl::ColorToGain);
}

void RegisterWeatherLua() {
    static std::once_flag once;
    // Repeated or concurrent calls bind the classes a single time.
    std::call_once(once, [] {
        QN_LUA_USE(WeatherSys);
        QN_LUA_USE(WeatherControlBase);
        QN_LUA_USE(WeatherMarkLua);
        QN_LUA_USE(WeatherSwitchLua);
        QN_LUA_USE(WeatherTimeOfDay);
    });
}
