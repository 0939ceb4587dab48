// Fills the launcher's services (launch/launcher_services.h) with the SDK relay and the device
// tools of this layer. The client calls it once before the launch scene loads.
#pragma once

void InstallLauncherSdkServices();
