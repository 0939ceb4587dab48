#include "sdk/core/kest_core_interceptors.h"

#include "sdk/core/kest_sdk_code.h"
#include "sdk/core/tool_sdk_handler.h"

namespace KestSpace {

KestCoreInterceptors& KestCoreInterceptors::Instance() {
    static KestCoreInterceptors i;
    return i;
}

const std::vector<int>& KestCoreInterceptors::CoreCodes() {
    static const std::vector<int> codes{103, 101, 102, 141, 2201, 2202, 151, 152};
    return codes;
}

void KestCoreInterceptors::RegisterTools() { ToolSDKHandler::Instance().RegisterInterceptor(); }

}  // namespace KestSpace
