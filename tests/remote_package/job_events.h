// Every report of one download job, in order, and the code and message of its last failure.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "remote_package/download_handler_receiver.h"

namespace rp_test {

struct JobEvents : DownloadHandlerReceiverListener {
    std::vector<std::string> seen;
    int failedCode = 0;
    std::string failedMessage;
    std::function<void(DownloadHandler*)> atStart;  // runs inside the start report
    JobEvents() {
        onStart = [this](DownloadHandler* h) {
            seen.push_back("start");
            if (atStart) atStart(h);
        };
        onStop = [this](DownloadHandler*) { seen.push_back("stop"); };
        onPause = [this](DownloadHandler*) { seen.push_back("pause"); };
        onResume = [this](DownloadHandler*) { seen.push_back("resume"); };
        onSuccess = [this](DownloadHandler*) { seen.push_back("success"); };
        onFailed = [this](DownloadHandler*, int code, const std::string& m) {
            seen.push_back("failed");
            failedCode = code;
            failedMessage = m;
        };
    }
    int Count(const std::string& what) const { return static_cast<int>(std::count(seen.begin(), seen.end(), what)); }
};

}  // namespace rp_test
