// The update service's info reply as the patch flows read it: the keys of its "data" object, the
// dotted versions and the force-update check. The reply itself is the SDK envelope
// (KestNetworkBean: key order kept, integers read as 64-bit integers and written back unchanged).
//
// Every key a flow reads must be there: a missing key, a null value, a list that is no array or an
// element of "hot_update_list" that is no object throws core::FormatException naming the key; so
// does a version text that is no dotted version. The flow logs it and fails its info step with its
// fixed text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// How a newer app is fetched ("force_update_type"), as the patch flow names the two values.
struct GamePatchUpdateType {
    static constexpr const char* Download = "download";
    static constexpr const char* Web = "web";
};
// The same two values as the patch flow with the zipped list names them.
struct GamePatchUpdateType2 {
    static constexpr const char* Download = "download";
    static constexpr const char* Web = "web";
};

// Two to four non-negative 32-bit integers joined by "." (major, minor, build, revision), decimal
// digits only. Ordered component by component; an absent component is lower than any present one,
// so 1.2 < 1.2.0 < 1.2.0.0.
class DottedVersion {
public:
    // Throws core::FormatException "<text> is not a dotted version" for anything else.
    static DottedVersion Parse(std::string_view text);
    int Compare(const DottedVersion& other) const;  // <0, 0, >0
    bool operator<(const DottedVersion& o) const { return Compare(o) < 0; }
    bool operator==(const DottedVersion& o) const { return Compare(o) == 0; }
    int Count() const { return count_; }
    std::string ToString() const;

private:
    std::array<int32_t, 4> parts_{-1, -1, -1, -1};  // -1: absent
    int count_ = 0;
};

// One element of "hot_update_list".
struct HotUpdateVersion {
    std::string main;  // an app version
    std::string sub;   // the hot-update version published for it
};

class GamePatchInfo {
public:
    using Dict = nlohmann::ordered_json;

    // What an info reply came to, up to the point where a flow walks "hot_update_list".
    struct Reply {
        enum class Kind {
            Failed,  // msg: the reply's "msg" (status not 1, "数据解析错误" for no JSON) or the flow's text
            Forced,  // the force check sent 1111; the flow stops
            Read,    // data: the reply's "data", to be walked
        };
        Kind kind = Kind::Failed;
        std::string msg;
        Dict data;
    };

    static constexpr const char* kForceUpdateVersion = "force_update_version";
    static constexpr const char* kForceUpdateUrl = "force_update_url";
    static constexpr const char* kForceUpdateType = "force_update_type";
    static constexpr const char* kHotUpdateUrl = "hot_update_url";
    static constexpr const char* kHotUpdateList = "hot_update_list";
    static constexpr int kForceUpdateFind = 1111;

    // The text form of data[key] (KestUtils::TextOf); throws when the key is missing or null.
    static std::string ReadText(const Dict& data, const char* key);
    // "hot_update_url": the elements' text forms in order (a null element reads as empty text).
    static std::vector<std::string> ReadHotUpdateUrl(const Dict& data);
    // "hot_update_list": "main" and "sub" of each element, in order.
    static std::vector<HotUpdateVersion> ReadHotUpdateList(const Dict& data);

    // The force-update check on a reply's "data". Logs "check version force update"; stores
    // "force_update_version" (also when empty) in AssetsUpdateHandler::force_update_version. Empty:
    // logs "force version is empty, not need force update", false. Otherwise stores the url and the
    // type there too, logs "cur version:" + app version and "force update version:" + the forced
    // text; when the app version (engine::Application::Version) is lower: logs "app need force
    // update", removes "hot_update_list" and "hot_update_url" from `data`, sends 1111 with the rest
    // of `data` as JSON on the SDK result channel (interception allowed) and answers true; else logs
    // "app not need force update", false. Throws as the reader does (nothing sent then).
    static bool ForceUpdate(Dict& data);

    // The envelope (KestNetworkBean), status 1, a "data" object and the force check. A failure while
    // reading a successful reply is logged (SDK error) and gives `failedText` (the flow's fixed text).
    static Reply ReadInfoReply(std::string_view text, const std::string& failedText);
};
