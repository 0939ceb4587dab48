// A game listener of the SDK's result channel that records every result it is given, for tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_result.h"

namespace kest_test {

// One delivered result: its code, its data as text, and its error's code and message.
struct Got {
    int code;
    std::string data;
    int errCode;
    std::string errMsg;
    bool operator==(const Got& o) const {
        return code == o.code && data == o.data && errCode == o.errCode && errMsg == o.errMsg;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Got& g) {
    return os << "{" << g.code << ", " << g.data << ", " << g.errCode << ", " << g.errMsg << "}";
}

class RecordingListener : public KestSpace::KestSDKListener {
public:
    std::vector<Got> got;
    void OnResult(int, const std::string&) override {}
    void OnResult(const KestSpace::KestResult& r) override {
        got.push_back({r.code, r.DataText(), r.errRes.errCode, r.errRes.errMsg.value_or("")});
    }
};

}  // namespace kest_test
