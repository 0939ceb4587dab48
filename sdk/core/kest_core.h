// KestCore: the SDK's start-up. PreInit makes the support services, registers the core
// interceptor (103, 101, 102, 141, 2201, 2202, 151, 152) and the native notifier (every code), and
// chooses the channel: the Android channel when its native code answers and its channel id is an
// integer of at least 100, else the fallback KestSDKDefault (warning and tip). Init sets the log
// switch and where the URL table comes from. When the channel reports its init (101), the table is
// fetched from the init server (a test channel, id below 100, or a given Init_Url) or composed
// locally, and only then does the game receive 101:
//   101 → table; 103 raised (do not deliver)     103 → net monitor; delivered as 101
//   102, 151, 152, 2201, 2202 → delivered         141 → the application quits; delivered
// Init server failures raise 102 with error (5000, "INIT_FAIL"): the transport's message, the
// envelope's msg ("数据解析错误" for no JSON), or the failure's message (a missing required key,
// data of another form, no "extra"). Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/adapters/i_channel.h"
#include "sdk/core/kest_listener_handler.h"

namespace KestSpace {

class IKestCore {
public:
    virtual ~IKestCore() = default;
    virtual void PreInit() = 0;
    virtual void Init(bool isDebug, const std::string& initUrl) = 0;
    virtual void GetInitExtraData() = 0;
    virtual bool Exit() = 0;
    virtual std::string ExtendFuc(const std::string& funcName, const std::map<std::string, std::string>* map) = 0;
    virtual void ShowExitDialog() = 0;
    virtual IChannel* GetChannelSDK() = 0;
    virtual void SetChannelSDK(std::shared_ptr<IChannel> channel) = 0;
};

class KestCore : public IKestCore {
public:
    static constexpr const char* kNoNativeWarning = "未找到KestSDK的native代码，执行默认渠道逻辑！！";

    void PreInit() override;
    void Init(bool isDebug, const std::string& initUrl) override;
    // GET of Channel_Extra_Url (common parameters, no loading view): 2201 with the data's JSON text,
    // else 2202 (5000, "GET_DATA_ERROR") with empty data. Without that URL the channel's native SDK
    // answers, when it can.
    void GetInitExtraData() override;
    bool Exit() override;
    std::string ExtendFuc(const std::string& funcName, const std::map<std::string, std::string>* map) override;
    void ShowExitDialog() override;
    IChannel* GetChannelSDK() override;  // none: SDK error "KestSDK is not ready, Please init first"
    void SetChannelSDK(std::shared_ptr<IChannel> channel) override { channel_ = std::move(channel); }

    // The channel's id as an integer is below 100 (an unreadable id is no test channel).
    bool IsTestChannel();
    KestListenerHandler::Interception Intercept(const KestResult& r);
    KestListenerHandler::Interception NotifyNative(const KestResult& r);
    // The init server's reply text (the fetch's success path).
    void OnInitReply(const std::string& text);

private:
    void FetchUrlTable();
    std::shared_ptr<IChannel> channel_;
};

}  // namespace KestSpace
