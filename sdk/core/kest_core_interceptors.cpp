#include "sdk/core/kest_core_interceptors.h"

#include "sdk/core/kest_sdk_code.h"

namespace KestSpace {

KestCoreInterceptors& KestCoreInterceptors::Instance() {
    static KestCoreInterceptors i;
    return i;
}

const std::vector<int>& KestCoreInterceptors::CoreCodes() {
    static const std::vector<int> codes{103, 101, 102, 141, 2201, 2202, 151, 152};
    return codes;
}

const std::vector<int>& KestCoreInterceptors::ToolCodes() {
    static const std::vector<int> codes{500, 501, 502, 503, 504, 505, 506, 600, 700, 701, 702, 800, 801, 802, 803,
                                        804, 901, 902, 903, 904, 911, 912, 913, 914, 915, 916, 10001};
    return codes;
}

void KestCoreInterceptors::RegisterTools() {
    KestListenerHandler::Instance().SetInterceptor(KestListenerHandler::Interceptor::Bind(this, &KestCoreInterceptors::Tools),
                                                   ToolCodes());
}

KestListenerHandler::Interception KestCoreInterceptors::Tools(const KestResult& r) { return {true, r}; }

}  // namespace KestSpace
