// The platform SDK's facade (KestSpace::KestSDK): its result type and listener interface, its result
// codes, and the calls the framework makes, passed to the native SDK (platform/native_sdk/).
#pragma once

#include <string>

namespace KestSpace {

// A result of the SDK: its code, its data (often JSON text) and an error text.
struct KestResult {
    int code = 0;
    std::string data;
    std::string error;
};

// A result listener; the SDK calls OnResult(KestResult) of every registered listener for every
// result, on the main thread, once per frame.
class KestSDKListener {
public:
    virtual ~KestSDKListener() = default;
    virtual void OnResult(int code, const std::string& jsonData) = 0;
    virtual void OnResult(const KestResult& result) { OnResult(result.code, result.data); }
};

// Result codes.
struct KestSDKCode {
    static constexpr int Init_Suc = 101;
    static constexpr int Get_Init_Extra_Data_Suc = 2201;
    static constexpr int Get_Init_Extra_Data_Fail = 2202;
    static constexpr int Get_Hot_Update_Info_Suc = 1001;
    static constexpr int Get_Hot_Update_Info_Fail = 1002;
    static constexpr int Get_Hot_Update_Download_List_Fail = 1003;
    static constexpr int Hot_Update_Suc = 1101;
    static constexpr int Hot_Update_Ing = 1102;
    static constexpr int Hot_Update_Fail = 1103;
    static constexpr int Force_Update_Find = 1111;
    static constexpr int Force_Update_End = 1112;
};

class KestSDK {
public:
    static inline bool IsDebug = false;  // the SDK layer's debug switch

    // Adds a listener at the end of the result listeners (once).
    static void SetListener(KestSDKListener* listener);

    // Starts the SDK with its debug switch.
    static void Init(bool isDebug);
    static void InitAnalytics();
    static void GetInitExtraData();
    static void GetAppInfo();
    // An analytics event without properties.
    static void SendEvent(const std::string& eventName);
    static void Exit();
    // Hot update (answers 1001/1111, or 1002/1003; then 1102 reports, 1101 or 1103).
    static void GetHotUpdateInfo2();
    static void StartHotUpdate2();
    // The forced application update of the last 1111 reply.
    static void ForceUpdate();
    static void ClearCache();
};

// The SDK layer's log output switch.
class Log {
public:
    static inline bool enable = false;
};

}  // namespace KestSpace
