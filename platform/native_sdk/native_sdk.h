// The publisher's native SDK as a scripted stand-in: the framework's SDK layer calls it by method
// name with text arguments; it records every call and answers with result rows (code, data) queued
// to later frames, which the SDK layer takes once per frame.
//
// The script says which rows answer which call:
//   {"extraData": {...},          the init extra data (answer 2201 to "getInitExtraData"; default {})
//    "extraDataError": "text",    when present, "getInitExtraData" answers 2202 with this text instead
//    "notch": "-1" | {...},        the notch description of the 700 answer to "getNotchScreen" ("-1")
//    "params": {"<name>": "text"}, the channel's SDK parameters (e.g. the signing key "Kest_App_Key",
//                                  which the build's SDK settings supply; never logged) and its
//                                  facts "channelId" (default "100", a production channel),
//                                  "subChannelId", "initUrl", "centerDomain", "roleDomain"
//    "native": false,              the channel's native code is missing (the class
//                                  "com.kest.mixsdk.KestMixSDK" is not found)
//    "sdkVersion": "text",         what "getKestSDKVersion" of that class answers (default "1.0.5")
//    "activity": false,            there is no current activity (every typed call on it fails)
//    "methods": {"<name>": "<descriptor>" | null}, the activity's method of that name takes this
//                                  descriptor (null: the activity has no such method)
//    "failures": {"<name>": "text"}, the activity's method throws with this message when called
//    "results": {"<name>": "text" | true | false | null}, what the activity's method answers
//                                  (replacing its default result, below)
//    "metaData": {"<key>": "text"}, the application's meta-data entries (read before the SDK's init)
//    "extension": {"<name>": "text"}, the channel's extension values ("ls_", "tgs_" and order ones);
//                                  without it the channel gives none
//    "store": {"products": [...],  the store's entries, each with "productId" (answer 1505 to
//                                  "dealProductList"; default [])
//              "payCode": 121|122, the outcome of "pay" (default 121), with
//              "payData": "text"}  its data (default "PAY_SUC"); 122 carries the error (5000, payData)
//    "loginData": {...},           the channel's login JSON of the 111 answer to "login" and the 171
//                                  answer to "switchLogin" (default {"uid": "channel-user-1",
//                                  "token": "channel-session-1"})
//    "loginError": "text",         when present, "login" answers 112 with this text (and error 5000)
//    "answers": {"<method>": [<row>, ...] | [[<row>, ...], [<row>, ...], ...]}}
// A row is {"code": int, "data": text or any JSON (kept as its JSON text), "delay": frames}. A plain
// list of rows answers every call of the method; a list of lists answers the n-th call with the
// n-th list (the last one repeats). "answers" replaces the default rows of the methods it names; an
// empty list makes a method go unanswered. A row is due `delay` frames (default 1, 0 allowed after
// the first row) after the row before it, the first row after the call, and never in the frame of
// the call.
//
// Default rows: "dealProductList" and "pay" as the store says (above); "engineInitKest" (the
// channel's init) → 101; "getInitExtraData" → 2201 with the extra data (2202 with the error text);
// "getNotchScreen" → 700 with the notch text; "login" → 111 with the login JSON (112 with the login
// error); "switchLogin" → 171 with the login JSON; "logout" → 161 "LOGOUT_SUC". Every other method
// is recorded only ("submitExtraData", "setLoginExtension", "notifyNative", ...); the hot update
// ("getHotUpdateInfo2", "startHotUpdate2") answers only what the script gives.
//
// The bridge (typed calls). The current activity (class kActivityClass) and the class
// "com.kest.mixsdk.KestMixSDK" offer methods by name and descriptor, JNI style: "(" + one
// "Ljava/lang/String;" per text argument and "I" per int + ")" + "V" (none), "Ljava/lang/String;"
// (text), "Z" (boolean), "I" (int) or "L<class with '/'>;" (an object). A typed call resolves the
// method by name and the descriptor derived from its arguments and expected result; a method of the
// same name with another descriptor does not match. The activity's methods by default:
//   ()V               engineInitKest, login, logout, switchLogin, exit
//   (Ljava/lang/String;)V   setLoginExtension, pay, submitExtraData, dealProductList
//   ()Ljava/lang/String;    getSDKExtension, getInitUrl, getKestCenterDomain, getKestRoleDomain,
//                           getChannelId, getSubChannelId
//   ()Z               isSupportLogout, isSupportSwitchLogin, isSupportExit
//   (Ljava/lang/String;)Ljava/lang/String;                 getKestSDKParam
//   (Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;  extendFunc
//   (ILjava/lang/String;)Ljava/lang/String;                notifyNative
// and their default results: "getChannelId", "getSubChannelId", "getInitUrl",
// "getKestCenterDomain", "getKestRoleDomain" the parameters "channelId" (default "100"),
// "subChannelId", "initUrl", "centerDomain", "roleDomain" (empty text when absent);
// "getKestSDKParam" the parameter its argument names (empty text when absent); "getSDKExtension"
// the JSON text of "extension" (null without it); the guards true; "extendFunc" "{}";
// "notifyNative" empty text. The class offers the static "getInstance" "()Lcom/kest/mixsdk/KestMixSDK;"
// and, on that instance, "getKestSDKVersion" "()Ljava/lang/String;".
// A typed call that resolves is recorded in the journal (target class, method, descriptor, the
// arguments' texts) and, on the activity, queues the method's rows as Invoke does; one that throws
// is recorded too and queues nothing. One that does not resolve (no activity, no class, no method of
// that descriptor, an object that is not valid) is not recorded and fails with its reason.
// Invoke, the untyped call, records the method on the activity with an empty descriptor.
//
// The device tools' part of the activity (default methods, descriptors in short: S = String):
//   callPluginFunc (SS[S)V, callPluginFuncWithReturn (SS[S)S: route the call to the plug-in class
//     named first, method named second, with the text array. The plug-in classes: kPluginClasses;
//     another name fails with "java.lang.ClassNotFoundException: <name>". The routed call is
//     journalled once: target the plug-in class, method its method, args the texts, via the
//     dispatch method (not the dispatch itself); "failures" and "results" of the plug-in method's
//     name apply, and its rows are queued. Default answers of callPluginFuncWithReturn:
//     "getCarrierType" "unknown", "getNetworkType" from the engine's reachability ("none",
//     "mobile", "wifi"), "getMemory" {"freeMemory": M, "maxMemory": M} (M: the engine's system
//     memory in bytes), "getUSS" "0", "getOSVersion" the engine's operating system, "isRoot"
//     "false", "_getAdStatus" "0"; any other method null.
//   checkPermission (S)Z (default true), requestPermissions (S)V, setWebViewConfig (S)V,
//   createWebView ()V, getPackageName ()S (the script's "packageName", default "com.kest.game"),
//   getPackageManager ()Landroid/content/pm/PackageManager;: the package manager, whose
//   "getPackageInfo" (SI)Landroid/content/pm/PackageInfo; gives, for the package's own name, the
//   package information with the int field "versionCode" (the script's "versionCode", default 1);
//   another name fails with "android.content.pm.PackageManager$NameNotFoundException: <name>".
// The default notch plug-in, the class kDefaultNotchClass (present unless "defaultNotch": false):
// static "getInstance" ()Lcom/kest/defaultnotch/Notch;, the object field "activity"
// (Landroid/app/Activity;, SetObjectField), and the methods hasNotch ()V, setCenterURl (S)V,
// getNotchScreen ()V, openNotchScreen ()V, getDeviceInfo ()V. It posts its answers itself through
// the rows of these methods' names (getNotchScreen: 700 with the notch text; getDeviceInfo: 701
// with the script's "deviceInfo", default {}).
//
// "forceUpdate" acts on the data of the last 1111 row delivered (the server's reply): it follows
// "force_update_url" only when the address is https and its host is on the allow-list (the script's
// "forceUpdateHosts", or SetForceUpdateHosts; empty by default), otherwise it logs an error and does
// nothing. With "force_update_type" "download" the package is fetched and installed (recorded);
// with any other type the address is opened (recorded) and the application asked to quit.
//
// Delivery: with the channel connected (Connect), the rows due in a frame are sent at the start of
// that frame as native result messages to the persistent object "(kestsdk_callback)", method
// "OnAndroidResult", one JSON text each: {"code": <code>, "msg": <data>}, plus "newType": 1 and
// "error": {"errCode", "errMsg"} for a row with an "error" object; a row with "raw" sends that
// text as it is (for malformed messages). Unconnected, a caller takes the due rows with TakeDue.
// PostFromThread sends a message text from any thread through the engine's message post.
//
// Main thread only, except PostFromThread.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace native_sdk {

struct Answer {
    int code = 0;
    std::string data;
    int delay = 1;  // frames after the row before it (the first: after the call)
    bool hasError = false;  // the message carries "newType": 1 and this error
    int errCode = 0;
    std::string errMsg{};
    std::optional<std::string> raw{};  // the message text itself, sent unchanged
};

// The store's part of the script.
struct Store {
    std::string products = "[]";  // JSON text of the store's entries
    int payCode = 121;
    std::string payData = "PAY_SUC";
};

struct Call {
    std::string target;      // the class whose method was called (the activity's for Invoke)
    std::string method;
    std::string descriptor;  // the method's descriptor; empty for Invoke
    std::vector<std::string> args;
    int frame = 0;  // the frame count when the call was made
    // For a plug-in call: the activity's dispatch method that routed it ("callPluginFunc" or
    // "callPluginFuncWithReturn"); target is then the plug-in class, method its method, args the
    // text array. Empty for any other call.
    std::string via{};
};

struct Result {
    int code = 0;
    std::string data;
    std::string message;  // the native result message of the row (see Delivery)
};

// What a typed call passes and expects.
enum class JavaKind { Void, Text, Int, Bool, Object, TextArray };

struct JavaArg {
    JavaKind kind = JavaKind::Text;  // Text, Int or TextArray (a String[])
    std::string text{};
    int number = 0;
    std::vector<std::string> texts{};  // TextArray
    static JavaArg Text(std::string t) { return JavaArg{JavaKind::Text, std::move(t), 0, {}}; }
    static JavaArg Int(int n) { return JavaArg{JavaKind::Int, {}, n, {}}; }
    static JavaArg Texts(std::vector<std::string> t) { return JavaArg{JavaKind::TextArray, {}, 0, std::move(t)}; }
};

struct JavaType {
    JavaKind kind = JavaKind::Void;
    std::string className{};  // for Object: "com.kest.mixsdk.KestMixSDK"
};

// A reference to a Java object; id 0 is null.
struct JavaObject {
    int id = 0;
    std::string className{};
    explicit operator bool() const { return id != 0; }
};

// The outcome of a typed call: ok with the value of the expected type, or the failure's text.
struct JavaResult {
    bool ok = false;
    std::string error{};
    std::optional<std::string> text{};  // Text (null is none)
    bool flag = false;                  // Bool
    int number = 0;                     // Int
    JavaObject object{};                // Object
};

// One local notification scheduled through "addNotify" (content, delay in seconds as text, job id).
struct Notification {
    std::string content;
    std::string delay;
    std::string jobId;
};

class NativeSdk {
public:
    // The script's file in the game folder.
    static constexpr const char* kScriptFile = "native_sdk.json";

    // The bridge's classes.
    static constexpr const char* kActivityClass = "com.kest.game.GameActivity";
    static constexpr const char* kMixSdkClass = "com.kest.mixsdk.KestMixSDK";
    static constexpr const char* kDefaultSdkVersion = "1.0.5";
    static constexpr const char* kCallPluginFunc = "callPluginFunc";
    static constexpr const char* kCallPluginFuncWithReturn = "callPluginFuncWithReturn";
    static constexpr const char* kPackageManagerClass = "android.content.pm.PackageManager";
    static constexpr const char* kPackageInfoClass = "android.content.pm.PackageInfo";
    static constexpr const char* kActivityType = "android.app.Activity";  // the type of a field holding the activity
    static constexpr const char* kDefaultNotchClass = "com.kest.defaultnotch.Notch";
    static constexpr const char* kDefaultPackageName = "com.kest.game";
    static constexpr int kDefaultVersionCode = 1;
    // The native SDK's plug-in classes, reached through the two dispatch methods.
    static constexpr const char* kPluginClasses[] = {
        "com.kest.mixsdk.plugin.KestQNNotch", "com.kest.mixsdk.plugin.KestQNAudio", "com.kest.mixsdk.plugin.KestQNPush",
        "com.kest.mixsdk.utils.KestTools",    "com.kest.mixsdk.bugly.BuglyManager",  "com.kest.mixsdk.crashlytics.CrashlyticsManager",
        "com.kest.mixsdk.htp.HtpManager",     "com.kest.mixsdk.plugin.KestAD",       "com.kest.mixsdk.plugin.KestEvent"};

    // Method names of the calls the framework makes.
    static constexpr const char* kInit = "engineInitKest";
    static constexpr const char* kSubmitExtraData = "submitExtraData";
    static constexpr const char* kDefaultChannelId = "100";
    static constexpr const char* kGetInitExtraData = "getInitExtraData";
    static constexpr const char* kGetAppInfo = "getAppInfo";
    static constexpr const char* kSendBiStep = "sendBiStep";
    static constexpr const char* kExit = "exit";
    static constexpr const char* kAddNotify = "addNotify";
    static constexpr const char* kOpenNotchScreen = "openNotchScreen";
    static constexpr const char* kGetNotchScreen = "getNotchScreen";
    static constexpr const char* kGetHotUpdateInfo2 = "getHotUpdateInfo2";
    static constexpr const char* kStartHotUpdate2 = "startHotUpdate2";
    static constexpr const char* kForceUpdate = "forceUpdate";
    static constexpr const char* kClearCache = "clearCache";
    static constexpr const char* kLogin = "login";
    static constexpr const char* kLogout = "logout";
    static constexpr const char* kSwitchLogin = "switchLogin";
    static constexpr int kForceUpdateFind = 1111;
    static constexpr const char* kDealProductList = "dealProductList";
    static constexpr const char* kPay = "pay";
    static constexpr const char* kSetChannelCache = "setChannelCache";
    static constexpr int kStoreProducts = 1505;
    static constexpr int kPaySuccess = 121;
    static constexpr int kPayFailure = 122;

    // Result codes of the default rows.
    static constexpr int kInitSuccess = 101;
    static constexpr int kInitExtraDataSuccess = 2201;
    static constexpr int kInitExtraDataFailure = 2202;
    static constexpr int kNotchSuccess = 700;
    static constexpr int kLoginSuccess = 111;
    static constexpr int kLoginFailure = 112;
    static constexpr int kLogoutSuccess = 161;
    static constexpr int kSwitchSuccess = 171;

    // Where native results go.
    static constexpr const char* kCallbackObject = "(kestsdk_callback)";
    static constexpr const char* kCallbackMethod = "OnAndroidResult";

    // The default script, nothing queued, no calls recorded; the system log class absent again
    // (system_log.h).
    static void Reset();
    // Replaces the script (on top of the defaults). False with `error` set, and the script unchanged,
    // for text of another form.
    static bool LoadScript(std::string_view json, std::string& error);
    // The same from a file; a missing file keeps the defaults and is no error.
    static bool LoadScriptFile(const std::string& path, std::string& error);
    // Sets the answers of one method: the n-th call takes turns[n] (the last repeats); no turns:
    // unanswered.
    static void SetAnswers(const std::string& method, std::vector<std::vector<Answer>> turns);

    // A call from the SDK layer: recorded, and its scripted rows queued.
    static void Invoke(const std::string& method, std::vector<std::string> args = {});
    // The rows due by `frame`, in due order (rows due together in queue order), taken off the queue.
    static std::vector<Result> TakeDue(int frame);
    static std::size_t PendingCount();
    // The channel's SDK parameter (empty when the script has none).
    static std::string GetParam(std::string_view name);
    // Whether the native code is there (the script's "native", default true).
    static bool HasNative();
    // The application's meta-data entry (empty when the script has none).
    static std::string GetMetaData(std::string_view name);
    // The channel's extension values; none when the script gives none.
    static std::optional<std::map<std::string, std::string>> Extension();
    // Connects the channel: from now on due rows are sent as messages (see Delivery) until Reset.
    static void Connect();
    static bool Connected();
    // Posts one native result message to "(kestsdk_callback)" from any thread; it arrives at the
    // start of the next frame.
    static void PostFromThread(std::string message);
    // The message text of a row (see Delivery).
    static std::string MessageOf(const Answer& row);

    // ---- the bridge ----
    // The descriptor of a method with these arguments and result, e.g. "(ILjava/lang/String;)V".
    static std::string Descriptor(const std::vector<JavaArg>& args, const JavaType& result);
    // The engine's current activity; null, with `error` set, when there is none.
    static JavaObject CurrentActivity(std::string& error);
    // An instance method of the object's class (the activity, or an instance a class gave).
    static JavaResult CallMethod(const JavaObject& target, const std::string& method, const std::vector<JavaArg>& args,
                                 const JavaType& result);
    // A static method of the class of that name.
    static JavaResult CallStatic(const std::string& className, const std::string& method, const std::vector<JavaArg>& args,
                                 const JavaType& result);
    // The activity's method `name` takes `descriptor`; none removes the method.
    static void SetMethod(const std::string& name, std::optional<std::string> descriptor);
    // The activity's method throws with `message` (none: it no longer throws).
    static void SetFailure(const std::string& name, std::optional<std::string> message);
    // What the activity's method answers, as JSON: a text, a boolean or null.
    static void SetResult(const std::string& name, const nlohmann::json& value);
    static void SetActivityPresent(bool present);
    // Sets an object field of an object (the default notch plug-in's "activity"); journalled as a
    // call of the field's name with the field's type as descriptor and no texts.
    static JavaResult SetObjectField(const JavaObject& target, const std::string& field, const JavaType& type,
                                     const JavaObject& value);
    // Reads an int field (the package information's "versionCode").
    static JavaResult GetIntField(const JavaObject& target, const std::string& field);
    // The activity object the default notch plug-in holds (null until set).
    static JavaObject DefaultNotchActivity();
    static void SetDefaultNotchPresent(bool present);

    static const std::vector<Call>& Calls();
    static std::vector<Call> CallsOf(std::string_view method);
    static int CallCount(std::string_view method);
    static std::vector<Notification> Notifications();

    // Hosts a forced update may reach (compared without case).
    static void SetForceUpdateHosts(std::vector<std::string> hosts);
    static const std::vector<std::string>& OpenedUrls();        // addresses opened by forced updates
    static const std::vector<std::string>& InstalledPackages();  // packages fetched by forced updates
    static int CacheClears();                                    // "clearCache" calls honoured
};

}  // namespace native_sdk
