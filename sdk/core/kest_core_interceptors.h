// The codes of the core's interceptor (KestCore::Intercept), and the place of the device tools'
// interceptor (ToolSDKHandler, registered last).
//   core:  103, 101, 102, 141, 2201, 2202, 151, 152
#pragma once

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class KestCoreInterceptors {
public:
    static KestCoreInterceptors& Instance();
    void RegisterTools();  // the tools' place (last): ToolSDKHandler's interceptor

    static const std::vector<int>& CoreCodes();
};

}  // namespace KestSpace
