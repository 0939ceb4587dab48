// The least forms of the core's and the device tools' interceptors, so that their results reach the
// game until the init flow and the tools handler replace them: each delivers its codes unchanged.
//   core:  101, 102, 141, 2201, 2202, 151, 152 (103 is rewritten to 101 and delivered)
//   tools: the ToolSDK codes (500-506, 600, 700-702, 800-804, 901-904, 911-916, 10001)
#pragma once

#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class KestCoreInterceptors {
public:
    static KestCoreInterceptors& Instance();
    void RegisterCore();   // the core's place in the chain (second, after analytics)
    void RegisterTools();  // the tools' place (last)

    KestListenerHandler::Interception Core(const KestResult& r);
    KestListenerHandler::Interception Tools(const KestResult& r);
    static const std::vector<int>& CoreCodes();
    static const std::vector<int>& ToolCodes();
};

}  // namespace KestSpace
