// LauncherReflection: reaches the loading window by scene path and component name and calls its
// public operations by name, for code that does not know the launcher's types.
#pragma once

#include <string>
#include <vector>

#include "core/value.h"
#include "platform/engine/component.h"

class LauncherReflection {
public:
    static void SetLauncherProgress(float value);
    static void LauncherComplete();
    // Calls the public operation `funcName` of the component `comName` at `path`; nothing when
    // there is no such object, component or operation. The result is dropped.
    static void InvokeFunc(const std::string& path, const std::string& comName, const std::string& funcName,
                           const std::vector<core::Value>& param);
    static void InvokeFunc(engine::Component* component, const std::string& funcName, const std::vector<core::Value>& param);
    // The component whose described class is named `comName` on the object at `path`, or none.
    static engine::Component* GetComponent(const std::string& path, const std::string& comName);
};
