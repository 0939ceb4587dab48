// CommonWebRequest: the scripts' fire-and-forget HTTP POST and GET with a JSON content type.
//
// Each call runs a routine on this component; the transfer runs on libcurl's multi interface and is
// polled once per frame on the main thread. A 200 response's text goes to CallLuaPost / CallLuaGet
// with the URL; every other outcome is only logged. A GET gives up after 10 seconds of real time. A
// reply longer than MaxReplyBytes is cut off and dropped (logged), as is one whose transfer failed
// after its status line came: the scripts never see part of a reply.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/delegate.h"
#include "platform/engine/component.h"

class CommonWebRequest : public engine::Behaviour {
public:
    using CallBack = core::Delegate<void(const std::string& url, const std::string& text)>;
    using OptString = std::optional<std::string>;

    static constexpr const char* Post = "Post";
    static constexpr const char* Get = "Get";
    static constexpr const char* HeadContentType = "Content-Type";
    static constexpr const char* HeadValue = "application/json";
    static constexpr const char* HeadAuthToken = "Auth-Token";
    static constexpr float GetTimeLimit = 10.0f;   // real seconds
    static constexpr float GetPollWait = 0.02f;
    static constexpr std::size_t MaxReplyBytes = std::size_t{16} << 20;

    static CommonWebRequest* Inst;
    static CallBack CallLuaPost;
    static CallBack CallLuaGet;

    // A missing jsonData is refused (core::ArgumentNullException) and starts nothing. A missing
    // token sends no "Auth-Token" header; nor does an address that is neither https nor loopback.
    void CommonWebRequestPost(const std::string& url, const OptString& jsonData, const OptString& token);
    void CommonWebRequestGet(const std::string& url, const OptString& token);

    engine::Routine PostRequest(std::string url, std::optional<std::vector<uint8_t>> postBytes, OptString token);
    engine::Routine GetRequest(std::string url, OptString token);

protected:
    void Awake() override;
    void OnDestroy() override;
};
