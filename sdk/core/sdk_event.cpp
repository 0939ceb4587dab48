#include "sdk/core/sdk_event.h"

#include <algorithm>
#include <exception>

#include "core/log.h"

namespace {

void Erase(std::vector<SDKEventCallBack>& list, const SDKEventCallBack& cb) {
    list.erase(std::remove(list.begin(), list.end(), cb), list.end());
}

void CallGuarded(int type, const SDKEventCallBack& cb, const core::Args& args) {
    try {
        cb(args);
    } catch (const std::exception& e) {
        QuarnCore::Log::Error("SDKEvent: a handler of event ", type, " failed: ", std::string(e.what()));
    }
}

}  // namespace

void SDKEvent::AddEvent(int type, const SDKEventCallBack& callBack, bool isOnce, bool isFirst) {
    if (!callBack) return;
    auto& list = (isOnce ? once_ : lasting_)[type];
    Erase(list, callBack);
    if (isFirst) list.insert(list.begin(), callBack);
    else list.push_back(callBack);
}

void SDKEvent::RemoveEvent(int type, const SDKEventCallBack& callBack) {
    if (auto it = lasting_.find(type); it != lasting_.end()) Erase(it->second, callBack);
    if (auto it = once_.find(type); it != once_.end()) Erase(it->second, callBack);
}

void SDKEvent::DispatchEvent(int type, const core::Args& args) {
    if (auto it = lasting_.find(type); it != lasting_.end()) {
        const std::vector<SDKEventCallBack> now = it->second;
        for (const auto& cb : now) CallGuarded(type, cb, args);
    }
    if (auto it = once_.find(type); it != once_.end() && !it->second.empty()) {
        std::vector<SDKEventCallBack> now;
        now.swap(it->second);
        for (const auto& cb : now) CallGuarded(type, cb, args);
    }
}

int SDKEvent::CountEvent(int type) const {
    int n = 0;
    if (auto it = lasting_.find(type); it != lasting_.end()) n += static_cast<int>(it->second.size());
    if (auto it = once_.find(type); it != once_.end()) n += static_cast<int>(it->second.size());
    return n;
}
